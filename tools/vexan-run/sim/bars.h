#pragma once

// Price bars for a run: read from a trader's CSV export, or made up from a seed, and
// replayed as a few prices per bar.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/market.h"

namespace vxsim {

constexpr std::size_t kMaxBars = 5000000;
constexpr std::uintmax_t kMaxBarsFileBytes = std::uintmax_t{512} << 20;

// Reads the bars of a CSV export. Accepted forms:
//  - MetaTrader 4 History Center: no header, "2024.01.02,00:00,1.1,1.1,1.1,1.1,1234"
//    (date, time, open, high, low, close, volume);
//  - MetaTrader 5: a header such as "<DATE> <TIME> <OPEN> <HIGH> <LOW> <CLOSE> <TICKVOL>
//    <VOL> <SPREAD>", columns in any order, <TIME> optional (daily bars), unknown columns
//    ignored; <VOL> is real volume and also tick volume when there is no <TICKVOL>.
// Comma, tab or semicolon separated; LF or CRLF; UTF-8 or UTF-16 byte order marks; dates
// YYYY.MM.DD, YYYY-MM-DD or YYYY/MM/DD; times HH:MM or HH:MM:SS.
// Throws std::runtime_error, "SOURCE line N: what is wrong", on the first bad line.
Bars ReadBarsCsv(const std::string& text, const std::string& source = "", std::size_t maxBars = kMaxBars);

// The same for a file; "cannot read PATH: why" when it is missing, not a regular file or too big.
Bars ReadBarsFile(const std::string& path, std::uintmax_t maxBytes = kMaxBarsFileBytes);

// MetaTrader 4's form, CRLF lines, prices with `digits` decimals. Spread and real volume are
// not in that form. Throws std::invalid_argument for digits outside 0..10.
std::string WriteBarsCsv(const Bars& bars, int digits);

// A made-up but plausible forex series. Regimes alternate every 3 to 14 days between trending
// up, trending down and ranging (pulled back to where the range began); Monday opens gap
// from Friday's close and news gaps come about twice a month, each followed by a burst of
// volatility. Volatility clusters and is lower in the Asian hours; no bars on weekends.
struct SyntheticOptions {
    std::uint64_t seed = 1;
    std::int64_t start = 1672617600;  // 2023-01-02 00:00, a Monday
    std::int64_t count = 0;           // bars; 0: as many as `years` holds
    double years = 2;
    int periodMinutes = 60;  // must divide a day
    double startPrice = 1.10000;
    int digits = 5;
};

enum class MarketRegime { kTrendUp, kTrendDown, kRange };

// The same options and seed give the same bars on every platform: only integer arithmetic
// follows the random draws. `regimes`, when given, gets each bar's regime. Throws
// std::invalid_argument for options out of range.
Bars SyntheticBars(const SyntheticOptions& options = {}, std::vector<MarketRegime>* regimes = nullptr);

// The prices a bar is replayed with, repeats dropped: open, low, high, close for a bar that
// closes up (it most likely went down first), open, high, low, close for one that closes
// down; one that closes where it opened visits the extreme nearer its open first.
std::vector<double> BarTicks(const Bar& bar);

}  // namespace vxsim
