/*
 * Simulates the server side of a trading account on one symbol, driven by ticks and trade
 * requests. Open positions and pending orders share the list trades_ and are told apart by their
 * type; whatever ends moves to history_, with executed trades in deals_ and finished orders in
 * historyOrders_. A request is tested against the current quotes and either comes back with a
 * refusal or takes effect at once. OnTick moves the clock and quotes, then handles pending orders,
 * stops and the margin stop-out in that order. The request methods do not run CheckRequest
 * themselves, so the caller has to do that first.
 */
#include "sim/broker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vxsim {

namespace {

// Lots are compared with this tolerance because sums of decimal volumes carry binary noise. It
// matches the eighth decimal that RoundVolume rounds to.
constexpr double kVolumeEpsilon = 1e-8;

// Rounds down for times before 1970 too: -1 gives (-1 - 86399) / 86400 = -1, where plain division
// would give 0 and merge two days. 86399 is still day 0 and 86400 is day 1.
std::int64_t DayOf(std::int64_t time) { return time >= 0 ? time / 86400 : (time - 86399) / 86400; }

// Amounts are rounded one by one to two decimals, whatever the currency, so the balance is a sum
// of amounts that were already rounded.
double RoundMoney(double value) { return std::round(value * 100) / 100; }

// Removes the residue of adding and subtracting lots: 0.3 - 0.1 gives 0.19999999999999998 and is
// stored as 0.2.
double RoundVolume(double value) { return std::round(value * 1e8) / 1e8; }

// Drops the pending part of a type, so BuyLimit and BuyStop both become Buy, the side on which
// they trade once filled.
OrderType MarketSide(OrderType type) { return IsBuy(type) ? OrderType::Buy : OrderType::Sell; }

OrderType Opposite(OrderType type) { return IsBuy(type) ? OrderType::Sell : OrderType::Buy; }

DealType DealTypeOf(OrderType type) { return IsBuy(type) ? DealType::Buy : DealType::Sell; }

// A close that none of the three triggers caused, such as one by request, counts as done by the
// program.
DealReason DealReasonOf(CloseReason reason) {
    switch (reason) {
        case CloseReason::StopLoss:
            return DealReason::StopLoss;
        case CloseReason::TakeProfit:
            return DealReason::TakeProfit;
        case CloseReason::StopOut:
            return DealReason::StopOut;
        default:
            return DealReason::Expert;
    }
}

// MetaTrader 4 marks orders the server closed in their comment.
const char* CommentTag(CloseReason reason) {
    switch (reason) {
        case CloseReason::StopLoss:
            return "[sl]";
        case CloseReason::TakeProfit:
            return "[tp]";
        case CloseReason::StopOut:
            return "[so]";
        default:
            return "";
    }
}

}  // namespace

// The one test that separates positions from pending orders in trades_. A filled order becomes a
// position just by having its type changed.
bool IsMarket(OrderType type) { return type == OrderType::Buy || type == OrderType::Sell; }

// Pending types count by their direction, so price selection and stop checks work the same for an
// order and for the position it turns into.
bool IsBuy(OrderType type) {
    return type == OrderType::Buy || type == OrderType::BuyLimit || type == OrderType::BuyStop;
}

Broker::Broker(SymbolSpec symbol, AccountSpec account, BrokerSettings settings)
    : symbol_(std::move(symbol)), account_(std::move(account)), settings_(settings), random_(settings.seed) {
    // AddDeal only records and never touches the balance, so the balance is set here separately.
    // The random generator is seeded from the settings, so the same seed and the same calls draw
    // the same faults.
    balance_ = account_.deposit;
    // The deposit is the first deal, as in MetaTrader 5's tester.
    Deal deposit;
    deposit.type = DealType::Balance;
    deposit.reason = DealReason::Client;
    deposit.profit = account_.deposit;
    deposit.comment = "deposit";
    AddDeal(deposit);
}

// ---------------------------------------------------------------------------------------------
// Prices, money and the rules requests must keep

double Broker::ProfitOf(OrderType type, double lots, double openPrice, double closePrice) const {
    // Counts the price move in ticks and multiplies by the value of a tick per lot. A buy of 0.5
    // lots from 1.1000 to 1.1010 with tick size 0.00001 and tick value 1 moves 100 ticks and earns
    // 50.00. The point stands in for a missing tick size; without either, the result is 0 rather
    // than a division by zero.
    const double tick = symbol_.tickSize > 0 ? symbol_.tickSize : symbol_.point;
    if (tick <= 0) return 0;
    const double move = IsBuy(type) ? closePrice - openPrice : openPrice - closePrice;
    return RoundMoney(move / tick * symbol_.tickValue * lots);
}

// Margin in the margin currency, converted to the deposit currency through the tick value:
// exact when the deposit currency is the margin or the profit currency (EURUSD on a USD account).
double Broker::MarginOf(double lots, double price) const {
    // A leverage of zero or less counts as 1, so the full contract value is tied up. One lot of
    // 100000 at leverage 100 needs 1000 in the margin currency.
    const double leverage = account_.leverage > 0 ? account_.leverage : 1;
    const double base = lots * symbol_.contractSize / leverage;
    if (account_.currency == symbol_.currencyMargin) return RoundMoney(base);
    // Tick value divided by the profit-currency value of one tick gives the worth of one unit of
    // profit currency in the deposit currency: 1 / (0.00001 * 100000) = 1. Without usable sizes it
    // stays at 1.
    double profitToDeposit = 1;
    if (symbol_.tickSize > 0 && symbol_.contractSize > 0)
        profitToDeposit = symbol_.tickValue / (symbol_.tickSize * symbol_.contractSize);
    return RoundMoney(base * price * profitToDeposit);
}

// A buy is closed by selling at the bid, a sell by buying at the ask. Profit, stops and stop-out
// are all measured at this price.
double Broker::CurrentClose(OrderType type) const { return IsBuy(type) ? bid_ : ask_; }

// The price at which a trade of this side opens. It is the other end of the spread from
// CurrentClose, so a fresh position starts with the spread as its loss.
double Broker::MarketPrice(OrderType type) const { return IsBuy(type) ? ask_ : bid_; }

std::int64_t Broker::PointsBetween(double a, double b) const {
    // Gives the signed distance a - b in whole points. Rounding makes prices that differ only by
    // binary noise count as equal, which the no-change tests rely on. With no point or tick size
    // every distance is 0, so checks that ask for a positive distance fail.
    const double point = symbol_.point > 0 ? symbol_.point : symbol_.tickSize;
    if (point <= 0) return 0;
    // Absurd prices stay comparable instead of overflowing the conversion.
    const double points = std::clamp((a - b) / point, -1e15, 1e15);
    // std::clamp lets NaN through, and std::llround has no defined result for it, so it is turned
    // into 0 here.
    return std::isnan(points) ? 0 : std::llround(points);
}

