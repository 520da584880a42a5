/*
 * Runs real programs, mostly shell scripts, through AppExecute::Run and checks what comes back:
 * the text added to the caller's string, the returned flag, LastOutcome and LastExitCode. Several
 * tests repeat their runs without and with a time limit, because both must behave alike. Others
 * check what the child receives (arguments, input, signals, descriptors) and what remains after a
 * run. The process and descriptor checks read /proc.
 */
#include "ktco/app_execute.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using ktco::AppExecute;
using Outcome = AppExecute::Outcome;
using std::chrono::milliseconds;

const std::string kShell = "/bin/sh";

std::vector<std::string> Script(const std::string& script) { return {"-c", script}; }

std::string TempPath(const std::string& name) {
    return testing::TempDir() + "vexan_app_execute_" + std::to_string(::getpid()) + "_" + name;
}

// Lists the descriptors this process holds, read from /proc/self/fd. An empty result means that
// folder could not be opened, which the callers assert against.
std::vector<int> OpenDescriptors() {
    std::vector<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return fds;
    const int own = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = std::stoi(entry->d_name);
        if (fd != own) fds.push_back(fd);
    }
    ::closedir(dir);
    return fds;
}

// Gone, or a zombie waiting for whoever adopted it: either way it runs no more.
bool ProcessGone(pid_t pid) {
    // Signal 0 sends nothing and only tests whether the process exists. A refusal such as EPERM
    // still means it is there, so only ESRCH counts as gone.
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or a ')', so the search starts from the end.
    // In "123 (sleep) Z 1" the last ')' is at 10 and the state letter at 12. An empty line, from a
    // process that vanished after the check above, gives false, and the next poll sees ESRCH.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A killed process needs a moment to disappear, hence the polling. The ten seconds stay below the
// 30 second sleeps of the scripts, so a survivor cannot pass by simply finishing.
bool WaitUntilGone(pid_t pid) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ProcessGone(pid)) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

// Both code paths: without a limit, and with one the program never reaches.
const milliseconds kLimits[] = {milliseconds(0), milliseconds(30000)};

// Alternating between both streams shows that the order is kept, which two separate pipes could
// not promise. The last piece has no line end, so an added one would be noticed.
TEST(AppExecute, JoinsOutputAndErrorInArrivalOrderAfterExistingText) {
    for (const milliseconds limit : kLimits) {
        SCOPED_TRACE(limit.count());
        AppExecute app;
        std::string output = "before\n";
        EXPECT_TRUE(app.Run(kShell, Script("echo a; echo b >&2; echo c; printf 'd' >&2"), output, limit));
        EXPECT_EQ(output, "before\na\nb\nc\nd");
        EXPECT_EQ(app.LastOutcome(), Outcome::Exited);
        EXPECT_EQ(app.LastExitCode(), 0);
    }
}

// Run returns true only for exit code 0. Death by a signal still counts as Exited but leaves no
// exit code, so -1 is reported; 255 must not be confused with it, though as a signed byte it would
// be -1.
TEST(AppExecute, ReportsHowTheProgramEnded) {
    struct Case {
        const char* script;
        bool result;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {"exit 0", true, 0, ""},
        {"echo out; exit 3", false, 3, "out\n"},
        {"exit 255", false, 255, ""},
        {"echo dying >&2; kill -KILL $$", false, -1, "dying\n"},
    };
    for (const milliseconds limit : kLimits) {
        AppExecute app;  // one object for all: nothing may carry over between runs
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.script) + " limit " + std::to_string(limit.count()));
            std::string output;
            EXPECT_EQ(app.Run(kShell, Script(c.script), output, limit), c.result);
            EXPECT_EQ(app.LastExitCode(), c.exitCode);
            EXPECT_EQ(app.LastOutcome(), Outcome::Exited);
            EXPECT_EQ(output, c.output);
        }
    }
}

