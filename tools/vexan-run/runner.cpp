/*
 * Turns MQL program text into a native executable, runs it as a separate process and gathers what
 * happened into a RunResult, which ReportText prints as plain text. RunProgram drives the path:
 * rewrite to C++, take the runtime's object files from the cache or compile them, link them with
 * the program and a generated trailer, run, then read the results file and the captured output.
 * Runs share a cache folder on disk, where content hashes name the builds. Reading has a fixed
 * order: ReadResults fills the bars, equity and raw draw numbers that NamePlots and
 * ReadSanitizerFaults then depend on.
 */
#include "runner.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "embedded_runtime.h"
#include "enum_names.h"
#include "ktco/app_execute.h"
#include "ktco/exception_co.h"
#include "mql_rewrite.h"

namespace fs = std::filesystem;

namespace vxrun {

namespace {

// XORs each byte in, then multiplies, wrapping modulo 2^64 as unsigned arithmetic does. The
// unsigned char keeps bytes above 127 from being sign-extended. Cache names are made from this
// value, so a change to either constant leaves the existing builds unused.
std::uint64_t Fnv(const std::string& text, std::uint64_t hash = 1469598103934665603ull) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Pads with zeros to a fixed 16 digits, so 255 becomes 00000000000000ff; the buffer's 17th byte
// holds the terminator.
std::string Hex(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// The first source that is set wins: the option, VEXAN_RUN_CACHE, XDG_CACHE_HOME, HOME, then the
// temporary folder. A variable that is set but empty counts as unset.
fs::path CacheRoot(const RunOptions& options) {
    if (!options.cacheDir.empty()) return fs::u8path(options.cacheDir);
    // Tests share one cache, so the runtime is compiled once for all of them.
    if (const char* shared = std::getenv("VEXAN_RUN_CACHE"); shared && *shared) return fs::u8path(shared);
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::u8path(xdg) / "vexan" / "run";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::u8path(home) / ".cache" / "vexan" / "run";
    return fs::temp_directory_path() / "vexan-run-cache";
}

// A file that cannot be opened reads as empty text, not as an error. RunProgram relies on this
// when the program dies before it writes its results: no records are read and the status is
// decided from the rest.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    // Embedded file names and cache paths may lie in folders that do not exist yet, so the parents
    // are made first.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw ktco::ExceptionCo("cannot write " + path.u8string());
}

// Which runtime sources a language needs: its own and the shared ones.
bool SourceFor(const std::string& name, bool mql5) {
    // The length test comes first because size() - 4 would wrap around for a shorter name. Headers
    // are turned down here, yet BuildRuntime still writes them out for the sources to include.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".cpp") != 0) return false;
    // rfind with position 0 can match only at the start, so this is a prefix test. An rt_mql4
    // source is left out of MQL5 builds and an rt_mql5 source out of MQL4 ones, while other .cpp
    // files go into both.
    if (name.rfind("rt_mql4", 0) == 0) return !mql5;
    if (name.rfind("rt_mql5", 0) == 0) return mql5;
    return true;
}

// The outcome of one compiler call; output holds the compiler's messages, or the reason it could
// not be started.
struct Built {
    bool ok = false;
    std::string output;
};

Built RunCompiler(const std::string& compiler, const std::vector<std::string>& arguments,
                  const std::atomic<bool>* stop = nullptr) {
    ktco::AppExecute execute;
    execute.SetStopFlag(stop);
    // Keeps the tools' messages in untranslated English with plain quotes, which the pattern in
    // MissingBuiltins has to match.
    execute.SetEnvironment("LC_ALL", "C");
    Built built;
    // The five minutes apply to each compiler call, not to the whole build, which makes one call
    // per runtime source and one for the program.
    built.ok = execute.Run(compiler, arguments, built.output, std::chrono::minutes(5));
    if (execute.LastOutcome() == ktco::AppExecute::Outcome::NotStarted)
        built.output = "cannot run " + compiler + " (install g++)";
    return built;
}

// Used for both the runtime objects and the program, so both sides see the shared headers with the
// same MQ_RUN definition and language standard.
const std::vector<std::string> kCompileFlags = {"-std=c++17", "-O1", "-g", "-DMQ_RUN", "-w"};

// The runtime of a language, compiled once into the cache: its object files.
std::vector<fs::path> BuildRuntime(const fs::path& root, bool mql5, const std::string& compiler,
                                   const std::atomic<bool>* stop, std::string& error) {
    // The key covers the compiler name and the name and contents of every embedded file, headers
    // included. A change to one of them leads to a new folder instead of mixing old and new
    // objects. The table ends at the entry whose name is null.
    std::string all = compiler;
    for (const EmbeddedFile* file = kEmbeddedRuntime; file->name; ++file)
        all += std::string(file->name) + std::string(file->data, file->size);
    const fs::path dir = root / ("runtime-" + Hex(Fnv(all)) + (mql5 ? "-mql5" : "-mql4"));
    std::vector<fs::path> objects;
    // The marker file decides, not the folder: it is written after the last object has compiled,
    // so its presence means the set is whole.
    if (!fs::exists(dir / "complete")) {
        // Built aside and moved in at once, so two runs at the same time never see half of it.
        const fs::path work = root / ("building-" + std::to_string(::getpid()) + "-" + Hex(Fnv(dir.u8string())));
        // A process that died earlier may have had the same id and left files behind under this
        // name.
        fs::remove_all(work);
        // All files go out before the first compile, because a source may include a header that
        // stands later in the table.
        for (const EmbeddedFile* file = kEmbeddedRuntime; file->name; ++file)
            WriteFile(work / fs::u8path(file->name), std::string(file->data, file->size));
        for (const EmbeddedFile* file = kEmbeddedRuntime; file->name; ++file) {
            if (!SourceFor(file->name, mql5)) continue;
            std::vector<std::string> arguments = kCompileFlags;
            const fs::path source = work / fs::u8path(file->name);
            fs::path object = source;
            object.replace_extension(".o");
            // The work folder is the include path, so sources find the embedded headers there;
            // each object lands beside its source, rt_mql4.cpp giving rt_mql4.o.
            arguments.insert(arguments.end(),
                             {"-I", work.u8string(), "-c", source.u8string(), "-o", object.u8string()});
            const Built built = RunCompiler(compiler, arguments, stop);
            if (!built.ok) {
                // The empty list returned below is the failure signal RunProgram tests for, with
                // error carrying the text. The unfinished work folder is removed so that it does
                // not pile up in the cache.
                error = "the runtime did not compile (" + std::string(file->name) + "):\n" + built.output;
                fs::remove_all(work);
                return {};
            }
        }
        WriteFile(work / "complete", "");
        std::error_code ignored;
        // The error_code form reports a failure without throwing. Renaming onto a folder that
        // already has files fails, which is the expected result when two runs build the same
        // runtime.
        fs::rename(work, dir, ignored);
        if (ignored) fs::remove_all(work);  // another run got there first
    }
    // Paths are worked out from the final folder, not collected while compiling, so a fresh build,
    // a cached one and a lost race give the same list. RunProgram also takes its include folder
    // from the first entry's parent.
    for (const EmbeddedFile* file = kEmbeddedRuntime; file->name; ++file) {
        if (!SourceFor(file->name, mql5)) continue;
        fs::path object = dir / fs::u8path(file->name);
        object.replace_extension(".o");
        objects.push_back(object);
    }
    return objects;
}

// "undefined reference to `OrderSend(string, ...)'" names a built-in the runtime lacks.
std::vector<std::string> MissingBuiltins(const std::string& output) {
    // The set drops repeats, since one built-in called in ten places gives ten linker messages,
    // and returns the names sorted.
    std::set<std::string> names;
    static const std::regex reference("undefined reference to `([^'(<]+)");
    for (std::sregex_iterator it(output.begin(), output.end(), reference), end; it != end; ++it) {
        // The capture stops before the first parenthesis, angle bracket or quote. From "double
        // iCustom<int>(...)" it holds "double iCustom", and the cut at the last space leaves
        // "iCustom".
        std::string name = (*it)[1].str();
        // A template's reference starts with its return type: "double iCustom<int>(...)".
        const auto space = name.rfind(' ');
        if (space != std::string::npos) name = name.substr(space + 1);
        // Drops namespace or class qualifiers, so the report shows the bare name as it is written
        // in MQL.
        const auto scope = name.rfind("::");
        if (scope != std::string::npos) name = name.substr(scope + 2);
        names.insert(name);
    }
    return {names.begin(), names.end()};
}

// Splits at tabs and keeps empty fields, so positions stay fixed: "a", tab, tab, "b" gives three
// fields. An empty line still gives one empty field, which is why ReadResults may read f[0]
// without a check.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        // On the last field tab is npos, so the length is far larger than the line and substr cuts
        // it to what remains.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Text that is no number, or one out of range for a double, counts as 0, so a damaged field does
// not end the reading. Whole numbers also pass through double here, which is exact up to 2^53.
double Number(const std::string& text) {
    try {
        return std::stod(text);
    } catch (...) {
        return 0;
    }
}

// Each line is one record, its first field naming the kind. Unknown kinds and lines with too few
// fields are skipped, as a run that was cut off can leave a partial last line; extra fields are
// ignored. Records are appended in file order. Text fields end at the next tab, so the writer has
// to keep tabs and line breaks out of them.
void ReadResults(const std::string& text, RunResult& result) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = Fields(line);
        const std::string& kind = f[0];
        if (kind == "bar" && f.size() >= 6) {
            result.bars.push_back({std::int64_t(Number(f[1])), Number(f[2]), Number(f[3]), Number(f[4]), Number(f[5])});
        } else if (kind == "equity" && f.size() >= 4) {
            result.equity.push_back({std::int64_t(Number(f[1])), Number(f[2]), Number(f[3])});
        } else if (kind == "journal" && f.size() >= 4) {
            result.journal.push_back({f[1], std::int64_t(Number(f[2])), f[3]});
        } else if (kind == "fault" && f.size() >= 6) {
            RunFault fault;
            fault.kind = f[1], fault.file = f[2], fault.line = int(Number(f[3]));
            fault.time = std::int64_t(Number(f[4])), fault.message = f[5];
            result.faults.push_back(fault);
        } else if (kind == "trade" && f.size() >= 12) {
            RunTrade trade;
            trade.ticket = std::int64_t(Number(f[1])), trade.type = int(Number(f[2])), trade.lots = Number(f[3]);
            trade.openTime = std::int64_t(Number(f[4])), trade.openPrice = Number(f[5]);
            trade.closeTime = std::int64_t(Number(f[6])), trade.closePrice = Number(f[7]);
            trade.sl = Number(f[8]), trade.tp = Number(f[9]), trade.profit = Number(f[10]);
            trade.reason = int(Number(f[11]));
            result.trades.push_back(trade);
        } else if (kind == "open" && f.size() >= 9) {
            // An open trade has no closing time, price or reason in its record, so sl, tp and
            // profit sit at fields 6 to 8 instead of 8 to 10, and the missing members keep their
            // zeros.
            RunTrade trade;
            trade.open = true;
            trade.ticket = std::int64_t(Number(f[1])), trade.type = int(Number(f[2])), trade.lots = Number(f[3]);
            trade.openTime = std::int64_t(Number(f[4])), trade.openPrice = Number(f[5]);
            trade.sl = Number(f[6]), trade.tp = Number(f[7]), trade.profit = Number(f[8]);
            result.trades.push_back(trade);
        } else if (kind == "buffer" && f.size() >= 9) {
            static const char* const kKinds[] = {"data", "color index", "calculations"};
            RunBuffer buffer;
            buffer.index = int(Number(f[1]));
            const int bufferKind = int(Number(f[2]));
            // A number outside 0 to 2 is shown as "data" instead of indexing past the table.
            buffer.kind = kKinds[bufferKind >= 0 && bufferKind <= 2 ? bufferKind : 0];
            buffer.plot = int(Number(f[3]));
            buffer.drawType = f[4];  // the language's number until ReadPlots names it
            buffer.label = f[5];
            buffer.bars = int(Number(f[6]));
            buffer.empty = int(Number(f[7]));
            buffer.filledFrom = int(Number(f[8]));
            result.buffers.push_back(buffer);
        } else if (kind == "end" && f.size() >= 4) {
            // ending stays empty when this record is missing; RunProgram takes that, together with
            // no faults, as a run that broke off.
            result.ending = f[1];
            result.balance = Number(f[2]);
            result.equity_ = Number(f[3]);
        }
    }
}

