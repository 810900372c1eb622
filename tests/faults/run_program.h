// One of the device's programs run as a user runs it: its arguments, a working folder, optionally a
// file-size limit, with standard output and error caught in files. A program that has not ended after a
// generous guard is killed and counted as hung, so a test of "never blocks" fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct ProgramRun {
    bool hung = false;
    int exitCode = -1;  // -1 when it ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

struct ProgramStart {
    std::vector<std::string> arguments;  // the program first
    std::string workingFolder;           // empty: this process's
    std::string scratchFolder;           // where the output files go
    long fileSizeLimit = -1;             // bytes (RLIMIT_FSIZE), -1 for none
};

inline std::string WholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The wait status of child `pid`; one that has not ended after the guard is killed and `hung` set.
inline int AwaitChild(pid_t pid, bool& hung) {
    constexpr auto kHangGuard = std::chrono::seconds(30);
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    int status = 0;
    hung = false;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

inline ProgramRun RunProgram(const ProgramStart& start) {
    const std::string outPath = start.scratchFolder + "/run.out", errPath = start.scratchFolder + "/run.err";
    ProgramRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || none < 0) _exit(126);
        ::dup2(none, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!start.workingFolder.empty() && ::chdir(start.workingFolder.c_str()) != 0) _exit(126);
        if (start.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(start.fileSizeLimit),
                               static_cast<rlim_t>(start.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        for (const std::string& argument : start.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return run;
    const int status = AwaitChild(pid, run.hung);
    if (!run.hung && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = WholeFile(outPath);
    run.err = WholeFile(errPath);
    return run;
}
