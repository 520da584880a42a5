// MQL5's trade functions and the trade classes of the Standard Library for a program run:
// onto the simulated broker through mq_bridge_mt5.h. MQL side.
#include "mq_bridge_mt5.h"
#include "mql5.h"
#include "mql5_trade.h"

namespace {

// Left in _LastError when a deal's ticket or index finds nothing; a deal that is found but lacks
// the property asked for gives ERR_INVALID_PARAMETER instead.
const int kDealNotFound = 4755;  // ERR_TRADE_DEAL_NOT_FOUND

// Accepts null and gives an empty string for it, so a text field of a bridge structure may be left
// unset.
string Text(const char* text) {
    int n = 0;
    while (text && text[n]) ++n;
    string value;
    value.mq_set(text ? text : "", n);
    return value;
}

// The braces fill Mt5Request by position, so this list must follow the order in which that type
// declares its fields. Both strings go over as pointers into r, not as copies, so the result may
// be used only while r lives and stays unchanged; Send and OrderCheck use it up within one call.
mq_bridge::Mt5Request BridgeRequest(const MqlTradeRequest& r) {
    return {int(r.action),      r.magic,      r.order,
            r.symbol.mq_data(), r.volume,     r.price,
            r.stoplimit,        r.sl,         r.tp,
            r.deviation,        int(r.type),  int(r.type_filling),
            int(r.type_time),   r.expiration, r.comment.mq_data(),
            r.position,         r.position_by};
}

// Writes the answer over the result field by field, so a caller who reuses one MqlTradeResult does
// not read the retcode or deal of an earlier request.
void CopyResult(const mq_bridge::Mt5Result& r, MqlTradeResult& result) {
    result.retcode = r.retcode;
    result.deal = r.deal;
    result.order = r.order;
    result.volume = r.volume;
    result.price = r.price;
    result.bid = r.bid;
    result.ask = r.ask;
    result.comment = Text(r.comment);
    result.request_id = r.requestId;
    // The broker is simulated, so there is no outside trading system whose code could stand here.
    result.retcode_external = 0;
}

// The shared way to the broker for OrderSend and OrderSendAsync, and through them for CTrade. The
// file and line come from the caller and are handed on with the request.
bool Send(const MqlTradeRequest& request, MqlTradeResult& result, const char* file, int line) {
    // Starts out zeroed, so a field the bridge does not fill reaches the program as 0 and not as
    // leftover memory.
    mq_bridge::Mt5Result answer{};
    const bool done = mq_bridge::Mt5OrderSend(BridgeRequest(request), &answer, file, line);
    // Done for a refused request too, because the program finds the reason in retcode; _LastError
    // says no more than that sending failed.
    CopyResult(answer, result);
    if (!done) _LastError = ERR_TRADE_SEND_FAILED;
    return done;
}

// An exact comparison with the run's one symbol. An empty name gets no special treatment here, so
// callers have to pass the real one.
bool SameSymbol(const string& name) { return name == Text(mq_bridge::Symbol().name); }

}  // namespace

// ---- Trade requests.

bool OrderSend(const MqlTradeRequest& request, MqlTradeResult& result, const char* mq_file, int mq_line) {
    return Send(request, result, mq_file, mq_line);
}

// The run executes it at once; the result carries the request's number as MetaTrader's does.
bool OrderSendAsync(const MqlTradeRequest& request, MqlTradeResult& result, const char* mq_file, int mq_line) {
    // Lasts for the whole run and starts at 1 with the first call. A refused request uses up a
    // number as well.
    static uint requests = 0;
    const bool done = Send(request, result, mq_file, mq_line);
    // Must come after Send, which fills request_id from the bridge's answer; this number replaces
    // that one.
    result.request_id = ++requests;
    return done;
}

// Asks about a request without sending it. The verdict and its reason are in retcode and comment,
// the account figures beside them; no error code is set here when the answer is no.
bool OrderCheck(const MqlTradeRequest& request, MqlTradeCheckResult& result) {
    mq_bridge::Mt5Check check{};
    const bool ok = mq_bridge::Mt5OrderCheck(BridgeRequest(request), &check);
    result.retcode = check.retcode;
    result.balance = check.balance;
    result.equity = check.equity;
    result.profit = check.profit;
    result.margin = check.margin;
    result.margin_free = check.marginFree;
    result.margin_level = check.marginLevel;
    result.comment = Text(check.comment);
    return ok;
}

// margin is written on success only, so a caller has to look at the return value first, as
// CAccountInfo::MarginCheck does.
bool OrderCalcMargin(mq_enum<ENUM_ORDER_TYPE> action, string symbol, double volume, double price, double& margin) {
    if (!SameSymbol(symbol)) {
        _LastError = ERR_MARKET_UNKNOWN_SYMBOL;
        return false;
    }
    // The range runs from buy to sell stop limit and leaves out close by. The tests are written as
    // !(volume >= 0) so that a NaN is refused too: volume < 0 is false for a NaN and would let it
    // pass.
    if (action.value < ORDER_TYPE_BUY || action.value > ORDER_TYPE_SELL_STOP_LIMIT || !(volume >= 0) || !(price >= 0)) {
        _LastError = ERR_INVALID_PARAMETER;
        return false;
    }
    // The type only had to be a valid one; the margin is worked out from volume and price.
    margin = mq_bridge::Mt5Margin(volume, price);
    return true;
}

// The result depends on the direction, so plain buy and sell are accepted and pending types are
// refused. On failure profit keeps the value it had.
bool OrderCalcProfit(mq_enum<ENUM_ORDER_TYPE> action, string symbol, double volume, double price_open,
                     double price_close, double& profit) {
    if (!SameSymbol(symbol)) {
        _LastError = ERR_MARKET_UNKNOWN_SYMBOL;
        return false;
    }
    if (action.value != ORDER_TYPE_BUY && action.value != ORDER_TYPE_SELL) {
        _LastError = ERR_INVALID_PARAMETER;
        return false;
    }
    // Passes the type along so that the sign comes out right: a buy gains when price_close is
    // above price_open, a sell when it is below.
    profit = mq_bridge::Mt5Profit(action.value, volume, price_open, price_close);
    return true;
}

// ---- Positions.

namespace {

// The bridge remembers which position is selected, and the property getters below fetch a new copy
// of it through this function at each read. A program therefore has to select by index, symbol or
// ticket first, or its reads end in ERR_TRADE_POSITION_NOT_FOUND.
bool SelectedPosition(mq_bridge::Mt5Position& position) {
    if (mq_bridge::Mt5SelectedPosition(&position)) return true;
    _LastError = ERR_TRADE_POSITION_NOT_FOUND;
    return false;
}

}  // namespace

int PositionsTotal() { return mq_bridge::Mt5PositionsTotal(); }

// Besides giving the ticket, this call leaves the position at that index selected;
// PositionGetSymbol and the searching loops further down depend on that. A ticket of 0 means that
// there is no position at the index.
ulong PositionGetTicket(int index) {
    const long long ticket = mq_bridge::Mt5PositionGetTicket(index);
    if (ticket == 0) _LastError = ERR_TRADE_POSITION_NOT_FOUND;
    return static_cast<ulong>(ticket);
}

string PositionGetSymbol(int index) {
    mq_bridge::Mt5Position position;
    // The order matters: asking for the ticket makes the selection which SelectedPosition then
    // reads.
    if (PositionGetTicket(index) == 0 || !SelectedPosition(position)) return string();
    return Text(position.symbol);
}

// Success changes the selection that later getters read, so code holding on to an earlier position
// has to select it again.
bool PositionSelect(string symbol) {
    if (mq_bridge::Mt5PositionSelect(symbol.mq_data())) return true;
    _LastError = ERR_TRADE_POSITION_NOT_FOUND;
    return false;
}

bool PositionSelectByTicket(ulong ticket) {
    if (mq_bridge::Mt5PositionSelectByTicket(static_cast<long long>(ticket))) return true;
    _LastError = ERR_TRADE_POSITION_NOT_FOUND;
    return false;
}

// double_var is written on success only. No selected position and an unknown property both give
// false, and _LastError tells them apart.
bool PositionGetDouble(mq_enum<ENUM_POSITION_PROPERTY_DOUBLE> property_id, double& double_var) {
    mq_bridge::Mt5Position p;
    if (!SelectedPosition(p)) return false;
    switch (property_id.value) {
        case POSITION_VOLUME:
            double_var = p.volume;
            return true;
        case POSITION_PRICE_OPEN:
            double_var = p.priceOpen;
            return true;
        case POSITION_SL:
            double_var = p.sl;
            return true;
        case POSITION_TP:
            double_var = p.tp;
            return true;
        case POSITION_PRICE_CURRENT:
            double_var = p.priceCurrent;
            return true;
        case POSITION_SWAP:
            double_var = p.swap;
            return true;
        case POSITION_PROFIT:
            double_var = p.profit;
            return true;
    }
    _LastError = ERR_INVALID_PARAMETER;
    return false;
}
// Starts from 0, so a failed read returns 0. Only _LastError tells it from a real 0, such as the
// stop loss of a position that has none. Use the two-argument form where the difference matters.
double PositionGetDouble(mq_enum<ENUM_POSITION_PROPERTY_DOUBLE> property_id) {
    double value = 0;
    PositionGetDouble(property_id, value);
    return value;
}

