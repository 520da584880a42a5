/*
 * Serves MetaTrader 5 style trade requests, position and order lookups and history queries from
 * the shared broker. OrderSend wraps Execute, which checks a request, hands it to the broker by
 * action and turns the outcome into a retcode. Position and pending-order selections are copies of
 * trades, while history selections are indices into the broker's deal and order lists. A history
 * entry can be read only after one of the selecting calls has put it in the current pick.
 */
#include "sim/broker_mt5.h"

#include <algorithm>

namespace vxsim {

// Success is a retcode of its own here, so results are compared with kDone and not tested for
// zero. The three price refusals become one code, and a missing order, a wrong direction and an
// unknown symbol all become kInvalid.
unsigned mt5::RetcodeFor(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return kDone;
        case Refusal::InvalidRequest:
            return kInvalid;
        case Refusal::UnknownSymbol:
            return kInvalid;
        case Refusal::TradeDisabled:
            return kTradeDisabled;
        case Refusal::NoQuotes:
            return kPriceOff;
        case Refusal::InvalidVolume:
            return kInvalidVolume;
        case Refusal::PriceParameter:
            return kInvalidPrice;
        case Refusal::InvalidPrice:
            return kInvalidPrice;
        case Refusal::OpenPriceTooClose:
            return kInvalidPrice;
        case Refusal::InvalidStops:
            return kInvalidStops;
        case Refusal::InvalidExpiration:
            return kInvalidExpiration;
        case Refusal::InvalidFill:
            return kInvalidFill;
        case Refusal::Requote:
            return kRequote;
        case Refusal::NoMoney:
            return kNoMoney;
        case Refusal::TooManyOrders:
            return kLimitOrders;
        case Refusal::PositionNotFound:
            return kPositionClosed;
        case Refusal::OrderNotFound:
            return kInvalid;
        case Refusal::WrongDirection:
            return kInvalid;
        case Refusal::Frozen:
            return kFrozen;
        case Refusal::NoChange:
            return kNoChanges;
    }
    return kInvalid;
}

namespace {

// Held as int because DrawFault takes and returns int codes; Execute casts the drawn one back.
const std::vector<int> kTransientRetcodes = {static_cast<int>(mt5::kRequote), static_cast<int>(mt5::kPriceOff),
                                             static_cast<int>(mt5::kConnection),
                                             static_cast<int>(mt5::kTooManyRequests)};

// Has a text for each retcode that RetcodeFor, the transient list and Execute can produce. A code
// added there gives an empty comment until it gets a case here.
const char* Describe(unsigned retcode) {
    switch (retcode) {
        case mt5::kDone:
            return "Request executed";
        case mt5::kRequote:
            return "Requote";
        case mt5::kInvalid:
            return "Invalid request";
        case mt5::kInvalidVolume:
            return "Invalid volume";
        case mt5::kInvalidPrice:
            return "Invalid price";
        case mt5::kInvalidStops:
            return "Invalid stops";
        case mt5::kTradeDisabled:
            return "Trade disabled";
        case mt5::kNoMoney:
            return "No money";
        case mt5::kPriceOff:
            return "Off quotes";
        case mt5::kInvalidExpiration:
            return "Invalid expiration";
        case mt5::kTooManyRequests:
            return "Too many requests";
        case mt5::kNoChanges:
            return "No changes";
        case mt5::kFrozen:
            return "Frozen";
        case mt5::kInvalidFill:
            return "Unsupported filling mode";
        case mt5::kConnection:
            return "No connection";
        case mt5::kLimitOrders:
            return "Limit orders";
        case mt5::kPositionClosed:
            return "Position doesn't exist";
        default:
            return "";
    }
}

// Matches the values of OrderTime, and must be asked before type_time is cast to it.
bool TypeTimeKnown(int typeTime) { return typeTime >= 0 && typeTime <= 3; }

}  // namespace

// The result is cleared first, so nothing from an earlier request survives a failure. Bid and ask
// are filled in either way, read after execution, which lets a refused caller see the prices it
// missed.
bool Mt5Terminal::OrderSend(const TradeRequest& request, TradeResult& result) {
    result = TradeResult{};
    result.retcode = Execute(request, result);
    result.bid = broker_.Bid();
    result.ask = broker_.Ask();
    result.comment = Describe(result.retcode);
    return result.retcode == mt5::kDone;
}