// UBSan's "FILE:LINE:COL: runtime error: division by zero": MetaTrader's "zero divide".
void ReadSanitizerFaults(const std::string& output, RunResult& result) {
    // The groups are file, line and message; the column is matched but dropped. "demo.mq4:12:7:
    // runtime error: division by zero" gives demo.mq4, 12 and "division by zero", which is then
    // filed under "zero divide".
    static const std::regex error("([^\\n:]+):([0-9]+):[0-9]+: runtime error: ([^\\n]+)");
    for (std::sregex_iterator it(output.begin(), output.end(), error), end; it != end; ++it) {
        RunFault fault;
        fault.file = (*it)[1].str();
        fault.line = std::stoi((*it)[2].str());
        fault.message = (*it)[3].str();
        fault.kind = fault.message.find("division by zero") != std::string::npos ? "zero divide" : "runtime error";
        // The message carries no time of the run, so the last equity point's time is used, or 0
        // without bars or equity points. ReadResults must therefore have run before.
        fault.time = result.bars.empty() ? 0 : (result.equity.empty() ? 0 : result.equity.back().time);
        result.faults.push_back(fault);
    }
}

// The draw types of the buffers by name: the run's (the program's own setting, else its
// #property indicator_typeN), else a line. Labels the program never set come from indicator_labelN.
void NamePlots(const std::string& program, bool mql5, RunResult& result) {
    // Both tables are indexed by the language's own draw type numbers, so the order of entries
    // matters: 2 is a histogram in MQL4 but a section in MQL5.
    static const char* const kMql4[] = {"line", "section", "histogram", "arrow", "zigzag"};
    static const char* const kMql5[] = {"none",
                                        "line",
                                        "section",
                                        "histogram",
                                        "histogram2",
                                        "arrow",
                                        "zigzag",
                                        "filling",
                                        "bars",
                                        "candles",
                                        "color_line",
                                        "color_section",
                                        "color_histogram",
                                        "color_histogram2",
                                        "color_arrow",
                                        "color_zigzag",
                                        "color_bars",
                                        "color_candles"};
    // Keyed by plot counted from 0, while the #property names count from 1: "indicator_type1
    // DRAW_ARROW" is stored as types[0] = "arrow".
    std::map<int, std::string> types, labels;
    static const std::regex property(
        "#property[ \\t]+indicator_(type|label)([0-9]+)[ \\t]+(\"([^\"]*)\"|[A-Za-z_0-9]+)");
    for (std::sregex_iterator it(program.begin(), program.end(), property), end; it != end; ++it) {
        const int plot = std::atoi((*it)[2].str().c_str()) - 1;
        if ((*it)[1] == "type") {
            std::string name = (*it)[3].str();
            if (name.rfind("DRAW_", 0) == 0) name = name.substr(5);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            types[plot] = name;
        } else {
            // Group 4 is the text between the quotes, so the label is kept without them.
            labels[plot] = (*it)[4].str();
        }
    }
    for (RunBuffer& buffer : result.buffers) {
        // An empty field means the run reported no draw type; -1 keeps that apart from 0, which is
        // a real type in both languages.
        const int number = buffer.drawType.empty() ? -1 : std::atoi(buffer.drawType.c_str());
        // A buffer without a plot is not drawn, so neither the number nor the properties apply to
        // it.
        if (buffer.plot < 0) {
            buffer.drawType = "none";
            continue;
        }
        if (buffer.kind == "color index") {
            buffer.drawType = "color index";
        } else if (number >= 0) {
            // A number outside the table is still shown, as "type 7" for example, so a value
            // unknown here does not vanish from the report. MQL4's 12 is its "no drawing" type and
            // lies outside the short table.
            if (mql5 && number < int(std::size(kMql5)))
                buffer.drawType = kMql5[number];
            else if (!mql5 && number < int(std::size(kMql4)))
                buffer.drawType = kMql4[number];
            else
                buffer.drawType = !mql5 && number == 12 ? "none" : "type " + std::to_string(number);
        } else {
            buffer.drawType = types.count(buffer.plot) ? types[buffer.plot] : "line";
        }
        // A label set while the program ran wins; the property fills in only an empty one.
        if (buffer.label.empty() && labels.count(buffer.plot)) buffer.label = labels[buffer.plot];
    }
}