bool PositionGetInteger(mq_enum<ENUM_POSITION_PROPERTY_INTEGER> property_id, long& long_var) {
    mq_bridge::Mt5Position p;
    if (!SelectedPosition(p)) return false;
    switch (property_id.value) {
        case POSITION_TICKET:
            long_var = p.ticket;
            return true;
        case POSITION_TIME:
            long_var = p.time;
            return true;
        case POSITION_TIME_MSC:
            // The stored time is in seconds, so the millisecond form has no finer detail:
            // 1700000000 becomes 1700000000000.
            long_var = p.time * 1000;
            return true;
        case POSITION_TIME_UPDATE:
            long_var = p.timeUpdate;
            return true;
        case POSITION_TIME_UPDATE_MSC:
            long_var = p.timeUpdate * 1000;
            return true;
        case POSITION_TYPE:
            long_var = p.type;
            return true;
        case POSITION_MAGIC:
            long_var = p.magic;
            return true;
        case POSITION_IDENTIFIER:
            long_var = p.identifier;
            return true;
        case POSITION_REASON:
            long_var = p.reason;
            return true;
    }
    _LastError = ERR_INVALID_PARAMETER;
    return false;
}
// A failed read gives 0 here too, which for a property such as the magic number is also an
// ordinary value.
long PositionGetInteger(mq_enum<ENUM_POSITION_PROPERTY_INTEGER> property_id) {
    long value = 0;
    PositionGetInteger(property_id, value);
    return value;
}

bool PositionGetString(mq_enum<ENUM_POSITION_PROPERTY_STRING> property_id, string& string_var) {
    mq_bridge::Mt5Position p;
    if (!SelectedPosition(p)) return false;
    switch (property_id.value) {
        case POSITION_SYMBOL:
            string_var = Text(p.symbol);
            return true;
        case POSITION_COMMENT:
            string_var = Text(p.comment);
            return true;
        case POSITION_EXTERNAL_ID:
            // The property is a known one, so it succeeds with an empty text and does not end in
            // the error for unknown properties.
            string_var = string();
            return true;
    }
    _LastError = ERR_INVALID_PARAMETER;
    return false;
}
// An empty string stands both for a failed read and for a text that is really empty, such as a
// position without a comment.
string PositionGetString(mq_enum<ENUM_POSITION_PROPERTY_STRING> property_id) {
    string value;
    PositionGetString(property_id, value);
    return value;
}

// ---- Orders, live and in the history.

namespace {

// Takes the order and the property as plain arguments so that the live and the history getters
// share one mapping; a property added here shows up in both. value stays as it was when the
// property is unknown.
bool OrderInteger(const mq_bridge::Mt5Order& o, int property, long& value) {
    switch (property) {
        case ORDER_TICKET:
            value = o.ticket;
            return true;
        case ORDER_TIME_SETUP:
            value = o.timeSetup;
            return true;
        case ORDER_TYPE:
            value = o.type;
            return true;
        case ORDER_STATE:
            value = o.state;
            return true;
        case ORDER_TIME_EXPIRATION:
            value = o.expiration;
            return true;
        case ORDER_TIME_DONE:
            value = o.timeDone;
            return true;
        case ORDER_TIME_SETUP_MSC:
            // Seconds turned into milliseconds, as for positions, so the last three figures are
            // 000.
            value = o.timeSetup * 1000;
            return true;
        case ORDER_TIME_DONE_MSC:
            value = o.timeDone * 1000;
            return true;
        case ORDER_TYPE_FILLING:
            value = o.typeFilling;
            return true;
        case ORDER_TYPE_TIME:
            value = o.typeTime;
            return true;
        case ORDER_MAGIC:
            value = o.magic;
            return true;
        case ORDER_REASON:
            value = o.reason;
            return true;
        case ORDER_POSITION_ID:
            value = o.positionId;
            return true;
        case ORDER_POSITION_BY_ID:
            value = o.positionById;
            return true;
    }
    _LastError = ERR_INVALID_PARAMETER;
    return false;
}

// The same arrangement for prices and volumes. It reads the copy it is given and does not ask the
// bridge again, so the figures belong to the moment the order was fetched.
bool OrderDouble(const mq_bridge::Mt5Order& o, int property, double& value) {
    switch (property) {
        case ORDER_VOLUME_INITIAL:
            value = o.volumeInitial;
            return true;
        case ORDER_VOLUME_CURRENT:
            value = o.volumeCurrent;
            return true;
        case ORDER_PRICE_OPEN:
            value = o.priceOpen;
            return true;
        case ORDER_SL:
            value = o.sl;
            return true;
        case ORDER_TP:
            value = o.tp;
            return true;
        case ORDER_PRICE_CURRENT:
            value = o.priceCurrent;
            return true;
        case ORDER_PRICE_STOPLIMIT:
            value = o.priceStopLimit;
            return true;
    }
    _LastError = ERR_INVALID_PARAMETER;
    return false;
}

// Text makes MQL strings from the order's text fields, so the value no longer depends on the local
// copy the getters fetched.
bool OrderString(const mq_bridge::Mt5Order& o, int property, string& value) {
    switch (property) {
        case ORDER_SYMBOL:
            value = Text(o.symbol);
            return true;
        case ORDER_COMMENT:
            value = Text(o.comment);
            return true;
        case ORDER_EXTERNAL_ID:
            value = string();
            return true;
    }
    _LastError = ERR_INVALID_PARAMETER;
    return false;
}

// For live orders, which have a selection of their own beside that of positions: selecting an
// order goes through other bridge calls than selecting a position.
bool SelectedOrder(mq_bridge::Mt5Order& order) {
    if (mq_bridge::Mt5SelectedOrder(&order)) return true;
    _LastError = ERR_TRADE_ORDER_NOT_FOUND;
    return false;
}

// Goes by ticket and not by a selection, so a program can read two history orders in turn without
// selecting between the reads.
bool HistoryOrder(ulong ticket, mq_bridge::Mt5Order& order) {
    if (mq_bridge::Mt5HistoryOrder(static_cast<long long>(ticket), &order)) return true;
    _LastError = ERR_TRADE_ORDER_NOT_FOUND;
    return false;
}

}  // namespace

int OrdersTotal() { return mq_bridge::Mt5OrdersTotal(); }

// COrderInfo::SelectByIndex counts on this call to leave the order selected. A ticket of 0 means
// that there is no order at the index.
ulong OrderGetTicket(int index) {
    const long long ticket = mq_bridge::Mt5OrderGetTicket(index);
    if (ticket == 0) _LastError = ERR_TRADE_ORDER_NOT_FOUND;
    return static_cast<ulong>(ticket);
}

// Makes the order the one that the OrderGet functions read; a ticket that finds none sets the
// error and returns false.
bool OrderSelect(ulong ticket) {
    if (mq_bridge::Mt5OrderSelect(static_cast<long long>(ticket))) return true;
    _LastError = ERR_TRADE_ORDER_NOT_FOUND;
    return false;
}

bool OrderGetDouble(mq_enum<ENUM_ORDER_PROPERTY_DOUBLE> property_id, double& double_var) {
    mq_bridge::Mt5Order o;
    // The && stops at the first failure, so the error left behind is the true reason: no order
    // selected, or a property that is unknown.
    return SelectedOrder(o) && OrderDouble(o, property_id.value, double_var);
}
// As with positions, 0 can mean a failed read or a real 0, for example an order without a take
// profit.
double OrderGetDouble(mq_enum<ENUM_ORDER_PROPERTY_DOUBLE> property_id) {
    double value = 0;
    OrderGetDouble(property_id, value);
    return value;
}
bool OrderGetInteger(mq_enum<ENUM_ORDER_PROPERTY_INTEGER> property_id, long& long_var) {
    mq_bridge::Mt5Order o;
    return SelectedOrder(o) && OrderInteger(o, property_id.value, long_var);
}
long OrderGetInteger(mq_enum<ENUM_ORDER_PROPERTY_INTEGER> property_id) {
    long value = 0;
    OrderGetInteger(property_id, value);
    return value;
}
bool OrderGetString(mq_enum<ENUM_ORDER_PROPERTY_STRING> property_id, string& string_var) {
    mq_bridge::Mt5Order o;
    return SelectedOrder(o) && OrderString(o, property_id.value, string_var);
}
string OrderGetString(mq_enum<ENUM_ORDER_PROPERTY_STRING> property_id) {
    string value;
    OrderGetString(property_id, value);
    return value;
}

// Chooses the part of the history that the totals and the lookups by index work on, so it has to
// be called before them. A refusal by the bridge is reported as a bad parameter.
bool HistorySelect(datetime from_date, datetime to_date) {
    if (mq_bridge::Mt5HistorySelect(from_date, to_date)) return true;
    _LastError = ERR_INVALID_PARAMETER;
    return false;
}
// The other way to choose the history, by position id in place of a time range.
bool HistorySelectByPosition(long position_id) { return mq_bridge::Mt5HistorySelectByPosition(position_id); }

bool HistoryOrderSelect(ulong ticket) {
    if (mq_bridge::Mt5HistoryOrderSelect(static_cast<long long>(ticket))) return true;
    _LastError = ERR_TRADE_ORDER_NOT_FOUND;
    return false;
}
int HistoryOrdersTotal() { return mq_bridge::Mt5HistoryOrdersTotal(); }
// The index counts within the chosen history, so it loses its meaning after another HistorySelect;
// keep the ticket, not the index.
ulong HistoryOrderGetTicket(int index) {
    const long long ticket = mq_bridge::Mt5HistoryOrderGetTicket(index);
    if (ticket == 0) _LastError = ERR_TRADE_ORDER_NOT_FOUND;
    return static_cast<ulong>(ticket);
}
// The 0 covers both failures, a ticket that is not found and a property that is unknown;
// _LastError holds which one it was.
double HistoryOrderGetDouble(ulong ticket_number, mq_enum<ENUM_ORDER_PROPERTY_DOUBLE> property_id) {
    mq_bridge::Mt5Order o;
    double value = 0;
    // The mapping is asked only once the order has been fetched, since o is not initialized here
    // and holds nothing usable after a failed lookup.
    if (HistoryOrder(ticket_number, o)) OrderDouble(o, property_id.value, value);
    return value;
}
long HistoryOrderGetInteger(ulong ticket_number, mq_enum<ENUM_ORDER_PROPERTY_INTEGER> property_id) {
    mq_bridge::Mt5Order o;
    long value = 0;
    if (HistoryOrder(ticket_number, o)) OrderInteger(o, property_id.value, value);
    return value;
}
string HistoryOrderGetString(ulong ticket_number, mq_enum<ENUM_ORDER_PROPERTY_STRING> property_id) {
    mq_bridge::Mt5Order o;
    string value;
    if (HistoryOrder(ticket_number, o)) OrderString(o, property_id.value, value);
    return value;
}

