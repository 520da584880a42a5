/*
 * Turns MetaTrader 4 style calls into requests to the shared broker and turns its refusals back
 * into MQL4 error numbers. Trade requests pass Prepare first, which may inject a fault or stop on
 * a shared check, and only then reach the broker; Apply reduces the outcome to true or false.
 * Failed trade requests leave their code in lastError_, while the selection is a separate piece of
 * state that only OrderSelect writes. Positions and pending orders share one pool here, so the
 * type of a trade decides how it is handled.
 */
#include "sim/broker_mt4.h"

#include <cmath>
#include <vector>

namespace vxsim {

// Several refusals share one code, so the mapping can't be reversed. None must stay zero, because
// Prepare's callers treat a nonzero result as a failure.
int mt4::ErrorFor(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return kNoError;
        case Refusal::InvalidRequest:
            return kInvalidTradeParameters;
        case Refusal::UnknownSymbol:
            return kUnknownSymbol;
        case Refusal::TradeDisabled:
            return kTradeDisabled;
        case Refusal::NoQuotes:
            return kOffQuotes;
        case Refusal::InvalidVolume:
            return kInvalidTradeVolume;
        case Refusal::PriceParameter:
            return kInvalidPriceParameter;
        case Refusal::InvalidPrice:
            return kInvalidPrice;
        // MetaTrader 4 reports a pending price too near the market as a stops error.
        case Refusal::OpenPriceTooClose:
            return kInvalidStops;
        case Refusal::InvalidStops:
            return kInvalidStops;
        case Refusal::InvalidExpiration:
            return kTradeExpirationDenied;
        case Refusal::InvalidFill:
            return kInvalidTradeParameters;
        case Refusal::Requote:
            return kRequote;
        case Refusal::NoMoney:
            return kNotEnoughMoney;
        case Refusal::TooManyOrders:
            return kTradeTooManyOrders;
        case Refusal::PositionNotFound:
            return kInvalidTicket;
        case Refusal::OrderNotFound:
            return kInvalidTicket;
        case Refusal::WrongDirection:
            return kInvalidTradeParameters;
        case Refusal::Frozen:
            return kTradeModifyDenied;
        case Refusal::NoChange:
            return kNoResult;
    }
    // Reached only by a value outside the enumeration, since each Refusal has its own case.
    return kInvalidTradeParameters;
}

namespace {

// The transient answers a busy or unreachable server gives.
const std::vector<int> kTransientErrors = {mt4::kServerBusy, mt4::kTradeTimeout, mt4::kPriceChanged,    mt4::kOffQuotes,
                                           mt4::kBrokerBusy, mt4::kRequote,      mt4::kTradeContextBusy};

}  // namespace

// Returns false so that a bool method can record the error and leave in one statement.
bool Mt4Terminal::Fail(int error) {
    lastError_ = error;
    return false;
}

// Success short-circuits past Fail, so an older error stays in place until it is reset.
bool Mt4Terminal::Apply(const Outcome& outcome) { return outcome.ok() || Fail(mt4::ErrorFor(outcome.refusal)); }

// The injected fault first, then the checks every request shares; 0 when the request may go on.
int Mt4Terminal::Prepare(const std::string& symbol) {
    // A drawn fault ends the request before the engine is asked to trade, so the caller can retry
    // against unchanged positions.
    if (const int fault = broker_.DrawFault(kTransientErrors)) return fault;
    return mt4::ErrorFor(broker_.CheckRequest(symbol));
}

// Checks run in order and the first error wins, since each later test needs error to be still
// zero. Volume, stops and pending prices are left to the broker.
int Mt4Terminal::OrderSend(const std::string& symbol, int cmd, double volume, double price, int slippage,
                           double stoploss, double takeprofit, const std::string& comment, int magic,
                           std::int64_t expiration) {
    int error = Prepare(symbol);
    // The range must hold before cmd is cast to OrderType below.
    if (!error && (cmd < 0 || cmd > 5)) error = mt4::kInvalidTradeParameters;
    if (!error && expiration < 0) error = mt4::kTradeExpirationDenied;
    // The engine reads a market price of 0 as "take the current price", so zero has to be refused
    // here. NaN needs the isfinite test, because it compares false with price <= 0.
    if (!error && cmd <= 1 && (!std::isfinite(price) || price <= 0)) error = mt4::kInvalidPriceParameter;
    if (error) {
        Fail(error);
        return -1;
    }

    OrderRequest request;
    request.type = static_cast<OrderType>(cmd);
    request.volume = volume;
    request.price = price;
    // A negative deviation means "any" to the engine, so a slippage of -1 becomes 0 and not an
    // unlimited tolerance.
    request.deviation = slippage > 0 ? slippage : 0;
    request.sl = stoploss;
    request.tp = takeprofit;
    request.comment = comment;
    request.magic = magic;
    // Market orders ignore the expiration.
    if (!IsMarket(request.type) && expiration > 0) {
        request.timeType = OrderTime::Specified;
        request.expiration = expiration;
    }
    const Outcome outcome = broker_.PlaceOrder(request);
    // Tickets are int in MQL4, so the broker's 64-bit ticket is narrowed here.
    return Apply(outcome) ? static_cast<int>(outcome.ticket) : -1;
}

