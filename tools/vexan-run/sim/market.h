#pragma once

// The market a generated program runs against: price bars, the traded symbol and the
// account. Plain C++ (no MQL types), shared by the bars, the indicators and the broker.

#include <cstdint>
#include <string>
#include <vector>

namespace vxsim {

// One bar; time is the bar's open, in seconds since 1970 (server time, as MQL's datetime).
struct Bar {
    std::int64_t time = 0;
    double open = 0, high = 0, low = 0, close = 0;
    std::int64_t tickVolume = 0;
    int spread = 0;  // points; 0 when the source has none
    std::int64_t realVolume = 0;
};

// Oldest first, times strictly increasing.
using Bars = std::vector<Bar>;

// The traded symbol, with a forex broker's usual figures as defaults.
struct SymbolSpec {
    std::string name = "EURUSD";
    std::string currencyBase = "EUR", currencyProfit = "USD", currencyMargin = "EUR";
    int digits = 5;
    double point = 0.00001;
    double tickSize = 0.00001;
    double tickValue = 1.0;  // deposit currency per lot for a move of one tickSize
    double contractSize = 100000;
    double volumeMin = 0.01, volumeMax = 100, volumeStep = 0.01, volumeLimit = 0;
    int stopsLevel = 0;   // points between the price and a stop or pending price
    int freezeLevel = 0;  // points within which orders cannot be changed
    int spread = 10;      // points, used when the bars carry none
    double swapLong = 0, swapShort = 0;  // points per lot and day
    bool tradeAllowed = true;
    int periodMinutes = 60;  // the chart's timeframe
};

// The trading account.
struct AccountSpec {
    double deposit = 10000;
    std::string currency = "USD";
    int leverage = 100;
    bool hedging = true;        // false: one netted position per symbol (MetaTrader 5 netting)
    double marginCallLevel = 100;  // percent of equity to margin
    double stopOutLevel = 50;
    std::int64_t login = 1234567;
    std::string name = "Vexan test run", server = "Vexan-Sim", company = "Vexan";
};

}  // namespace vxsim

namespace vxsim {

// A price rounded to the symbol's tick size and digits, as the server stores it.
double NormalizePrice(const SymbolSpec& symbol, double price);

// A volume rounded down to the volume step; 0 below the minimum.
double NormalizeVolume(const SymbolSpec& symbol, double volume);

}  // namespace vxsim