// Writes deal, order, volume and price only through the done lambda, on success; the retcode is
// returned and stored by OrderSend. An injected fault comes before each check, so even a malformed
// request can get a transient answer.
unsigned Mt5Terminal::Execute(const TradeRequest& request, TradeResult& result) {
    if (const int fault = broker_.DrawFault(kTransientRetcodes)) return static_cast<unsigned>(fault);
    // Removing and modifying name a ticket, not a symbol.
    const bool bySymbol = request.action == mt5::kActionDeal || request.action == mt5::kActionPending;
    // For the other actions the broker's own name is passed, so whatever request.symbol holds is
    // ignored.
    if (const Refusal refusal = broker_.CheckRequest(bySymbol ? request.symbol : broker_.Symbol().name);
        refusal != Refusal::None)
        return mt5::RetcodeFor(refusal);

    const auto done = [&](const Outcome& outcome) {
        if (!outcome.ok()) return mt5::RetcodeFor(outcome.refusal);
        result.deal = static_cast<std::uint64_t>(outcome.deal);
        result.order = static_cast<std::uint64_t>(outcome.order);
        result.volume = outcome.volume;
        result.price = outcome.price;
        return mt5::kDone;
    };
    // On a netting account ticket 0 stands for the single open position. With none open, or on a
    // hedging account where 0 would be ambiguous, the number goes through as it is and the broker
    // answers.
    const auto positionOf = [&](std::uint64_t ticket) -> std::int64_t {
        if (ticket == 0 && broker_.Netting() && broker_.NettedPosition()) return broker_.NettedPosition()->ticket;
        return static_cast<std::int64_t>(ticket);
    };

    switch (request.action) {
        case mt5::kActionDeal:
        case mt5::kActionPending: {
            const bool deal = request.action == mt5::kActionDeal;
            // The last test ties the type to the action: types 0 and 1 are market orders and need
            // a deal, 2 to 5 need a pending action. A deal with type 2 gives false != true and is
            // refused, as is a pending request with type 0.
            if (request.type < 0 || request.type > 5 || (request.type <= 1) != deal) return mt5::kInvalid;
            if (request.type_filling < mt5::kFillingFok || request.type_filling > mt5::kFillingReturn)
                return mt5::kInvalidFill;
            // Market orders fill all or part at once, never left waiting in the book.
            const int modes = broker_.FillingModes();
            // Bit 1 of modes allows FOK and bit 2 allows IOC. With modes 1, an IOC deal is refused
            // and a FOK deal goes on; Return is refused for deals whatever the modes are. Pending
            // orders skip this test.
            if (deal && (request.type_filling == mt5::kFillingReturn ||
                         (request.type_filling == mt5::kFillingFok && !(modes & 1)) ||
                         (request.type_filling == mt5::kFillingIoc && !(modes & 2))))
                return mt5::kInvalidFill;
            // Deals aren't checked because their type_time is never used: they are sent as Gtc
            // below.
            if (!deal && !TypeTimeKnown(request.type_time)) return mt5::kInvalidExpiration;
            OrderRequest order;
            order.type = static_cast<OrderType>(request.type);
            order.volume = request.volume;
            order.price = request.price;
            order.deviation = static_cast<double>(request.deviation);
            order.sl = request.sl;
            order.tp = request.tp;
            order.comment = request.comment;
            order.magic = static_cast<std::int64_t>(request.magic);
            order.expiration = request.expiration;
            order.timeType = deal ? OrderTime::Gtc : static_cast<OrderTime>(request.type_time);
            order.filling = request.type_filling;
            // Closing on this terminal also goes through PlaceOrder: a deal that names a position
            // is how a position is closed, so there is no separate close action apart from closing
            // by an opposite one.
            order.position = static_cast<std::int64_t>(request.position);
            return done(broker_.PlaceOrder(order));
        }
        case mt5::kActionSltp:
            // Only the stops are passed on; the other request fields have no effect for this
            // action.
            return done(broker_.ModifyPosition(positionOf(request.position), request.sl, request.tp));
        case mt5::kActionModify:
            if (!TypeTimeKnown(request.type_time)) return mt5::kInvalidExpiration;
            return done(broker_.ModifyOrder(static_cast<std::int64_t>(request.order), request.price, request.sl,
                                            request.tp, static_cast<OrderTime>(request.type_time), request.expiration));
        case mt5::kActionRemove:
            return done(broker_.DeleteOrder(static_cast<std::int64_t>(request.order)));
        case mt5::kActionCloseBy:
            // A netting account holds one position per symbol, so there is no opposite one to
            // close against.
            if (broker_.Netting()) return mt5::kInvalid;
            // The final false keeps the ticket of a remainder, where the MetaTrader 4 terminal
            // passes true and gets a new one.
            return done(broker_.CloseBy(static_cast<std::int64_t>(request.position),
                                        static_cast<std::int64_t>(request.position_by), false));
        default:
            return mt5::kInvalid;
    }
}

