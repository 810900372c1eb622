// Device folders a program cannot use: a regular file, a place under /proc, a folder that cannot be made
// or written, a files/ that is a link, a folder that holds no device. Both programs stop at once with
// the folder, the reason and a non-zero exit, and nothing is made, read as empty or replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/device_folder.h"
#include "platform/base/scratch_device.h"
#include "tests/faults/run_program.h"

namespace {

namespace fs = std::filesystem;

// lstat looks at the entry itself, so a link counts as existing even when its target is gone.
// Every failure reads as absent, including that of a path below a regular file, such as
// a-file/device/contacts.db.
bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// googletest builds a new fixture for each test, so every case starts with its own scratch folder
// and may reuse names like cards.vcf.
class UnusableDeviceFolder : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> arguments, const std::string& workingFolder = "") {
        return RunProgram({std::move(arguments), workingFolder, scratch_.Folder()});
    }
    std::string Path(const std::string& name) const { return scratch_.Folder() + "/" + name; }

    ScratchDevice scratch_;  // a folder of the host for the cases; never the device the programs use
};

struct FolderCase {
    const char* name;
    // A leading slash decides between the two.
    const char* folder;      // relative to the scratch folder, or absolute
    // Both reasons are fragments searched for in standard error, not whole messages. They differ
    // only where making the folder is what fails.
    const char* runReason;   // what the message says to the device and the import
    const char* readReason;  // and to the commands that only read
};

// Folders no command can use.
constexpr FolderCase kUnusable[] = {
    {"a regular file", "a-file", "not a folder", "not a folder"},
    {"under a regular file", "a-file/device", "Not a directory", "Not a directory"},
    {"under /proc", "/proc/self/jvk-device", "cannot be made", "holds no device"},
    {"with files/ a link out of it", "linked", "files/ is a symbolic link", "files/ is a symbolic link"},
};

TEST_F(UnusableDeviceFolder, both_programs_stop_with_the_folder_and_the_reason) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a program is started.
    std::ofstream(Path("a-file")) << "not a device\n";
    fs::create_directories(Path("linked"));
    // The link leads to the scratch folder itself, so a program that followed files/ would leave
    // its contacts.db there, where the check after the runs looks for it.
    ASSERT_EQ(::symlink(scratch_.Folder().c_str(), Path("linked/files").c_str()), 0);
    const std::string backup = Path("backup.vcf");
    std::ofstream(backup) << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kept\r\nEND:VCARD\r\n";
    // Taken before the first run, so each later comparison shows whether an export touched its
    // target in any of the folders.
    const std::string kept = WholeFile(backup);
    const std::string cards = Path("cards.vcf");
    std::ofstream(cards) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Sato;Ken\r\nEND:VCARD\r\n";

    for (const FolderCase& c : kUnusable) {
        SCOPED_TRACE(c.name);
        // "linked" becomes a path in the scratch folder, while "/proc/self/jvk-device" is used as
        // it stands.
        const std::string folder = c.folder[0] == '/' ? c.folder : Path(c.folder);
        const std::vector<std::vector<std::string>> runs = {
            {JVK_DEVICE_PROGRAM, "--headless", "--device", folder},
            {JVK_CONTACTS_PROGRAM, "--device", folder, "count"},
            {JVK_CONTACTS_PROGRAM, "--device", folder, "list"},
            {JVK_CONTACTS_PROGRAM, "--device", folder, "export", backup},
            {JVK_CONTACTS_PROGRAM, "--device", folder, "import", cards},
        };
        // Each command line meets the same folder in turn, so a run that made something would also
        // disturb the runs after it.
        for (const auto& arguments : runs) {
            SCOPED_TRACE(arguments[0] + " " + arguments.back());
            const ProgramRun run = Run(arguments);
            EXPECT_FALSE(run.hung);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("device folder " + folder + ": "), std::string::npos) << run.err;
            // Index 3 holds the command only for the contacts program; for the device program it
            // is the folder, so the program is compared first. Under /proc, "count" must therefore
            // say "holds no device", while "import" and the device must say "cannot be made".
            const bool reading = arguments[0] == JVK_CONTACTS_PROGRAM && arguments[3] != "import";
            EXPECT_NE(run.err.find(reading ? c.readReason : c.runReason), std::string::npos) << run.err;
        }
        EXPECT_FALSE(Exists(folder + "/contacts.db"));
        EXPECT_FALSE(Exists(scratch_.Folder() + "/contacts.db")) << "the store went through files/";
        EXPECT_EQ(WholeFile(backup), kept) << "the export replaced its target";
    }
}

