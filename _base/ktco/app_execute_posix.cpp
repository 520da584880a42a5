// POSIX runner: posix_spawnp (no shell), one pipe for standard output and error, and the
// child as leader of its own process group so a time limit can kill all it started.

#include "ktco/app_execute.h"

#include "ktco/exception_co.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ktco {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Longer limits would overflow the clock arithmetic; nobody means them as a limit.
constexpr std::chrono::hours kLongestLimit(24 * 365 * 100);

[[noreturn]] void ThrowSystemError(const char* what, int error) {
    throw ExceptionCo(std::string("Running a program: ") + what + ": " + std::strerror(error));
}

class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    // No retry on EINTR: Linux releases the descriptor even then, and a retry could close
    // one another thread has just opened.
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

// The posix_spawn attribute objects, destroyed on every path.
class SpawnSetup {
public:
    SpawnSetup() {
        attrError_ = ::posix_spawnattr_init(&attr_);
        actionsError_ = ::posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup() {
        if (attrError_ == 0) ::posix_spawnattr_destroy(&attr_);
        if (actionsError_ == 0) ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Error number, 0 when the child is ready to be spawned with output to outputFd.
    int Prepare(int outputFd) {
        if (attrError_ != 0) return attrError_;
        if (actionsError_ != 0) return actionsError_;

        // Default dispositions and an empty mask: an ignored SIGPIPE or a blocked signal of
        // ours must not change how the program behaves.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (int e = ::posix_spawnattr_setflags(&attr_, flags)) return e;
        if (int e = ::posix_spawnattr_setpgroup(&attr_, 0)) return e;
        if (int e = ::posix_spawnattr_setsigmask(&attr_, &none)) return e;
        if (int e = ::posix_spawnattr_setsigdefault(&attr_, &all)) return e;

        // Output first: if our own standard input was closed, outputFd may be 0.
        if (int e = ::posix_spawn_file_actions_adddup2(&actions_, outputFd, STDOUT_FILENO)) return e;
        if (int e = ::posix_spawn_file_actions_adddup2(&actions_, outputFd, STDERR_FILENO)) return e;
        if (int e = ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0))
            return e;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Descriptors other code opened without O_CLOEXEC stay ours too.
        if (int e = ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1)) return e;
#endif
        return 0;
    }

    int Spawn(pid_t& pid, const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& overrides) {
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 2);
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // Our environment without the variables overridden, then the overrides.
        std::vector<char*> envp;
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string_view variable(*entry);
            const std::string_view name = variable.substr(0, variable.find('=') + 1);
            const auto overridden = [&](const std::string& o) {
                return std::string_view(o).substr(0, name.size()) == name;
            };
            if (std::none_of(overrides.begin(), overrides.end(), overridden)) envp.push_back(*entry);
        }
        for (const std::string& o : overrides) envp.push_back(const_cast<char*>(o.c_str()));
        envp.push_back(nullptr);
        return ::posix_spawnp(&pid, program.c_str(), &actions_, &attr_, argv.data(), envp.data());
    }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
    int attrError_;
    int actionsError_;
};

// Unless the child was reaped, kills its process group and reaps it, so no path (an
// exception included) leaves a running program or a zombie behind.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() {
        if (pid_ > 0) {
            KillGroup();
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void KillGroup() {
        // The leader keeps the group alive even as a zombie, so this only fails if the
        // program moved itself into another group.
        if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
    }

    void KillAndReap() {
        KillGroup();
        Wait(0);
    }

    // True with status once the child has ended; with WNOHANG false while it still runs.
    bool Wait(int options, int* status = nullptr) {
        int ignored = 0;
        for (;;) {
            const pid_t r = ::waitpid(pid_, status ? status : &ignored, options);
            if (r == pid_) {
                pid_ = -1;
                return true;
            }
            if (r == 0) return false;
            if (errno == EINTR) continue;
            const int error = errno;
            if (error == ECHILD) pid_ = -1;  // someone else reaped it: nothing left to kill
            ThrowSystemError("waiting for the program to end", error);
        }
    }

private:
    pid_t pid_;
};

// How often a stop flag is looked at.
constexpr milliseconds kStopCheck(100);

int PollTimeout(bool limited, Clock::time_point deadline, bool stoppable) {
    const int stopWait = stoppable ? static_cast<int>(kStopCheck.count()) : -1;
    if (!limited) return stopWait;
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
    const int limitWait = static_cast<int>(std::clamp<milliseconds::rep>(left.count(), 0, INT_MAX));
    return stoppable ? std::min(limitWait, stopWait) : limitWait;
}

}  // namespace

bool AppExecute::Run(const std::string& program, const std::vector<std::string>& arguments,
                     std::string& output) {
    return Run(program, arguments, output, milliseconds(0));
}

bool AppExecute::Run(const std::string& program, const std::vector<std::string>& arguments,
                     std::string& output, milliseconds timeLimit) {
    outcome_ = Outcome::NotStarted;
    exitCode_ = -1;

    const bool limited = timeLimit.count() > 0 && timeLimit < kLongestLimit;
    const Clock::time_point deadline = limited ? Clock::now() + timeLimit : Clock::time_point();

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    Descriptor readEnd;
    Descriptor writeEnd;
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);

    pid_t pid = -1;
    {
        SpawnSetup setup;
        if (setup.Prepare(writeEnd.Get()) != 0) return false;
        if (setup.Spawn(pid, program, arguments, environment_) != 0) return false;
    }
    Child child(pid);
    // Only the child may hold the write end, or the end of its output never shows.
    writeEnd.Close();

    // Checked before every read too, so a program that never stops writing is stopped.
    auto mustEnd = [&]() {
        if (stop_ && stop_->load()) {
            child.KillAndReap();
            outcome_ = Outcome::Stopped;
            return true;
        }
        if (limited && Clock::now() >= deadline) {
            child.KillAndReap();
            outcome_ = Outcome::TimedOut;
            return true;
        }
        return false;
    };

    std::vector<char> buffer(64 * 1024);
    for (;;) {
        if (mustEnd()) return false;
        pollfd ready{readEnd.Get(), POLLIN, 0};
        const int count = ::poll(&ready, 1, PollTimeout(limited, deadline, stop_ != nullptr));
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError("waiting for output", errno);
        }
        if (count == 0) continue;
        if (ready.revents & POLLNVAL) ThrowSystemError("waiting for output", EBADF);
        const ssize_t got = ::read(readEnd.Get(), buffer.data(), buffer.size());
        if (got > 0) {
            output.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR && errno != EAGAIN) {
            ThrowSystemError("reading output", errno);
        }
    }
    readEnd.Close();

    int status = 0;
    if (!limited && !stop_) {
        child.Wait(0, &status);
    } else {
        // Output is closed, so the program is normally about to end: poll it briefly.
        milliseconds pause(1);
        while (!child.Wait(WNOHANG, &status)) {
            if (mustEnd()) return false;
            Clock::duration wait = pause;
            if (limited) wait = std::min<Clock::duration>(wait, deadline - Clock::now());
            if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
            pause = std::min(pause * 2, milliseconds(50));
        }
    }

    outcome_ = Outcome::Exited;
    if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    return exitCode_ == 0;
}

}  // namespace ktco
