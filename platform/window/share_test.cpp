// Two device processes on one device folder: the second finds the first's window and brings it forward.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/device_folder.h"
#include "platform/window/remote_windows.h"
#include "platform/window/window.h"

namespace {

// Reads byte by byte so that nothing after the newline is consumed and the next call starts on the
// next line. End of file or an error returns what has come so far, so a peer that exits early
// fails the comparison.
std::string ReadLineFrom(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

TEST(WindowSharing, a_second_process_finds_shows_and_brings_forward_the_first_ones_window) {
    auto folder = std::filesystem::temp_directory_path() / ("jvk-share-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "run");
    // A socket left behind by a process that is gone.
    std::string stale = (folder / "run" / "999999999.sock").string();
    ::close(::open(stale.c_str(), O_CREAT | O_WRONLY, 0600));

    const char* build = std::getenv("JVK_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    std::string peer = std::string(build) + "/platform/window/window_share_peer";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::execl(peer.c_str(), peer.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The peer prints this only after its own StartWindowSharing has succeeded, so its socket
    // exists before the search below.
    ASSERT_EQ(ReadLineFrom(pipeFds[0]), "ready");

    SetDeviceFolder(folder.string());
    ASSERT_TRUE(StartWindowSharing());
    EXPECT_FALSE(std::filesystem::exists(stale));
    // The class matches the peer's windows but the title does not, so both must fit.
    EXPECT_EQ(FindWindowW(u"ShareTest", u"Nobody"), nullptr);
    HWND found = FindWindowW(u"ShareTest", u"Shared");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(IsWindow(found));
    WCHAR title[16];
    // "Shared" has six characters; the terminating null is not counted.
    EXPECT_EQ(GetWindowTextW(found, title, 16), 6);
    EXPECT_FALSE(PostMessageW(found, WM_CLOSE, 0, 0));  // only the forwarding calls reach it
    EXPECT_TRUE(
        SetWindowPos(found, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    // The peer leaves its message loop only when "Shared" is activated while visible, so the
    // window has to be shown first. SWP_NOACTIVATE above leaves the activation to this call.
    EXPECT_TRUE(SetForegroundWindow(found));
    EXPECT_EQ(ReadLineFrom(pipeFds[0]), "shown");
    int status = 0;
    // Exit status 0 also means that the peer saw "Shared" as its foreground window. Waiting here
    // ensures that the process has ended before IsWindow is asked.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(IsWindow(found));  // its process is gone
    StopWindowSharing();
    ::close(pipeFds[0]);
    std::filesystem::remove_all(folder);
}

}  // namespace
