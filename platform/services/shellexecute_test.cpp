/*
 * Checks the launcher by running real child processes and reading what they recorded. The usual
 * path is to write a small shell script as the program, start it through ShellExecuteExW, wait for
 * it to end, then compare its working folder and arguments with what was asked. The failure tests
 * compare the result, the last error and hInstApp. Events are compared with ones built here, so
 * the log is checked along with the launch.
 */
#include "platform/services/shellexecute.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/device_folder.h"
#include "platform/base/events.h"
#include "platform/base/wide.h"
#include "platform/services/test_device.h"

namespace {

const std::u16string kPrograms = u"Software\\Device\\Programs";

// A program that writes its working folder and then its arguments to `output`, each ended by a NUL.
void WriteRecordingProgram(const std::string& path, const std::string& output) {
    // The script quotes "$@" and ends each item with a NUL, so arguments with spaces stay whole
    // and can be told apart. `output` stands inside single quotes in the script and must not
    // contain one. Mode 0755 lets the host run the file directly.
    TestDevice::WriteFile(
        path,
        "#!/bin/sh\n{ printf '%s\\0' \"$PWD\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" +
            output + "'\n",
        0755);
}

struct Recorded {
    std::string folder;
    std::vector<std::string> arguments;
};

// Splits the recording at its NULs: "/f", "-s", "a b" gives the folder "/f" and the arguments "-s"
// and "a b". Text after the last NUL is dropped.
Recorded ReadRecording(const std::string& output) {
    const std::string recorded = TestDevice::ReadFile(output);
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t end = recorded.find('\0'); end != std::string::npos; end = recorded.find('\0', from)) {
        parts.push_back(recorded.substr(from, end - from));
        from = end + 1;
    }
    // Nothing was recorded, so there is no folder to take and begin() + 1 would step past the end.
    if (parts.empty()) return {};
    return {parts.front(), std::vector<std::string>(parts.begin() + 1, parts.end())};
}

// The record keeps the pointers it is given, so the texts must live until the launch returns.
SHELLEXECUTEINFO Open(LPCWSTR file, LPCWSTR parameters) {
    SHELLEXECUTEINFO info{};
    info.cbSize = kSHELLEXECUTEINFOSize;
    info.lpVerb = u"open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = 5;
    // A value above 32, as success would give, so a failure test sees an SE_ERR_ code just when
    // the launcher has written one.
    info.hInstApp = reinterpret_cast<HINSTANCE>(0x10000);
    return info;
}

INT_PTR InstApp(const SHELLEXECUTEINFO& info) {
    return reinterpret_cast<INT_PTR>(info.hInstApp);
}

// Mirrors the fields and their order as the launcher logs them; a change there has to be made here
// too.
std::string LaunchEvent(std::u16string_view program, std::u16string_view parameters,
                        const std::vector<std::u16string>& arguments, bool started) {
    return Event("launch")
        .Add("program", program)
        .Add("parameters", parameters)
        .Add("argv", arguments)
        .Add("started", started)
        .Json();
}

TEST(ShellExecute, a_mapped_program_gets_its_prefix_and_the_split_parameters_without_a_shell) {
    TestDevice device;
    const std::string output = device.Folder() + "/arguments";
    const std::string mailer = device.Folder() + "/host-mail";
    WriteRecordingProgram(mailer, output);
    // The name is stored in lower case and asked for in mixed case below, so the match has to
    // ignore case.
    TestDevice::SetStrings(kPrograms, u"\\windows\\tmail.exe", {FromUtf8(mailer), u"--compose"});

    // Quotes group words for the splitter, but ";", "$(" and backquotes mean nothing to it.
    // "$(touch pwned2)" is therefore cut at its space into two plain arguments.
    const std::u16string parameters =
        u"-transport \"SMS\" -to \"Bob; touch pwned\" $(touch pwned2) `touch pwned3`";
    SHELLEXECUTEINFO info = Open(u"\\Windows\\TMAIL.exe", parameters.c_str());
    ASSERT_EQ(ShellExecuteExW(&info), TRUE);
    EXPECT_GT(InstApp(info), 32);
    WaitForLaunchedPrograms();

    const std::vector<std::string> expected = {"--compose", "-transport",       "SMS",
                                               "-to",       "Bob; touch pwned", "$(touch",
                                               "pwned2)",   "`touch",           "pwned3`"};
    EXPECT_EQ(ReadRecording(output).arguments, expected);
    // The child was reaped: no zombie is left to wait for.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // The child recorded the folder it ran in, which is where a shell's touch would have left
    // these files.
    for (const char* name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(std::filesystem::exists(ReadRecording(output).folder + "/" + name)) << name;
    }
    // The logged vector begins with the host program, which the script's own recording does not
    // contain.
    std::vector<std::u16string> argv = {FromUtf8(mailer), u"--compose"};
    // The first expected argument, "--compose", is already in the vector as part of the mapping,
    // so copying starts at the second.
    for (const std::string& argument : std::vector<std::string>(expected.begin() + 1, expected.end())) {
        argv.push_back(FromUtf8(argument));
    }
    EXPECT_EQ(device.Events(),
              std::vector<std::string>{LaunchEvent(u"\\Windows\\TMAIL.exe", parameters, argv, true)});
}

