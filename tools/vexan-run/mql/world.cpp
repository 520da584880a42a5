// The simulation side of a program run: the options, the bars, the broker, the clock and the
// record of what happened, and the loop that calls the program's handlers bar by bar.
// Standard library only: the MQL declarations are never seen here.
#include "world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "mq_bridge.h"
#include "mq_bridge_custom.h"
#include "sim/bars.h"
#include "sim/broker.h"

namespace vxrun {

namespace {

// Replays price bars tick by tick against a simulated broker and writes tab-separated records of
// the outcome. Run owns the one World on its stack, and the bridge functions that need it go
// through this global pointer, which must be set first. For each tick, SetTick moves the clock and
// prices, the broker acts on them, and then the program's handlers run. BeforeHandler and
// AfterHandler bracket the timer and tick calls to count trade requests. Finish closes the record
// once, after a normal end or a critical error.
World* world = nullptr;

// Tabs separate the fields of a record and a newline ends it, so free text must contain neither: a
// message of two lines would otherwise read as two records.
std::string Clean(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

World& TheWorld() { return *world; }

// Without a results file the line is dropped and the run goes on.
void World::Record(const std::string& line) {
    if (!results) return;
    std::fputs(line.c_str(), results);
    std::fputc('\n', results);
    // Every line reaches the file at once: a program that crashes still leaves its record.
    std::fflush(results);
}

// The count, not the written line, decides the exit code of Run, so faults matter even when no
// results file is open.
void World::RecordFault(const std::string& kind, const std::string& file, int line, const std::string& message) {
    ++faults;
    Record("fault\t" + Clean(kind) + "\t" + Clean(file) + "\t" + std::to_string(line) + "\t" + std::to_string(time) +
           "\t" + Clean(message));
}

void World::Journal(int kind, const std::string& text) {
    static const char* const kKinds[] = {"print", "alert", "comment", "terminal"};
    if (kind == 2) {
        // The chart comment is one text; only its changes are worth a line.
        if (text == comment) return;
        comment = text;
    }
    if (++journalLines > kMaxJournalLines) {
        if (journalLines == kMaxJournalLines + 1)
            Record("journal\tterminal\t" + std::to_string(time) + "\t(more lines left out)");
        return;
    }
    // A kind outside 0 to 3 is written as terminal, which keeps the index inside the table.
    Record(std::string("journal\t") + kKinds[kind < 0 || kind > 3 ? 3 : kind] + "\t" + std::to_string(time) + "\t" +
           Clean(text));
}

void World::AfterHandler() {
    // A single handler call without a request starts the count again: requests on calls 1 to 11
    // and none on call 12 report nothing. Timer calls count too, since Run brackets them in the
    // same way.
    callsWithSends = sendsThisCall > 0 ? callsWithSends + 1 : 0;
    // Three bars of ticks in a row, each with a trade request: no guard stops the program.
    if (callsWithSends >= 12 && !everyTickReported) {
        // Reported once per run, with the place of the latest request.
        everyTickReported = true;
        RecordFault("order every tick", lastSendFile, lastSendLine,
                    "trade requests on " + std::to_string(callsWithSends) + " ticks in a row");
    }
}

void World::NoteRequest(const char* file, int line) {
    ++sendsThisCall;
    lastSendFile = file ? file : "";
    lastSendLine = line;
}

void World::NoteStopRefused(std::int64_t ticket, const char* file, int line) {
    // The first refusal for a ticket stands: a repeated attempt neither restarts the wait of one
    // bar nor changes the place that is reported.
    if (ticket <= 0 || refusedStops.count(ticket)) return;
    refusedStops[ticket] = {file ? file : "", line, time, false};
}

void World::CheckRefusedStops() {
    for (auto& [ticket, request] : refusedStops) {
        // The program gets a full bar period to try again. On hourly bars a refusal at 10:15 is
        // judged at the first end-of-bar check from 11:15 on.
        if (request.reported || time - request.time < 60 * symbol.periodMinutes) continue;
        const vxsim::Trade* position = broker->FindPosition(ticket);
        if (!position) {
            request.reported = true;  // closed meanwhile
            continue;
        }
        // A stop loss found here settles the ticket for good. The entry stays in the map, so a
        // later refusal for the same ticket is not followed again.
        if (position->sl != 0) {
            request.reported = true;
            continue;
        }
        request.reported = true;
        RecordFault(
            "position without stop loss", request.file, request.line,
            "position #" + std::to_string(ticket) + " still has no stop loss a bar after the broker refused it");
    }
}

// The current bar as far as the replay has got: its open, the extremes so far, the last price.
void World::SetTick(std::size_t index, double price, bool first) {
    const vxsim::Bar& bar = bars[index];
    current = index;
    if (first) {
        // The copy brings over the bar's time and spread; the high, low, close and volume are then
        // cut back, or the program could read the bar's outcome at its open.
        forming = bar;
        forming.high = forming.low = forming.close = price;
        forming.open = bar.open;
        forming.tickVolume = 1;
    } else {
        forming.high = std::max(forming.high, price);
        forming.low = std::min(forming.low, price);
        forming.close = price;
        // Each later tick adds a quarter of the bar's volume, at least 1, up to the bar's total:
        // 400 gives 1, 101, 201, 301, and 3 gives 1, 2, 3, 3.
        forming.tickVolume = std::min<std::int64_t>(forming.tickVolume + std::max<std::int64_t>(bar.tickVolume / 4, 1),
                                                    std::max<std::int64_t>(bar.tickVolume, 1));
    }
    // The limit keeps the clock inside the bar. On hourly bars with a tickStep of 900 the ticks
    // fall at 0, 900, 1800 and 2700 seconds, and none can pass 3599.
    time = bar.time + (first ? 0 : std::min<std::int64_t>(60 * symbol.periodMinutes - 1, tickStep * ++tickInBar));
    if (first) tickInBar = 0;
    // A fixed spread of 0 is a real setting and makes ask equal to bid. Only a negative one gives
    // way to the bar's spread, then to the symbol's when the bar has none.
    const int spreadPoints = fixedSpread >= 0 ? fixedSpread : (bar.spread > 0 ? bar.spread : symbol.spread);
    bid = price;
    // The replayed price is the bid. With a point of 0.00001 and a spread of 12, a bid of 1.10000
    // gives an ask of 1.10012.
    ask = vxsim::NormalizePrice(symbol, price + spreadPoints * symbol.point);
}

}  // namespace vxrun

// ---- The bridge, simulation side.

namespace mq_bridge {

using vxrun::TheWorld;

void ArrayOutOfRange(const char* file, int line, long long index, int size) {
    TheWorld().RecordFault("array out of range", file, line,
                           "index " + std::to_string(index) + " of an array of " + std::to_string(size));
    TheWorld().Finish("critical error");
    // This ends the process without destructors or stream flushing, so the program cannot go on
    // with a bad element. The record survives because Record flushes each line and Finish has
    // already run.
    std::_Exit(vxrun::kExitCritical);
}

// Unlike ArrayOutOfRange this returns: the program carries on and the fault shows in the exit
// code.
void Fault(const char* kind, const char* file, int line, const char* message) {
    TheWorld().RecordFault(kind, file, line, message);
}

void Journal(int kind, const char* text, int size) { TheWorld().Journal(kind, std::string(text, std::size_t(size))); }

// Bars after the current one are left out, which hides the future from the program.
int BarCount() { return static_cast<int>(TheWorld().current + 1); }

// Index 0 is the oldest bar. The index is not checked here, so the caller must keep it from 0 to
// BarCount() - 1.
BarData BarAt(int index) {
    const vxrun::World& w = TheWorld();
    // The stored bar already holds its final high, low and close, so the current one is taken from
    // forming.
    const vxsim::Bar& bar = std::size_t(index) == w.current ? w.forming : w.bars[std::size_t(index)];
    return {bar.time, bar.open, bar.high, bar.low, bar.close, bar.tickVolume, bar.spread};
}

long long CurrentTime() { return TheWorld().time; }
double CurrentBid() { return TheWorld().bid; }
double CurrentAsk() { return TheWorld().ask; }
int PeriodMinutes() { return TheWorld().symbol.periodMinutes; }

// The text pointers lead into strings owned by the World and hold only while those strings live
// unchanged.
SymbolData Symbol() {
    const vxsim::SymbolSpec& s = TheWorld().symbol;
    return {s.name.c_str(),
            s.digits,
            s.point,
            s.tickSize,
            s.tickValue,
            s.contractSize,
            s.volumeMin,
            s.volumeMax,
            s.volumeStep,
            s.stopsLevel,
            s.freezeLevel,
            s.spread,
            s.swapLong,
            s.swapShort,
            s.tradeAllowed && !TheWorld().tradeDisabled,
            s.currencyBase.c_str(),
            s.currencyProfit.c_str()};
}

AccountData Account() {
    const vxrun::World& w = TheWorld();
    const vxsim::AccountSpec& a = w.account;
    // The money figures are asked of the broker on each call, while leverage, levels and names
    // come from the fixed account settings.
    const vxsim::AccountState state = w.broker->Account();
    return {state.balance,
            state.equity,
            state.margin,
            state.freeMargin,
            state.marginLevel,
            state.profit,
            0,
            a.leverage,
            a.login,
            a.hedging,
            a.marginCallLevel,
            a.stopOutLevel,
            a.currency.c_str(),
            a.name.c_str(),
            a.server.c_str(),
            a.company.c_str()};
}

bool StopRequested() { return TheWorld().stopping; }

// This only raises a flag. The handler in progress runs to its end, and Run tests the flag before
// the next tick.
void RequestStop() {
    TheWorld().stopping = true;
    TheWorld().Journal(3, "the program removed itself (ExpertRemove)");
}

// The first firing is counted from the present simulated time. Both 500 and 1000 milliseconds give
// 1 second, and 2500 gives 2.
void SetTimer(long long milliseconds) {
    vxrun::World& w = TheWorld();
    w.timerMs = milliseconds;
    // Simulated time moves by whole seconds between ticks: a shorter timer fires once a tick.
    w.nextTimer = w.time + std::max<long long>(1, milliseconds / 1000);
}

// Rebuilds each conversion of a printf pattern and hands it to snprintf with a value of the
// matching type. Missing arguments count as 0 or empty text, and surplus ones are ignored. The
// return value is the full length of the text, even when less fits into out.
int Format(const char* format, int formatSize, const FormatArg* args, int count, char* out, int capacity) {
    const std::string pattern(format, std::size_t(formatSize));
    std::string text;
    int next = 0;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] != '%') {
            text += pattern[k];
            continue;
        }
        if (k + 1 < pattern.size() && pattern[k + 1] == '%') {
            text += '%';
            ++k;
            continue;
        }
        // One conversion: flags, width, precision, length, type; '*' takes an argument.
        std::size_t end = k + 1;
        std::string piece = "%";
        int star[2] = {-1, -1}, stars = 0;
        while (end < pattern.size() && std::strchr("-+ #0123456789.*", pattern[end])) {
            // A star takes its number before the value is taken: "%*d" with 6 and 42 becomes "%6d"
            // and then prints 42.
            if (pattern[end] == '*' && stars < 2) star[stars++] = next < count ? int(args[next++].i) : 0;
            piece += pattern[end] == '*' ? std::to_string(star[stars - 1]) : std::string(1, pattern[end]);
            ++end;
        }
        while (end < pattern.size() && std::strchr("hlLqIjzt", pattern[end])) ++end;  // MQL's sizes are known
        // The pattern ended before a type letter, as in "100%", so the rest is copied as it
        // stands.
        if (end >= pattern.size()) {
            text += pattern.substr(k);
            break;
        }
        const char type = pattern[end];
        // With k on the type letter, the loop's own step continues just after the conversion.
        k = end;
        const FormatArg* arg = next < count ? &args[next++] : nullptr;
        char buffer[512];
        int n = 0;
        // Kind 3 is text with its own length, kind 2 a double, and the others are read as
        // integers. A number under %s is turned into text first, since snprintf must be given a
        // pointer there.
        if (type == 's') {
            const std::string value = arg ? (arg->kind == 3   ? std::string(arg->s, std::size_t(arg->n))
                                             : arg->kind == 2 ? std::to_string(arg->d)
                                                              : std::to_string(arg->i))
                                          : std::string();
            n = std::snprintf(buffer, sizeof buffer, (piece + "s").c_str(), value.c_str());
        } else if (std::strchr("dic", type)) {
            // A double under %d is cut toward zero, so 3.7 prints as 3. The value is a long long,
            // hence the fixed "lld" whatever size the pattern asked for.
            const long long value = !arg ? 0 : arg->kind == 2 ? static_cast<long long>(arg->d) : arg->i;
            n = std::snprintf(buffer, sizeof buffer, (piece + (type == 'c' ? "c" : "lld")).c_str(), value);
        } else if (std::strchr("uxXo", type)) {
            const unsigned long long value = !arg             ? 0
                                             : arg->kind == 2 ? static_cast<unsigned long long>(arg->d)
                                                              : static_cast<unsigned long long>(arg->i);
            n = std::snprintf(buffer, sizeof buffer, (piece + "ll" + type).c_str(), value);
        } else if (std::strchr("fFeEgGaA", type)) {
            const double value = !arg ? 0 : arg->kind == 2 ? arg->d : double(arg->i);
            n = std::snprintf(buffer, sizeof buffer, (piece + type).c_str(), value);
        } else {
            text += pattern.substr(k - piece.size() + 1, piece.size());
            continue;
        }
        // snprintf returns the length it wanted, or a negative number on failure. The clamp keeps
        // the copy inside the buffer: a conversion of 600 characters adds 511, a failed one adds
        // nothing.
        text.append(buffer, std::size_t(std::clamp(n, 0, int(sizeof buffer) - 1)));
    }
    // One byte is kept for the terminator: a text of 10 characters with a capacity of 8 stores 7
    // and still returns 10. With capacity 0 nothing is written.
    if (capacity > 0) {
        const std::size_t n = std::min(text.size(), std::size_t(capacity - 1));
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    }
    return int(text.size());
}

}  // namespace mq_bridge

