#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace ktco {

// Runs one outside program synchronously, without a shell or a console window: empty
// standard input, standard output and error collected as one text in arrival order.
class AppExecute {
public:
    enum class Outcome { Exited, NotStarted, TimedOut, Stopped };

    AppExecute() = default;
    virtual ~AppExecute() = default;

    // Appends everything the program wrote to output. True exactly when it exited with
    // code 0. A program that cannot start gives false and leaves output unchanged.
    // Throws ExceptionCo if the system fails while the program runs; it is killed first.
    bool Run(const std::string& program, const std::vector<std::string>& arguments,
             std::string& output);

    // As Run; when the time limit passes, the program and every process it started are
    // killed and LastOutcome() is TimedOut. A zero limit means no limit.
    bool Run(const std::string& program, const std::vector<std::string>& arguments,
             std::string& output, std::chrono::milliseconds timeLimit);

    // While a run watches this flag, another thread may set it to kill the program and every
    // process it started; the run then ends within a tenth of a second as Stopped.
    void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }

    // The program sees this variable with this value; the rest of the environment is ours.
    void SetEnvironment(const std::string& name, const std::string& value) {
        environment_.push_back(name + "=" + value);
    }

    Outcome LastOutcome() const { return outcome_; }
    int LastExitCode() const { return exitCode_; }  // -1 unless the program exited normally

private:
    Outcome outcome_ = Outcome::NotStarted;
    int exitCode_ = -1;
    const std::atomic<bool>* stop_ = nullptr;
    std::vector<std::string> environment_;  // "NAME=value", in force over ours
};

}  // namespace ktco