// legacy: an MQL4 indicator of the old form (#property indicator_..., start() and
// IndicatorCounted()), which runs bar by bar like OnCalculate.
// The #property lines of an indicator that tell which buffers a plot draws, as calls the
// trailer makes before the program starts.
std::string PlotProperties(const std::string& program, bool mql5) {
    // Builds C++ statements as text, which Trailer puts into the function it generates. "#property
    // indicator_type1 DRAW_ARROW" becomes mq_custom_plot_default(0, DRAW_ARROW), the constant
    // staying a name for the C++ compiler to resolve.
    std::string calls;
    static const std::regex type("#property[ \\t]+indicator_type([0-9]+)[ \\t]+(DRAW_[A-Z0-9_]+)");
    for (std::sregex_iterator it(program.begin(), program.end(), type), end; it != end; ++it) {
        const std::string number = (*it)[1].str();
        // The length limit keeps std::stoi from overflowing on a long run of digits, and the
        // second test drops plot 0, which would turn into -1.
        if (number.size() <= 3 && std::stoi(number) >= 1)
            calls +=
                "  mq_custom_plot_default(" + std::to_string(std::stoi(number) - 1) + ", " + (*it)[2].str() + ");\n";
    }
    // Not static like the pattern above, because it depends on the language. The word boundary
    // makes a number of four or more digits fail to match instead of being cut to its first three.
    const std::regex count(mql5 ? "#property[ \\t]+indicator_plots[ \\t]+([0-9]{1,3})\\b"
                                : "#property[ \\t]+indicator_buffers[ \\t]+([0-9]{1,3})\\b");
    std::smatch m;
    if (std::regex_search(program, m, count)) calls += "  mq_custom_plot_count(" + m[1].str() + ");\n";
    return calls;
}