// ---- The run.

namespace vxrun {

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "program run: %s\n", message);
    return kExitUsage;
}

// The fewest decimals that write every price of the bars exactly (EURUSD 5, USDJPY 3).
int DigitsOf(const vxsim::Bars& bars) {
    // 1.08345 fails at 4 digits, where 10834.5 lies half a step from a whole number, and passes at
    // 5. The tolerance is 1e-8 in terms of price and absorbs binary rounding. At most the first
    // 2000 bars are looked at.
    for (int digits = 0; digits <= 8; ++digits) {
        const double scale = std::pow(10.0, digits);
        bool exact = true;
        for (std::size_t k = 0; k < bars.size() && k < 2000 && exact; ++k)
            for (double price : {bars[k].open, bars[k].high, bars[k].low, bars[k].close})
                if (std::fabs(price * scale - std::round(price * scale)) > 1e-6 * scale * 1e-2) exact = false;
        if (exact) return digits;
    }
    return 5;
}

}  // namespace

void World::Finish(const std::string& how) {
    // The flag is set before any writing, so a second call, even one from a critical error while
    // the buffers are reported, adds nothing.
    if (finished) return;
    finished = true;
    mq_bridge::ReportBuffers();  // an indicator's buffers as the run left them
    // Closed trades carry their profit with swap and commission added in; the open ones below
    // carry the profit figure alone.
    for (const vxsim::Trade& trade : broker->ClosedTrades())
        Record("trade\t" + std::to_string(trade.ticket) + "\t" + std::to_string(int(trade.type)) + "\t" +
               std::to_string(trade.lots) + "\t" + std::to_string(trade.openTime) + "\t" +
               std::to_string(trade.openPrice) + "\t" + std::to_string(trade.closeTime) + "\t" +
               std::to_string(trade.closePrice) + "\t" + std::to_string(trade.sl) + "\t" + std::to_string(trade.tp) +
               "\t" + std::to_string(trade.profit + trade.swap + trade.commission) + "\t" +
               std::to_string(int(trade.reason)));
    for (const vxsim::Trade& trade : broker->Trades())
        Record("open\t" + std::to_string(trade.ticket) + "\t" + std::to_string(int(trade.type)) + "\t" +
               std::to_string(trade.lots) + "\t" + std::to_string(trade.openTime) + "\t" +
               std::to_string(trade.openPrice) + "\t" + std::to_string(trade.sl) + "\t" + std::to_string(trade.tp) +
               "\t" + std::to_string(trade.profit));
    const vxsim::AccountState state = broker->Account();
    Record("end\t" + Clean(how) + "\t" + std::to_string(state.balance) + "\t" + std::to_string(state.equity));
}

