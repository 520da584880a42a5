#pragma once

// Runs a generated MQL program without MetaTrader: the program is rewritten into C++,
// compiled with g++ against our runtime of the MQL built-ins (cached by its hash) and run
// over bars with a simulated broker. What happened comes back as a RunResult.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vxrun {

struct RunOptions {
    std::string barsFile;  // a CSV export; empty: synthetic bars
    int spread = -1;       // points; negative: the bars' own (or the symbol's)
    bool netting = false;  // MetaTrader 5 account mode
    double deposit = 10000;
    double faultRate = 0;  // probability of a transient error per trade request
    std::uint64_t seed = 1;
    double years = 2;      // of synthetic bars
    std::string cacheDir;  // empty: the user's cache folder
    std::string compiler = "g++";
    int timeLimitSeconds = 600;
    const std::atomic<bool>* stop = nullptr;  // set by another thread: the build or run ends
};

struct RunBar {
    std::int64_t time = 0;
    double open = 0, high = 0, low = 0, close = 0;
};

struct RunTrade {
    std::int64_t ticket = 0;
    int type = 0;  // 0 buy, 1 sell (MetaTrader's order types)
    double lots = 0;
    std::int64_t openTime = 0, closeTime = 0;
    double openPrice = 0, closePrice = 0, sl = 0, tp = 0, profit = 0;
    int reason = 0;
    bool open = false;  // still open at the end of the run
};

struct RunFault {
    std::string kind;  // "array out of range", "zero divide", "invalid handle", ...
    std::string file;
    int line = 0;
    std::int64_t time = 0;
    std::string message;
    int shapeId = 0;  // the block whose lines hold it, when the caller knows the blocks
    std::string block;
};

struct JournalLine {
    std::string kind;  // print, alert, comment, terminal
    std::int64_t time = 0;
    std::string text;
};

struct EquityPoint {
    std::int64_t time = 0;
    double balance = 0, equity = 0;
};

// An indicator buffer as the run left it. Bars count from the oldest (0).
struct RunBuffer {
    int index = 0;
    std::string kind;      // data, color index, calculations
    int plot = -1;         // the plot it draws; -1 for none
    std::string drawType;  // line, histogram, arrow, ... ("none" when not drawn)
    std::string label;
    int bars = 0;
    int empty = 0;       // bars holding the empty value
    int filledFrom = 0;  // the first bar with a value (bars when none)
    // Every bar after the warm-up holds a value.
    bool Filled() const { return bars > 0 && filledFrom < bars && empty == filledFrom; }
};

struct RunResult {
    enum class Status { Completed, Faults, Stopped, NotBuilt, Failed };
    Status status = Status::Failed;
    std::string error;                         // why it could not build or run
    std::vector<std::string> missingBuiltins;  // used by the program, not in the runtime
    std::vector<RunBar> bars;
    std::vector<RunTrade> trades;
    std::vector<RunFault> faults;
    std::vector<JournalLine> journal;
    std::vector<EquityPoint> equity;
    std::vector<RunBuffer> buffers;  // an indicator's, by index
    std::string ending;              // how the run ended
    double balance = 0, equity_ = 0;
    double compileSeconds = 0, runSeconds = 0;
    bool compiledNow = false;  // false: the cached build was used
};

// programPath names the program (.mq4 or .mq5 by its extension) in messages and faults.
RunResult RunProgram(const std::string& programText, const std::string& programPath, const RunOptions& options);

// A time of the run as MetaTrader writes it, "2024.01.02 10:00" (UTC, the server's clock).
std::string TimeText(std::int64_t t);

// The plain report: trades, faults, journal, indicator buffers and the last line "trades=N faults=M net=X".
std::string ReportText(const RunResult& result);

// The same as one HTML page with the equity curve and the trades on the price (inline SVG,
// nothing from outside).
std::string ReportHtml(const RunResult& result, const std::string& title);

}  // namespace vxrun