// Writes the C++ that ties the program's handlers to the runtime: a definition of
// RegisteredProgram that sets a pointer for each handler found and leaves the others null. A
// handler must be looked up before it is named, since naming one the program does not define would
// break the build.
std::string Trailer(const std::map<std::string, int>& handlers, bool indicatorProperty, const std::string& plots) {
    // An indicator takes precedence over a script. An MQL4 text with "#property indicator_buffers
    // 1" and start() but no OnCalculate is legacy, so it gets kind 2 and its start() is bound as
    // calculate.
    const bool legacy = indicatorProperty && !handlers.count("OnCalculate") && handlers.count("start");
    const bool indicator = handlers.count("OnCalculate") > 0 || legacy;
    const bool script = !indicator && handlers.count("OnStart") > 0;
    std::string text = "\n#include \"mq_run_program.h\"\nmq_bridge::Program mq_bridge::RegisteredProgram() {\n";
    text += "  mq_bridge::Program program{" +
            std::string(indicator ? "2"
                        : script  ? "1"
                                  : "0") +
            ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};\n";
    // The old names init and deinit are bound just for a legacy indicator, and just when the newer
    // handler is absent, so no pointer is set twice.
    if (handlers.count("OnInit"))
        text += "  program.init = &mq_run_init<&mq_program::OnInit>;\n";
    else if (legacy && handlers.count("init"))
        text += "  program.init = &mq_run_init<&mq_program::init>;\n";
    if (handlers.count("OnDeinit"))
        text += "  program.deinit = &mq_run_deinit<&mq_program::OnDeinit>;\n";
    else if (legacy && handlers.count("deinit"))
        text += "  program.deinit = &mq_run_deinit<&mq_program::deinit>;\n";
    if (handlers.count("OnTick")) text += "  program.tick = &mq_run_start<&mq_program::OnTick>;\n";
    if (handlers.count("OnStart")) text += "  program.start = &mq_run_start<&mq_program::OnStart>;\n";
    if (handlers.count("OnTimer")) text += "  program.timer = &mq_run_start<&mq_program::OnTimer>;\n";
    if (indicator) text += plots;
    if (legacy)
        text += "  program.calculate = &mq_run_start_calculate<&mq_program::start>;\n";
    else if (indicator)
        text += "  program.calculate = &mq_run_calculate<&mq_program::OnCalculate>;\n";
    text += "  return program;\n}\n";
    return text;
}