// ---- Deals.

namespace {

// Fetches a copy of the deal at each read, so a program that asks for five properties makes five
// lookups by ticket.
bool HistoryDeal(ulong ticket, mq_bridge::Mt5Deal& deal) {
    if (mq_bridge::Mt5HistoryDeal(static_cast<long long>(ticket), &deal)) return true;
    _LastError = kDealNotFound;
    return false;
}

}  // namespace

bool HistoryDealSelect(ulong ticket) {
    if (mq_bridge::Mt5HistoryDealSelect(static_cast<long long>(ticket))) return true;
    _LastError = kDealNotFound;
    return false;
}
int HistoryDealsTotal() { return mq_bridge::Mt5HistoryDealsTotal(); }
// Like the order version: the index counts within the chosen history and 0 means no deal there,
// but the error is the one for deals.
ulong HistoryDealGetTicket(int index) {
    const long long ticket = mq_bridge::Mt5HistoryDealGetTicket(index);
    if (ticket == 0) _LastError = kDealNotFound;
    return static_cast<ulong>(ticket);
}

// Returns straight from the switch, with 0 for a missing deal and for an unknown property alike.
double HistoryDealGetDouble(ulong ticket_number, mq_enum<ENUM_DEAL_PROPERTY_DOUBLE> property_id) {
    mq_bridge::Mt5Deal d;
    if (!HistoryDeal(ticket_number, d)) return 0;
    switch (property_id.value) {
        case DEAL_VOLUME:
            return d.volume;
        case DEAL_PRICE:
            return d.price;
        case DEAL_COMMISSION:
            return d.commission;
        case DEAL_SWAP:
            return d.swap;
        case DEAL_PROFIT:
            return d.profit;
        case DEAL_FEE:
            // Reported as 0 and not as an unknown property, so a program that adds up commission,
            // swap and fee gets its sum without an error.
            return 0;
        case DEAL_SL:
            return d.sl;
        case DEAL_TP:
            return d.tp;
    }
    _LastError = ERR_INVALID_PARAMETER;
    return 0;
}

long HistoryDealGetInteger(ulong ticket_number, mq_enum<ENUM_DEAL_PROPERTY_INTEGER> property_id) {
    mq_bridge::Mt5Deal d;
    if (!HistoryDeal(ticket_number, d)) return 0;
    switch (property_id.value) {
        case DEAL_TICKET:
            return d.ticket;
        case DEAL_ORDER:
            return d.order;
        case DEAL_TIME:
            return d.time;
        case DEAL_TIME_MSC:
            // Deal times are in seconds as well, so two deals within one second have equal
            // millisecond times.
            return d.time * 1000;
        case DEAL_TYPE:
            return d.type;
        case DEAL_ENTRY:
            return d.entry;
        case DEAL_MAGIC:
            return d.magic;
        case DEAL_REASON:
            return d.reason;
        case DEAL_POSITION_ID:
            return d.positionId;
    }
    _LastError = ERR_INVALID_PARAMETER;
    return 0;
}

// An empty string is the result for a missing deal, an unknown property and the external id; the
// last of these sets no error.
string HistoryDealGetString(ulong ticket_number, mq_enum<ENUM_DEAL_PROPERTY_STRING> property_id) {
    mq_bridge::Mt5Deal d;
    if (!HistoryDeal(ticket_number, d)) return string();
    switch (property_id.value) {
        case DEAL_SYMBOL:
            return Text(d.symbol);
        case DEAL_COMMENT:
            return Text(d.comment);
        case DEAL_EXTERNAL_ID:
            return string();
    }
    _LastError = ERR_INVALID_PARAMETER;
    return string();
}

// ---- The Standard Library's trade classes (<Trade\*.mqh>), as MetaQuotes' versions behave.

CObject* CObject::Prev() const { return m_prev; }
CObject* CObject::Next() const { return m_next; }
// Makes any two objects equal, so a sort that ends up in this version has no order to go by; a
// class that is to be sorted needs its own Compare.
int CObject::Compare(const CObject*, const int) const { return 0; }
int CObject::Type() const { return 0; }

namespace {

// Supplies the words for the log line and for the two retcode descriptions of CTrade. A code
// outside the list keeps its number in the text, so 0 reads "unknown retcode 0".
string RetcodeText(uint retcode) {
    switch (retcode) {
        case TRADE_RETCODE_REQUOTE:
            return "requote";
        case TRADE_RETCODE_REJECT:
            return "rejected";
        case TRADE_RETCODE_CANCEL:
            return "canceled";
        case TRADE_RETCODE_PLACED:
            return "placed";
        case TRADE_RETCODE_DONE:
            return "done";
        case TRADE_RETCODE_DONE_PARTIAL:
            return "done partially";
        case TRADE_RETCODE_ERROR:
            return "common error";
        case TRADE_RETCODE_TIMEOUT:
            return "timeout";
        case TRADE_RETCODE_INVALID:
            return "invalid request";
        case TRADE_RETCODE_INVALID_VOLUME:
            return "invalid volume";
        case TRADE_RETCODE_INVALID_PRICE:
            return "invalid price";
        case TRADE_RETCODE_INVALID_STOPS:
            return "invalid stops";
        case TRADE_RETCODE_TRADE_DISABLED:
            return "trade disabled";
        case TRADE_RETCODE_MARKET_CLOSED:
            return "market closed";
        case TRADE_RETCODE_NO_MONEY:
            return "not enough money";
        case TRADE_RETCODE_PRICE_CHANGED:
            return "price changed";
        case TRADE_RETCODE_PRICE_OFF:
            return "off quotes";
        case TRADE_RETCODE_INVALID_EXPIRATION:
            return "invalid expiration";
        case TRADE_RETCODE_ORDER_CHANGED:
            return "order changed";
        case TRADE_RETCODE_TOO_MANY_REQUESTS:
            return "too many requests";
        case TRADE_RETCODE_NO_CHANGES:
            return "no changes";
        case TRADE_RETCODE_LOCKED:
            return "locked";
        case TRADE_RETCODE_FROZEN:
            return "frozen";
        case TRADE_RETCODE_INVALID_FILL:
            return "invalid fill";
        case TRADE_RETCODE_CONNECTION:
            return "no connection";
        case TRADE_RETCODE_LIMIT_ORDERS:
            return "limit orders";
        case TRADE_RETCODE_LIMIT_VOLUME:
            return "limit volume";
        case TRADE_RETCODE_POSITION_CLOSED:
            return "position closed";
    }
    return "unknown retcode " + string(retcode);
}

// MQL5 numbers the order types from 0 for buy to 8 for close by, so the type is the index: 2 gives
// "buy limit". The range test comes first so that an odd number from a request cannot reach
// outside the table.
const char* OrderTypeText(int type) {
    static const char* const kTypes[] = {"buy",       "sell",           "buy limit",       "sell limit", "buy stop",
                                         "sell stop", "buy stop limit", "sell stop limit", "close by"};
    return type >= 0 && type <= 8 ? kTypes[type] : "unknown order type";
}

// On a hedging account one symbol can carry several positions at once. That decides how
// mq_select_position searches and whether PositionCloseBy makes sense.
bool Hedging() { return AccountInfoInteger(ACCOUNT_MARGIN_MODE) == ACCOUNT_MARGIN_MODE_RETAIL_HEDGING; }

double PriceOf(const string& symbol, ENUM_SYMBOL_INFO_DOUBLE which) { return SymbolInfoDouble(symbol, which); }

}  // namespace

// Nothing in the run exists before OnInit: the account's mode is read when a request needs it.
// Failures are logged as on a chart (LOG_LEVEL_ERRORS); the run records the trades themselves.
CTrade::CTrade() {}
// CTrade::OrderSend compares against this level: LOG_LEVEL_NO_MESSAGES prints nothing,
// LOG_LEVEL_ERRORS prints failures, and a higher level prints successes as well.
void CTrade::LogLevel(mq_enum<ENUM_LOG_LEVELS> log_level) { m_log_level = log_level.value; }
// Marks the requests built from now on and, on a hedging account, also limits the search by symbol
// to positions of this magic. Changing it between opening and closing by symbol makes the earlier
// position impossible to find that way.
void CTrade::SetExpertMagicNumber(ulong magic) { m_magic = magic; }
// Used for market deals; a closing call may bring its own deviation, which then goes first.
void CTrade::SetDeviationInPoints(ulong deviation) { m_deviation = deviation; }
void CTrade::SetTypeFilling(mq_enum<ENUM_ORDER_TYPE_FILLING> filling) { m_type_filling = filling.value; }
// Chooses the filling from what the symbol allows. When neither mode is allowed, the earlier
// setting stays in place and the caller learns it from false.
bool CTrade::SetTypeFillingBySymbol(string symbol) {
    const long filling = SymbolInfoInteger(symbol, SYMBOL_FILLING_MODE);
    // The symbol's modes are bit flags and several can be set, so each is masked out and not
    // compared as a whole. Fill or kill wins when both are allowed.
    if ((filling & SYMBOL_FILLING_FOK) == SYMBOL_FILLING_FOK) {
        m_type_filling = ORDER_FILLING_FOK;
        return true;
    }
    if ((filling & SYMBOL_FILLING_IOC) == SYMBOL_FILLING_IOC) {
        m_type_filling = ORDER_FILLING_IOC;
        return true;
    }
    return false;
}
// Decides which global function CTrade::OrderSend calls. The run executes the request at once
// either way; what differs is the request_id in the result.
void CTrade::SetAsyncMode(bool mode) { m_async_mode = mode; }
// Does nothing, as no mode is stored: Hedging asks the account at each use.
void CTrade::SetMarginMode() {}
// The magic in the request built last, not the one set for the next: after SetExpertMagicNumber it
// changes only when another request is built.
ulong CTrade::RequestMagic() const { return m_request.magic; }