TEST(AppExecute, ProgramThatCannotStartLeavesOutputUnchanged) {
    const std::string notExecutable = TempPath("not_executable");
    {
        std::ofstream file(notExecutable);
        file << "#!/bin/sh\necho ran\n";
    }
    ASSERT_EQ(::chmod(notExecutable.c_str(), 0644), 0);

    const std::string programs[] = {
        "/nonexistent/vexan_program",
        "vexan_no_such_program_on_path",
        notExecutable,
        "/",
        "",
    };
    // The length is given because a plain C string would end at the NUL: 4 + 1 + 5 characters make
    // 10.
    const std::string before("kept\0text\n", 10);
    AppExecute app;
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        std::string output;
        ASSERT_TRUE(app.Run(kShell, Script("exit 0"), output));  // state to be reset

        output = before;
        EXPECT_FALSE(app.Run(program, {"argument"}, output));
        EXPECT_EQ(app.LastOutcome(), Outcome::NotStarted);
        EXPECT_EQ(app.LastExitCode(), -1);
        EXPECT_EQ(output, before);

        EXPECT_FALSE(app.Run(program, {}, output, milliseconds(30000)));
        EXPECT_EQ(app.LastOutcome(), Outcome::NotStarted);
        EXPECT_EQ(output, before);
    }
    std::remove(notExecutable.c_str());
}

TEST(AppExecute, StandardInputIsEmpty) {
    // The limit only keeps a broken runner from hanging the test.
    AppExecute app;
    std::string output;
    EXPECT_TRUE(app.Run("cat", {}, output, milliseconds(30000)));
    EXPECT_EQ(app.LastOutcome(), Outcome::Exited);
    EXPECT_EQ(output, "");

    EXPECT_TRUE(app.Run(kShell, Script("read line || echo end of input"), output, milliseconds(30000)));
    EXPECT_EQ(output, "end of input\n");
}

TEST(AppExecute, ArgumentsArriveVerbatim) {
    const std::vector<std::string> arguments = {
        "[%s]", "a b \"c\" $HOME;", "it's", "", "*", "back\\slash\\n", "line\nbreak", "-n", "`id`|x>y",
    };
    AppExecute app;
    std::string output;
    // printf repeats its format for each further argument, so each shows up in its own brackets.
    // Splitting, dropping or expanding one would change the text; the empty argument appears as
    // [].
    EXPECT_TRUE(app.Run("printf", arguments, output));
    EXPECT_EQ(output, "[a b \"c\" $HOME;][it's][][*][back\\slash\\n][line\nbreak][-n][`id`|x>y]");
}

TEST(AppExecute, LargeBinaryOutputArrivesIntact) {
    // Over one megabyte is more than a pipe normally holds, so Run has to read while the program
    // is still writing. The extra 13 bytes leave a partly filled last read for buffers of a round
    // size.
    std::string content(1024 * 1024 + 13, '\0');
    unsigned state = 12345;
    for (std::size_t i = 1; i < content.size(); ++i) {
        state = state * 1103515245u + 12345u;
        content[i] = static_cast<char>(state >> 16);
    }
    const std::string path = TempPath("large");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    for (const milliseconds limit : kLimits) {
        SCOPED_TRACE(limit.count());
        AppExecute app;
        std::string output = "head";
        EXPECT_TRUE(app.Run("cat", {path}, output, limit));
        ASSERT_EQ(output.size(), 4 + content.size());
        EXPECT_TRUE(output == "head" + content);
    }
    std::remove(path.c_str());
}

// Each script first prints the process that must be dead afterwards.
struct RunawayCase {
    const char* what;
    const char* script;
};
// exec keeps the process id, so $$ names the sleep itself, while $! names the background child. In
// the second case the shell ends at once but the output stays open; in the third the output ends
// while the shell still waits. Run can therefore rely on neither sign alone.
const RunawayCase kRunaways[] = {
    {"program runs on", "echo $$; exec sleep 30"},
    {"grandchild holds the output open", "sleep 30 & echo $!"},
    {"output closed, program runs on", "sleep 30 >/dev/null 2>&1 & echo $!; exec >/dev/null 2>&1; wait"},
    {"output never ends", "echo $$; while :; do echo x; done"},
};