bool Broker::OnGrid(double price) const {
    // The price may differ from its normalized value by a thousandth of a point, for example 1e-8
    // at a point of 0.00001. That lets binary rounding pass without accepting a real offset.
    const double point = symbol_.point > 0 ? symbol_.point : 1e-8;
    return std::fabs(NormalizePrice(symbol_, price) - price) <= point * 1e-3;
}

// Stops on the losing and winning side of the reference price, at least the stops level away.
bool Broker::StopsValid(OrderType type, double reference, double sl, double tp) const {
    // Zero means that a stop is not set and skips its check. With a level of 10 and a point of
    // 0.00001, a buy at reference 1.10000 may have its stop loss at 1.09990 (10 points) but not at
    // 1.09995 (5 points). The test for a distance of 0 or less rejects the wrong side even when
    // the level is 0.
    const std::int64_t level = std::max(symbol_.stopsLevel, 0);
    const bool buy = IsBuy(type);
    if (sl != 0) {
        const std::int64_t distance = buy ? PointsBetween(reference, sl) : PointsBetween(sl, reference);
        if (distance <= 0 || distance < level) return false;
    }
    if (tp != 0) {
        const std::int64_t distance = buy ? PointsBetween(tp, reference) : PointsBetween(reference, tp);
        if (distance <= 0 || distance < level) return false;
    }
    return true;
}

bool Broker::PendingPriceValid(OrderType type, double price) const {
    // The subtraction is arranged so that the right side of the market comes out positive: limits
    // must be better than the current price, stops worse. With the ask at 1.10020, a BuyLimit at
    // 1.10000 has a distance of 20 points, while a BuyStop there has -20 and is refused.
    std::int64_t distance = 0;
    switch (type) {
        case OrderType::BuyLimit:
            distance = PointsBetween(ask_, price);
            break;
        case OrderType::BuyStop:
            distance = PointsBetween(price, ask_);
            break;
        case OrderType::SellLimit:
            distance = PointsBetween(price, bid_);
            break;
        case OrderType::SellStop:
            distance = PointsBetween(bid_, price);
            break;
        default:
            return false;
    }
    // The first condition holds even if the stops level is zero or negative, so an order at the
    // market price itself is never accepted.
    return distance > 0 && distance >= symbol_.stopsLevel;
}

bool Broker::Frozen(const Trade& trade) const {
    // Tells whether a trade is so near its trigger that it may no longer be changed. A pending
    // order is measured from the price that would fill it, a position from its closing price to
    // each stop. A stop that is not set freezes nothing, and a distance equal to the level still
    // counts as frozen.
    if (symbol_.freezeLevel <= 0) return false;
    const auto within = [&](double level, double price) {
        return level != 0 && std::llabs(PointsBetween(level, price)) <= symbol_.freezeLevel;
    };
    if (!IsMarket(trade.type)) return within(trade.openPrice, MarketPrice(trade.type));
    const double close = CurrentClose(trade.type);
    return within(trade.sl, close) || within(trade.tp, close);
}

// The moment at which OnTick expires an order, or 0 for none. Day orders end at the midnight after
// the current time: at 100000, which is in day 1, the deadline is 172800. SpecifiedDay takes the
// midnight after the given day, so that day is still usable to its end.
std::int64_t Broker::Deadline(OrderTime timeType, std::int64_t expiration) const {
    switch (timeType) {
        case OrderTime::Day:
            return (DayOf(time_) + 1) * 86400;
        case OrderTime::Specified:
            return expiration;
        case OrderTime::SpecifiedDay:
            return (DayOf(expiration) + 1) * 86400;
        default:
            return 0;
    }
}

