// Each started child gets a small detached thread that waits for it, so no child is left a zombie and
// nothing depends on who else handles SIGCHLD.
#include "platform/services/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

extern char** environ;

namespace services {

namespace {

struct Children {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

Children& AllChildren() {
    // Never destroyed: waiter threads may still finish while the process exits.
    static Children* children = new Children;
    return *children;
}

void Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    Children& children = AllChildren();
    std::lock_guard lock(children.mutex);
    --children.running;
    children.ended.notify_all();
}

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int Prepare(const std::string& workingFolder) {
        int result = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        if (result == 0 && !workingFolder.empty()) {
            result = posix_spawn_file_actions_addchdir_np(&actions_, workingFolder.c_str());
        }
        // The child starts with no blocked signals and default handlers, whatever the device's threads use.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        if (result == 0) result = posix_spawnattr_setsigmask(&attributes_, &none);
        if (result == 0) result = posix_spawnattr_setsigdefault(&attributes_, &all);
        if (result == 0)
            result = posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        return result;
    }

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

}  // namespace

int StartHostProgram(const std::vector<std::string>& arguments, ProgramLookup lookup,
                     const std::string& workingFolder) {
    if (arguments.empty() || arguments[0].empty()) return ENOENT;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (const int result = setup.Prepare(workingFolder); result != 0) return result;

    Children& children = AllChildren();
    // Counted before the child exists, so a wait that starts right after this call cannot miss it.
    {
        std::lock_guard lock(children.mutex);
        ++children.running;
    }
    pid_t pid = 0;
    const int result =
        lookup == ProgramLookup::SearchPath
            ? posix_spawnp(&pid, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ)
            : posix_spawn(&pid, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ);
    if (result != 0) {
        std::lock_guard lock(children.mutex);
        --children.running;
        children.ended.notify_all();
        return result;
    }
    try {
        std::thread(Reap, pid).detach();
    } catch (const std::system_error&) {
        // Without a thread the child is waited for here, so it is never left behind.
        Reap(pid);
    }
    return 0;
}

void WaitForHostPrograms() {
    Children& children = AllChildren();
    std::unique_lock lock(children.mutex);
    children.ended.wait(lock, [&] { return children.running == 0; });
}

}  // namespace services
