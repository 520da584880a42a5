#include "engine/compile.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "ktco/app_execute.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"
#include "ktco/text_file.h"
#include "ktco/unicode.h"
#include "settings/generator_mode.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ktfx {

namespace fs = std::filesystem;
using State = CompileResult::State;

namespace {

const char* const kReportStart = "Restart your Forex terminal for changes to take effect.\r\n";
const char* const kNeverSaved = "Diagram has never been saved. Generator will use temporary name to compile.\r\n";
const char* const kPathNotSet = "Compiler path is not set via Options screen. Set it and then try to generate again.";
const char* const kPathInvalid =
    "Compiler path is invalid or is not set via Options screen. Set it and then try to generate again.";
const char* const kWriteFailed =
    "Failed to write into output file. You either do not have valid directory or do not have permissions to "
    "create file there.";

constexpr char32_t kReplacement = 0xFFFD;

// Copies valid UTF-8 and replaces each maximal invalid part by U+FFFD.
std::string CleanUtf8(const std::string& bytes, std::size_t start) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = start;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t valid = length ? 1 : 0;
        while (valid < length && i + valid < bytes.size()) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + valid]);
            const bool ok = valid == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
            if (!ok) break;
            ++valid;
        }
        if (length && valid == length) {
            out.append(bytes, i, length);
            i += length;
        } else {
            ktco::AppendUtf8(out, kReplacement);
            i += valid ? valid : 1;
        }
    }
    return out;
}

// "\r\n" and a lone "\r" become "\n"; NUL characters are dropped, text boxes stop at them.
std::string SingleLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') continue;
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// A count of zero: "0" + word where the "0" does not continue a number ("10 errors").
bool HasZeroCount(const std::string& text, const std::string& word) {
    const std::string pattern = "0 " + word;
    for (auto at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1))
        if (at == 0 || !std::isdigit(static_cast<unsigned char>(text[at - 1]))) return true;
    return false;
}

#ifndef _WIN32
#endif

// A relative path would be looked up on PATH by the runner, or resolved against a folder
// the compiler does not share.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::u8path(path), error);
    return error ? path : absolute.lexically_normal().u8string();
}

std::string DurationText(std::chrono::milliseconds limit) {
    const auto count = limit.count();
    auto plural = [](long long n, const char* unit) { return std::to_string(n) + " " + unit + (n == 1 ? "" : "s"); };
    if (count % 60000 == 0) return plural(count / 60000, "minute");
    if (count % 1000 == 0) return plural(count / 1000, "second");
    return plural(count, "millisecond");
}

#ifndef _WIN32
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::vector<std::string> folders;
    ktco::Split(path ? path : "", ":", folders);
    for (const std::string& folder : folders) {
        const std::string candidate = ktco::PathJoin(folder, name);
        if (ktco::FileExists(candidate) && ::access(candidate.c_str(), X_OK) == 0) return Absolute(candidate);
    }
    return std::string();
}

// The Wine prefix a Windows program is installed in: the folder holding the "drive_c" on its
// path (MetaTrader is often in a prefix of its own, such as ~/.mt5); empty when there is none.
std::string WinePrefixOf(const std::string& program) {
    fs::path prefix;
    const fs::path path = fs::u8path(Absolute(program));
    for (const fs::path& part : path.parent_path()) {
        if (part == "drive_c") return prefix.u8string();
        prefix /= part;
    }
    return std::string();
}

// Wine maps drive Z: to the root of the Unix file system.
std::string WineWindowsPath(const std::string& path) {
    std::string windows = "Z:" + Absolute(path);
    ktco::ReplaceAll(windows, "/", "\\");
    return windows;
}
#endif

std::optional<fs::file_time_type> WriteTime(const std::string& path) {
    std::error_code error;
    const auto time = fs::last_write_time(fs::u8path(path), error);
    if (error) return std::nullopt;
    return time;
}

// Empty, or why the program could not be written. The terminal's MQL folder must exist; its
// Experts, Scripts or Indicators folder is created when a fresh terminal lacks it, but nothing
// above it, so a mistyped folder is not silently made.
std::string WriteProgram(const CompileRequest& request, const std::string& folder, const std::string& file) {
    const char* terminal = vexan::IsMql5(request.mode) ? "MetaTrader 5" : "MetaTrader 4";
    if (request.outputRootDir.empty())
        return std::string("No MQL folder is set for ") + terminal + ". Set it via Options screen.";
    std::error_code error;
    if (!fs::is_directory(fs::u8path(request.outputRootDir), error))
        return "The MQL folder " + request.outputRootDir + " does not exist. Make sure directory is write enabled.";
    if (!fs::is_directory(fs::u8path(folder), error)) {
        fs::create_directory(fs::u8path(folder), error);
        if (error) return "The folder " + folder + " could not be created: " + error.message() + ".";
    }
    try {
        ktco::WriteFileAtomic(file, request.programText);
    } catch (const ktco::ExceptionCo& e) {
        return e.Message() + " Make sure directory is write enabled.";
    }
    return std::string();
}

}  // namespace

const char* CompileStateText(State state) {
    switch (state) {
        case State::Succeeded:
            return "Compilation successful.";
        case State::Warnings:
            return "Compilation with warnings.";
        case State::Failed:
            return "Compilation failed.";
        case State::Stopped:
            return "Compilation stopped.";
        case State::NotStarted:
            break;
    }
    return "Compilation can not start.";
}