namespace {

// Steps are counted from zero, not from the smallest volume. The quotient is compared with its
// nearest whole number because 0.3 / 0.1 gives 2.9999999999999996. A step of zero or less switches
// this check off, and NaN is refused before any comparison.
bool VolumeValid(const SymbolSpec& symbol, double volume) {
    if (!std::isfinite(volume) || volume <= 0) return false;
    if (volume < symbol.volumeMin - kVolumeEpsilon || volume > symbol.volumeMax + kVolumeEpsilon) return false;
    if (symbol.volumeStep <= 0) return true;
    const double steps = volume / symbol.volumeStep;
    return std::fabs(steps - std::round(steps)) < 1e-6;
}

// Zero passes on purpose: it stands for a stop that is not set, or for a market order without a
// price of its own.
bool PriceUsable(double price) { return std::isfinite(price) && price >= 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Account

double Broker::UsedMargin() const {
    // Uses the opening price, so the margin changes when positions change and not with each tick.
    // Opposite positions are added up in full, without offsetting each other.
    double margin = 0;
    for (const Trade& trade : trades_)
        if (IsMarket(trade.type)) margin += MarginOf(trade.lots, trade.openPrice);
    return margin;
}

// Reads the profit stored in each trade instead of computing it, so the result is as fresh as the
// last call to Revalue. Pending orders tie up no margin and add nothing here.
AccountState Broker::Account() const {
    AccountState state;
    state.balance = balance_;
    for (const Trade& trade : trades_)
        if (IsMarket(trade.type)) state.profit += trade.profit + trade.swap + trade.commission;
    state.equity = balance_ + state.profit;
    state.margin = UsedMargin();
    state.freeMargin = state.equity - state.margin;
    // Equity of 500 on a margin of 1000 is a level of 50. With no margin the level is reported as
    // 0, so StopOut looks at the margin first to avoid taking that for a crisis.
    state.marginLevel = state.margin > 0 ? state.equity / state.margin * 100 : 0;
    return state;
}

// history_ also receives pending orders that were deleted, expired or rejected. They keep their
// pending type there, which is how they are left out.
std::vector<Trade> Broker::ClosedTrades() const {
    std::vector<Trade> closed;
    for (const Trade& trade : history_)
        if (IsMarket(trade.type)) closed.push_back(trade);
    return closed;
}

int Broker::DrawFault(const std::vector<int>& codes) {
    // Returns one of the codes with the probability faultRate, otherwise 0. With faults switched
    // off nothing is drawn, so the generator does not advance.
    if (settings_.faultRate <= 0 || codes.empty()) return 0;
    // Built from the raw engine output, which the standard fixes, so every platform draws alike.
    const double chance = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
    // chance lies from 0 up to but not including 1, so a rate of 1 makes every call fail. The
    // second draw, which picks the code, takes place only on a fault.
    if (chance >= settings_.faultRate) return 0;
    return codes[random_() % codes.size()];
}

// ---------------------------------------------------------------------------------------------
// Lookup

Trade* Broker::FindLive(std::int64_t ticket) {
    // The pointer leads into trades_ and is invalid once an element is added or erased. Callers
    // that change the list must copy what they still need beforehand.
    for (Trade& trade : trades_)
        if (trade.ticket == ticket) return &trade;
    return nullptr;
}

Trade* Broker::FindOpenPosition(std::int64_t ticket) {
    Trade* trade = FindLive(ticket);
    return trade && IsMarket(trade->type) ? trade : nullptr;
}

const Trade* Broker::FindTrade(std::int64_t ticket) const {
    for (const Trade& trade : trades_)
        if (trade.ticket == ticket) return &trade;
    return nullptr;
}

const Trade* Broker::FindPosition(std::int64_t ticket) const {
    const Trade* trade = FindTrade(ticket);
    return trade && IsMarket(trade->type) ? trade : nullptr;
}

const Trade* Broker::FindPendingOrder(std::int64_t ticket) const {
    const Trade* trade = FindTrade(ticket);
    return trade && !IsMarket(trade->type) ? trade : nullptr;
}

// On a netting account at most one position exists, so the first one found is the position. With
// hedging the answer would be arbitrary, which is why callers ask Netting() first.
const Trade* Broker::NettedPosition() const {
    for (const Trade& trade : trades_)
        if (IsMarket(trade.type)) return &trade;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Records

std::int64_t Broker::AddDeal(const Deal& deal) {
    // Ticket, time and symbol are set on the stored copy, whatever the caller filled in. DealIndex
    // derives the place from the ticket, so deals may not be removed or reordered.
    deals_.push_back(deal);
    Deal& added = deals_.back();
    added.ticket = nextDeal_++;
    added.time = time_;
    if (added.type != DealType::Balance) added.symbol = symbol_.name;
    return added.ticket;
}

void Broker::RecordOrder(const Trade& trade, OrderType type, OrderState state, DealReason reason, double volume,
                         double price, std::int64_t ticket) {
    // Serves two cases, told apart by the ticket. If it equals the trade's own, this is the order
    // that created the trade, and its setup time, stops and comment are taken over. Any other
    // ticket is a closing order made just now, so it gets the current time and neither stops nor
    // comment.
    HistoryOrder order;
    order.ticket = ticket;
    order.type = type;
    order.state = state;
    order.reason = reason;
    order.timeSetup = ticket == trade.ticket ? trade.openTime : time_;
    order.timeDone = time_;
    order.expiration = trade.expiration;
    order.timeType = trade.timeType;
    order.filling = trade.filling;
    order.volumeInitial = volume;
    // Orders fill completely or not at all, so the remaining volume is either zero or the whole.
    order.volumeCurrent = state == OrderState::Filled ? 0 : volume;
    order.priceOpen = price;
    order.priceCurrent = price;
    if (ticket == trade.ticket) order.sl = trade.sl, order.tp = trade.tp;
    order.magic = trade.magic;
    order.positionId = state == OrderState::Filled ? trade.positionId : 0;
    order.symbol = symbol_.name;
    order.comment = ticket == trade.ticket ? trade.comment : "";
    // The size is read before the push and is therefore the index that the new order will get.
    historyOrderIndex_.emplace(ticket, historyOrders_.size());
    historyOrders_.push_back(order);
}

// Deal tickets count up from 1 as the deals are added.
std::int64_t Broker::DealIndex(std::int64_t ticket) const {
    return ticket >= 1 && ticket <= static_cast<std::int64_t>(deals_.size()) ? ticket - 1 : -1;
}

// Order tickets come from the same counter as renumbered positions, and pending orders finish in a
// different order than they were placed. The index therefore cannot be computed as for deals and
// is looked up.
std::int64_t Broker::HistoryOrderIndex(std::int64_t ticket) const {
    const auto found = historyOrderIndex_.find(ticket);
    return found == historyOrderIndex_.end() ? -1 : static_cast<std::int64_t>(found->second);
}

// ---------------------------------------------------------------------------------------------
// Requests

Refusal Broker::CheckRequest(const std::string& symbol) const {
    if (symbol != symbol_.name) return Refusal::UnknownSymbol;
    if (settings_.tradeDisabled || !symbol_.tradeAllowed) return Refusal::TradeDisabled;
    if (!hasQuotes_) return Refusal::NoQuotes;
    return Refusal::None;
}

Outcome Broker::PlaceOrder(const OrderRequest& request) {
    // Only the volume is checked for both kinds before market orders branch off. A pending order
    // is stored without looking at the margin; FillPending does that when the price is reached.
    Outcome outcome;
    const auto refuse = [&](Refusal refusal) {
        outcome.refusal = refusal;
        return outcome;
    };
    if (!VolumeValid(symbol_, request.volume)) return refuse(Refusal::InvalidVolume);
    if (IsMarket(request.type)) return OpenMarket(request);

    // Unlike a market order, a pending one has no price to fall back on, so zero is refused here.
    if (!std::isfinite(request.price) || request.price <= 0) return refuse(Refusal::PriceParameter);
    if (!OnGrid(request.price)) return refuse(Refusal::InvalidPrice);
    if (!PendingPriceValid(request.type, request.price)) return refuse(Refusal::OpenPriceTooClose);
    if (!PriceUsable(request.sl) || !PriceUsable(request.tp)) return refuse(Refusal::InvalidStops);
    // Zero bypasses the normalizing because it is a marker for no stop and not a price.
    const double sl = request.sl != 0 ? NormalizePrice(symbol_, request.sl) : 0;
    const double tp = request.tp != 0 ? NormalizePrice(symbol_, request.tp) : 0;
    // The stops are measured from the order's own price, since that is where the position is
    // expected to open.
    if (!StopsValid(request.type, request.price, sl, tp)) return refuse(Refusal::InvalidStops);
    // An exact expiration must lie after the current time, while a day may be today because it
    // lasts until midnight. A Day order needs no check, as its deadline comes from the clock.
    if (request.timeType != OrderTime::Gtc) {
        if (!settings_.expirationAllowed) return refuse(Refusal::InvalidExpiration);
        if (request.timeType == OrderTime::Specified && request.expiration <= time_)
            return refuse(Refusal::InvalidExpiration);
        if (request.timeType == OrderTime::SpecifiedDay && DayOf(request.expiration) < DayOf(time_))
            return refuse(Refusal::InvalidExpiration);
    }
    // Positions and pending orders count together against the limit, and a limit of zero means
    // none.
    if (settings_.maxOrders > 0 && static_cast<int>(trades_.size()) >= settings_.maxOrders)
        return refuse(Refusal::TooManyOrders);

    Trade order;
    order.ticket = nextTicket_++;
    order.type = request.type;
    order.lots = request.volume;
    order.openPrice = NormalizePrice(symbol_, request.price);
    order.openTime = time_;
    order.closePrice = MarketPrice(request.type);
    order.sl = sl;
    order.tp = tp;
    order.comment = request.comment;
    order.magic = request.magic;
    order.timeType = request.timeType;
    order.expiration = request.timeType == OrderTime::Gtc ? 0 : request.expiration;
    order.deadline = Deadline(request.timeType, request.expiration);
    order.filling = request.filling;
    order.symbol = symbol_.name;
    trades_.push_back(order);

    outcome.ticket = outcome.order = order.ticket;
    outcome.volume = order.lots;
    outcome.price = order.openPrice;
    return outcome;
}

Outcome Broker::OpenMarket(const OrderRequest& request) {
    Outcome outcome;
    const auto refuse = [&](Refusal refusal) {
        outcome.refusal = refusal;
        return outcome;
    };
    // The deal is made at this price whatever the request names. The requested price serves only
    // to measure how far the market has moved away.
    const double price = MarketPrice(request.type);
    if (!PriceUsable(request.price)) return refuse(Refusal::PriceParameter);
    // Zero accepts the market price as it is. Otherwise, with 1.10000 requested, the ask at
    // 1.10005 and a deviation of 3, the gap of 5 points leads to a requote. A negative deviation
    // skips that comparison.
    if (request.price != 0) {
        if (!OnGrid(request.price)) return refuse(Refusal::InvalidPrice);
        if (request.deviation >= 0 && std::llabs(PointsBetween(request.price, price)) > request.deviation + 1e-9)
            return refuse(Refusal::Requote);
    }

    // Stays null on a hedging account, so the code below treats every request there as a new
    // position.
    const Trade* netted = Netting() ? NettedPosition() : nullptr;
    // A request that names a position must go against it. With hedging it ends here as a close.
    // With netting it continues below, where a larger volume may also reverse the position.
    if (request.position != 0) {
        const Trade* position = FindPosition(request.position);
        if (!position || (Netting() && position != netted)) return refuse(Refusal::PositionNotFound);
        if (IsBuy(position->type) == IsBuy(request.type)) return refuse(Refusal::WrongDirection);
        if (!Netting()) {
            if (request.volume > position->lots + kVolumeEpsilon) return refuse(Refusal::InvalidVolume);
            // The order is recorded before the close because CloseLots may erase the position it
            // is built from. Handing over its ticket keeps CloseLots from recording a second
            // order. Magic and comment are then replaced, since they belong to the request and not
            // to the position.
            const std::int64_t order = nextTicket_++;
            RecordOrder(*position, request.type, OrderState::Filled, DealReason::Expert, request.volume, price, order);
            historyOrders_.back().magic = request.magic;
            historyOrders_.back().comment = request.comment;
            return CloseLots(position->ticket, request.volume, price, CloseReason::Manual, false, order);
        }
    }

    if (!PriceUsable(request.sl) || !PriceUsable(request.tp)) return refuse(Refusal::InvalidStops);
    const double sl = request.sl != 0 ? NormalizePrice(symbol_, request.sl) : 0;
    const double tp = request.tp != 0 ? NormalizePrice(symbol_, request.tp) : 0;
    const bool reduces = netted && IsBuy(netted->type) != IsBuy(request.type);
    // True if some new volume is left after the existing position is used up. A deal that only
    // reduces needs no valid stops, because it sets none.
    const bool opens = !reduces || request.volume > netted->lots + kVolumeEpsilon;
    // The reference is the closing price, so a buy's stops are measured from the bid although it
    // opens at the ask.
    if (opens && !StopsValid(request.type, CurrentClose(request.type), sl, tp)) return refuse(Refusal::InvalidStops);
    // Adding to a netted position makes no new entry in trades_, so the limit does not apply to
    // it.
    if (!netted && settings_.maxOrders > 0 && static_cast<int>(trades_.size()) >= settings_.maxOrders)
        return refuse(Refusal::TooManyOrders);

    double extraMargin = MarginOf(request.volume, price);
    // Only the change in margin has to be covered. A buy of 1 lot using 1000, met by a sell of 3
    // lots at the same price, leaves 2 lots using 2000, so 1000 more is needed. For a pure
    // reduction 0 is enough as the value after, since the difference then cannot demand money.
    if (netted) {
        const double before = MarginOf(netted->lots, netted->openPrice);
        const double after = !reduces ? before + extraMargin
                             : opens  ? MarginOf(request.volume - netted->lots, price)
                                      : 0;
        extraMargin = after - before;
    }
    // A deal that lowers the margin passes even when the free margin is already negative, so an
    // account in trouble can still reduce.
    if (extraMargin > 0 && extraMargin > Account().freeMargin + 1e-9) return refuse(Refusal::NoMoney);

    // Tickets are drawn only after the checks have passed, so a refused request uses up none.
    const std::int64_t order = nextTicket_++;
    if (Netting()) {
        // A temporary trade that only feeds RecordOrder and never enters trades_. Its ticket
        // equals the order's, so the stops and comment of the request reach the history.
        Trade ordered;
        ordered.ticket = order;
        ordered.openTime = time_;
        ordered.sl = sl, ordered.tp = tp;
        ordered.magic = request.magic;
        ordered.comment = request.comment;
        ordered.filling = request.filling;
        ordered.positionId = netted ? netted->positionId : order;
        RecordOrder(ordered, request.type, OrderState::Filled, DealReason::Expert, request.volume, price, order);
        Outcome done = NetDeal(request.type, request.volume, price, sl, tp, order, request.magic, request.comment,
                               DealReason::Expert);
        // NetDeal leaves the stored profit untouched when it opens, adds or reverses, and Account
        // would keep reading the old value without this.
        Revalue();
        return done;
    }

    // With hedging each deal gets a position of its own, whose ticket and identifier are the
    // ticket of the opening order.
    Trade position;
    position.ticket = position.positionId = order;
    position.type = request.type;
    position.lots = request.volume;
    position.openPrice = price;
    position.openTime = time_;
    position.sl = sl;
    position.tp = tp;
    position.comment = request.comment;
    position.magic = request.magic;
    position.filling = request.filling;
    position.symbol = symbol_.name;
    trades_.push_back(position);
    RecordOrder(position, request.type, OrderState::Filled, DealReason::Expert, request.volume, price, order);

    Deal deal;
    deal.order = order;
    deal.type = DealTypeOf(request.type);
    deal.entry = DealEntry::In;
    deal.magic = request.magic;
    deal.positionId = order;
    deal.volume = request.volume;
    deal.price = price;
    deal.sl = sl, deal.tp = tp;
    deal.comment = request.comment;
    outcome.deal = AddDeal(deal);
    outcome.ticket = outcome.order = order;
    outcome.volume = request.volume;
    outcome.price = price;
    Revalue();
    return outcome;
}

// The deal on a netting account: opens, adds to (at the volume-weighted price), reduces, closes or
// reverses the one position.
Outcome Broker::NetDeal(OrderType side, double volume, double price, double sl, double tp, std::int64_t order,
                        std::int64_t magic, const std::string& comment, DealReason reason) {
    // Makes no checks of its own: margin, stops and the recording of the order are left to the
    // caller. The caller also has to see to a Revalue afterwards.
    side = MarketSide(side);
    Trade* position = nullptr;
    for (Trade& trade : trades_)
        if (IsMarket(trade.type)) position = position ? position : &trade;

    Outcome outcome;
    outcome.ticket = outcome.order = order;
    outcome.volume = volume;
    outcome.price = price;
    Deal deal;
    deal.order = order;
    deal.type = DealTypeOf(side);
    deal.reason = reason;
    deal.magic = magic;
    deal.volume = volume;
    deal.price = price;
    deal.sl = sl, deal.tp = tp;
    deal.comment = comment;

    if (position && IsBuy(position->type) != IsBuy(side)) {
        // A volume that exceeds the position by less than the tolerance still counts as a close,
        // so no tiny reversed position remains.
        if (volume < position->lots + kVolumeEpsilon) {
            const CloseReason why = reason == DealReason::StopLoss     ? CloseReason::StopLoss
                                    : reason == DealReason::TakeProfit ? CloseReason::TakeProfit
                                    : reason == DealReason::StopOut    ? CloseReason::StopOut
                                                                       : CloseReason::Manual;
            Outcome closed = CloseLots(position->ticket, volume, price, why, false, order);
            // CloseLots reports the position's ticket, but here the caller asked for an order and
            // gets that order's ticket back.
            closed.ticket = closed.order = order;
            return closed;
        }
        // Reversal: the whole position closes and the rest of the deal opens the other way.
        Trade closed = *position;
        closed.closePrice = price;
        closed.closeTime = time_;
        // Has to be computed before the position's type, size and open price are overwritten
        // below.
        closed.profit = ProfitOf(position->type, position->lots, position->openPrice, price);
        closed.reason = CloseReason::Manual;
        balance_ += closed.profit + closed.swap + closed.commission;
        history_.push_back(closed);

        deal.entry = DealEntry::InOut;
        // One deal covers both halves. For a buy of 1.0 lots met by a sell of 1.5, its volume is
        // 1.5, its profit comes from the 1.0 closed, and a sell of 0.5 stays.
        deal.positionId = position->positionId;
        deal.profit = closed.profit;
        deal.swap = closed.swap;
        position->type = side;
        // The ticket and identifier stay: programs that kept the ticket still find the position.
        position->lots = RoundVolume(volume - closed.lots);
        position->openPrice = price;
        position->openTime = time_;
        position->sl = sl, position->tp = tp;
        // These costs were booked to the balance with the closed part, and would be charged again
        // if they stayed.
        position->swap = position->commission = 0;
        position->magic = magic;
        position->comment = comment;
    } else if (position) {
        const double lots = position->lots + volume;
        // 1 lot at 1.1000 plus 1 lot at 1.1010 averages to 1.1005. The result is not brought to
        // the price grid, and it needs the old lots, so it comes before they are updated.
        position->openPrice = (position->openPrice * position->lots + price * volume) / lots;
        position->lots = RoundVolume(lots);
        // Adding without any stops keeps the present ones. If either is given, both are replaced,
        // so naming only a stop loss removes the take profit.
        if (sl != 0 || tp != 0) position->sl = sl, position->tp = tp;
        deal.entry = DealEntry::In;
        deal.positionId = position->positionId;
    } else {
        Trade opened;
        opened.ticket = opened.positionId = order;
        opened.type = side;
        opened.lots = volume;
        opened.openPrice = price;
        opened.openTime = time_;
        opened.sl = sl, opened.tp = tp;
        opened.magic = magic;
        opened.comment = comment;
        opened.symbol = symbol_.name;
        trades_.push_back(opened);
        deal.entry = DealEntry::In;
        deal.positionId = order;
    }
    outcome.deal = AddDeal(deal);
    return outcome;
}

Outcome Broker::CloseLots(std::int64_t ticket, double lots, double price, CloseReason reason, bool renumber,
                          std::int64_t order, DealEntry entry) {
    // Every full or partial close ends up here, except a netting reversal. The price is taken as
    // given, be it the market, a stop level or the opposite position's open price, and the caller
    // answers for valid lots. An order ticket of 0 means that no closing order exists yet and one
    // is recorded here.
    Outcome outcome;
    Trade* position = FindOpenPosition(ticket);
    if (!position) {
        outcome.refusal = Refusal::PositionNotFound;
        return outcome;
    }
    // More lots than the position has are cut down to the position, and a remainder below the
    // tolerance is closed along with it.
    const bool whole = lots > position->lots - kVolumeEpsilon;
    // Swap and commission are split by volume. Closing 0.3 of 1.0 lots with a swap of -2.00 books
    // -0.60 and leaves -1.40.
    const double share = whole ? 1 : lots / position->lots;

    // The history needs a copy, as the position itself is erased or shrunk further down.
    Trade closed = *position;
    closed.lots = whole ? position->lots : lots;
    closed.closePrice = price;
    closed.closeTime = time_;
    closed.profit = ProfitOf(position->type, closed.lots, position->openPrice, price);
    closed.swap = RoundMoney(position->swap * share);
    closed.commission = RoundMoney(position->commission * share);
    closed.reason = reason;
    closed.comment += CommentTag(reason);
    balance_ += closed.profit + closed.swap + closed.commission;

    if (order == 0) {
        order = nextTicket_++;
        RecordOrder(*position, Opposite(position->type), OrderState::Filled, DealReasonOf(reason), closed.lots, price,
                    order);
    }
    Deal deal;
    deal.order = order;
    // The deal that ends a buy is a sell, and the other way round.
    deal.type = DealTypeOf(Opposite(position->type));
    deal.entry = entry;
    deal.reason = DealReasonOf(reason);
    deal.magic = position->magic;
    deal.positionId = position->positionId;
    deal.volume = closed.lots;
    deal.price = price;
    deal.profit = closed.profit;
    deal.swap = closed.swap;
    deal.commission = closed.commission;
    deal.sl = position->sl, deal.tp = position->tp;
    if (reason == CloseReason::StopLoss || reason == CloseReason::TakeProfit) {
        char text[64];
        // Shows the stop level, not the price the close was made at, which can be worse when the
        // market jumps past the level.
        std::snprintf(text, sizeof text, "%s %.*f", reason == CloseReason::StopLoss ? "sl" : "tp", symbol_.digits,
                      reason == CloseReason::StopLoss ? position->sl : position->tp);
        deal.comment = text;
    } else if (reason == CloseReason::StopOut) {
        deal.comment = "so";
    }
    outcome.deal = AddDeal(deal);
    outcome.ticket = ticket;
    outcome.order = order;
    outcome.volume = closed.lots;
    outcome.price = price;

    if (whole) {
        // The pointer is turned into an iterator by its distance from the start. It must not be
        // used after this, so the order, deal and outcome are complete by now.
        trades_.erase(trades_.begin() + (position - trades_.data()));
    } else {
        position->lots = RoundVolume(position->lots - lots);
        // Takes off the rounded amounts that were booked, so the parts add up to the original and
        // no cent is lost or doubled.
        position->swap -= closed.swap;
        position->commission -= closed.commission;
        if (renumber) {
            // MetaTrader 4 keeps the closed part under the old ticket and reopens the rest.
            position->ticket = position->positionId = nextTicket_++;
            // The two comments link the parts in both directions. The closed copy was taken
            // earlier and still has the old ticket.
            position->comment = "from #" + std::to_string(ticket);
            closed.comment = "to #" + std::to_string(position->ticket);
            // The old ticket no longer names an open position, so the caller is given the one
            // under which the rest goes on.
            outcome.ticket = position->ticket;
        }
    }
    // Comes last because renumbering may still have changed the comment of the closed part.
    history_.push_back(closed);
    Revalue();
    return outcome;
}

Outcome Broker::ClosePosition(std::int64_t ticket, double lots, double price, double deviation, bool renumber) {
    Outcome outcome;
    const Trade* position = FindPosition(ticket);
    if (!position) {
        outcome.refusal = Refusal::PositionNotFound;
        return outcome;
    }
    if (!VolumeValid(symbol_, lots) || lots > position->lots + kVolumeEpsilon) {
        outcome.refusal = Refusal::InvalidVolume;
        return outcome;
    }
    // A remainder must be zero or at least the smallest volume, since it could not be traded alone
    // otherwise. With a minimum of 0.10, closing 0.10 of 0.15 would leave 0.05 and is refused.
    const double rest = position->lots - lots;
    if (rest > kVolumeEpsilon && rest < symbol_.volumeMin - kVolumeEpsilon) {
        outcome.refusal = Refusal::InvalidVolume;
        return outcome;
    }
    // The close is made at this price. The price passed in is only compared with it, and zero has
    // no special meaning here as it has when opening.
    const double market = CurrentClose(position->type);
    if (!PriceUsable(price)) {
        outcome.refusal = Refusal::PriceParameter;
        return outcome;
    }
    if (!OnGrid(price)) {
        outcome.refusal = Refusal::InvalidPrice;
        return outcome;
    }
    if (deviation >= 0 && std::llabs(PointsBetween(price, market)) > deviation + 1e-9) {
        outcome.refusal = Refusal::Requote;
        return outcome;
    }
    if (Frozen(*position)) {
        outcome.refusal = Refusal::Frozen;
        return outcome;
    }
    return CloseLots(ticket, lots, market, CloseReason::Manual, renumber);
}

// The two positions close each other at the opposite's open price, so the pair's result lands on
// the first and the second closes without profit.
Outcome Broker::CloseBy(std::int64_t ticket, std::int64_t opposite, bool renumber) {
    Outcome outcome;
    const Trade* first = FindPosition(ticket);
    const Trade* second = FindPosition(opposite);
    if (!first || !second || ticket == opposite) {
        outcome.refusal = Refusal::PositionNotFound;
        return outcome;
    }
    if (IsBuy(first->type) == IsBuy(second->type)) {
        outcome.refusal = Refusal::WrongDirection;
        return outcome;
    }
    // A buy of 1.0 at 1.1000 against a sell of 0.4 at 1.1050 closes 0.4 of each at 1.1050. The buy
    // gains 50 points on 0.4 lots, the sell nothing, and 0.6 of the buy remains. Lots and price
    // are copied because the first close can invalidate both pointers.
    const double lots = std::min(first->lots, second->lots);
    const double price = second->openPrice;
    const std::int64_t order = nextTicket_++;
    // One order stands for both closes and names the second position as its counterpart. Each
    // CloseLots call gets its ticket and so records no order itself.
    RecordOrder(*first, Opposite(first->type), OrderState::Filled, DealReason::Expert, lots, price, order);
    historyOrders_.back().positionById = second->positionId;
    outcome = CloseLots(ticket, lots, price, CloseReason::Manual, renumber, order, DealEntry::OutBy);
    const Outcome other = CloseLots(opposite, lots, price, CloseReason::Manual, renumber, order, DealEntry::OutBy);
    if (!other.ok()) outcome.refusal = other.refusal;
    return outcome;
}

Outcome Broker::ModifyPosition(std::int64_t ticket, double sl, double tp) {
    Outcome outcome;
    Trade* position = FindOpenPosition(ticket);
    if (!position) {
        outcome.refusal = Refusal::PositionNotFound;
        return outcome;
    }
    if (!PriceUsable(sl) || !PriceUsable(tp)) {
        outcome.refusal = Refusal::InvalidStops;
        return outcome;
    }
    sl = sl != 0 ? NormalizePrice(symbol_, sl) : 0;
    tp = tp != 0 ? NormalizePrice(symbol_, tp) : 0;
    // Compared in whole points after normalizing, so stops that differ only by binary noise count
    // as unchanged.
    if (PointsBetween(sl, position->sl) == 0 && PointsBetween(tp, position->tp) == 0) {
        outcome.refusal = Refusal::NoChange;
        return outcome;
    }
    // Judged by the stops set now, not the new ones, so a stop near the market cannot be moved
    // away from it either.
    if (Frozen(*position)) {
        outcome.refusal = Refusal::Frozen;
        return outcome;
    }
    if (!StopsValid(position->type, CurrentClose(position->type), sl, tp)) {
        outcome.refusal = Refusal::InvalidStops;
        return outcome;
    }
    position->sl = sl;
    position->tp = tp;
    outcome.ticket = ticket;
    return outcome;
}

Outcome Broker::ModifyOrder(std::int64_t ticket, double price, double sl, double tp, OrderTime timeType,
                            std::int64_t expiration) {
    Outcome outcome;
    const auto refuse = [&](Refusal refusal) {
        outcome.refusal = refusal;
        return outcome;
    };
    Trade* order = FindLive(ticket);
    if (!order || IsMarket(order->type)) return refuse(Refusal::OrderNotFound);
    if (!std::isfinite(price) || price <= 0) return refuse(Refusal::PriceParameter);
    if (!OnGrid(price)) return refuse(Refusal::InvalidPrice);
    if (!PriceUsable(sl) || !PriceUsable(tp)) return refuse(Refusal::InvalidStops);
    price = NormalizePrice(symbol_, price);
    sl = sl != 0 ? NormalizePrice(symbol_, sl) : 0;
    tp = tp != 0 ? NormalizePrice(symbol_, tp) : 0;
    // Orders without an expiration store 0, so a leftover value in the request must not look like
    // a change in the comparison below.
    if (timeType == OrderTime::Gtc) expiration = 0;
    if (PointsBetween(price, order->openPrice) == 0 && PointsBetween(sl, order->sl) == 0 &&
        PointsBetween(tp, order->tp) == 0 && timeType == order->timeType && expiration == order->expiration)
        return refuse(Refusal::NoChange);
    // The freeze looks at the old price of the order, while the checks after it judge the new
    // price and its stops. Nothing is written until all of them pass, so a refused change leaves
    // the order as it was.
    if (Frozen(*order)) return refuse(Refusal::Frozen);
    if (!PendingPriceValid(order->type, price)) return refuse(Refusal::OpenPriceTooClose);
    if (!StopsValid(order->type, price, sl, tp)) return refuse(Refusal::InvalidStops);
    if (timeType != OrderTime::Gtc) {
        if (!settings_.expirationAllowed) return refuse(Refusal::InvalidExpiration);
        if (timeType == OrderTime::Specified && expiration <= time_) return refuse(Refusal::InvalidExpiration);
        if (timeType == OrderTime::SpecifiedDay && DayOf(expiration) < DayOf(time_))
            return refuse(Refusal::InvalidExpiration);
    }
    order->openPrice = price;
    order->sl = sl;
    order->tp = tp;
    order->timeType = timeType;
    order->expiration = expiration;
    // The deadline is what OnTick looks at, so it has to follow each change of the time type or
    // expiration.
    order->deadline = Deadline(timeType, expiration);
    outcome.ticket = outcome.order = ticket;
    return outcome;
}

Outcome Broker::DeleteOrder(std::int64_t ticket) {
    Outcome outcome;
    const Trade* order = FindPendingOrder(ticket);
    if (!order) {
        outcome.refusal = Refusal::OrderNotFound;
        return outcome;
    }
    if (Frozen(*order)) {
        outcome.refusal = Refusal::Frozen;
        return outcome;
    }
    // Erases the order from trades_, so the pointer from above is not used after it.
    EndPending(ticket, CloseReason::Manual);
    outcome.ticket = outcome.order = ticket;
    return outcome;
}

// ---------------------------------------------------------------------------------------------
// Ticks

void Broker::EndPending(std::int64_t ticket, CloseReason reason) {
    // Takes a pending order out without a trade: no deal is added and the balance stays. An
    // unknown ticket is ignored.
    Trade* order = FindLive(ticket);
    if (!order) return;
    Trade ended = *order;
    ended.closeTime = time_;
    ended.closePrice = MarketPrice(ended.type);
    ended.reason = reason;
    // Too little money at the moment of filling counts as rejected, running out of time as
    // expired, and everything else as canceled.
    const OrderState state = reason == CloseReason::Expired   ? OrderState::Expired
                             : reason == CloseReason::NoMoney ? OrderState::Rejected
                                                              : OrderState::Canceled;
    RecordOrder(ended, ended.type, state, DealReason::Expert, ended.lots, ended.openPrice, ended.ticket);
    trades_.erase(trades_.begin() + (order - trades_.data()));
    history_.push_back(ended);
}

void Broker::FillPending(std::int64_t ticket, double price) {
    Trade* order = FindLive(ticket);
    if (!order) return;
    const OrderType side = MarketSide(order->type);
    const Trade* netted = Netting() ? NettedPosition() : nullptr;
    // The margin is checked for the first time here, by the change it causes to a netted position,
    // much as in OpenMarket.
    double extraMargin = MarginOf(order->lots, price);
    if (netted) {
        const double before = MarginOf(netted->lots, netted->openPrice);
        const double after = IsBuy(netted->type) == IsBuy(side) ? before + extraMargin
                             : order->lots > netted->lots       ? MarginOf(order->lots - netted->lots, price)
                                                                : 0;
        extraMargin = after - before;
    }
    // An order that cannot be paid for is removed for good instead of waiting for a later tick.
    if (extraMargin > 0 && extraMargin > Account().freeMargin + 1e-9) {
        EndPending(ticket, CloseReason::NoMoney);
        return;
    }

    if (Netting()) {
        const Trade filled = *order;
        trades_.erase(trades_.begin() + (order - trades_.data()));
        Trade recorded = filled;
        recorded.positionId = netted ? netted->positionId : filled.ticket;
        RecordOrder(recorded, filled.type, OrderState::Filled, DealReason::Expert, filled.lots, filled.openPrice,
                    filled.ticket);
        // The deal is made at the fill price, while the recorded order keeps the price it was
        // placed at. A position opened this way takes over the order's ticket.
        NetDeal(side, filled.lots, price, filled.sl, filled.tp, filled.ticket, filled.magic, filled.comment,
                DealReason::Expert);
        return;
    }
    // The order becomes the position in its place, keeping its ticket.
    order->positionId = ticket;
    // Has to come before the fields change, so the history shows the pending type, the requested
    // price and the original expiration.
    RecordOrder(*order, order->type, OrderState::Filled, DealReason::Expert, order->lots, order->openPrice, ticket);
    order->type = side;
    order->openPrice = price;
    order->openTime = time_;
    order->expiration = order->deadline = 0;
    order->timeType = OrderTime::Gtc;

    Deal deal;
    deal.order = ticket;
    deal.type = DealTypeOf(side);
    deal.entry = DealEntry::In;
    deal.magic = order->magic;
    deal.positionId = ticket;
    deal.volume = order->lots;
    deal.price = price;
    deal.sl = order->sl, deal.tp = order->tp;
    deal.comment = order->comment;
    AddDeal(deal);
}

// Rollover at each midnight from Monday to Friday; Wednesday's counts three days for the weekend.
void Broker::ChargeSwaps(std::int64_t from, std::int64_t to) {
    if (symbol_.swapLong == 0 && symbol_.swapShort == 0) return;
    // Swap rates are given in points while money is counted in ticks, so the tick size is needed
    // with the same fallback as in ProfitOf.
    const double tick = symbol_.tickSize > 0 ? symbol_.tickSize : symbol_.point;
    if (tick <= 0) return;
    // Each day in the loop stands for the midnight that ends it. From Friday to Monday the loop
    // visits Friday, Saturday and Sunday, of which only Friday is charged.
    for (std::int64_t day = DayOf(from); day < DayOf(to); ++day) {
        // Sunday is 0. Day 0 gives 4 and day 6 gives 3, a Wednesday. The second modulo keeps days
        // before 1970 within 0 to 6.
        const int weekday = static_cast<int>(((day + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
        if (weekday == 0 || weekday == 6) continue;
        const int days = weekday == 3 ? 3 : 1;
        for (Trade& trade : trades_) {
            if (!IsMarket(trade.type)) continue;
            const double points = IsBuy(trade.type) ? symbol_.swapLong : symbol_.swapShort;
            // A rate of -5 points at 0.1 lots, with point and tick size equal and a tick value of
            // 1, costs 0.50 a night and 1.50 on Wednesday. Each charge is rounded on its own and
            // stays with the position until it closes.
            trade.swap += RoundMoney(points * symbol_.point / tick * symbol_.tickValue * trade.lots * days);
        }
    }
}

// Refreshes the stored prices and profits that Account and StopOut read. Swap and commission are
// kept apart from the profit. A pending order gets the price it is waiting on instead.
void Broker::Revalue() {
    for (Trade& trade : trades_) {
        if (IsMarket(trade.type)) {
            trade.closePrice = CurrentClose(trade.type);
            trade.profit = ProfitOf(trade.type, trade.lots, trade.openPrice, trade.closePrice);
        } else {
            trade.closePrice = MarketPrice(trade.type);
        }
    }
}

// Closes the most losing position while the margin level stays under the stop-out level.
void Broker::StopOut() {
    // Needs fresh profits on entry; after that CloseLots revalues by itself. The account is
    // measured again after each close, because the freed margin may already lift the level enough.
    // Each pass removes one whole position, so the loop ends.
    for (;;) {
        const AccountState state = Account();
        // With a stop-out level of 50, equity of 400 on a margin of 1000 is 40 and leads to a
        // close.
        if (state.margin <= 0 || state.marginLevel >= account_.stopOutLevel) return;
        const Trade* worst = nullptr;
        for (const Trade& trade : trades_)
            if (IsMarket(trade.type) && (!worst || trade.profit + trade.swap < worst->profit + worst->swap))
                worst = &trade;
        if (!worst) return;
        CloseLots(worst->ticket, worst->lots, CurrentClose(worst->type), CloseReason::StopOut, false);
    }
}

void Broker::OnTick(std::int64_t time, double bid, double ask, TickPath path) {
    // A tick with unusable prices is dropped whole, so neither the clock nor the quotes move and
    // nothing expires on it.
    if (!std::isfinite(bid) || !std::isfinite(ask) || bid <= 0 || ask < bid) return;
    const bool continuous = path == TickPath::Continuous && hasQuotes_;
    // The previous prices are saved before they are overwritten, since the fill rule needs both
    // ends of the move. The first tick has no past and uses its own prices.
    const double lastBid = hasQuotes_ ? bid_ : bid, lastAsk = hasQuotes_ ? ask_ : ask;
    // Must run while time_ still holds the old time, and before any order fills, so a position
    // opened on this tick pays nothing for the nights before it.
    if (hasQuotes_ && DayOf(time) > DayOf(time_)) ChargeSwaps(time_, time);
    time_ = time;
    bid_ = bid;
    ask_ = ask;
    hasQuotes_ = true;

    // A level passed on the way from the last price fills at the level; anything else at this price.
    const auto fill = [&](double level, double last, double now) {
        // With the ask going from 1.1000 to 1.1010, a BuyStop at 1.1005 fills at 1.1005 on a
        // continuous path and at 1.1010 otherwise.
        return continuous && std::min(last, now) <= level && level <= std::max(last, now) ? level : now;
    };

    // The tickets are copied first because filling and expiring change trades_ during the loop.
    // Each one is looked up again when its turn comes.
    std::vector<std::int64_t> tickets;
    for (const Trade& trade : trades_)
        if (!IsMarket(trade.type)) tickets.push_back(trade.ticket);
    for (std::int64_t ticket : tickets) {
        const Trade* order = FindTrade(ticket);
        if (!order) continue;
        // Expiry is tested before the trigger, so an order whose deadline has arrived does not
        // fill on the same tick, even if its price was reached.
        if (order->deadline > 0 && time_ >= order->deadline) {
            EndPending(ticket, CloseReason::Expired);
            continue;
        }
        // Buy orders watch the ask and sell orders the bid, the prices they would open at. Stop
        // orders wait for the price to move on past them, limit orders for it to come back to
        // them.
        const double level = order->openPrice;
        switch (order->type) {
            case OrderType::BuyStop:
                if (ask >= level) FillPending(ticket, fill(level, lastAsk, ask));
                break;
            case OrderType::BuyLimit:
                if (ask <= level) FillPending(ticket, fill(level, lastAsk, ask));
                break;
            case OrderType::SellStop:
                if (bid <= level) FillPending(ticket, fill(level, lastBid, bid));
                break;
            case OrderType::SellLimit:
                if (bid >= level) FillPending(ticket, fill(level, lastBid, bid));
                break;
            default:
                break;
        }
    }

    // Collected anew after the fills, so a position opened on this tick can also reach its stops
    // on it.
    tickets.clear();
    for (const Trade& trade : trades_)
        if (IsMarket(trade.type)) tickets.push_back(trade.ticket);
    for (std::int64_t ticket : tickets) {
        const Trade* position = FindPosition(ticket);
        if (!position) continue;
        const bool buy = IsBuy(position->type);
        // Stops are watched at the closing side: the bid for a buy, the ask for a sell.
        const double now = buy ? bid : ask, last = buy ? lastBid : lastAsk;
        const bool slHit = position->sl != 0 && (buy ? now <= position->sl : now >= position->sl);
        const bool tpHit = position->tp != 0 && (buy ? now >= position->tp : now <= position->tp);
        if (!slHit && !tpHit) continue;
        // If both levels count as hit, the stop loss decides the price and the reason.
        const double level = slHit ? position->sl : position->tp;
        const CloseReason reason = slHit ? CloseReason::StopLoss : CloseReason::TakeProfit;
        CloseLots(ticket, position->lots, fill(level, last, now), reason, false);
    }
    // StopOut judges the equity by stored profits, which must first reflect the new quotes and the
    // positions that are left.
    Revalue();
    StopOut();
}

}  // namespace vxsim