// Called before a request is built, so that nothing of the one before it, such as a position
// ticket or a stop loss, is sent again. When a method then gives up early, the program reads a
// blank result and not the success of its previous call.
void CTrade::mq_clear() {
    m_request = MqlTradeRequest();
    m_result = MqlTradeResult();
    m_check_result = MqlTradeCheckResult();
}

// Records a refusal made before anything was sent, so the program finds it through ResultRetcode
// and ResultComment just as it finds the broker's. Returns false so that callers can refuse in one
// statement.
bool CTrade::mq_fail(uint retcode, string comment) {
    m_result.retcode = retcode;
    m_result.comment = comment;
    return false;
}

// The symbol's position of this magic on a hedging account, the symbol's position when netting.
bool CTrade::mq_select_position(string symbol) {
    // When netting, a symbol has one position at most, so there is nothing to choose between and
    // the magic is not looked at.
    if (!Hedging()) return PositionSelect(symbol);
    for (int i = 0; i < PositionsTotal(); ++i) {
        // This call also selects position i, which the two reads below depend on; an index that
        // gives no ticket is skipped.
        if (PositionGetTicket(i) == 0) continue;
        // The first match wins and stays selected for the caller. With tickets 11 (magic 5) and 12
        // (magic 7) on the symbol and m_magic 7, the walk passes 11 and stops at 12.
        if (PositionGetString(POSITION_SYMBOL) == symbol && ulong(PositionGetInteger(POSITION_MAGIC)) == m_magic)
            return true;
    }
    return false;
}

// Requests built by this class go out through here, so logging and the async setting apply to all
// of them.
bool CTrade::OrderSend(const MqlTradeRequest& request, MqlTradeResult& result, const char* mq_file, int mq_line) {
    // The :: is needed to reach the global functions; without it the name would mean this method
    // and the call would never end.
    const bool done = m_async_mode ? ::OrderSendAsync(request, result, mq_file, mq_line)
                                   : ::OrderSend(request, result, mq_file, mq_line);
    if ((done && m_log_level > LOG_LEVEL_ERRORS) || (!done && m_log_level > LOG_LEVEL_NO_MESSAGES)) {
        // The log line reads the symbol's digits; the program still sees OrderSend's own error.
        const int error = _LastError;
        // Two strings, because both formatting calls write into theirs and C++ does not fix the
        // order in which the arguments of Print are worked out.
        string action, outcome;
        Print("CTrade::OrderSend: ", FormatRequest(action, request), " [",
              FormatRequestResult(outcome, request, result), "]");
        _LastError = error;
    }
    return done;
}

// Keeps a copy for the CheckResult methods beside the one the caller gets. The copy lasts until
// the next request clears it.
bool CTrade::OrderCheck(const MqlTradeRequest& request, MqlTradeCheckResult& check_result) {
    const bool ok = ::OrderCheck(request, check_result);
    m_check_result = check_result;
    return ok;
}

// Opens at the market; Buy and Sell end up here once they have filled in symbol and price. The
// time type and expiration keep their defaults, as a deal is done at once and does not wait.
bool CTrade::PositionOpen(string symbol, mq_enum<ENUM_ORDER_TYPE> order_type, double volume, double price, double sl,
                          double tp, string comment, const char* mq_file, int mq_line) {
    mq_clear();
    // A pending type has to go through OrderOpen, which sends a different action.
    if (order_type.value != ORDER_TYPE_BUY && order_type.value != ORDER_TYPE_SELL)
        return mq_fail(TRADE_RETCODE_INVALID, "Invalid order type");
    m_request.action = TRADE_ACTION_DEAL;
    m_request.symbol = symbol;
    m_request.magic = m_magic;
    m_request.volume = volume;
    m_request.type = order_type.value;
    // Taken as given, also when it is 0: filling in the current price is the work of Buy and Sell,
    // so a direct caller has to supply one.
    m_request.price = price;
    m_request.sl = sl;
    m_request.tp = tp;
    m_request.deviation = m_deviation;
    m_request.type_filling = m_type_filling;
    m_request.comment = comment;
    // Means the method of this class, not the global function. The answer goes straight into
    // m_result, where the Result methods find it.
    return OrderSend(m_request, m_result, mq_file, mq_line);
}

// An empty symbol means the chart's own, and a price of 0 means the current ask, which is what a
// buyer pays.
bool CTrade::Buy(double volume, string symbol, double price, double sl, double tp, string comment, const char* mq_file,
                 int mq_line) {
    // Caught before anything is built, so a lot size rounded down to 0 never reaches the broker.
    if (volume <= 0.0) return mq_fail(TRADE_RETCODE_INVALID_VOLUME, "Invalid volume");
    const string name = symbol.mq_size() == 0 ? _Symbol : symbol;
    if (price == 0.0) price = PriceOf(name, SYMBOL_ASK);
    return PositionOpen(name, ORDER_TYPE_BUY, volume, price, sl, tp, comment, mq_file, mq_line);
}

// The mirror of Buy: the price filled in for 0 is the bid, which is what a seller gets.
bool CTrade::Sell(double volume, string symbol, double price, double sl, double tp, string comment, const char* mq_file,
                  int mq_line) {
    if (volume <= 0.0) return mq_fail(TRADE_RETCODE_INVALID_VOLUME, "Invalid volume");
    const string name = symbol.mq_size() == 0 ? _Symbol : symbol;
    if (price == 0.0) price = PriceOf(name, SYMBOL_BID);
    return PositionOpen(name, ORDER_TYPE_SELL, volume, price, sl, tp, comment, mq_file, mq_line);
}

// Places a pending order. For the stop limit types, price is the level that triggers the order and
// limit_price the level at which the limit order is then placed; for the other types limit_price
// has no use.
bool CTrade::OrderOpen(string symbol, mq_enum<ENUM_ORDER_TYPE> order_type, double volume, double limit_price,
                       double price, double sl, double tp, mq_enum<ENUM_ORDER_TYPE_TIME> type_time, datetime expiration,
                       string comment, const char* mq_file, int mq_line) {
    mq_clear();
    // The reverse of the test in PositionOpen: market types do not belong in a pending request.
    if (order_type.value == ORDER_TYPE_BUY || order_type.value == ORDER_TYPE_SELL)
        return mq_fail(TRADE_RETCODE_INVALID, "Invalid order type");
    m_request.action = TRADE_ACTION_PENDING;
    m_request.symbol = symbol;
    m_request.magic = m_magic;
    m_request.volume = volume;
    m_request.type = order_type.value;
    m_request.stoplimit = limit_price;
    m_request.price = price;
    m_request.sl = sl;
    m_request.tp = tp;
    m_request.type_time = type_time.value;
    // Matters together with type_time, which says whether the order lasts until canceled, for the
    // day or up to this time.
    m_request.expiration = expiration;
    m_request.type_filling = m_type_filling;
    m_request.comment = comment;
    return OrderSend(m_request, m_result, mq_file, mq_line);
}

// Writes four methods that differ in name and order type. They pass 0.0 as the limit price because
// none of them is a stop limit order. Unlike Buy, they fill in no market price: a pending order
// has to be given its own level.
#define MQ_PENDING(method, type)                                                                                    \
    bool CTrade::method(double volume, double price, string symbol, double sl, double tp,                           \
                        mq_enum<ENUM_ORDER_TYPE_TIME> type_time, datetime expiration, string comment,               \
                        const char* mq_file, int mq_line) {                                                         \
        if (volume <= 0.0) return mq_fail(TRADE_RETCODE_INVALID_VOLUME, "Invalid volume");                          \
        const string name = symbol.mq_size() == 0 ? _Symbol : symbol;                                               \
        return OrderOpen(name, type, volume, 0.0, price, sl, tp, type_time, expiration, comment, mq_file, mq_line); \
    }
// With an empty symbol, a volume of 0.1 and a price of 1.05, BuyLimit becomes OrderOpen(_Symbol,
// ORDER_TYPE_BUY_LIMIT, 0.1, 0.0, 1.05, ...).
MQ_PENDING(BuyLimit, ORDER_TYPE_BUY_LIMIT)
MQ_PENDING(BuyStop, ORDER_TYPE_BUY_STOP)
MQ_PENDING(SellLimit, ORDER_TYPE_SELL_LIMIT)
MQ_PENDING(SellStop, ORDER_TYPE_SELL_STOP)
#undef MQ_PENDING

bool CTrade::PositionModify(ulong ticket, double sl, double tp, const char* mq_file, int mq_line) {
    // Comes before the selection, so a ticket that is not found leaves a blank result; the reason
    // is then in _LastError and not in the retcode.
    mq_clear();
    if (!PositionSelectByTicket(ticket)) return false;
    m_request.action = TRADE_ACTION_SLTP;
    m_request.position = ticket;
    // The reason for selecting the position first: its symbol is read from the selection.
    m_request.symbol = PositionGetString(POSITION_SYMBOL);
    m_request.magic = m_magic;
    // Both levels go out as given, so a caller who moves only the stop has to pass the present
    // take profit as well.
    m_request.sl = sl;
    m_request.tp = tp;
    return OrderSend(m_request, m_result, mq_file, mq_line);
}

bool CTrade::PositionModify(string symbol, double sl, double tp, const char* mq_file, int mq_line) {
    mq_clear();
    if (!mq_select_position(symbol)) return false;
    // Passes the ticket on, so the position is changed by number even when the symbol has several.
    // The other overload clears and selects again, which loses nothing as no field has been filled
    // yet.
    return PositionModify(ulong(PositionGetInteger(POSITION_TICKET)), sl, tp, mq_file, mq_line);
}