// The steady clock does not jump when the system time is changed, so a duration cannot come out
// negative.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// Problems come back in the result's status and error: build trouble returns early as NotBuilt,
// and a standard exception on the way ends as Failed with its text. Results gathered before the
// exception stay in the result.
RunResult RunProgram(const std::string& programText, const std::string& programPath, const RunOptions& options) {
    RunResult result;
    const std::string extension = fs::u8path(programPath).extension().u8string();
    // Anything but these two spellings of the extension is treated as MQL4.
    const bool mql5 = extension == ".mq5" || extension == ".MQ5";
    try {
        const fs::path root = CacheRoot(options);
        fs::create_directories(root);
        // The measured time covers rewriting and the runtime build as well as the program's own
        // compile, so it is also set when the executable comes from the cache.
        const auto compileStart = std::chrono::steady_clock::now();
        const mqlcheck::Rewritten rewritten = mqlcheck::RewriteMql(programText, mql5, programPath);
        if (!rewritten.errors.empty()) {
            result.status = RunResult::Status::NotBuilt;
            for (const auto& e : rewritten.errors)
                result.error += programPath + ":" + std::to_string(e.line) + ": " + e.message + "\n";
            return result;
        }
        std::vector<fs::path> runtime = BuildRuntime(root, mql5, options.compiler, options.stop, result.error);
        if (runtime.empty()) {
            result.status = RunResult::Status::NotBuilt;
            return result;
        }
        // The trailer goes last because it takes the addresses of handlers that must already be
        // declared. The indicator property is looked for in MQL4 alone, as the legacy form exists
        // only there.
        const std::string source =
            rewritten.cpp + EnumNameTables(rewritten) +
            Trailer(rewritten.handlers,
                    !mql5 && std::regex_search(programText, std::regex("#property[ \\t]+indicator_")),
                    PlotProperties(programText, mql5));
        // The runtime folder's name holds the hash of the runtime and compiler, so adding it to
        // the key forces a new link when either changes, even if the program text is the same.
        const std::string key = Hex(Fnv(source + runtime.front().parent_path().u8string()));
        const fs::path executable = root / ("program-" + key);
        if (!fs::exists(executable)) {
            const fs::path cpp = root / ("program-" + key + ".cpp");
            WriteFile(cpp, source);
            // The compiler writes to a name of this process's own, and the rename puts the
            // finished file in place in one step, so another run does not start a half-written
            // executable.
            const fs::path building = root / ("program-" + key + ".building-" + std::to_string(::getpid()));
            std::vector<std::string> arguments = kCompileFlags;
            // Float division by zero is named because the "undefined" group added below leaves it
            // out. g++ applies options to the whole command, so that group also instruments the
            // program's source, while the runtime objects were compiled without checks. With
            // recovery off, the program ends at its first such error.
            arguments.insert(arguments.end(),
                             {"-fsanitize=integer-divide-by-zero,float-divide-by-zero", "-fno-sanitize-recover=all",
                              "-I", runtime.front().parent_path().u8string(), cpp.u8string()});
            for (const fs::path& object : runtime) arguments.push_back(object.u8string());
            arguments.insert(arguments.end(), {"-fsanitize=undefined", "-o", building.u8string()});
            const Built built = RunCompiler(options.compiler, arguments, options.stop);
            if (!built.ok) {
                result.status = RunResult::Status::NotBuilt;
                // Linker messages about unknown names give a list of built-ins; an ordinary
                // compile error gives none, and then the raw compiler output is shown instead.
                result.missingBuiltins = MissingBuiltins(built.output);
                result.error = result.missingBuiltins.empty()
                                   ? "the program did not compile for the run:\n" + built.output
                                   : "the runtime lacks built-ins the program uses";
                fs::remove(building);
                return result;
            }
            std::error_code ignored;
            fs::rename(building, executable, ignored);
            if (ignored) fs::remove(building);
            result.compiledNow = true;
        }
        result.compileSeconds = Seconds(compileStart);

        const auto runStart = std::chrono::steady_clock::now();
        // The process id keeps runs of the same program in different processes from writing to one
        // results file.
        const fs::path results = root / ("results-" + std::to_string(::getpid()) + "-" + key + ".tsv");
        // std::to_string writes a double with six decimals, so a fault rate of 0.05 is passed as
        // 0.050000 and anything below half a millionth arrives as zero.
        std::vector<std::string> arguments = {"--results", results.u8string(),
                                              "--account", options.netting ? "netting" : "hedging",
                                              "--deposit", std::to_string(options.deposit),
                                              "--faults",  std::to_string(options.faultRate),
                                              "--seed",    std::to_string(options.seed),
                                              "--years",   std::to_string(options.years)};
        // Bars and spread are passed only when given; leaving them out lets the program fall back
        // to synthetic bars and to the bars' own spread.
        if (!options.barsFile.empty()) arguments.insert(arguments.end(), {"--bars", options.barsFile});
        if (options.spread >= 0) arguments.insert(arguments.end(), {"--spread", std::to_string(options.spread)});
        ktco::AppExecute execute;
        execute.SetStopFlag(options.stop);
        execute.SetEnvironment("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=0");
        std::string output;
        // The return value is not used: a program that ends with a fault may still have written
        // useful results, so they are read first and the outcome is judged below.
        execute.Run(executable.u8string(), arguments, output, std::chrono::seconds(options.timeLimitSeconds));
        result.runSeconds = Seconds(runStart);
        ReadResults(ReadFile(results), result);
        NamePlots(programText, mql5, result);
        fs::remove(results);
        ReadSanitizerFaults(output, result);
        const int code = execute.LastExitCode();
        // The order of these tests matters. A stopped or timed-out process is recognised before
        // its exit code is looked at. A fault counts as a result even without an end record: a
        // division by zero ends the process early, leaving ending empty but one fault, so the
        // status is Faults and not Failed.
        if (execute.LastOutcome() == ktco::AppExecute::Outcome::Stopped) {
            result.status = RunResult::Status::Stopped;
            result.error = "the run was stopped";
        } else if (execute.LastOutcome() == ktco::AppExecute::Outcome::TimedOut) {
            result.status = RunResult::Status::Failed;
            result.error = "the run took longer than " + std::to_string(options.timeLimitSeconds) + " s; stopped";
        } else if (code == 2) {
            result.status = RunResult::Status::Failed;
            result.error = output;
        } else if (result.ending.empty() && result.faults.empty()) {
            result.status = RunResult::Status::Failed;
            result.error = "the run ended without a result:\n" + output;
        } else {
            result.status = !result.faults.empty() ? RunResult::Status::Faults : RunResult::Status::Completed;
        }
    } catch (const std::exception& error) {
        result.status = RunResult::Status::Failed;
        result.error = error.what();
    }
    return result;
}

