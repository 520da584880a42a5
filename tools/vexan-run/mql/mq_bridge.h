// Between the MQL side of a program run (the program and the MQL built-ins, compiled against
// the MQL declarations) and the simulation side (the standard library, bars, broker). Only
// plain types cross: the two sides cannot share headers, since MQL names clash with C's.
#pragma once

namespace mq_bridge {

// ---- Implemented by the simulation side.

// A critical runtime error at an MQL line: recorded, then the program stops, as in MetaTrader.
[[noreturn]] void ArrayOutOfRange(const char* file, int line, long long index, int size);
// A runtime fault that MetaTrader lets pass but a trader must know of (recorded, the run goes on).
void Fault(const char* kind, const char* file, int line, const char* message);

// Print (0), Alert (1), Comment (2), the terminal's own messages (3).
void Journal(int kind, const char* text, int size);

// The chart: bars up to the current one, which is still forming (0 = oldest).
struct BarData {
    long long time;
    double open, high, low, close;
    long long tickVolume;
    int spread;
};
int BarCount();
BarData BarAt(int index);
long long CurrentTime();  // of the current tick
double CurrentBid();
double CurrentAsk();
int PeriodMinutes();

// The symbol and the account (plain copies of the simulation's figures).
struct SymbolData {
    const char* name;
    int digits;
    double point, tickSize, tickValue, contractSize, volumeMin, volumeMax, volumeStep;
    int stopsLevel, freezeLevel, spread;
    double swapLong, swapShort;
    bool tradeAllowed;
    const char* currencyBase;
    const char* currencyProfit;
};
SymbolData Symbol();
struct AccountData {
    double balance, equity, margin, freeMargin, marginLevel, profit, credit;
    int leverage;
    long long login;
    bool hedging;
    double marginCallLevel, stopOutLevel;
    const char* currency;
    const char* name;
    const char* server;
    const char* company;
};
AccountData Account();
bool StopRequested();  // IsStopped(): the run is ending
void RequestStop();    // ExpertRemove(): the program asks to end the run
// OnTimer every interval of simulated time; 0 stops the timer.
void SetTimer(long long milliseconds);

// printf-style formatting of MQL values (PrintFormat, StringFormat).
struct FormatArg {
    int kind;  // 0 signed, 1 unsigned, 2 double, 3 text
    long long i;
    double d;
    const char* s;
    int n;
};
// The formatted text into out (capacity bytes, zero-terminated); returns its full length.
int Format(const char* format, int formatSize, const FormatArg* args, int count, char* out, int capacity);

// MetaTrader 4 trading, through the terminal's view of the simulated broker. Each call leaves
// MQL4's error code in *error (0 when it succeeded); file and line say where the program asked.
int Mt4OrderSend(const char* symbol, int cmd, double volume, double price, int slippage, double sl, double tp,
                 const char* comment, int magic, long long expiration, int* error, const char* file, int line);
bool Mt4OrderModify(int ticket, double price, double sl, double tp, long long expiration, int* error, const char* file,
                    int line);
bool Mt4OrderClose(int ticket, double lots, double price, int slippage, int* error, const char* file, int line);
bool Mt4OrderCloseBy(int ticket, int opposite, int* error);
bool Mt4OrderDelete(int ticket, int* error, const char* file, int line);
int Mt4OrdersTotal();
int Mt4OrdersHistoryTotal();
bool Mt4OrderSelect(long long index, int select, int pool, int* error);
struct OrderData {
    long long ticket;
    int type;
    double lots, openPrice;
    long long openTime;
    double closePrice;
    long long closeTime;
    double sl, tp, commission, swap, profit;
    const char* comment;
    long long magic, expiration;
    const char* symbol;
};
// The order OrderSelect chose; false when none is selected.
bool Mt4Selected(OrderData* order);

// ---- Implemented by the MQL side.

// The event handlers a program defines (null when it has none) and its kind.
struct Program {
    int kind;  // 0 Expert Advisor, 1 script, 2 indicator
    int (*init)();
    void (*deinit)(int reason);
    void (*tick)();
    void (*start)();
    void (*timer)();
    int (*calculate)(int ratesTotal, int prevCalculated);  // indicators, through the language's arrays
};
Program RegisteredProgram();
// Brings the language's predefined variables and series up to the current tick.
void BeforeEvent();

}  // namespace mq_bridge