// The selected position closed (volume 0: all of it) by an opposite deal at the market.
#define MQ_CLOSE_SELECTED(volume_expression)                                 \
    const string name = PositionGetString(POSITION_SYMBOL);                  \
    const bool buy = PositionGetInteger(POSITION_TYPE) == POSITION_TYPE_BUY; \
    m_request.action = TRADE_ACTION_DEAL;                                    \
    m_request.position = ulong(PositionGetInteger(POSITION_TICKET));         \
    m_request.symbol = name;                                                 \
    m_request.volume = volume_expression;                                    \
    m_request.type = buy ? ORDER_TYPE_SELL : ORDER_TYPE_BUY;                 \
    m_request.price = PriceOf(name, buy ? SYMBOL_BID : SYMBOL_ASK);          \
    m_request.magic = m_magic;                                               \
    m_request.deviation = deviation == ULONG_MAX ? m_deviation : deviation;  \
    m_request.type_filling = m_type_filling;                                 \
    return OrderSend(m_request, m_result, mq_file, mq_line);

// Closes by ticket, whatever the position's magic is. A deviation of ULONG_MAX means that none was
// given and takes the one from SetDeviationInPoints.
bool CTrade::PositionClose(ulong ticket, ulong deviation, const char* mq_file, int mq_line) {
    mq_clear();
    // Must come before the macro, which takes symbol, type, ticket and volume from the selected
    // position.
    if (!PositionSelectByTicket(ticket)) return false;
    // A buy position is closed by selling at the bid, a sell position by buying at the ask. The
    // volume is read inside the macro, after the selection. The macro ends in a return, so nothing
    // may follow it in the method.
    MQ_CLOSE_SELECTED(PositionGetDouble(POSITION_VOLUME))
}

// On a hedging account this closes one position, the first on the symbol with this object's magic;
// further ones need further calls.
bool CTrade::PositionClose(string symbol, ulong deviation, const char* mq_file, int mq_line) {
    mq_clear();
    // Here a missing position does leave a retcode, unlike the overload that takes a ticket.
    if (!mq_select_position(symbol)) return mq_fail(TRADE_RETCODE_REJECT, "Position doesn't exist");
    MQ_CLOSE_SELECTED(PositionGetDouble(POSITION_VOLUME))
}

// Differs from PositionClose in the volume alone: with 0.3 for a position of 1.0, the opposite
// deal is sent for 0.3. The position's ticket in the request ties the deal to it, so that it is
// not taken for a new entry.
bool CTrade::PositionClosePartial(ulong ticket, double volume, ulong deviation, const char* mq_file, int mq_line) {
    mq_clear();
    if (!PositionSelectByTicket(ticket)) return false;
    MQ_CLOSE_SELECTED(volume)
}

// When several positions match on a hedging account, the volume comes out of the first one only
// and is not spread over the others.
bool CTrade::PositionClosePartial(string symbol, double volume, ulong deviation, const char* mq_file, int mq_line) {
    mq_clear();
    if (!mq_select_position(symbol)) return mq_fail(TRADE_RETCODE_REJECT, "Position doesn't exist");
    MQ_CLOSE_SELECTED(volume)
}
#undef MQ_CLOSE_SELECTED

// Closes two opposite positions against each other, with no price in the request because neither
// is dealt at the market.
bool CTrade::PositionCloseBy(ulong ticket, ulong ticket_by, const char* mq_file, int mq_line) {
    mq_clear();
    // When netting there is one position per symbol, so no opposite one can exist.
    if (!Hedging()) return mq_fail(TRADE_RETCODE_INVALID, "Close by is for hedging accounts");
    if (!PositionSelectByTicket(ticket)) return false;
    m_request.action = TRADE_ACTION_CLOSE_BY;
    m_request.position = ticket;
    // The second ticket is not looked up here; whether it fits the first is left to the broker.
    m_request.position_by = ticket_by;
    m_request.symbol = PositionGetString(POSITION_SYMBOL);
    m_request.magic = m_magic;
    return OrderSend(m_request, m_result, mq_file, mq_line);
}

// Changes a pending order. Price, stops, time type and expiration are all sent, so values that are
// to stay as they are have to be passed again.
bool CTrade::OrderModify(ulong ticket, double price, double sl, double tp, mq_enum<ENUM_ORDER_TYPE_TIME> type_time,
                         datetime expiration, double stoplimit, const char* mq_file, int mq_line) {
    mq_clear();
    // Selects the order so that its symbol can be read. A ticket that is no live order ends here,
    // with nothing sent and the reason in _LastError.
    if (!OrderSelect(ticket)) return false;
    m_request.symbol = OrderGetString(ORDER_SYMBOL);
    m_request.action = TRADE_ACTION_MODIFY;
    m_request.magic = m_magic;
    m_request.order = ticket;
    m_request.price = price;
    m_request.stoplimit = stoplimit;
    m_request.sl = sl;
    m_request.tp = tp;
    m_request.type_time = type_time.value;
    m_request.expiration = expiration;
    return OrderSend(m_request, m_result, mq_file, mq_line);
}

// The ticket is all a removal needs, so the order is not selected first and an unknown ticket is
// left to the broker to answer.
bool CTrade::OrderDelete(ulong ticket, const char* mq_file, int mq_line) {
    mq_clear();
    m_request.action = TRADE_ACTION_REMOVE;
    m_request.magic = m_magic;
    m_request.order = ticket;
    return OrderSend(m_request, m_result, mq_file, mq_line);
}

// This and the next two give copies, which the caller can keep; the members themselves are
// replaced by the next request.
void CTrade::Request(MqlTradeRequest& request) const { request = m_request; }
void CTrade::Result(MqlTradeResult& result) const { result = m_result; }
void CTrade::CheckResult(MqlTradeCheckResult& check_result) const { check_result = m_check_result; }
// The place to look after a call returned false: it holds the broker's code or the one mq_fail
// stored, and 0 when the position or order was not found by ticket.
uint CTrade::ResultRetcode() const { return m_result.retcode; }
string CTrade::ResultRetcodeDescription() const { return RetcodeText(m_result.retcode); }
int CTrade::ResultRetcodeExternal() const { return m_result.retcode_external; }
ulong CTrade::ResultDeal() const { return m_result.deal; }
ulong CTrade::ResultOrder() const { return m_result.order; }
double CTrade::ResultVolume() const { return m_result.volume; }
double CTrade::ResultPrice() const { return m_result.price; }
double CTrade::ResultBid() const { return m_result.bid; }
double CTrade::ResultAsk() const { return m_result.ask; }
string CTrade::ResultComment() const { return m_result.comment; }
// Describes the last OrderCheck made through this object, not the last request sent, and is
// cleared when a new request is built.
uint CTrade::CheckResultRetcode() const { return m_check_result.retcode; }
string CTrade::CheckResultRetcodeDescription() const { return RetcodeText(m_check_result.retcode); }
double CTrade::CheckResultMarginFree() const { return m_check_result.margin_free; }

// Writes the text into str and returns it as well, so a call can stand inside Print. What str held
// before is replaced.
string CTrade::FormatRequest(string& str, const MqlTradeRequest& request) const {
    const int digits = int(SymbolInfoInteger(request.symbol, SYMBOL_DIGITS));
    const string volume = DoubleToString(request.volume, 2);
    switch (request.action) {
        case TRADE_ACTION_DEAL:
            // A position number in the request marks the deal as a closing one. Closing 0.1 of buy
            // position 12 reads "close #12 sell 0.10 EURUSD", as the type is that of the deal and
            // not of the position; an entry reads "market buy 0.10 EURUSD".
            str = (request.position != 0 ? "close #" + string(request.position) + " " : string("market ")) +
                  Text(OrderTypeText(request.type)) + " " + volume + " " + request.symbol;
            break;
        case TRADE_ACTION_PENDING:
            str = Text(OrderTypeText(request.type)) + " " + volume + " " + request.symbol + " at " +
                  DoubleToString(request.price, digits);
            break;
        case TRADE_ACTION_SLTP:
            // Names no price of its own: the levels being changed are added after the switch.
            str = "modify position #" + string(request.position) + " " + request.symbol;
            break;
        case TRADE_ACTION_MODIFY:
            str = "modify #" + string(request.order) + " at " + DoubleToString(request.price, digits);
            break;
        case TRADE_ACTION_REMOVE:
            // OrderDelete fills in no symbol, so the ticket is all that can be shown here.
            str = "cancel #" + string(request.order);
            break;
        case TRADE_ACTION_CLOSE_BY:
            str = "close position #" + string(request.position) + " by #" + string(request.position_by);
            break;
        default:
            str = "unknown action " + string(int(request.action));
            break;
    }
    // Added after the switch because several actions can carry stops. 0 means that no level is
    // set, so it is left out.
    if (request.sl != 0) str += " sl: " + DoubleToString(request.sl, digits);
    if (request.tp != 0) str += " tp: " + DoubleToString(request.tp, digits);
    return str;
}

string CTrade::FormatRequestResult(string& str, const MqlTradeRequest& request, const MqlTradeResult& result) const {
    const int digits = int(SymbolInfoInteger(request.symbol, SYMBOL_DIGITS));
    str = RetcodeText(result.retcode);
    // Only a completed market deal has a fill price to show: with 5 digits this gives "done at
    // 1.10250", while a placed order keeps the bare text.
    if (result.retcode == TRADE_RETCODE_DONE && request.action == TRADE_ACTION_DEAL)
        str += " at " + DoubleToString(result.price, digits);
    // These two codes mean that the price asked for no longer holds, so the current bid and ask
    // are shown, as in "requote (1.10240/1.10250)".
    if (result.retcode == TRADE_RETCODE_REQUOTE || result.retcode == TRADE_RETCODE_PRICE_OFF)
        str += " (" + DoubleToString(result.bid, digits) + "/" + DoubleToString(result.ask, digits) + ")";
    return str;
}

