// Jvk's start as a user meets it, in whole processes, beside the plain reader (plain_reader.cpp) run in
// turn on the same store: start to the first frame of the list with 4100 contacts without and with 1640
// camera photos (the photos' thumbnails kept in the store by the starts before, and new photos, whose
// thumbnails the start makes and keeps), a script run's end after its last command, and the start that only
// prints its usage.
//
// Each iteration runs the plain reader and then Jvk, so both see the same machine; the counters are
// milliseconds of wall time, their ratio, and each process's peak memory in megabytes (from a run of its
// own through peak_memory). Jvk runs headless with a script that only settles: it ends once the loading
// dialog has gone and the list is drawn.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/startup/startup_store.h"

extern char** environ;

namespace {

struct Run {
    double milliseconds = 0;
    bool succeeded = false;
};

// Runs the program with its output thrown away.
Run RunProcess(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(child, &status, 0) == child) {
            run.milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The program's peak resident memory in megabytes, measured by peak_memory in a run of its own; 0 when
// it failed.
double PeakMegabytes(const std::string& out, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {PEAK_MEMORY_EXECUTABLE, out});
    if (!RunProcess(arguments).succeeded) return 0;
    double kilobytes = 0;
    std::ifstream(out) >> kilobytes;
    return kilobytes / 1024;
}

// A folder for the run, its two devices and its scripts; removed at exit.
struct Workspace {
    std::string root;
    std::string plainDevice;
    std::string photoDevice;
    std::string newPhotos;  // the photo device's store as it was made, without kept thumbnails
    std::string settleScript;
    std::string dumpScript;
    std::string dumpFile;
    std::string peakFile;

    Workspace() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] != 0 ? base : "/tmp") + "/jvk-start-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        root = pattern;
        plainDevice = root + "/plain";
        photoDevice = root + "/photos";
        ::mkdir(plainDevice.c_str(), 0700);
        ::mkdir(photoDevice.c_str(), 0700);
        if (!FillStartupStore(plainDevice + "/contacts.db", kStartupContacts, 0) ||
            !FillStartupStore(photoDevice + "/contacts.db", kStartupContacts, kStartupPhotos)) {
            root.clear();
            return;
        }
        newPhotos = root + "/new-photos.db";
        std::error_code failed;
        std::filesystem::copy_file(photoDevice + "/contacts.db", newPhotos, failed);
        if (failed) {
            root.clear();
            return;
        }
        settleScript = root + "/settle.txt";
        dumpScript = root + "/dump.txt";
        dumpFile = root + "/last.dump";
        peakFile = root + "/peak.txt";
        std::ofstream(settleScript) << "settle\n";
        std::ofstream(dumpScript) << "settle\ndump " << dumpFile << "\n";
    }
    ~Workspace() {
        if (!root.empty()) std::system(("rm -rf '" + root + "'").c_str());
    }
};

Workspace& Shared() {
    static Workspace workspace;
    return workspace;
}

// The jvk of this build, or the one JVK_UNDER_TEST names (to measure another build in the same way).
std::string Jvk() {
    const char* other = std::getenv("JVK_UNDER_TEST");
    return other != nullptr && other[0] != 0 ? other : JVK_EXECUTABLE;
}

std::vector<std::string> JvkHeadless(const std::string& device, const std::string& script) {
    return {Jvk(), "--headless", "--device", device, "--script", script};
}

// Puts the photos' store as it was made in place: no thumbnail kept yet.
bool NewPhotos(const Workspace& w) {
    std::error_code failed;
    for (const char* log : {"-wal", "-shm"})
        std::filesystem::remove(w.photoDevice + "/contacts.db" + log, failed);
    const std::string store = w.photoDevice + "/contacts.db";
    if (!std::filesystem::copy_file(w.newPhotos, store, std::filesystem::copy_options::overwrite_existing,
                                    failed))
        return false;
    // On the disk, as an import leaves it: the start is not to pay for writing the copy.
    const int file = ::open(store.c_str(), O_RDONLY);
    const bool synced = file >= 0 && ::fsync(file) == 0;
    if (file >= 0) ::close(file);
    return synced;
}

enum class Photos { None, Kept, New };

void FirstFrame(benchmark::State& state, Photos photos) {
    Workspace& w = Shared();
    if (w.root.empty()) return state.SkipWithError("the stores cannot be made");
    const std::string& device = photos == Photos::None ? w.plainDevice : w.photoDevice;
    // The first start makes the device's registry and folders; it is not measured.
    RunProcess(JvkHeadless(device, w.settleScript));
    double plain = 0, jvk = 0;
    for (auto _ : state) {
        if (photos == Photos::New && !NewPhotos(w)) return state.SkipWithError("the store cannot be copied");
        const Run reader = RunProcess({PLAIN_READER_EXECUTABLE, device});
        const Run started = RunProcess(JvkHeadless(device, w.settleScript));
        if (!reader.succeeded || !started.succeeded) return state.SkipWithError("a process failed");
        state.SetIterationTime(started.milliseconds / 1000);
        plain += reader.milliseconds, jvk += started.milliseconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plain / n;
    state.counters["jvk_ms"] = jvk / n;
    state.counters["ratio"] = jvk / plain;
    state.counters["plain_MB"] = PeakMegabytes(w.peakFile, {PLAIN_READER_EXECUTABLE, device});
    if (photos == Photos::New && !NewPhotos(w)) return state.SkipWithError("the store cannot be copied");
    state.counters["jvk_MB"] = PeakMegabytes(w.peakFile, JvkHeadless(device, w.settleScript));
}

void BM_FirstFrame4100Contacts(benchmark::State& state) {
    FirstFrame(state, Photos::None);
}
BENCHMARK(BM_FirstFrame4100Contacts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

void BM_FirstFrame4100ContactsWith1640Photos(benchmark::State& state) {
    FirstFrame(state, Photos::Kept);
}
BENCHMARK(BM_FirstFrame4100ContactsWith1640Photos)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5);

void BM_FirstFrame4100ContactsWith1640NewPhotos(benchmark::State& state) {
    FirstFrame(state, Photos::New);
}
BENCHMARK(BM_FirstFrame4100ContactsWith1640NewPhotos)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

// From the moment the script's last command (a dump) wrote its file to the end of the process.
void BM_ScriptEndAfterLastCommand(benchmark::State& state) {
    Workspace& w = Shared();
    if (w.root.empty()) return state.SkipWithError("the stores cannot be made");
    for (auto _ : state) {
        ::unlink(w.dumpFile.c_str());
        const Run run = RunProcess(JvkHeadless(w.plainDevice, w.dumpScript));
        const auto ended = std::chrono::system_clock::now();
        struct stat dumped {};
        if (!run.succeeded || ::stat(w.dumpFile.c_str(), &dumped) != 0) {
            return state.SkipWithError("the script did not run to its end");
        }
        const auto written = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(dumped.st_mtim.tv_sec) +
                std::chrono::nanoseconds(dumped.st_mtim.tv_nsec)));
        state.SetIterationTime(std::chrono::duration<double>(ended - written).count());
    }
}
BENCHMARK(BM_ScriptEndAfterLastCommand)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

// A start that only prints its usage: what loading the program costs before any device exists.
void BM_UsageOnly(benchmark::State& state) {
    for (auto _ : state) {
        const Run run = RunProcess({Jvk(), "--help"});
        if (!run.succeeded) return state.SkipWithError("--help failed");
        state.SetIterationTime(run.milliseconds / 1000);
    }
}
BENCHMARK(BM_UsageOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

}  // namespace