// The section order is fixed and the totals line is always last, so a caller can find it there
// even when the result holds nothing but an error.
std::string ReportText(const RunResult& result) {
    std::ostringstream out;
    const auto time = TimeText;
    if (!result.error.empty()) out << "ERROR. " << result.error << "\n";
    for (const std::string& name : result.missingBuiltins) out << "missing built-in: " << name << "\n";
    double net = 0;
    int count = 0;
    for (const RunTrade& trade : result.trades) {
        char line[256];
        // Even order types are buys and odd ones sells, which covers pending orders too: 2 is a
        // buy limit, 3 a sell limit. The "(open)" text is padded to the 16 characters of a time
        // such as "2024.01.02 10:00", so the columns line up.
        std::snprintf(line, sizeof line, "%s %-4s %6.2f lots  %s %.5f -> %s %.5f  %10.2f\n",
                      trade.open ? "open " : "trade", trade.type % 2 == 0 ? "buy" : "sell", trade.lots,
                      time(trade.openTime).c_str(), trade.openPrice,
                      trade.open ? "(open)          " : time(trade.closeTime).c_str(),
                      trade.open ? 0.0 : trade.closePrice, trade.profit);
        out << line;
        // Trades still open at the end count with their floating profit.
        net += trade.profit;
        ++count;
    }
    for (const RunFault& fault : result.faults) {
        out << "fault: " << fault.kind << " at ";
        // 0 means that no block was assigned; the annotate callback of RunAndReport is where a
        // caller can fill it in.
        if (fault.shapeId != 0) out << "block \"" << fault.block << "\" (#" << fault.shapeId << "), ";
        out << fault.file << ":" << fault.line << ": " << fault.message << "\n";
    }
    for (const JournalLine& line : result.journal)
        out << line.kind << " " << time(line.time) << " " << line.text << "\n";
    for (const RunBuffer& buffer : result.buffers) {
        out << "buffer " << buffer.index;
        if (!buffer.label.empty()) out << " \"" << buffer.label << "\"";
        out << " (" << (buffer.kind == "data" ? buffer.drawType : buffer.kind) << "): " << buffer.bars << " bars, ";
        // Tested first so that a buffer with no bars, where both numbers are 0, also reads as
        // never filled. Otherwise the empty bars before the first value are taken off: with 100
        // bars, filledFrom 10 and 13 empty, the report says 3 empty bars after it.
        if (buffer.filledFrom >= buffer.bars)
            out << "never filled";
        else if (buffer.Filled())
            out << "filled from bar " << buffer.filledFrom;
        else
            out << "filled from bar " << buffer.filledFrom << ", " << buffer.empty - buffer.filledFrom
                << " empty bars after it";
        out << "\n";
    }
    // Without bars nothing was replayed, as after a failed build, so the timing line would say
    // nothing.
    if (!result.bars.empty()) {
        char timing[160];
        std::snprintf(timing, sizeof timing, "run: %zu bars, built in %.1f s%s, replayed in %.1f s\n",
                      result.bars.size(), result.compileSeconds, result.compiledNow ? "" : " (cached)",
                      result.runSeconds);
        out << timing;
    }
    char last[128];
    // The count and the net sum include trades still open at the end; two closed trades of 15.00
    // and -5.00 and an open one at 2.50 print as trades=3 and net=12.50.
    std::snprintf(last, sizeof last, "trades=%d faults=%zu net=%.2f\n", count, result.faults.size(), net);
    out << last;
    return out.str();
}

}  // namespace vxrun