// Shows the request as it was sent last, with the prices that Buy, Sell or a close filled in,
// whatever the log level is.
void CTrade::PrintRequest() const {
    string text;
    Print(FormatRequest(text, m_request));
}
void CTrade::PrintResult() const {
    string text;
    Print(FormatRequestResult(text, m_request, m_result));
}

// CPositionInfo reads the selected position.
ulong CPositionInfo::Ticket() const { return ulong(PositionGetInteger(POSITION_TICKET)); }
// MQL5 counts datetime in seconds, as the property does, so the number needs no conversion.
datetime CPositionInfo::Time() const { return PositionGetInteger(POSITION_TIME); }
ulong CPositionInfo::TimeMsc() const { return ulong(PositionGetInteger(POSITION_TIME_MSC)); }
datetime CPositionInfo::TimeUpdate() const { return PositionGetInteger(POSITION_TIME_UPDATE); }
ENUM_POSITION_TYPE CPositionInfo::PositionType() const {
    return static_cast<ENUM_POSITION_TYPE>(PositionGetInteger(POSITION_TYPE));
}
// Anything but a buy is called a sell, which is enough because MQL5 has just these two position
// types.
string CPositionInfo::TypeDescription() const { return Text(PositionType() == POSITION_TYPE_BUY ? "buy" : "sell"); }
long CPositionInfo::Magic() const { return PositionGetInteger(POSITION_MAGIC); }
long CPositionInfo::Identifier() const { return PositionGetInteger(POSITION_IDENTIFIER); }
double CPositionInfo::Volume() const { return PositionGetDouble(POSITION_VOLUME); }
double CPositionInfo::PriceOpen() const { return PositionGetDouble(POSITION_PRICE_OPEN); }
double CPositionInfo::StopLoss() const { return PositionGetDouble(POSITION_SL); }
double CPositionInfo::TakeProfit() const { return PositionGetDouble(POSITION_TP); }
double CPositionInfo::PriceCurrent() const { return PositionGetDouble(POSITION_PRICE_CURRENT); }
// The position getters above have no commission to offer, so this is 0; the amounts charged are on
// the deals and are read through CDealInfo.
double CPositionInfo::Commission() const { return 0; }
double CPositionInfo::Swap() const { return PositionGetDouble(POSITION_SWAP); }
double CPositionInfo::Profit() const { return PositionGetDouble(POSITION_PROFIT); }
string CPositionInfo::Symbol() const { return PositionGetString(POSITION_SYMBOL); }
string CPositionInfo::Comment() const { return PositionGetString(POSITION_COMMENT); }
// Hands the result through, so false and _LastError mean the same as with PositionGetInteger; var
// is untouched on failure. The next two work the same way.
bool CPositionInfo::InfoInteger(mq_enum<ENUM_POSITION_PROPERTY_INTEGER> prop_id, long& var) const {
    return PositionGetInteger(prop_id, var);
}
bool CPositionInfo::InfoDouble(mq_enum<ENUM_POSITION_PROPERTY_DOUBLE> prop_id, double& var) const {
    return PositionGetDouble(prop_id, var);
}
bool CPositionInfo::InfoString(mq_enum<ENUM_POSITION_PROPERTY_STRING> prop_id, string& var) const {
    return PositionGetString(prop_id, var);
}
bool CPositionInfo::Select(string symbol) { return PositionSelect(symbol); }
// Looks at the magic on any kind of account, while CTrade's own search does so only when hedging.
// The match is left selected, so the other methods can be used right after a true.
bool CPositionInfo::SelectByMagic(string symbol, ulong magic) {
    for (int i = 0; i < PositionsTotal(); ++i) {
        if (PositionGetTicket(i) == 0) continue;
        if (PositionGetString(POSITION_SYMBOL) == symbol && ulong(PositionGetInteger(POSITION_MAGIC)) == magic)
            return true;
    }
    return false;
}
bool CPositionInfo::SelectByTicket(ulong ticket) { return PositionSelectByTicket(ticket); }
// Asking for the ticket is what selects the position; the number itself is only tested for 0.
bool CPositionInfo::SelectByIndex(int index) { return PositionGetTicket(index) != 0; }
// Takes a snapshot for CheckState. The same position has to be selected again when CheckState
// runs, or two different positions are compared.
void CPositionInfo::StoreState() {
    m_type = PositionType();
    m_volume = Volume();
    m_price = PriceOpen();
    m_stop_loss = StopLoss();
    m_take_profit = TakeProfit();
}
// True means that something has changed since StoreState. The doubles are compared exactly, which
// works because both sides are plain reads of the same properties with no arithmetic between them.
bool CPositionInfo::CheckState() {
    return m_type != PositionType() || m_volume != Volume() || m_price != PriceOpen() || m_stop_loss != StopLoss() ||
           m_take_profit != TakeProfit();
}

// COrderInfo reads the selected pending order.
ulong COrderInfo::Ticket() const { return m_ticket; }
// This and the following reads go to the order selected in the bridge, not to m_ticket. When other
// code selects another order they follow it, while Ticket still gives the old number.
datetime COrderInfo::TimeSetup() const { return OrderGetInteger(ORDER_TIME_SETUP); }
ulong COrderInfo::TimeSetupMsc() const { return ulong(OrderGetInteger(ORDER_TIME_SETUP_MSC)); }
datetime COrderInfo::TimeDone() const { return OrderGetInteger(ORDER_TIME_DONE); }
ENUM_ORDER_TYPE COrderInfo::OrderType() const { return static_cast<ENUM_ORDER_TYPE>(OrderGetInteger(ORDER_TYPE)); }
// Uses the same table as the log lines of CTrade, so the wording agrees in both.
string COrderInfo::TypeDescription() const { return Text(OrderTypeText(OrderType())); }
ENUM_ORDER_STATE COrderInfo::State() const { return static_cast<ENUM_ORDER_STATE>(OrderGetInteger(ORDER_STATE)); }
datetime COrderInfo::TimeExpiration() const { return OrderGetInteger(ORDER_TIME_EXPIRATION); }
ENUM_ORDER_TYPE_FILLING COrderInfo::TypeFilling() const {
    return static_cast<ENUM_ORDER_TYPE_FILLING>(OrderGetInteger(ORDER_TYPE_FILLING));
}
ENUM_ORDER_TYPE_TIME COrderInfo::TypeTime() const {
    return static_cast<ENUM_ORDER_TYPE_TIME>(OrderGetInteger(ORDER_TYPE_TIME));
}
long COrderInfo::Magic() const { return OrderGetInteger(ORDER_MAGIC); }
long COrderInfo::PositionId() const { return OrderGetInteger(ORDER_POSITION_ID); }
double COrderInfo::VolumeInitial() const { return OrderGetDouble(ORDER_VOLUME_INITIAL); }
double COrderInfo::VolumeCurrent() const { return OrderGetDouble(ORDER_VOLUME_CURRENT); }
double COrderInfo::PriceOpen() const { return OrderGetDouble(ORDER_PRICE_OPEN); }
double COrderInfo::StopLoss() const { return OrderGetDouble(ORDER_SL); }
double COrderInfo::TakeProfit() const { return OrderGetDouble(ORDER_TP); }
double COrderInfo::PriceCurrent() const { return OrderGetDouble(ORDER_PRICE_CURRENT); }
double COrderInfo::PriceStopLimit() const { return OrderGetDouble(ORDER_PRICE_STOPLIMIT); }
string COrderInfo::Symbol() const { return OrderGetString(ORDER_SYMBOL); }
string COrderInfo::Comment() const { return OrderGetString(ORDER_COMMENT); }
// Selects the remembered order again, for use after other code has moved the selection.
bool COrderInfo::Select() { return OrderSelect(m_ticket); }
bool COrderInfo::Select(ulong ticket) {
    if (OrderSelect(ticket)) {
        m_ticket = ticket;
        return true;
    }
    // Forgets the earlier order, so that a later Select() without a ticket does not quietly return
    // to it.
    m_ticket = ULONG_MAX;
    return false;
}
bool COrderInfo::SelectByIndex(int index) {
    const ulong ticket = OrderGetTicket(index);
    // Here a failure leaves m_ticket as it was, unlike a failed Select by ticket, so test the
    // result before reading.
    if (ticket == 0) return false;
    m_ticket = ticket;
    return true;
}
// Takes state and expiration along with the levels, since a pending order can change in these
// while its price stays the same. The order has to be selected both now and when CheckState runs.
void COrderInfo::StoreState() {
    m_type = OrderType();
    m_state = State();
    m_expiration = TimeExpiration();
    m_volume_curr = VolumeCurrent();
    m_price_open = PriceOpen();
    m_stop_loss = StopLoss();
    m_take_profit = TakeProfit();
}
// True means changed, the same sense as in CPositionInfo; the first difference found ends the
// comparison.
bool COrderInfo::CheckState() {
    return m_type != OrderType() || m_state != State() || m_expiration != TimeExpiration() ||
           m_volume_curr != VolumeCurrent() || m_price_open != PriceOpen() || m_stop_loss != StopLoss() ||
           m_take_profit != TakeProfit();
}