// The broker keeps positions and pending orders in one list, so the market types are counted on
// each call.
int Mt5Terminal::PositionsTotal() const {
    int total = 0;
    for (const Trade& trade : broker_.Trades()) total += IsMarket(trade.type) ? 1 : 0;
    return total;
}

// The index counts positions only: with a position, a pending order and another position in the
// pool, index 1 is the third entry. An index out of range returns 0 and leaves the earlier
// selection. Closing a position moves later ones down, so a loop that closes by index should run
// from the last to the first.
std::int64_t Mt5Terminal::PositionGetTicket(int index) {
    int seen = 0;
    for (const Trade& trade : broker_.Trades()) {
        if (!IsMarket(trade.type)) continue;
        // The count advances for each position after it is compared, so the first one has index 0.
        if (seen++ == index) {
            position_ = trade;
            return trade.ticket;
        }
    }
    return 0;
}

// On a hedging account this picks the first open position of the symbol; the others need their
// ticket or index.
bool Mt5Terminal::PositionSelect(const std::string& symbol) {
    if (symbol != broker_.Symbol().name) return false;
    const Trade* position = broker_.NettedPosition();
    if (!position) return false;
    position_ = *position;
    return true;
}

// The copy in position_ keeps its values as they were at this call, so fresh prices or profit need
// a new select.
bool Mt5Terminal::PositionSelectByTicket(std::int64_t ticket) {
    const Trade* position = broker_.FindPosition(ticket);
    if (!position) return false;
    position_ = *position;
    return true;
}

// Whatever in the pool isn't a position is a pending order, so the two totals always add up to its
// size.
int Mt5Terminal::OrdersTotal() const { return static_cast<int>(broker_.Trades().size()) - PositionsTotal(); }

// Mirrors PositionGetTicket for pending orders, with its own index that skips positions. The order
// goes to order_, so a selected position is not disturbed.
std::int64_t Mt5Terminal::OrderGetTicket(int index) {
    int seen = 0;
    for (const Trade& trade : broker_.Trades()) {
        if (IsMarket(trade.type)) continue;
        if (seen++ == index) {
            order_ = trade;
            return trade.ticket;
        }
    }
    return 0;
}

// Finds pending orders only; a filled or canceled one has to be looked up through the history
// calls.
bool Mt5Terminal::OrderSelect(std::int64_t ticket) {
    const Trade* order = broker_.FindPendingOrder(ticket);
    if (!order) return false;
    order_ = *order;
    return true;
}

// A pick is either an explicit list of indices or a half-open range: first 2 and last 5 hold 2, 3
// and 4. A negative index is the broker's "no such ticket" and must be refused before the cast
// makes it a large unsigned number.
bool Mt5Terminal::Pick::Holds(std::int64_t index) const {
    if (index < 0) return false;
    const auto at = static_cast<std::size_t>(index);
    return listed ? std::find(list.begin(), list.end(), at) != list.end() : at >= first && at < last;
}

