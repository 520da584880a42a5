#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace ktfx {

// One run of MetaTrader's compiler on a generated program.
struct CompileRequest {
    std::string programText;    // written byte for byte
    bool script = false;        // Generate Script: the Scripts folder in the EA modes
    int mode = 0;               // generator mode 0 to 3
    std::string compilerPath;   // "mqCompiler4" or "mqCompiler5", as the mode needs
    std::string outputRootDir;  // the terminal's MQL folder
    std::string diagramPath;    // empty when the diagram was never saved
    // Zero or less means no limit.
    std::chrono::milliseconds timeLimit = std::chrono::minutes(5);
    // Set from another thread to end the compiler's processes (Stop Compilation).
    const std::atomic<bool>* stop = nullptr;
};

struct CompileResult {
    enum class State { NotStarted, Succeeded, Warnings, Failed, Stopped };
    State state = State::NotStarted;
    // The Compilation pane's text; empty when the compiler was not run because it could
    // not start or the source could not be written.
    std::string report;
    std::string sourceFile;
    std::string logFile;
    std::string compiledFile;  // only when the compilation succeeded, with or without warnings
    // Texts for message boxes titled "Message", shown in this order.
    std::vector<std::string> messages;
    // Shown in the error message box as "ERROR. " + error when not empty.
    std::string error;
};

// The status-bar text of a state, e.g. "Compilation successful.".
const char* CompileStateText(CompileResult::State state);

// Writes the program into the terminal's folder of the mode, runs the compiler on it and
// judges its log. Never throws for a bad path, a missing or failing compiler or an
// unreadable log; everything the user must see is in the result. On systems other than
// Windows a compiler path ending in ".exe" runs through "wine" found on PATH.
CompileResult WriteAndCompile(const CompileRequest& request);

// Compiler log or console bytes as UTF-8 with "\n" line ends: UTF-16LE with or without a
// byte order mark (a text holding NUL bytes is taken as UTF-16LE), else UTF-8; invalid
// sequences become U+FFFD.
std::string DecodeCompilerText(const std::string& bytes);

}  // namespace ktfx