bool Mt4Terminal::OrderModify(int ticket, double price, double stoploss, double takeprofit, std::int64_t expiration) {
    // The request carries only a ticket, so the broker's own symbol name stands in for the shared
    // check.
    if (const int error = Prepare(broker_.Symbol().name)) return Fail(error);
    const Trade* trade = broker_.FindTrade(ticket);
    if (!trade) return Fail(mt4::kInvalidTicket);
    // An open position takes only new stops: price and expiration are ignored, and a negative
    // expiration is no error for it.
    if (IsMarket(trade->type)) return Apply(broker_.ModifyPosition(ticket, stoploss, takeprofit));
    if (expiration < 0) return Fail(mt4::kTradeExpirationDenied);
    // Zero means no expiry, so modifying a pending order with 0 also removes an expiry it had.
    const OrderTime timeType = expiration > 0 ? OrderTime::Specified : OrderTime::Gtc;
    return Apply(broker_.ModifyOrder(ticket, price, stoploss, takeprofit, timeType, expiration));
}

bool Mt4Terminal::OrderClose(int ticket, double lots, double price, int slippage) {
    if (const int error = Prepare(broker_.Symbol().name)) return Fail(error);
    // The final true renumbers a remainder: closing 0.3 of 1.0 lots leaves 0.7 under a new ticket,
    // which the caller has to look up again.
    return Apply(broker_.ClosePosition(ticket, lots, price, slippage > 0 ? slippage : 0, true));
}

bool Mt4Terminal::OrderCloseBy(int ticket, int opposite) {
    if (const int error = Prepare(broker_.Symbol().name)) return Fail(error);
    return Apply(broker_.CloseBy(ticket, opposite, true));
}

bool Mt4Terminal::OrderDelete(int ticket) {
    if (const int error = Prepare(broker_.Symbol().name)) return Fail(error);
    return Apply(broker_.DeleteOrder(ticket));
}

// Counts open positions and pending orders together, matching the index range OrderSelect accepts
// for the trades pool.
int Mt4Terminal::OrdersTotal() const { return static_cast<int>(broker_.Trades().size()); }

int Mt4Terminal::OrdersHistoryTotal() const { return static_cast<int>(broker_.History().size()); }

// A ticket or index that isn't found returns false without touching lastError_; only an unknown
// select mode sets an error. Each failure keeps the previous selection, so HasSelection() can
// still be true afterwards.
bool Mt4Terminal::OrderSelect(std::int64_t index, int select, int pool) {
    const Trade* found = nullptr;
    if (select == mt4::kSelectByTicket) {
        // The pool argument plays no part in a search by ticket: live trades win, and the history
        // is scanned only when none matches.
        found = broker_.FindTrade(index);
        if (!found)
            for (const Trade& trade : broker_.History())
                if (trade.ticket == index) {
                    found = &trade;
                    break;
                }
    } else if (select == mt4::kSelectByPos && (pool == mt4::kModeTrades || pool == mt4::kModeHistory)) {
        const std::vector<Trade>& list = pool == mt4::kModeTrades ? broker_.Trades() : broker_.History();
        // The bounds are compared as signed numbers before the cast, or -1 would turn into a huge
        // index.
        if (index >= 0 && index < static_cast<std::int64_t>(list.size())) found = &list[static_cast<size_t>(index)];
    }
    if (select != mt4::kSelectByTicket && select != mt4::kSelectByPos) return Fail(mt4::kInvalidFunctionParameter);
    if (!found) return false;
    // Copied because found points into the broker's vectors, which later trades can change or
    // reallocate.
    selection_ = *found;
    selected_ = true;
    return true;
}

}  // namespace vxsim