// CHistoryOrderInfo and CDealInfo read the history HistorySelect chose, by their ticket.
ulong CHistoryOrderInfo::Ticket() const { return m_ticket; }
// Only stores the number. A wrong ticket shows at the first read, which gives 0 or an empty text
// and sets _LastError.
void CHistoryOrderInfo::Ticket(ulong ticket) { m_ticket = ticket; }
// Each read looks the order up again by m_ticket, so two objects can hold two history orders side
// by side, which COrderInfo with its one shared selection cannot do.
datetime CHistoryOrderInfo::TimeSetup() const { return HistoryOrderGetInteger(m_ticket, ORDER_TIME_SETUP); }
datetime CHistoryOrderInfo::TimeDone() const { return HistoryOrderGetInteger(m_ticket, ORDER_TIME_DONE); }
ENUM_ORDER_TYPE CHistoryOrderInfo::OrderType() const {
    return static_cast<ENUM_ORDER_TYPE>(HistoryOrderGetInteger(m_ticket, ORDER_TYPE));
}
ENUM_ORDER_STATE CHistoryOrderInfo::State() const {
    return static_cast<ENUM_ORDER_STATE>(HistoryOrderGetInteger(m_ticket, ORDER_STATE));
}
long CHistoryOrderInfo::Magic() const { return HistoryOrderGetInteger(m_ticket, ORDER_MAGIC); }
long CHistoryOrderInfo::PositionId() const { return HistoryOrderGetInteger(m_ticket, ORDER_POSITION_ID); }
double CHistoryOrderInfo::VolumeInitial() const { return HistoryOrderGetDouble(m_ticket, ORDER_VOLUME_INITIAL); }
// The volume still unfilled when the order ended: an order for 1.0 that was filled completely has
// 0 here and 1.0 in VolumeInitial.
double CHistoryOrderInfo::VolumeCurrent() const { return HistoryOrderGetDouble(m_ticket, ORDER_VOLUME_CURRENT); }
double CHistoryOrderInfo::PriceOpen() const { return HistoryOrderGetDouble(m_ticket, ORDER_PRICE_OPEN); }
double CHistoryOrderInfo::StopLoss() const { return HistoryOrderGetDouble(m_ticket, ORDER_SL); }
double CHistoryOrderInfo::TakeProfit() const { return HistoryOrderGetDouble(m_ticket, ORDER_TP); }
string CHistoryOrderInfo::Symbol() const { return HistoryOrderGetString(m_ticket, ORDER_SYMBOL); }
string CHistoryOrderInfo::Comment() const { return HistoryOrderGetString(m_ticket, ORDER_COMMENT); }
bool CHistoryOrderInfo::SelectByIndex(int index) {
    // Stored even when it is 0, so the reads after a failure fail as well and do not describe the
    // order chosen before.
    m_ticket = HistoryOrderGetTicket(index);
    return m_ticket != 0;
}

ulong CDealInfo::Ticket() const { return m_ticket; }
void CDealInfo::Ticket(ulong ticket) { m_ticket = ticket; }
// The ticket of the order that led to this deal; give it to a CHistoryOrderInfo to read that
// order.
long CDealInfo::Order() const { return HistoryDealGetInteger(m_ticket, DEAL_ORDER); }
datetime CDealInfo::Time() const { return HistoryDealGetInteger(m_ticket, DEAL_TIME); }
ulong CDealInfo::TimeMsc() const { return ulong(HistoryDealGetInteger(m_ticket, DEAL_TIME_MSC)); }
ENUM_DEAL_TYPE CDealInfo::DealType() const {
    return static_cast<ENUM_DEAL_TYPE>(HistoryDealGetInteger(m_ticket, DEAL_TYPE));
}
string CDealInfo::TypeDescription() const {
    switch (DealType()) {
        case DEAL_TYPE_BUY:
            return "buy";
        case DEAL_TYPE_SELL:
            return "sell";
        case DEAL_TYPE_BALANCE:
            return "balance";
        default:
            // MQL5 has further deal types, such as credits and charges; these are shown by number.
            return "unknown deal type " + string(int(DealType()));
    }
}
ENUM_DEAL_ENTRY CDealInfo::Entry() const {
    return static_cast<ENUM_DEAL_ENTRY>(HistoryDealGetInteger(m_ticket, DEAL_ENTRY));
}
// A deal going in opens or adds to a position and one going out closes or reduces it. In/out turns
// a netting position round in one deal, and out by closes it against an opposite position.
string CDealInfo::EntryDescription() const {
    switch (Entry()) {
        case DEAL_ENTRY_IN:
            return "in";
        case DEAL_ENTRY_OUT:
            return "out";
        case DEAL_ENTRY_INOUT:
            return "in/out";
        case DEAL_ENTRY_OUT_BY:
            return "out by";
    }
    return "unknown entry";
}
long CDealInfo::Magic() const { return HistoryDealGetInteger(m_ticket, DEAL_MAGIC); }
long CDealInfo::PositionId() const { return HistoryDealGetInteger(m_ticket, DEAL_POSITION_ID); }
double CDealInfo::Volume() const { return HistoryDealGetDouble(m_ticket, DEAL_VOLUME); }
double CDealInfo::Price() const { return HistoryDealGetDouble(m_ticket, DEAL_PRICE); }
double CDealInfo::Commission() const { return HistoryDealGetDouble(m_ticket, DEAL_COMMISSION); }
double CDealInfo::Swap() const { return HistoryDealGetDouble(m_ticket, DEAL_SWAP); }
// Profit leaves out commission and swap, so the net result of a deal is the sum of the three.
double CDealInfo::Profit() const { return HistoryDealGetDouble(m_ticket, DEAL_PROFIT); }
string CDealInfo::Symbol() const { return HistoryDealGetString(m_ticket, DEAL_SYMBOL); }
string CDealInfo::Comment() const { return HistoryDealGetString(m_ticket, DEAL_COMMENT); }
// Needs a history chosen with HistorySelect or HistorySelectByPosition. To go through all deals,
// let index run from 0 to HistoryDealsTotal() - 1.
bool CDealInfo::SelectByIndex(int index) {
    m_ticket = HistoryDealGetTicket(index);
    return m_ticket != 0;
}

// CSymbolInfo: the prices as of the last RefreshRates, the rest as the symbol has it now.
string CSymbolInfo::Name() const { return m_name; }
bool CSymbolInfo::Name(string name) {
    // Set before the check, so Name returns the new name even when the symbol is refused; the
    // false result is the sign that it cannot be used.
    m_name = name;
    if (!SymbolSelect(name, true)) {
        _LastError = ERR_MARKET_UNKNOWN_SYMBOL;
        return false;
    }
    // Loads a first tick, so Bid and Ask can be read at once. It also means that false can come
    // from a known symbol that has no tick to give.
    return RefreshRates();
}
// Leaves the stored prices alone; only RefreshRates, which Name calls too, brings in new ones.
bool CSymbolInfo::Refresh() { return SymbolSelect(m_name, true); }
bool CSymbolInfo::RefreshRates() { return SymbolInfoTick(m_name, m_tick); }
bool CSymbolInfo::Select() const { return SymbolInfoInteger(m_name, SYMBOL_SELECT) != 0; }
bool CSymbolInfo::Select(bool select) { return SymbolSelect(m_name, select); }
bool CSymbolInfo::IsSynchronized() const { return SymbolIsSynchronized(m_name); }
// Bid, Ask, Last and Time come from one stored tick, so they belong together. They do not move
// until RefreshRates is called, which a program has to do on each tick.
double CSymbolInfo::Bid() const { return m_tick.bid; }
double CSymbolInfo::Ask() const { return m_tick.ask; }
double CSymbolInfo::Last() const { return m_tick.last; }
datetime CSymbolInfo::Time() const { return m_tick.time; }
// Asked for at the moment of the call, so it can differ from the distance between the stored Ask
// and Bid when the tick is older.
int CSymbolInfo::Spread() const { return int(SymbolInfoInteger(m_name, SYMBOL_SPREAD)); }
bool CSymbolInfo::SpreadFloat() const { return SymbolInfoInteger(m_name, SYMBOL_SPREAD_FLOAT) != 0; }
int CSymbolInfo::StopsLevel() const { return int(SymbolInfoInteger(m_name, SYMBOL_TRADE_STOPS_LEVEL)); }
int CSymbolInfo::FreezeLevel() const { return int(SymbolInfoInteger(m_name, SYMBOL_TRADE_FREEZE_LEVEL)); }
int CSymbolInfo::Digits() const { return int(SymbolInfoInteger(m_name, SYMBOL_DIGITS)); }
double CSymbolInfo::Point() const { return SymbolInfoDouble(m_name, SYMBOL_POINT); }
double CSymbolInfo::TickValue() const { return SymbolInfoDouble(m_name, SYMBOL_TRADE_TICK_VALUE); }
double CSymbolInfo::TickValueProfit() const { return SymbolInfoDouble(m_name, SYMBOL_TRADE_TICK_VALUE_PROFIT); }
double CSymbolInfo::TickValueLoss() const { return SymbolInfoDouble(m_name, SYMBOL_TRADE_TICK_VALUE_LOSS); }
double CSymbolInfo::TickSize() const { return SymbolInfoDouble(m_name, SYMBOL_TRADE_TICK_SIZE); }
double CSymbolInfo::ContractSize() const { return SymbolInfoDouble(m_name, SYMBOL_TRADE_CONTRACT_SIZE); }
double CSymbolInfo::LotsMin() const { return SymbolInfoDouble(m_name, SYMBOL_VOLUME_MIN); }
double CSymbolInfo::LotsMax() const { return SymbolInfoDouble(m_name, SYMBOL_VOLUME_MAX); }
double CSymbolInfo::LotsStep() const { return SymbolInfoDouble(m_name, SYMBOL_VOLUME_STEP); }
double CSymbolInfo::LotsLimit() const { return SymbolInfoDouble(m_name, SYMBOL_VOLUME_LIMIT); }
double CSymbolInfo::SwapLong() const { return SymbolInfoDouble(m_name, SYMBOL_SWAP_LONG); }
double CSymbolInfo::SwapShort() const { return SymbolInfoDouble(m_name, SYMBOL_SWAP_SHORT); }
string CSymbolInfo::CurrencyBase() const { return SymbolInfoString(m_name, SYMBOL_CURRENCY_BASE); }
string CSymbolInfo::CurrencyProfit() const { return SymbolInfoString(m_name, SYMBOL_CURRENCY_PROFIT); }
string CSymbolInfo::CurrencyMargin() const { return SymbolInfoString(m_name, SYMBOL_CURRENCY_MARGIN); }
string CSymbolInfo::Description() const { return SymbolInfoString(m_name, SYMBOL_DESCRIPTION); }
string CSymbolInfo::Path() const { return SymbolInfoString(m_name, SYMBOL_PATH); }
ENUM_SYMBOL_TRADE_MODE CSymbolInfo::TradeMode() const {
    return static_cast<ENUM_SYMBOL_TRADE_MODE>(SymbolInfoInteger(m_name, SYMBOL_TRADE_MODE));
}
ENUM_SYMBOL_TRADE_EXECUTION CSymbolInfo::TradeExecution() const {
    return static_cast<ENUM_SYMBOL_TRADE_EXECUTION>(SymbolInfoInteger(m_name, SYMBOL_TRADE_EXEMODE));
}
double CSymbolInfo::NormalizePrice(double price) const {
    const double tick = TickSize();
    // The test keeps a symbol without a tick size out of the division. NormalizeDouble then clears
    // the tiny binary remainder the multiplication can leave.
    if (tick != 0) return NormalizeDouble(MathRound(price / tick) * tick, Digits());
    return NormalizeDouble(price, Digits());
}
bool CSymbolInfo::InfoInteger(mq_enum<ENUM_SYMBOL_INFO_INTEGER> prop_id, long& var) const {
    return SymbolInfoInteger(m_name, prop_id, var);
}
bool CSymbolInfo::InfoDouble(mq_enum<ENUM_SYMBOL_INFO_DOUBLE> prop_id, double& var) const {
    return SymbolInfoDouble(m_name, prop_id, var);
}
bool CSymbolInfo::InfoString(mq_enum<ENUM_SYMBOL_INFO_STRING> prop_id, string& var) const {
    return SymbolInfoString(m_name, prop_id, var);
}

