#pragma once

// The built-in indicators of a program run, by name and numeric arguments as MQL4's iXxx and
// MQL5's iXxx take them, over the chart a program sees: the closed bars and the forming one.
//
// A call computes only a trailing window of the chart, long enough that what lies before it no
// longer moves the values read (the smoothing's seed has decayed below 1e-10), and keeps the
// result for the current tick, so the other lines and shifts of the same call cost nothing more.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/indicators.h"

namespace vxsim {

enum class IndicatorLanguage { kMql4, kMql5 };

// An indicator call with its arguments checked and put into sim/indicators.h's terms.
struct IndicatorDef {
    IndicatorLanguage language = IndicatorLanguage::kMql4;
    std::string name;
    std::vector<double> args;  // MQL5 applied prices already turned into MQL4's numbers
    int lines = 1;             // MQL4 modes / MQL5 buffers 0..lines-1
    int memory = 0;            // bars before a value that still move it
    bool cumulative = false;   // a running sum from the chart's first bar
    bool causal = true;        // a value depends on its bar and earlier ones only
};

// False for an unknown name or arguments MetaTrader refuses. MQL4 also knows the OnArray forms
// ("iMAOnArray"), whose arguments leave out the array and total.
bool DefineIndicator(IndicatorLanguage language, const std::string& name, const double* args, int count,
                     IndicatorDef* def);

// Every line over the bars, oldest first, numbered as the language numbers them (MQL4's mode,
// MQL5's buffer); a number the indicator does not use is an empty vector. The OnArray forms read
// the bars' closes. point: the symbol's point (MetaTrader 5's BW MFI).
std::vector<Line> ComputeIndicator(const IndicatorDef& def, const Bars& bars, double point);

// MQL4's iXxxOnArray: values oldest first; kEmptyValue for a bad call or a shift outside them.
double OnArrayValue(const std::string& name, const double* values, int total, const double* args, int count, int line,
                    int shift);

// What indicators read: bars[0..closed-1] are closed, then the forming bar.
struct ChartView {
    const Bars* bars = nullptr;
    std::size_t closed = 0;
    Bar forming;
    double point = 0.00001;
    std::size_t Count() const { return closed + 1; }
};

class IndicatorEngine {
public:
    // MQL4's iXxx: line `line` at bar `shift` (0 = forming), or kEmptyValue.
    double Value(const std::string& name, const double* args, int count, int line, int shift, const ChartView& chart);

    // MQL5's handles: the same name and arguments share one; -1 when refused.
    int Create(const std::string& name, const double* args, int count);
    bool Release(int handle);
    int BarsCalculated(int handle, const ChartView& chart) const;
    // count values of a buffer ending start bars back, oldest first; fewer when the chart ends
    // sooner, -1 for a bad handle or buffer or nothing to copy.
    int Copy(int handle, int buffer, int start, int count, double* out, const ChartView& chart);

    // Windows computed so far, for the tests of the cache.
    long long Computations() const { return computations_; }

private:
    struct Entry {
        bool valid = false;
        IndicatorDef def;
        const Bars* bars = nullptr;
        std::size_t closed = 0;
        Bar forming;
        bool fresh = false;
        std::size_t start = 0;  // chart index of the window's first bar
        std::vector<Line> lines;
        // Cumulative lines: a whole computation over bars[0..anchorClosed-1].
        std::size_t anchorClosed = 0;
        std::vector<Line> anchor;
    };
    struct Handle {
        std::string key;
        int refs = 0;
    };

    Entry& Lookup(IndicatorLanguage language, const std::string& name, const double* args, int count,
                  std::string* key = nullptr);
    // Brings the entry to the chart for the values at indexes oldest..newest.
    void Refresh(Entry& entry, std::size_t oldest, std::size_t newest, const ChartView& chart);
    const Entry* FromHandle(int handle) const;

    std::unordered_map<std::string, Entry> cache_;
    std::vector<Handle> handles_;
    long long computations_ = 0;
};

}  // namespace vxsim