TEST_F(UnusableDeviceFolder, an_unwritable_folder_stops_the_device_and_the_import) {
    const std::string folder = Path("read-only");
    fs::create_directories(folder + "/files");
    // Only the outer folder loses its write permission. files/ already exists and keeps its mode,
    // so the refusal has to come from the device folder itself.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // Root passes this check whatever the mode bits say, and the programs would then be able to
    // write. The mode is put back before the skip, because an ordinary user cannot remove entries
    // from a folder with mode 0555.
    if (::access(folder.c_str(), W_OK) == 0) {
        ::chmod(folder.c_str(), 0755);
        GTEST_SKIP() << "permissions do not bind this user (root)";
    }
    std::ofstream(Path("cards.vcf")) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Sato;Ken\r\nEND:VCARD\r\n";
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {JVK_DEVICE_PROGRAM, "--headless", "--device", folder},
             {JVK_CONTACTS_PROGRAM, "--device", folder, "import", Path("cards.vcf")}}) {
        const ProgramRun run = Run(arguments);
        // EXPECT rather than ASSERT, so a failure still reaches the chmod after the loop.
        EXPECT_EQ(run.exitCode, 1) << arguments[0];
        // Folder and reason are searched as one string, so the reason must follow the folder
        // directly.
        EXPECT_NE(run.err.find("device folder " + folder + ": cannot be written"), std::string::npos)
            << run.err;
    }
    ::chmod(folder.c_str(), 0755);
}

// Reading never creates: a mistyped folder stays missing, an empty folder stays empty.
TEST_F(UnusableDeviceFolder, reading_a_folder_that_holds_no_device_says_so_and_makes_nothing) {
    // Only "empty" is made; "missing" must not exist when the loop starts.
    fs::create_directories(Path("empty"));
    const std::string backup = Path("backup.vcf");
    std::ofstream(backup) << "kept";
    for (const char* name : {"missing", "empty"}) {
        SCOPED_TRACE(name);
        const std::string folder = Path(name);
        for (const auto& command :
             std::vector<std::vector<std::string>>{{"count"}, {"list"}, {"export", backup}}) {
            std::vector<std::string> arguments = {JVK_CONTACTS_PROGRAM, "--device", folder};
            arguments.insert(arguments.end(), command.begin(), command.end());
            const ProgramRun run = Run(arguments);
            EXPECT_EQ(run.exitCode, 1) << command[0];
            EXPECT_NE(run.err.find("device folder " + folder + ": holds no device"), std::string::npos)
                << run.err;
        }
        // The right side is true only for "empty", so one line demands that "missing" is still
        // absent and that "empty" is still there.
        EXPECT_EQ(Exists(folder), std::string(name) == "empty");
        if (Exists(folder)) {
            EXPECT_TRUE(fs::is_empty(folder));
        }
    }
    EXPECT_EQ(WholeFile(backup), "kept");
}