int Run(int argc, char** argv) {
    World w;
    // Set before the program gets control, and valid only until Run returns.
    world = &w;
    std::string barsPath, resultsPath, kind = "ea", accountMode = "hedging";
    vxsim::SyntheticOptions synthetic;
    vxsim::BrokerSettings settings;
    for (int k = 1; k < argc; ++k) {
        const std::string option = argv[k];
        const bool hasValue = k + 1 < argc;
        // Each option takes a value, so the arguments are read in pairs.
        if (!hasValue) return Usage(("missing the value of " + option).c_str());
        const std::string value = argv[++k];
        try {
            if (option == "--bars")
                barsPath = value;
            else if (option == "--results")
                resultsPath = value;
            else if (option == "--kind")
                kind = value;
            else if (option == "--account")
                accountMode = value;
            else if (option == "--deposit")
                w.account.deposit = std::stod(value);
            else if (option == "--spread")
                w.fixedSpread = std::stoi(value);
            else if (option == "--faults")
                settings.faultRate = std::stod(value);
            else if (option == "--seed")
                synthetic.seed = settings.seed = std::stoull(value);
            else if (option == "--period")
                synthetic.periodMinutes = std::stoi(value);
            else if (option == "--years")
                synthetic.years = std::stod(value);
            else
                return Usage(("unknown option " + option).c_str());
        } catch (const std::exception&) {
            return Usage(("not a number for " + option + ": " + value).c_str());
        }
    }
    if (accountMode != "hedging" && accountMode != "netting") return Usage("--account is hedging or netting");
    w.account.hedging = accountMode == "hedging";
    try {
        w.bars = barsPath.empty() ? vxsim::SyntheticBars(synthetic) : vxsim::ReadBarsFile(barsPath);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "program run: %s\n", error.what());
        return kExitUsage;
    }
    if (w.bars.size() < 2) return Usage("the bars are fewer than two");
    // The digits are derived from the prices and must be settled before the broker is built from
    // the symbol. Five digits give a point of 0.00001.
    w.symbol.digits = DigitsOf(w.bars);
    w.symbol.point = w.symbol.tickSize = std::pow(10.0, -w.symbol.digits);
    if (w.bars.size() >= 2) {
        // 3600 seconds between the first two bars mean a period of 60 minutes. A step that is not
        // positive or not in whole minutes leaves the symbol's own period; the upper limit is
        // thirty days.
        const std::int64_t step = w.bars[1].time - w.bars[0].time;
        if (step > 0 && step % 60 == 0) w.symbol.periodMinutes = int(std::min<std::int64_t>(step / 60, 43200));
    }
    // Four steps make up a bar: 15 seconds on one-minute bars, 900 on hourly ones.
    w.tickStep = std::max(1, 60 * w.symbol.periodMinutes / 4);
    w.broker = std::make_unique<vxsim::Broker>(w.symbol, w.account, settings);
    if (!resultsPath.empty()) {
        w.results = std::fopen(resultsPath.c_str(), "w");
        if (!w.results) return Usage(("cannot write " + resultsPath).c_str());
    }
    for (const vxsim::Bar& bar : w.bars)
        w.Record("bar\t" + std::to_string(bar.time) + "\t" + std::to_string(bar.open) + "\t" +
                 std::to_string(bar.high) + "\t" + std::to_string(bar.low) + "\t" + std::to_string(bar.close));

    const mq_bridge::Program program = mq_bridge::RegisteredProgram();
    // History before the first event, as a chart has when a program is attached.
    const std::size_t first = std::min<std::size_t>(100, w.bars.size() / 10);
    w.SetTick(first, w.bars[first].open, true);
    // The broker gets the time and prices that SetTick has just set, so the order matters. Both
    // are in place before init, which may already ask for them.
    w.broker->OnTick(w.time, w.bid, w.ask);
    mq_bridge::BeforeEvent();

    if (program.kind == 1) {
        // A script runs once, on the last bar.
        w.SetTick(w.bars.size() - 1, w.bars.back().close, true);
        w.broker->OnTick(w.time, w.bid, w.ask);
        mq_bridge::BeforeEvent();
        if (program.start) program.start();
        w.Finish("completed");
        return w.faults > 0 ? kExitFaults : 0;
    }

    if (program.init && program.init() != 0) {
        w.Journal(3, "initialisation failed (OnInit returned non-zero)");
        w.Finish("initialisation failed");
        return kExitFaults;
    }
    // Each call of calculate receives what the previous one returned; the 0 of the first call
    // means that nothing has been calculated yet.
    int prevCalculated = 0;
    for (std::size_t index = first; index < w.bars.size() && !w.stopping; ++index) {
        const std::vector<double> ticks = vxsim::BarTicks(w.bars[index]);
        for (std::size_t t = 0; t < ticks.size() && !w.stopping; ++t) {
            w.SetTick(index, ticks[t], t == 0);
            // The broker acts before the handlers, so they see its state at this tick. A bar's
            // first price may lie apart from the last one of the bar before, hence the jump.
            w.broker->OnTick(w.time, w.bid, w.ask, t == 0 ? vxsim::TickPath::Jump : vxsim::TickPath::Continuous);
            mq_bridge::BeforeEvent();
            if (w.timerMs > 0 && program.timer && w.time >= w.nextTimer) {
                const std::int64_t interval = std::max<long long>(1, w.timerMs / 1000);
                // Firings missed between ticks become one call, and the next is the first multiple
                // of the interval after now: due at 100 with interval 60 and the clock at 1000, it
                // moves by 900 + 60 to 1060.
                w.nextTimer += (w.time - w.nextTimer) / interval * interval + interval;
                w.BeforeHandler();
                program.timer();
                w.AfterHandler();
            }
            w.BeforeHandler();
            if (program.kind == 2) {
                if (program.calculate) prevCalculated = program.calculate(int(index + 1), prevCalculated);
            } else if (program.tick) {
                program.tick();
            }
            w.AfterHandler();
        }
        // Runs after the bar's last tick, also when the program stopped partway through the bar.
        w.CheckRefusedStops();
        const vxsim::AccountState state = w.broker->Account();
        w.Record("equity\t" + std::to_string(w.bars[index].time) + "\t" + std::to_string(state.balance) + "\t" +
                 std::to_string(state.equity));
    }
    // Comes before Finish, so that what the program does while closing down still enters the final
    // record.
    if (program.deinit) program.deinit(1);  // REASON_REMOVE: the run is over
    w.Finish(w.stopping ? "stopped by the program" : "completed");
    return w.faults > 0 ? kExitFaults : 0;
}

}  // namespace vxrun

int main(int argc, char** argv) { return vxrun::Run(argc, argv); }
