// Window sharing between device processes over Unix sockets in the device folder's run/ folder.
#include "platform/window/remote_windows.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/base/device_folder.h"
#include "platform/base/wide.h"
#include "platform/window/answering_wait.h"
#include "platform/window/window.h"

namespace {

// Marks a handle as one of ours for a window elsewhere. Lookup goes by this bit, and LocalTopLevel
// refuses numbers that carry it.
constexpr std::uintptr_t kRemoteTag = std::uintptr_t{1} << 62;
constexpr std::size_t kMaxLine = 4096;
constexpr int kReplyTimeoutMs = 3000;

struct RemoteWindow {
    std::string socketPath;
    std::uintptr_t handle;  // the window's handle in its own process
    // The title as it was when the window was found; it is not refreshed.
    std::u16string title;
};

std::mutex remoteMutex;
std::vector<RemoteWindow> remotes;  // a remote HWND is kRemoteTag | (index + 1) << 2
std::string ownSocketPath;
std::string runFolder;
int listenSocket = -1;
// Written once by StopWindowSharing: the listener waits on it beside the socket, so it ends at once.
int stopEvent = -1;
std::thread listener;
// Done when the listener has returned: the stop waits for it answering what the listener sends meanwhile.
std::optional<AnsweringWait> listenerEnded;

// Counting from 1 keeps an index of 0 free to mean "no entry": the first remote window gets the
// tag plus 4. Entries are only appended, so a handle keeps naming the same one.
HWND RemoteHandle(std::size_t index) {
    return reinterpret_cast<HWND>(kRemoteTag | ((index + 1) << 2));
}

std::optional<RemoteWindow> Lookup(HWND window) {
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(window);
    if (!(value & kRemoteTag)) return std::nullopt;
    std::size_t index = ((value & ~kRemoteTag) >> 2);
    std::lock_guard<std::mutex> lock(remoteMutex);
    if (index == 0 || index > remotes.size()) return std::nullopt;
    // Returned as a copy, so that the lock is not held during the exchange over the socket that
    // follows.
    return remotes[index - 1];
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Equal length is too long as well, because the closing zero needs a byte of its own.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The caller owns the descriptor and closes it. A path too long for an address gives -1, just like
// a socket nobody listens on.
int Connect(const std::string& path) {
    sockaddr_un address;
    if (!FillAddress(path, address)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // One send may take only part of the text, so the loop goes on from `done`. MSG_NOSIGNAL
        // makes writing to a peer that has closed an error here instead of a SIGPIPE, which would
        // end the process.
        ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One line, at most kMaxLine bytes, waiting at most `timeoutMs`; nullopt on anything else.
std::optional<std::string> ReadLine(int fd, int timeoutMs) {
    std::string line;
    char c;
    while (line.size() < kMaxLine) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        ssize_t n = ::recv(fd, &c, 1, 0);
        // The peer closing before the newline counts as a failure; the part read so far is
        // dropped.
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line.push_back(c);
    }
    return std::nullopt;
}

// One connection carries one request and one reply. Whether connecting, writing or reading failed
// is not told apart: each gives nullopt.
std::optional<std::string> Ask(const std::string& path, const std::string& request) {
    int fd = Connect(path);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> reply;
    if (WriteAll(fd, request + "\n")) reply = ReadLine(fd, kReplyTimeoutMs);
    ::close(fd);
    return reply;
}

// Makes text fit one field of a line whose fields are parted by tabs. Null becomes "-" and empty
// text "\e", so a field is never blank. Tabs and backslashes get a backslash, while line breaks
// turn into spaces for good, since a newline would end the message.
std::string Escape(LPCWSTR text) {
    if (!text) return "-";
    std::string utf8 = ToUtf8(std::u16string_view(text, WideLengthBounded(text, 1024)));
    std::string out;
    for (char c : utf8) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n' || c == '\r') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out.empty() ? std::string("\\e") : out;
}

// Undoes Escape; "-" is "any" (nullopt inside the optional).
std::optional<std::optional<std::u16string>> Unescape(std::string_view text) {
    if (text == "-") return std::optional<std::u16string>();
    std::string out;
    if (text == "\\e") return std::optional<std::u16string>(std::u16string());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end, or before a letter not known here, makes the whole field
        // invalid.
        if (++i >= text.size()) return std::nullopt;
        if (text[i] == '\\') {
            out += '\\';
        } else if (text[i] == 't') {
            out += '\t';
        } else {
            return std::nullopt;
        }
    }
    return std::optional<std::u16string>(FromUtf8(out));
}

// The whole text must be decimal digits: "", "12x", "-1" and a value too large for the type all
// give nullopt.
std::optional<unsigned long long> Number(std::string_view text) {
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Gives at most `parts` pieces, and the last keeps any further separators: "find a b c" cut at
// spaces into 3 gives "find", "a" and "b c". The pieces point into `text`, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char separator, std::size_t parts) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        auto at = text.find(separator);
        if (at == std::string_view::npos) break;
        out.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    out.push_back(text);
    return out;
}

// A handle named by another process, accepted only when it is one of our top-level windows.
HWND LocalTopLevel(std::string_view text) {
    auto value = Number(text);
    if (!value) return nullptr;
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(*value));
    // The tag is checked first, so that a request is not passed on to a third process through a
    // remote handle of ours.
    if ((*value & kRemoteTag) || !IsWindow(window) || (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
        return nullptr;
    }
    return window;
}

// Runs on the listener's thread. The replies are "found", the handle, a tab and the title; or "ok"
// and a number; or "none" for whatever is malformed, unknown or not found.
std::string Answer(std::string_view request) {
    auto words = Split(request, ' ', 3);
    std::string_view verb = words[0];
    if (verb == "find" && words.size() >= 2) {
        // Class and title may contain spaces, so they are taken from behind "find " (5 characters)
        // and parted at the tab, not from `words`.
        std::string_view rest = request.substr(5);
        auto fields = Split(rest, '\t', 2);
        if (fields.size() != 2) return "none";
        auto className = Unescape(fields[0]);
        auto title = Unescape(fields[1]);
        if (!className || !title) return "none";
        // A field sent as "-" becomes null here and so matches anything.
        HWND found = FindLocalWindow(*className ? (*className)->c_str() : nullptr,
                                     *title ? (*title)->c_str() : nullptr);
        if (!found) return "none";
        WCHAR text[256];
        GetWindowTextW(found, text, 256);
        return "found " + std::to_string(reinterpret_cast<std::uintptr_t>(found)) + "\t" + Escape(text);
    }
    if (words.size() < 2) return "none";
    HWND window = LocalTopLevel(words[1]);
    if (!window) return "none";
    if (verb == "alive") return "ok 1";
    if (verb == "fore") return "ok " + std::to_string(SetForegroundWindow(window));
    if (words.size() != 3) return "none";
    auto argument = Number(words[2]);
    // Keeps the casts below from dropping upper bits of a larger number.
    if (!argument || *argument > 0xFFFFFFFFull) return "none";
    if (verb == "show") return "ok " + std::to_string(ShowWindow(window, static_cast<int>(*argument)));
    if (verb == "pos") {
        // The two flags are forced on because the position and size passed below are mere zeros,
        // which must not be applied.
        UINT flags = static_cast<UINT>(*argument) | SWP_NOMOVE | SWP_NOSIZE;
        return "ok " + std::to_string(SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, flags));
    }
    return "none";
}

// Serves one client at a time, so requests from several processes are answered one after another.
// It ends when `stop` becomes readable or poll fails for good.
void Listen(int fd, int stop) {
    for (;;) {
        pollfd waits[] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before accepting, so that a stop goes ahead of clients still waiting.
        if (waits[1].revents != 0) return;
        if (!(waits[0].revents & POLLIN)) continue;
        int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // A client that sends no complete line is closed without a reply.
        if (auto request = ReadLine(client, kReplyTimeoutMs)) WriteAll(client, Answer(*request) + "\n");
        ::close(client);
    }
}

std::vector<std::string> OtherSockets() {
    std::vector<std::string> out;
    DIR* dir = ::opendir(runFolder.c_str());
    if (!dir) return out;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // At least one character must stand before ".sock".
        if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
        std::string path = runFolder + "/" + name;
        // Our own socket is left out, so that a search does not ask this process about its own
        // windows.
        if (path != ownSocketPath) out.push_back(path);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes a search ask the processes in the same order each
    // time.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns what follows "ok ", so "ok 1" gives "1". A handle that is not remote, a process that
// does not answer and a reply of "none" all give nullopt.
std::optional<std::string> AskRemote(HWND window, const std::string& verb, const std::string& argument) {
    auto remote = Lookup(window);
    if (!remote) return std::nullopt;
    std::string request = verb + " " + std::to_string(remote->handle);
    if (!argument.empty()) request += " " + argument;
    auto reply = Ask(remote->socketPath, request);
    if (!reply || reply->rfind("ok ", 0) != 0) return std::nullopt;
    return reply->substr(3);
}

}  // namespace

bool StartWindowSharing() {
    // A second start replaces the first, so there is never more than one listener.
    StopWindowSharing();
    runFolder = DeviceFolderFile("run");
    ::mkdir(runFolder.c_str(), 0700);
    // Sockets nobody answers on belong to processes that are gone.
    for (const std::string& path : OtherSockets()) {
        int fd = Connect(path);
        if (fd < 0) {
            ::unlink(path.c_str());
        } else {
            ::close(fd);
        }
    }
    // The process id keeps names apart among running processes. A file left by an earlier process
    // with the same id would make bind fail, so it is removed first.
    ownSocketPath = runFolder + "/" + std::to_string(::getpid()) + ".sock";
    ::unlink(ownSocketPath.c_str());
    sockaddr_un address;
    if (!FillAddress(ownSocketPath, address)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // bind creates the socket file, and this mask gives access to the user alone. It is put back
    // at once because it applies to the whole process.
    mode_t old = ::umask(0077);
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::umask(old);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    const int stop = ::eventfd(0, EFD_CLOEXEC);
    if (stop < 0) {
        ::close(fd);
        ::unlink(ownSocketPath.c_str());
        return false;
    }
    // Set only after the calls above have succeeded, because a listenSocket of 0 or more is what
    // tells the other functions that sharing runs.
    listenSocket = fd;
    stopEvent = stop;
    // Must exist before the thread starts, since the thread calls Done on it.
    listenerEnded.emplace();
    listener = std::thread([fd, stop] {
        Listen(fd, stop);
        listenerEnded->Done();
    });
    return true;
}

void StopWindowSharing() {
    if (listenSocket < 0) return;
    const std::uint64_t one = 1;
    // A failed write leaves the listener waiting; it cannot fail on a fresh eventfd that is read by no one.
    static_cast<void>(::write(stopEvent, &one, sizeof one));
    // The request being answered may need this thread's windows.
    listenerEnded->Wait();
    // Joined before the descriptors are closed, as the listener polls both until it returns. After
    // the wait above this takes only a moment.
    listener.join();
    ::close(stopEvent);
    stopEvent = -1;
    ::close(listenSocket);
    listenSocket = -1;
    ::unlink(ownSocketPath.c_str());
    ownSocketPath.clear();
}

HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName) {
    if (listenSocket < 0) return nullptr;
    std::string request = "find " + Escape(className) + "\t" + Escape(windowName);
    for (const std::string& path : OtherSockets()) {
        auto reply = Ask(path, request);
        // A process that does not answer or has no such window is passed over; the first one with
        // a match wins.
        if (!reply || reply->rfind("found ", 0) != 0) continue;
        auto fields = Split(std::string_view(*reply).substr(6), '\t', 2);
        auto handle = Number(fields[0]);
        if (!handle || fields.size() != 2) continue;
        auto title = Unescape(fields[1]);
        // Locked only after the exchange, so that other threads can use their remote handles while
        // this one waits for a reply.
        std::lock_guard<std::mutex> lock(remoteMutex);
        remotes.push_back(RemoteWindow{path, static_cast<std::uintptr_t>(*handle),
                                       title && *title ? **title : std::u16string()});
        return RemoteHandle(remotes.size() - 1);
    }
    return nullptr;
}

// Asks the owning process each time, so the answer turns false as soon as the window or its
// process is gone.
bool IsRemoteWindow(HWND window) {
    return AskRemote(window, "alive", "").has_value();
}

std::u16string RemoteWindowTitle(HWND window) {
    auto remote = Lookup(window);
    return remote ? remote->title : std::u16string();
}

BOOL RemoteShowWindow(HWND window, int command) {
    // Refused here because the other side reads plain digits only and would reject a minus sign.
    if (command < 0) return FALSE;
    auto reply = AskRemote(window, "show", std::to_string(command));
    return reply && *reply == "1" ? TRUE : FALSE;
}

BOOL RemoteSetWindowPos(HWND window, UINT flags) {
    auto reply = AskRemote(window, "pos", std::to_string(flags));
    // Set only when no valid answer came; a reply of "ok 0" returns FALSE without touching the
    // error.
    if (!reply) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return reply && *reply == "1" ? TRUE : FALSE;
}

BOOL RemoteSetForegroundWindow(HWND window) {
    // This verb takes no argument, so the request is just the verb and the handle.
    auto reply = AskRemote(window, "fore", "");
    return reply && *reply == "1" ? TRUE : FALSE;
}