// CAccountInfo and CTerminalInfo read the account and the terminal as they are now.
long CAccountInfo::Login() const { return AccountInfoInteger(ACCOUNT_LOGIN); }
ENUM_ACCOUNT_TRADE_MODE CAccountInfo::TradeMode() const {
    return static_cast<ENUM_ACCOUNT_TRADE_MODE>(AccountInfoInteger(ACCOUNT_TRADE_MODE));
}
string CAccountInfo::TradeModeDescription() const {
    switch (TradeMode()) {
        case ACCOUNT_TRADE_MODE_DEMO:
            return "Demo trading account";
        case ACCOUNT_TRADE_MODE_CONTEST:
            return "Contest trading account";
        case ACCOUNT_TRADE_MODE_REAL:
            return "Real trading account";
    }
    // Reached only for a mode that is none of the three above.
    return "Unknown trade account";
}
long CAccountInfo::Leverage() const { return AccountInfoInteger(ACCOUNT_LEVERAGE); }
// Tells how to read MarginCall and MarginStopOut: as percentages of the margin level or as amounts
// of money.
ENUM_ACCOUNT_STOPOUT_MODE CAccountInfo::StopoutMode() const {
    return static_cast<ENUM_ACCOUNT_STOPOUT_MODE>(AccountInfoInteger(ACCOUNT_MARGIN_SO_MODE));
}
ENUM_ACCOUNT_MARGIN_MODE CAccountInfo::MarginMode() const {
    return static_cast<ENUM_ACCOUNT_MARGIN_MODE>(AccountInfoInteger(ACCOUNT_MARGIN_MODE));
}
// Of these modes, only "Hedging" lets a symbol carry several positions and makes CTrade search by
// magic.
string CAccountInfo::MarginModeDescription() const {
    switch (MarginMode()) {
        case ACCOUNT_MARGIN_MODE_RETAIL_NETTING:
            return "Netting";
        case ACCOUNT_MARGIN_MODE_EXCHANGE:
            return "Exchange";
        case ACCOUNT_MARGIN_MODE_RETAIL_HEDGING:
            return "Hedging";
    }
    return "Unknown margin mode";
}
bool CAccountInfo::TradeAllowed() const { return AccountInfoInteger(ACCOUNT_TRADE_ALLOWED) != 0; }
bool CAccountInfo::TradeExpert() const { return AccountInfoInteger(ACCOUNT_TRADE_EXPERT) != 0; }
int CAccountInfo::LimitOrders() const { return int(AccountInfoInteger(ACCOUNT_LIMIT_ORDERS)); }
double CAccountInfo::Balance() const { return AccountInfoDouble(ACCOUNT_BALANCE); }
double CAccountInfo::Credit() const { return AccountInfoDouble(ACCOUNT_CREDIT); }
double CAccountInfo::Profit() const { return AccountInfoDouble(ACCOUNT_PROFIT); }
double CAccountInfo::Equity() const { return AccountInfoDouble(ACCOUNT_EQUITY); }
double CAccountInfo::Margin() const { return AccountInfoDouble(ACCOUNT_MARGIN); }
double CAccountInfo::FreeMargin() const { return AccountInfoDouble(ACCOUNT_MARGIN_FREE); }
double CAccountInfo::MarginLevel() const { return AccountInfoDouble(ACCOUNT_MARGIN_LEVEL); }
double CAccountInfo::MarginCall() const { return AccountInfoDouble(ACCOUNT_MARGIN_SO_CALL); }
double CAccountInfo::MarginStopOut() const { return AccountInfoDouble(ACCOUNT_MARGIN_SO_SO); }
string CAccountInfo::Name() const { return AccountInfoString(ACCOUNT_NAME); }
string CAccountInfo::Server() const { return AccountInfoString(ACCOUNT_SERVER); }
string CAccountInfo::Currency() const { return AccountInfoString(ACCOUNT_CURRENCY); }
string CAccountInfo::Company() const { return AccountInfoString(ACCOUNT_COMPANY); }
// Failure is marked by EMPTY_VALUE and not by 0, because 0 can be a real answer, for instance for
// a volume of 0. OrderCalcMargin has then set _LastError.
double CAccountInfo::MarginCheck(string symbol, mq_enum<ENUM_ORDER_TYPE> trade_operation, double volume,
                                 double price) const {
    double margin = 0;
    return OrderCalcMargin(trade_operation, symbol, volume, price, margin) ? margin : EMPTY_VALUE;
}
double CAccountInfo::FreeMarginCheck(string symbol, mq_enum<ENUM_ORDER_TYPE> trade_operation, double volume,
                                     double price) const {
    const double margin = MarginCheck(symbol, trade_operation, volume, price);
    // The marker has to be passed on as it is: subtracted from the free margin, the huge
    // EMPTY_VALUE would give a negative number that looks like a real shortage. A negative result
    // otherwise means that the margin does not suffice.
    return margin == EMPTY_VALUE ? EMPTY_VALUE : FreeMargin() - margin;
}
// The largest volume that a given percentage of the free margin pays for, fitted to the symbol's
// limits; 0 means that no trade is possible.
double CAccountInfo::MaxLotCheck(string symbol, mq_enum<ENUM_ORDER_TYPE> trade_operation, double price,
                                 double percent) const {
    // Asks for one lot and scales from there, which takes the margin to grow in step with the
    // volume.
    const double perLot = MarginCheck(symbol, trade_operation, 1.0, price);
    // Keeps the failure marker and a margin of 0 out of the division below.
    if (perLot == EMPTY_VALUE || perLot <= 0) return 0;
    const double step = SymbolInfoDouble(symbol, SYMBOL_VOLUME_STEP);
    const double minimum = SymbolInfoDouble(symbol, SYMBOL_VOLUME_MIN);
    const double maximum = SymbolInfoDouble(symbol, SYMBOL_VOLUME_MAX);
    // With 1000 free, 50 percent and 300 per lot this is 1000 * 50 / 100 / 300 = 1.6667 lots; with
    // a step of 0.01 the next line makes it 166 steps, or 1.66.
    double volume = FreeMargin() * percent / 100.0 / perLot;
    // Rounds down, as rounding up could ask for more margin than the percentage allows. A step of
    // 0 is not divided by.
    if (step > 0) volume = MathFloor(volume / step) * step;
    // A volume below the minimum gives 0 and is not raised to it, since the minimum would cost
    // more than the share of margin allowed.
    if (volume < minimum) return 0;
    return volume > maximum ? maximum : volume;
}

int CTerminalInfo::Build() const { return TerminalInfoInteger(TERMINAL_BUILD); }
// The terminal reports its flags as integers, so this and the four tests below turn any nonzero
// value into true.
bool CTerminalInfo::IsConnected() const { return TerminalInfoInteger(TERMINAL_CONNECTED) != 0; }
bool CTerminalInfo::IsDLLsAllowed() const { return TerminalInfoInteger(TERMINAL_DLLS_ALLOWED) != 0; }
bool CTerminalInfo::IsTradeAllowed() const { return TerminalInfoInteger(TERMINAL_TRADE_ALLOWED) != 0; }
bool CTerminalInfo::IsEmailEnabled() const { return TerminalInfoInteger(TERMINAL_EMAIL_ENABLED) != 0; }
bool CTerminalInfo::IsFtpEnabled() const { return TerminalInfoInteger(TERMINAL_FTP_ENABLED) != 0; }
int CTerminalInfo::MaxBars() const { return TerminalInfoInteger(TERMINAL_MAXBARS); }
int CTerminalInfo::CodePage() const { return TerminalInfoInteger(TERMINAL_CODEPAGE); }
string CTerminalInfo::Language() const { return TerminalInfoString(TERMINAL_LANGUAGE); }
string CTerminalInfo::Name() const { return TerminalInfoString(TERMINAL_NAME); }
string CTerminalInfo::Company() const { return TerminalInfoString(TERMINAL_COMPANY); }
string CTerminalInfo::Path() const { return TerminalInfoString(TERMINAL_PATH); }
// The folder of this one terminal's data; CommonDataPath is the one shared by the terminals on the
// computer.
string CTerminalInfo::DataPath() const { return TerminalInfoString(TERMINAL_DATA_PATH); }
string CTerminalInfo::CommonDataPath() const { return TerminalInfoString(TERMINAL_COMMONDATA_PATH); }
