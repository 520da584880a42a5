// MQL4's trade functions for a program run: onto the simulated broker. MQL side.
#include "mql4.h"

namespace {

// Needs a non-null, zero-terminated text, since the length comes from walking to the terminator.
string Text(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    string value;
    value.mq_set(text, n);
    return value;
}

// The failing call's code becomes the program's last error; a success leaves it.
template <class T>
T Keep(T result, int error) {
    // Code 0 means no error. Callers store the bridge's result in a variable first and call Keep
    // in the next statement, because error is filled in by that call. Nesting the two would leave
    // the order of reading error and filling it unspecified.
    if (error != 0) _LastError = error;
    return result;
}

// OrderSelect copies the order's data, as the terminal does, and the Order...() accessors read
// that copy (a program scanning its history calls them millions of times). The texts point
// into the terminal's own copy, which stays until the next selection.
mq_bridge::OrderData selectedOrder{};
// Stays false until an OrderSelect succeeds. While it is false selectedOrder holds only zeroed
// data, so the two must change together.
bool haveSelection = false;

// Hands out the reference even when nothing is selected, so a caller must test ok before it reads
// a field.
const mq_bridge::OrderData& Selected(bool& ok) {
    ok = haveSelection;
    if (!ok) _LastError = 4105;  // no order selected
    return selectedOrder;
}

}  // namespace

// The trailing colour is unnamed and goes nowhere. mq_file and mq_line pass through to the broker
// call unchanged, as they do for close, delete and modify.
int OrderSend(string symbol, mq_enum<ENUM_MQL4_ORDER_OPERATION> cmd, double volume, double price, int slippage,
              double stoploss, double takeprofit, string comment, int magic, datetime expiration, color,
              const char* mq_file, int mq_line) {
    int error = 0;
    const int ticket =
        mq_bridge::Mt4OrderSend(symbol.mq_data(), cmd.value, volume, price, slippage, stoploss, takeprofit,
                                comment.mq_data(), magic, expiration, &error, mq_file, mq_line);
    return Keep(ticket, error);
}

bool OrderClose(int ticket, double lots, double price, int slippage, color, const char* mq_file, int mq_line) {
    int error = 0;
    const bool done = mq_bridge::Mt4OrderClose(ticket, lots, price, slippage, &error, mq_file, mq_line);
    return Keep(done, error);
}

// Closes one order against another and, unlike OrderClose, takes neither lots nor price.
bool OrderCloseBy(int ticket, int opposite, color) {
    int error = 0;
    const bool done = mq_bridge::Mt4OrderCloseBy(ticket, opposite, &error);
    return Keep(done, error);
}

bool OrderDelete(int ticket, color, const char* mq_file, int mq_line) {
    int error = 0;
    const bool done = mq_bridge::Mt4OrderDelete(ticket, &error, mq_file, mq_line);
    return Keep(done, error);
}

bool OrderModify(int ticket, double price, double stoploss, double takeprofit, datetime expiration, color,
                 const char* mq_file, int mq_line) {
    int error = 0;
    const bool done =
        mq_bridge::Mt4OrderModify(ticket, price, stoploss, takeprofit, expiration, &error, mq_file, mq_line);
    return Keep(done, error);
}

bool OrderSelect(int index, mq_enum<ENUM_MQL4_SELECT_MODE> select, mq_enum<ENUM_MQL4_SELECT_POOL> pool) {
    int error = 0;
    const bool done = mq_bridge::Mt4OrderSelect(index, select.value, pool.value, &error);
    // The copy is refreshed only after a successful select. A failed one leaves the earlier order
    // selected, and the accessors go on returning its data.
    if (done) haveSelection = mq_bridge::Mt4Selected(&selectedOrder);
    return Keep(done, error);
}

int OrdersTotal() { return mq_bridge::Mt4OrdersTotal(); }
int OrdersHistoryTotal() { return mq_bridge::Mt4OrdersHistoryTotal(); }

// Each accessor reads the copy made by the last successful OrderSelect. With no selection it
// returns type(), which is 0 or an empty string, and Selected has set 4105. OrderLots() then gives
// 0, so a program must check _LastError to be sure of it.
#define MQ_ORDER_PROPERTY(type, name, expression)     \
    type name() {                                     \
        bool ok = false;                              \
        const mq_bridge::OrderData& o = Selected(ok); \
        return ok ? (expression) : type();            \
    }
// The text properties go through Text at the time of the call, because the pointers in the copy
// last only until the next selection. Magic number and ticket are narrowed to int, the type MQL4
// gives them.
MQ_ORDER_PROPERTY(double, OrderClosePrice, o.closePrice)
MQ_ORDER_PROPERTY(datetime, OrderCloseTime, o.closeTime)
MQ_ORDER_PROPERTY(string, OrderComment, Text(o.comment))
MQ_ORDER_PROPERTY(double, OrderCommission, o.commission)
MQ_ORDER_PROPERTY(datetime, OrderExpiration, o.expiration)
MQ_ORDER_PROPERTY(double, OrderLots, o.lots)
MQ_ORDER_PROPERTY(int, OrderMagicNumber, int(o.magic))
MQ_ORDER_PROPERTY(double, OrderOpenPrice, o.openPrice)
MQ_ORDER_PROPERTY(datetime, OrderOpenTime, o.openTime)
MQ_ORDER_PROPERTY(double, OrderProfit, o.profit)
MQ_ORDER_PROPERTY(double, OrderStopLoss, o.sl)
MQ_ORDER_PROPERTY(double, OrderSwap, o.swap)
MQ_ORDER_PROPERTY(string, OrderSymbol, Text(o.symbol))
MQ_ORDER_PROPERTY(double, OrderTakeProfit, o.tp)
MQ_ORDER_PROPERTY(int, OrderTicket, int(o.ticket))
MQ_ORDER_PROPERTY(int, OrderType, o.type)
#undef MQ_ORDER_PROPERTY

void OrderPrint() {
    // With no order selected this prints nothing and leaves 4105 as the last error.
    bool ok = false;
    const mq_bridge::OrderData& o = Selected(ok);
    if (!ok) return;
    Print("#", o.ticket, " type ", o.type, " lots ", o.lots, " open ", o.openPrice, " sl ", o.sl, " tp ", o.tp,
          " profit ", o.profit);
}

double AccountFreeMarginCheck(string symbol, int cmd, double volume) {
    const mq_bridge::SymbolData s = mq_bridge::Symbol();
    const mq_bridge::AccountData a = mq_bridge::Account();
    // An empty symbol means the chart's own. Another symbol has no price or contract size here, so
    // it ends with 4106 and 0.
    if (symbol.mq_size() != 0 && !(symbol == Text(s.name))) {
        _LastError = 4106;
        return 0;
    }
    // MQL4 numbers its buy operations even (0, 2, 4) and its sell operations odd, so buys are
    // priced at the ask and sells at the bid.
    const double price = cmd % 2 == 0 ? mq_bridge::CurrentAsk() : mq_bridge::CurrentBid();
    // With 10000 free, 0.1 lots, a contract of 100000, a price of 1.2 and leverage 100, the margin
    // is 120 and the result 9880. A leverage of 0 or less counts as 1, which avoids a division by
    // zero. The result may be negative, and no error is set for that.
    return a.freeMargin - volume * s.contractSize * price / (a.leverage > 0 ? a.leverage : 1);
}