// Both ends of the time range are included. The picks are reset before the range is checked, so a
// reversed range drops the earlier selection as well as returning false.
bool Mt5Terminal::HistorySelect(std::int64_t from, std::int64_t to) {
    deals_ = Pick{};
    orders_ = Pick{};
    if (from > to) return false;
    const std::vector<Deal>& deals = broker_.Deals();
    // Binary search relies on the broker keeping deals in time order. For deal times 10, 20, 20,
    // 30 and a range from 20 to 20, first becomes 1 and last becomes 3, which covers both deals at
    // 20.
    deals_.first = std::lower_bound(deals.begin(), deals.end(), from,
                                    [](const Deal& deal, std::int64_t time) { return deal.time < time; }) -
                   deals.begin();
    deals_.last = std::upper_bound(deals.begin(), deals.end(), to,
                                   [](std::int64_t time, const Deal& deal) { return time < deal.time; }) -
                  deals.begin();
    const std::vector<HistoryOrder>& orders = broker_.HistoryOrders();
    // Orders are picked by the time they were done, not set up, because that is the order the list
    // is sorted in.
    orders_.first =
        std::lower_bound(orders.begin(), orders.end(), from,
                         [](const HistoryOrder& order, std::int64_t time) { return order.timeDone < time; }) -
        orders.begin();
    orders_.last =
        std::upper_bound(orders.begin(), orders.end(), to,
                         [](std::int64_t time, const HistoryOrder& order) { return time < order.timeDone; }) -
        orders.begin();
    // With sorted lists last is already at or above first; the max keeps a range from ever having
    // a negative length.
    deals_.last = std::max(deals_.first, deals_.last);
    orders_.last = std::max(orders_.first, orders_.last);
    return true;
}

// Matches can lie anywhere in the lists, so they are kept as explicit indices. It returns true
// even when nothing matches, and callers have to look at the totals. Balance deals are left out
// because they belong to no position, and their default positionId of 0 would match a query for 0.
bool Mt5Terminal::HistorySelectByPosition(std::int64_t positionId) {
    deals_ = Pick{};
    orders_ = Pick{};
    deals_.listed = orders_.listed = true;
    const std::vector<Deal>& deals = broker_.Deals();
    for (std::size_t i = 0; i < deals.size(); ++i)
        if (deals[i].positionId == positionId && deals[i].type != DealType::Balance) deals_.list.push_back(i);
    const std::vector<HistoryOrder>& orders = broker_.HistoryOrders();
    for (std::size_t i = 0; i < orders.size(); ++i)
        if (orders[i].positionId == positionId) orders_.list.push_back(i);
    return true;
}

// Narrows the deal pick to one entry and leaves the order pick alone. An unknown ticket changes
// nothing.
bool Mt5Terminal::HistoryDealSelect(std::int64_t ticket) {
    const std::int64_t index = broker_.DealIndex(ticket);
    if (index < 0) return false;
    deals_ = Pick{};
    deals_.listed = true;
    deals_.list.push_back(static_cast<std::size_t>(index));
    return true;
}

// The counterpart for orders: it replaces only the order pick, so deals selected earlier stay
// readable.
bool Mt5Terminal::HistoryOrderSelect(std::int64_t ticket) {
    const std::int64_t index = broker_.HistoryOrderIndex(ticket);
    if (index < 0) return false;
    orders_ = Pick{};
    orders_.listed = true;
    orders_.list.push_back(static_cast<std::size_t>(index));
    return true;
}

// The index is a place within the selection, and At turns it into a place in the broker's full
// list. The bounds check comes first, so a bad index gives 0.
std::int64_t Mt5Terminal::HistoryDealGetTicket(int index) const {
    if (index < 0 || index >= HistoryDealsTotal()) return 0;
    return broker_.Deals()[deals_.At(static_cast<std::size_t>(index))].ticket;
}

std::int64_t Mt5Terminal::HistoryOrderGetTicket(int index) const {
    if (index < 0 || index >= HistoryOrdersTotal()) return 0;
    return broker_.HistoryOrders()[orders_.At(static_cast<std::size_t>(index))].ticket;
}

// A deal that exists but lies outside the current pick gives null, just like an unknown ticket,
// whose -1 Holds refuses. The pointer leads into the broker's own vector, so it shouldn't be kept
// across calls that may add deals.
const Deal* Mt5Terminal::HistoryDeal(std::int64_t ticket) const {
    const std::int64_t index = broker_.DealIndex(ticket);
    return deals_.Holds(index) ? &broker_.Deals()[static_cast<std::size_t>(index)] : nullptr;
}

// Follows the same rule with the order pick; a selection of deals alone doesn't make their orders
// readable.
const HistoryOrder* Mt5Terminal::HistoryOrderOf(std::int64_t ticket) const {
    const std::int64_t index = broker_.HistoryOrderIndex(ticket);
    return orders_.Holds(index) ? &broker_.HistoryOrders()[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace vxsim
