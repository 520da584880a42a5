// MetaTrader 5 trading between the MQL side of a program run and the simulation side
// (world_mt5.cpp, onto the terminal's view of the broker). Plain types only, as in mq_bridge.h.
#pragma once

namespace mq_bridge {

// MqlTradeRequest and MqlTradeResult field for field.
struct Mt5Request {
    int action;
    unsigned long long magic, order;
    const char* symbol;
    double volume, price, stoplimit, sl, tp;
    unsigned long long deviation;
    int type, typeFilling, typeTime;
    long long expiration;
    const char* comment;
    unsigned long long position, positionBy;
};
struct Mt5Result {
    unsigned retcode;
    unsigned long long deal, order;
    double volume, price, bid, ask;
    char comment[64];
    unsigned requestId;
};
// The server's answer (retcode 10009 done, 10008 placed for a pending order, else a refusal);
// true when the request went through. file and line say where the program asked.
bool Mt5OrderSend(const Mt5Request& request, Mt5Result* result, const char* file, int line);

// MqlTradeCheckResult: the account as it would be after the request; retcode 0 when it passes.
struct Mt5Check {
    unsigned retcode;
    double balance, equity, profit, margin, marginFree, marginLevel;
    char comment[64];
};
bool Mt5OrderCheck(const Mt5Request& request, Mt5Check* check);

// A position or a pending order (the selected copy); live orders and history orders alike.
struct Mt5Position {
    long long ticket, time, timeUpdate;
    int type;
    long long magic, identifier;
    int reason;
    double volume, priceOpen, sl, tp, priceCurrent, swap, profit, commission;
    const char* symbol;
    const char* comment;
};
struct Mt5Order {
    long long ticket, timeSetup, timeDone, expiration;
    int type, state, typeFilling, typeTime, reason;
    long long magic, positionId, positionById;
    double volumeInitial, volumeCurrent, priceOpen, sl, tp, priceCurrent, priceStopLimit;
    const char* symbol;
    const char* comment;
};
struct Mt5Deal {
    long long ticket, order, time;
    int type, entry, reason;
    long long magic, positionId;
    double volume, price, commission, swap, profit, sl, tp;
    const char* symbol;
    const char* comment;
};

int Mt5PositionsTotal();
long long Mt5PositionGetTicket(int index);  // selects; 0 when out of range
bool Mt5PositionSelect(const char* symbol);
bool Mt5PositionSelectByTicket(long long ticket);
bool Mt5SelectedPosition(Mt5Position* position);  // false when none is selected

int Mt5OrdersTotal();
long long Mt5OrderGetTicket(int index);
bool Mt5OrderSelect(long long ticket);
bool Mt5SelectedOrder(Mt5Order* order);

bool Mt5HistorySelect(long long from, long long to);
bool Mt5HistorySelectByPosition(long long positionId);
bool Mt5HistoryDealSelect(long long ticket);
bool Mt5HistoryOrderSelect(long long ticket);
int Mt5HistoryDealsTotal();
int Mt5HistoryOrdersTotal();
long long Mt5HistoryDealGetTicket(int index);
long long Mt5HistoryOrderGetTicket(int index);
// False when the ticket is not in the selected history.
bool Mt5HistoryDeal(long long ticket, Mt5Deal* deal);
bool Mt5HistoryOrder(long long ticket, Mt5Order* order);

// OrderCalcProfit / OrderCalcMargin in the account currency.
double Mt5Profit(int type, double volume, double priceOpen, double priceClose);
double Mt5Margin(double volume, double price);

// TesterStop: the run ends after the current event.
void Mt5Stop();

}  // namespace mq_bridge
