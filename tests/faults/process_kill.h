// A child process killed at a chosen moment of its work, with no wall-clock wait: the child reports each
// finished step through a pipe; the parent lets it finish some steps, lets it run on for a number of turns
// of a busy loop (so the kill lands anywhere in the next step) and kills it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

class KilledChild {
public:
    // Forks; the child runs `work(report)` and never returns (work is expected to loop until killed).
    explicit KilledChild(const std::function<void(const std::function<void()>& stepDone)>& work) {
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int out = fds[1];
            work([out] {
                const char step = 's';
                if (::write(out, &step, 1) != 1) _exit(3);
            });
            _exit(0);
        }
        ::close(fds[1]);
        pipe_ = fds[0];
    }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;
    ~KilledChild() {
        KillAfter(0, 0);
        if (pipe_ >= 0) ::close(pipe_);
    }

    bool Started() const { return pid_ > 0 && pipe_ >= 0; }

    // True once the child has ended by itself (it is then reaped).
    bool Ended() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_) return pid_ <= 0;
        pid_ = -1;
        return true;
    }

    // Waits for `steps` more reports; false when the child ended first.
    bool WaitForSteps(int steps) {
        for (int i = 0; i < steps; ++i) {
            char step;
            if (pipe_ < 0 || ::read(pipe_, &step, 1) != 1) return false;
        }
        return true;
    }

    // Waits for `steps` reports, spins, kills. True when the child was still working when it was killed.
    bool KillAfter(int steps, unsigned spin) {
        if (pid_ <= 0) return false;
        const bool working = WaitForSteps(steps);
        for (unsigned turn = 0; turn < spin; ++turn) asm volatile("" ::: "memory");  // kept by the compiler
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return working && WIFSIGNALED(status);
    }

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
};
