#pragma once

// The built-in indicator functions of each terminal and how many arguments they take:
// MetaTrader 4 the whole call (symbol, timeframe, ..., shift); MetaTrader 5 the handle call
// (symbol, timeframe, ...), which an indicator expression extends by buffer and shift.

#include <map>
#include <string>

namespace vexan_test {

inline const std::map<std::string, int>& IndicatorArguments(bool metaTrader5) {
    static const std::map<std::string, int> terminal4{
        {"iAC", 3},        {"iAD", 3},         {"iADX", 6},        {"iAlligator", 12}, {"iAO", 3},
        {"iATR", 4},       {"iBearsPower", 5}, {"iBands", 8},      {"iBullsPower", 5}, {"iCCI", 5},
        {"iDeMarker", 4},  {"iEnvelopes", 9},  {"iForce", 6},      {"iFractals", 4},   {"iGator", 12},
        {"iIchimoku", 7},  {"iBWMFI", 3},      {"iMomentum", 5},   {"iMFI", 4},        {"iMA", 7},
        {"iOsMA", 7},      {"iMACD", 8},       {"iOBV", 4},        {"iSAR", 5},        {"iRSI", 5},
        {"iRVI", 5},       {"iStdDev", 7},     {"iStochastic", 9}, {"iWPR", 4}};
    static const std::map<std::string, int> terminal5{
        {"iAC", 2},        {"iAD", 3},         {"iADX", 3},        {"iADXWilder", 3},  {"iAlligator", 10},
        {"iAMA", 7},       {"iAO", 2},         {"iATR", 3},        {"iBearsPower", 3}, {"iBands", 6},
        {"iBullsPower", 3}, {"iCCI", 4},       {"iChaikin", 6},    {"iDEMA", 5},       {"iDeMarker", 3},
        {"iEnvelopes", 7}, {"iForce", 5},      {"iFractals", 2},   {"iFrAMA", 5},      {"iGator", 10},
        {"iIchimoku", 5},  {"iBWMFI", 3},      {"iMomentum", 4},   {"iMFI", 4},        {"iMA", 6},
        {"iOsMA", 6},      {"iMACD", 6},       {"iOBV", 3},        {"iSAR", 4},        {"iRSI", 4},
        {"iRVI", 3},       {"iStdDev", 6},     {"iStochastic", 7}, {"iTEMA", 5},       {"iTriX", 4},
        {"iWPR", 3},       {"iVIDyA", 6},      {"iVolumes", 3}};
    return metaTrader5 ? terminal5 : terminal4;
}

}  // namespace vexan_test