std::string DecodeCompilerText(const std::string& bytes) {
    std::string text;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        text = ktco::Utf16ToUtf8(bytes, 2, false);
    else if (bytes.find('\0') != std::string::npos)  // UTF-8 text never holds NUL
        text = ktco::Utf16ToUtf8(bytes, 0, false);
    else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text = CleanUtf8(bytes, 3);
    else
        text = CleanUtf8(bytes, 0);
    return SingleLineFeeds(text);
}

CompileResult WriteAndCompile(const CompileRequest& request) {
    CompileResult result;
    if (!vexan::IsValidMode(request.mode)) {
        result.error = "Unknown mode in WriteAndCompile";
        return result;
    }
    const bool mql5 = vexan::IsMql5(request.mode);

    // Nothing is written while the compiler cannot be started.
    if (request.compilerPath.empty()) {
        result.messages.push_back(kPathNotSet);
        return result;
    }
    if (!ktco::FileExists(request.compilerPath)) {
        result.messages.push_back(kPathInvalid);
        return result;
    }
    std::string program = Absolute(request.compilerPath);
    std::vector<std::string> arguments;
    [[maybe_unused]] bool throughWine = false;
#ifndef _WIN32
    if (ktco::EndsWithNoCase(request.compilerPath, ".exe")) {
        program = FindOnPath("wine");
        if (program.empty()) {
            result.messages.push_back(
                "The compiler is a Windows program, and Wine is needed to run it here, but no \"wine\" program "
                "was found on PATH. Install Wine and then try to generate again.");
            return result;
        }
        arguments.push_back(Absolute(request.compilerPath));
        throughWine = true;
    }
#endif

    std::string report;  // the restart hint is put first only when there is a program to restart for
    const char* folderName = vexan::IsIndicatorMode(request.mode) ? "Indicators"
                             : request.script                     ? "Scripts"
                                                                  : "Experts";
    const std::string folder = ktco::PathJoin(request.outputRootDir, folderName);
    const std::string extension = mql5 ? ".mq5" : ".mq4";
    std::string name;
    if (!request.diagramPath.empty()) name = fs::u8path(request.diagramPath).stem().u8string();
    if (name.empty()) {
        name = "temp";
        report += kNeverSaved;
    }
    result.sourceFile = ktco::PathJoin(folder, name + extension);
    result.logFile = ktco::PathJoin(folder, name + ".log");

    // One message names the file and why it could not be written.
    if (const std::string problem = WriteProgram(request, folder, result.sourceFile); !problem.empty()) {
        result.state = State::Failed;
        result.messages = {std::string(kWriteFailed) + "\n\n" + result.sourceFile + "\n" + problem};
        return result;
    }

    // The compiler may fail without writing a log; the last run's log must not then be judged.
    {
        std::error_code ignored;
        fs::remove(fs::u8path(result.logFile), ignored);
    }
    const std::optional<fs::file_time_type> staleLog = WriteTime(result.logFile);

    std::string sourceArgument = Absolute(result.sourceFile);
#ifndef _WIN32
    if (throughWine) sourceArgument = WineWindowsPath(result.sourceFile);
#endif
    // One argument each; the runner quotes it for Windows when it holds a space.
    arguments.push_back("/compile:" + sourceArgument);
    arguments.push_back("/log");

    ktco::AppExecute compiler;
    compiler.SetStopFlag(request.stop);
#ifndef _WIN32
    // Wine runs the compiler in the prefix it is installed in, whatever WINEPREFIX says.
    if (throughWine) {
        if (const std::string prefix = WinePrefixOf(request.compilerPath); !prefix.empty())
            compiler.SetEnvironment("WINEPREFIX", prefix);
    }
#endif
    std::string console;
    try {
        compiler.Run(program, arguments, console, request.timeLimit);
    } catch (const ktco::ExceptionCo& e) {
        result.state = State::Failed;
        result.report = report;
        result.error = e.Message();
        return result;
    }

    switch (compiler.LastOutcome()) {
        case ktco::AppExecute::Outcome::NotStarted:
            result.state = State::Failed;
            result.report = report + "The compiler could not be started: " + program +
                            ". Make sure it is a program you are allowed to run.\n";
            return result;
        case ktco::AppExecute::Outcome::TimedOut:
            result.state = State::Failed;
            result.report = report + "The compiler did not finish within " + DurationText(request.timeLimit) +
                            " and was stopped.\n";
            return result;
        case ktco::AppExecute::Outcome::Stopped:
            result.state = State::Stopped;
            result.report = report + "The compilation was stopped.\n";
            return result;
        case ktco::AppExecute::Outcome::Exited:
            break;
    }

    // MetaEditor's exit code means nothing (it counts the files it processed): only the
    // text is judged.
    std::string compilerText = console;
    const std::optional<fs::file_time_type> logTime = WriteTime(result.logFile);
    if (ktco::FileExists(result.logFile) && logTime != staleLog) {
        try {
            compilerText = ktco::ReadWholeFile(result.logFile);
        } catch (const ktco::ExceptionCo&) {
        }
    }
    report += DecodeCompilerText(compilerText);
    result.report = report;

    if (!HasZeroCount(report, "error")) {
        result.state = State::Failed;
        return result;
    }
    result.report = kReportStart + report;
    result.compiledFile =
        result.sourceFile.substr(0, result.sourceFile.size() - extension.size()) + (mql5 ? ".ex5" : ".ex4");
    result.state = HasZeroCount(report, "warning") ? State::Succeeded : State::Warnings;
    return result;
}

}  // namespace ktfx