TEST_F(UnusableDeviceFolder, an_empty_device_folder_is_a_bad_command_line) {
    // An empty folder name joined with "/files" would give a folder at the root of the host. The
    // host may have one already, so its presence is noted first and compared afterwards.
    const bool rootFiles = Exists("/files");
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{JVK_DEVICE_PROGRAM, "--headless", "--device", ""},
                                               {JVK_CONTACTS_PROGRAM, "--device", "", "count"}}) {
        const ProgramRun run = Run(arguments);
        // 2 marks a bad command line, apart from the 1 that an unusable folder gives.
        EXPECT_EQ(run.exitCode, 2) << arguments[0];
        EXPECT_NE(run.err.find("--device needs a folder"), std::string::npos) << run.err;
    }
    EXPECT_EQ(Exists("/files"), rootFiles);
}

// A relative folder is the one named from where the program started, even after it changes folder.
TEST_F(UnusableDeviceFolder, a_relative_folder_is_made_absolute_at_start) {
    std::ofstream(Path("cards.vcf")) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Sato;Ken\r\nEND:VCARD\r\n";
    // Nothing has made "phone" yet: the import creates it below the working folder, from which
    // cards.vcf is read as well.
    const ProgramRun import =
        Run({JVK_CONTACTS_PROGRAM, "--device", "phone", "import", "cards.vcf"}, scratch_.Folder());
    EXPECT_EQ(import.exitCode, 0) << import.err;
    EXPECT_TRUE(Exists(Path("phone/contacts.db")));
    // The trailing slash must lead to the same device, whose single imported card gives the count
    // of 1.
    const ProgramRun count = Run({JVK_CONTACTS_PROGRAM, "--device", "phone/", "count"}, scratch_.Folder());
    EXPECT_EQ(count.out, "1\n");

    std::string problem;
    // The current folder belongs to the whole process, so it is saved here and restored before the
    // paths are checked. Only a path made absolute on opening still names the right place by then.
    const std::string working = fs::current_path().string();
    fs::current_path(scratch_.Folder());
    EXPECT_TRUE(OpenDeviceFolder("phone", DeviceFolderUse::Read, problem)) << problem;
    fs::current_path(working);
    EXPECT_EQ(DeviceFolder(), Path("phone"));
    EXPECT_EQ(DeviceFilesRoot(), Path("phone/files"));
    // Points the process-wide device folder back at the scratch folder, so that later code in this
    // process does not work on "phone".
    SetDeviceFolder(scratch_.Folder());
}

// Made a link after the start: every device path is refused rather than followed out of the device.
TEST_F(UnusableDeviceFolder, a_files_folder_that_became_a_link_leads_nowhere) {
    const std::string device = Path("device");
    std::string problem;
    ASSERT_TRUE(OpenDeviceFolder(device, DeviceFolderUse::Run, problem)) << problem;
    // The target really has a Windows folder, so an empty result below cannot be put down to a
    // missing folder.
    fs::create_directories(Path("outside/Windows"));
    // fs::remove throws on a folder with entries, so this also relies on files/ being empty after
    // the device folder was opened.
    fs::remove(device + "/files");
    ASSERT_EQ(::symlink(Path("outside").c_str(), (device + "/files").c_str()), 0);
    // Both modes must refuse: a lookup must not find the outside folder, and a creating call must
    // not make new.txt in it.
    for (const bool create : {false, true}) {
        EXPECT_EQ(HostPathOf(u"\\Windows", create), std::nullopt);
        EXPECT_EQ(HostPathError(), ERROR_INVALID_NAME);
        EXPECT_EQ(HostPathOf(u"\\Windows\\new.txt", create), std::nullopt);
        EXPECT_EQ(HostPathOf(u"\\", create), std::nullopt);
    }
    SetDeviceFolder(scratch_.Folder());
}

TEST_F(UnusableDeviceFolder, help_prints_the_usage_and_exits_0) {
    const ProgramRun run = Run({JVK_DEVICE_PROGRAM, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    // rfind with position 0 tests for a prefix: it returns 0 only when the output starts with the
    // usage line.
    EXPECT_EQ(run.out.rfind("usage: jvk-device ", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

}  // namespace
