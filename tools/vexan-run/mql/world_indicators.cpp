// The built-in indicators of a program run over the chart the replay has reached. Simulation
// side: a thin layer over sim/indicator_engine.h.
//
// MQL4's iXxx come through IndicatorValue, MQL5's handles through IndicatorCreate, each with the
// language's own numbers: MQL5's applied prices (PRICE_CLOSE = 1 .. PRICE_WEIGHTED = 7) are turned
// into MQL4's (0 .. 6) when the arguments are read, and buffer numbers follow each terminal.
#include <string>

#include "mq_bridge_indicators.h"
#include "sim/indicator_engine.h"
#include "world.h"

namespace {

vxsim::IndicatorEngine& Engine() {
    static vxsim::IndicatorEngine engine;
    return engine;
}

vxsim::ChartView Chart() {
    const vxrun::World& w = vxrun::TheWorld();
    vxsim::ChartView chart;
    chart.bars = &w.bars;
    chart.closed = w.current;
    chart.forming = w.forming;
    chart.point = w.symbol.point;
    return chart;
}

std::string Name(const char* name) { return name ? std::string(name) : std::string(); }

}  // namespace

namespace mq_bridge {

double IndicatorValue(const char* name, const double* params, int count, int line, int shift) {
    return Engine().Value(Name(name), params, count, line, shift, Chart());
}

double IndicatorOnArray(const char* name, const double* values, int total, const double* params, int count, int line,
                        int shift) {
    return vxsim::OnArrayValue(Name(name), values, total, params, count, line, shift);
}

int IndicatorCreate(const char* name, const double* params, int count) {
    return Engine().Create(Name(name), params, count);
}

bool IndicatorRelease(int handle) { return Engine().Release(handle); }

int IndicatorBarsCalculated(int handle) { return Engine().BarsCalculated(handle, Chart()); }

int IndicatorCopy(int handle, int buffer, int start, int count, double* out) {
    return Engine().Copy(handle, buffer, start, count, out, Chart());
}

}  // namespace mq_bridge