// A time limit and a stop from another thread (the window's Stop Compilation) both kill
// everything the program started.
TEST(AppExecute, TimeLimitAndStopKillEverythingTheProgramStarted) {
    for (const bool stopped : {false, true}) {
        for (const RunawayCase& c : kRunaways) {
            SCOPED_TRACE(std::string(c.what) + (stopped ? ", stopped" : ", time limit"));
            AppExecute app;
            std::atomic<bool> stop{false};
            std::thread stopper;
            if (stopped) {
                app.SetStopFlag(&stop);
                stopper = std::thread([&stop] {
                    std::this_thread::sleep_for(milliseconds(300));
                    stop = true;
                });
            }
            std::string output = "kept\n";
            const auto start = std::chrono::steady_clock::now();
            // One cause is active at a time: a stopped run has limit 0, meaning none, so its end
            // has to come from the flag.
            EXPECT_FALSE(app.Run(kShell, Script(c.script), output, stopped ? milliseconds(0) : milliseconds(300)));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            // Joined before the first ASSERT: leaving the scope with a thread still joinable would
            // end the whole test program.
            if (stopper.joinable()) stopper.join();
            EXPECT_EQ(app.LastOutcome(), stopped ? Outcome::Stopped : Outcome::TimedOut);
            EXPECT_EQ(app.LastExitCode(), -1);

            ASSERT_EQ(output.compare(0, 5, "kept\n"), 0);
            const pid_t pid = static_cast<pid_t>(std::atoi(output.c_str() + 5));
            ASSERT_GT(pid, 0) << output.substr(0, 40);
            EXPECT_TRUE(WaitUntilGone(pid));
        }
    }
}

TEST(AppExecute, ChildStartsWithDefaultSignalHandling) {
    struct sigaction ignore {};
    struct sigaction previousPipe {};
    // Ignored signals and the signal mask both survive exec, so the child would inherit them
    // unless Run resets them.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previousPipe), 0);
    sigset_t term;
    sigset_t previousMask;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &previousMask), 0);

    AppExecute app;
    std::string piped;
    const bool pipedOk = app.Run(kShell, Script("yes | head -c 1"), piped, milliseconds(30000));
    std::string terminated;
    // With SIGTERM still blocked the signal would stay pending, and the shell would go on to print
    // "survived" and exit with 0.
    const bool terminatedOk = app.Run(kShell, Script("kill -TERM $$; echo survived"), terminated, milliseconds(30000));

    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);

    EXPECT_TRUE(pipedOk);
    EXPECT_EQ(piped, "y");  // no "Broken pipe" complaint: yes died of SIGPIPE
    EXPECT_FALSE(terminatedOk);
    EXPECT_EQ(terminated, "");
    EXPECT_EQ(app.LastExitCode(), -1);
}

TEST(AppExecute, ChildGetsNoOtherDescriptors) {
    const int unguarded = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
    ASSERT_GE(unguarded, 0);
    std::vector<int> ours = OpenDescriptors();
    ASSERT_FALSE(ours.empty()) << "needs /proc";
    int highest = 0;
    for (const int fd : ours) highest = std::max(highest, fd);

    // Everything we hold, and the numbers just above where Run's own pipe lands.
    std::string script = "for n in";
    // 0 to 2 are the standard streams the child should have, so the search starts at 3. With a
    // highest number of 5 it covers 3 to 13.
    for (int fd = 3; fd <= highest + 8; ++fd) script += " " + std::to_string(fd);
    // The last test normally finds nothing and fails, so the closing `true` is what lets Run
    // return true.
    script += "; do test -e /proc/$$/fd/$n && echo $n; done; true";

    AppExecute app;
    std::string output;
    EXPECT_TRUE(app.Run(kShell, Script(script), output));
    EXPECT_EQ(output, "");
    ::close(unguarded);
}

TEST(AppExecute, RepeatedRunsLeakNoDescriptors) {
    const std::size_t before = OpenDescriptors().size();
    ASSERT_GT(before, 0u) << "needs /proc";
    AppExecute app;
    for (int i = 0; i < 10; ++i) {
        std::string output;
        // Five different endings per round: success, failure code, not started, and two time
        // limits, one of them with a background process. A single lost descriptor per run would
        // add 50 after ten rounds.
        app.Run(kShell, Script("echo out; echo err >&2"), output);
        app.Run(kShell, Script("exit 1"), output, milliseconds(30000));
        app.Run("/nonexistent/vexan_program", {}, output);
        app.Run(kShell, Script("exec sleep 30"), output, milliseconds(20));
        app.Run(kShell, Script("sleep 30 & echo started"), output, milliseconds(20));
        EXPECT_EQ(app.LastOutcome(), Outcome::TimedOut);
    }
    EXPECT_EQ(OpenDescriptors().size(), before);
}

}  // namespace