TEST(ShellExecute, runs_a_program_of_the_device_file_system_in_the_folder_asked) {
    TestDevice device;
    const std::string output = device.Folder() + "/arguments";
    WriteRecordingProgram(device.FilesPath("Program Files/Mail/mailer"), output);
    std::filesystem::create_directories(device.FilesPath("My Documents"));

    // The file was written as "Program Files/Mail/mailer"; the device path finds it in other
    // letter case.
    SHELLEXECUTEINFO info = Open(u"\\program files\\MAIL\\mailer", u"-s \"Hello there\" bob@example.com");
    // A null verb counts as "open".
    info.lpVerb = nullptr;
    info.lpDirectory = u"\\My Documents";
    ASSERT_EQ(ShellExecuteExW(&info), TRUE);
    WaitForLaunchedPrograms();

    const Recorded recorded = ReadRecording(output);
    EXPECT_EQ(recorded.arguments, (std::vector<std::string>{"-s", "Hello there", "bob@example.com"}));
    // Both sides are made canonical, because the temporary folder may be reached through a
    // symbolic link and the shell may report either form.
    EXPECT_EQ(std::filesystem::canonical(recorded.folder),
              std::filesystem::canonical(device.FilesPath("My Documents")));
}

TEST(ShellExecute, fails_for_what_is_neither_mapped_nor_a_runnable_program) {
    TestDevice device;
    // A regular file without execute permission: it is resolved, then refused by the host, so its
    // event carries a full argument vector.
    TestDevice::WriteFile(device.FilesPath("Windows/readme.txt"), "text", 0644);
    // An executable next to the device's files, which "\..\outside.sh" must not reach.
    TestDevice::WriteFile(device.Folder() + "/outside.sh", "#!/bin/sh\n", 0755);
    std::filesystem::create_directories(device.FilesPath("Windows/folder.exe"));
    const std::u16string gone = FromUtf8(device.Folder() + "/gone");
    // This mapping exists but its host program does not. The error is the same as for an unknown
    // program; the logged arguments show that a start was tried.
    TestDevice::SetStrings(kPrograms, u"\\Windows\\gone.exe", {gone});

    struct Case {
        const char16_t* file;
        DWORD error;
        INT_PTR hInstApp;
        std::vector<std::u16string> argv;  // what reached the host, if anything
    } cases[] = {
        {u"\\windows\\tmail.exe", ERROR_FILE_NOT_FOUND, SE_ERR_FNF, {}},
        {u"\\Windows\\folder.exe", ERROR_FILE_NOT_FOUND, SE_ERR_FNF, {}},
        {u"\\..\\outside.sh", ERROR_FILE_NOT_FOUND, SE_ERR_FNF, {}},
        {u"", ERROR_FILE_NOT_FOUND, SE_ERR_FNF, {}},
        {u"\\Windows\\gone.exe", ERROR_FILE_NOT_FOUND, SE_ERR_FNF, {gone, u"-to", u"x"}},
        {u"\\Windows\\readme.txt",
         ERROR_ACCESS_DENIED,
         SE_ERR_ACCESSDENIED,
         {FromUtf8(*HostPathOf(u"\\Windows\\readme.txt", false)), u"-to", u"x"}},
    };
    std::vector<std::string> expectedEvents;
    for (const Case& c : cases) {
        SHELLEXECUTEINFO info = Open(c.file, u"-to x");
        SetLastError(0);
        EXPECT_EQ(ShellExecuteExW(&info), FALSE) << ToUtf8(c.file);
        EXPECT_EQ(GetLastError(), c.error) << ToUtf8(c.file);
        EXPECT_EQ(InstApp(info), c.hInstApp) << ToUtf8(c.file);
        // Each attempt adds one event with started false, in the order of the cases, and the whole
        // log is compared at the end.
        expectedEvents.push_back(LaunchEvent(c.file, u"-to x", c.argv, false));
    }
    EXPECT_EQ(device.Events(), expectedEvents);
}

TEST(ShellExecute, refuses_bad_records_verbs_and_folders) {
    TestDevice device;
    TestDevice::WriteFile(device.FilesPath("Windows/tool"), "#!/bin/sh\n", 0755);

    SHELLEXECUTEINFO hostSized = Open(u"\\Windows\\tool", nullptr);
    // With wider host pointers sizeof differs from the phone's 60 bytes, and the launcher insists
    // on the latter.
    hostSized.cbSize = sizeof(SHELLEXECUTEINFO);
    EXPECT_EQ(ShellExecuteExW(&hostSized), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ShellExecuteExW(nullptr), FALSE);

    SHELLEXECUTEINFO noFile = Open(nullptr, nullptr);
    EXPECT_EQ(ShellExecuteExW(&noFile), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // The tool exists and can be run, so the refusal can come from the verb alone.
    SHELLEXECUTEINFO print = Open(u"\\Windows\\tool", nullptr);
    print.lpVerb = u"print";
    EXPECT_EQ(ShellExecuteExW(&print), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(InstApp(print), SE_ERR_NOASSOC);

    // Again a runnable tool, so what fails here is the folder, with the path error instead of the
    // file one.
    SHELLEXECUTEINFO missingFolder = Open(u"\\Windows\\tool", nullptr);
    missingFolder.lpDirectory = u"\\No Such Folder";
    EXPECT_EQ(ShellExecuteExW(&missingFolder), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(InstApp(missingFolder), SE_ERR_PNF);

    SHELLEXECUTEINFO open = Open(u"\\Windows\\tool", nullptr);
    // The verb is compared without regard to case. This launch also shows that the tool refused
    // above does start.
    open.lpVerb = u"OPEN";
    EXPECT_EQ(ShellExecuteExW(&open), TRUE);
    // Lets the child end while the device folder it runs from is still in use by this test.
    WaitForLaunchedPrograms();
}

}  // namespace
