// Files the device writes, with something else in their place: a pipe nobody reads, a pipe someone
// reads, a folder. Writing must end at once with an error, put nothing into the pipe and never wait.
// Each writer runs in a child with a guard, so a write that would block fails the test instead of
// hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/device_folder.h"
#include "platform/base/events.h"
#include "platform/base/host.h"
#include "platform/base/scratch_device.h"
#include "tests/faults/run_program.h"

namespace {

namespace fs = std::filesystem;

enum class Impostor { PipeWithoutReader, PipeWithReader, Folder };

struct ImpostorCase {
    const char* name;
    Impostor kind;
};
constexpr ImpostorCase kImpostors[] = {
    {"a pipe nobody reads", Impostor::PipeWithoutReader},
    {"a pipe someone reads", Impostor::PipeWithReader},
    {"a folder", Impostor::Folder},
};

// Puts the impostor at `path`; for a pipe with a reader, answers the reader's end.
UniqueFd PutImpostor(const std::string& path, Impostor kind) {
    fs::remove_all(path);
    if (kind == Impostor::Folder) {
        fs::create_directory(path);
        return UniqueFd();
    }
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
    if (kind == Impostor::PipeWithoutReader) return UniqueFd();
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
}

bool PipeIsEmpty(const UniqueFd& reader) {
    if (!reader.Valid()) return true;
    char byte;
    return ::read(reader.Get(), &byte, 1) <= 0;
}

// Runs `work` in a child; its exit status (0 to 255), or -1 when it had to be killed as hung.
int InChild(const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) _exit(work());
    bool hung = false;
    const int status = AwaitChild(pid, hung);
    return !hung && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OutputsNeverBlock, the_event_log_takes_only_a_regular_file) {
    ScratchDevice device;
    const std::string log = DeviceFolderFile("events.jsonl");
    for (const ImpostorCase& c : kImpostors) {
        SCOPED_TRACE(c.name);
        const UniqueFd reader = PutImpostor(log, c.kind);
        EXPECT_EQ(InChild([] { return Event("call").Add("number", u"110").Write() ? 0 : 1; }), 1);
        EXPECT_TRUE(PipeIsEmpty(reader)) << "an event went into the pipe";
    }
    fs::remove_all(log);
    EXPECT_EQ(InChild([] { return Event("call").Add("number", u"110").Write() ? 0 : 1; }), 0);
}

TEST(OutputsNeverBlock, a_scripts_dump_and_snapshot_take_only_a_regular_file) {
    ScratchDevice scratch;
    const std::string output = scratch.Folder() + "/out";
    const std::string script = scratch.Folder() + "/script.txt";
    for (const char* command : {"dump", "snapshot"}) {
        for (const ImpostorCase& c : kImpostors) {
            SCOPED_TRACE(std::string(command) + " to " + c.name);
            const UniqueFd reader = PutImpostor(output, c.kind);
            std::ofstream(script, std::ios::trunc) << "settle\n" << command << " " << output << "\n";
            const ProgramRun run = RunProgram({{JVK_DEVICE_PROGRAM, "--headless", "--device",
                                                scratch.Folder() + "/device", "--script", script},
                                               "",
                                               scratch.Folder()});
            EXPECT_FALSE(run.hung);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find("script line 2: cannot write " + output), std::string::npos) << run.err;
            EXPECT_TRUE(PipeIsEmpty(reader)) << "the output went into the pipe";
        }
    }
}

// The device itself with a pipe for its event log runs its script to the end.
TEST(OutputsNeverBlock, the_device_runs_with_a_pipe_for_its_event_log) {
    ScratchDevice scratch;
    const std::string folder = scratch.Folder() + "/device";
    fs::create_directories(folder + "/files");
    ASSERT_EQ(::mkfifo((folder + "/events.jsonl").c_str(), 0644), 0);
    const std::string script = scratch.Folder() + "/script.txt";
    std::ofstream(script) << "settle\ndump " << scratch.Folder() << "/dump.txt\n";
    const ProgramRun run = RunProgram(
        {{JVK_DEVICE_PROGRAM, "--headless", "--device", folder, "--script", script}, "", scratch.Folder()});
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("events.jsonl: not a regular file"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(scratch.Folder() + "/dump.txt"));
}

}  // namespace
