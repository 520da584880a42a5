// The built-in indicators between the MQL side of a program run and the simulation side.
// Plain types only, as in mq_bridge.h.
#pragma once

namespace mq_bridge {

// ---- Implemented by the simulation side (world_indicators.cpp).

// MQL4's iXxx: the value of line `line` (the mode argument; 0 for one-line indicators) at bar
// `shift` of the chart's series (0 = the current, forming bar), or EMPTY_VALUE. name is
// MetaTrader's function name ("iMA"); params are its numeric arguments after symbol and
// timeframe, in order, without mode and shift.
double IndicatorValue(const char* name, const double* params, int count, int line, int shift);

// MQL4's iXxxOnArray: the same over values given oldest first (total of them).
double IndicatorOnArray(const char* name, const double* values, int total, const double* params, int count, int line,
                        int shift);

// MQL5's handles: one per distinct name and parameters (the same call again shares it);
// -1 (INVALID_HANDLE) for an unknown name or parameters MetaTrader refuses.
int IndicatorCreate(const char* name, const double* params, int count);
bool IndicatorRelease(int handle);
// Bars calculated for a handle (all of the chart's), -1 for an invalid handle.
int IndicatorBarsCalculated(int handle);
// CopyBuffer by position: count values of buffer `buffer` ending start bars back from the
// current bar, written oldest first into out; the number written, or -1 (invalid handle or
// buffer, or a range outside the bars).
int IndicatorCopy(int handle, int buffer, int start, int count, double* out);

}  // namespace mq_bridge
