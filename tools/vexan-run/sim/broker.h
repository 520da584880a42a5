#pragma once

// The simulated broker: one symbol, one account, driven tick by tick. It keeps the positions,
// pending orders, deals and history; Mt4Terminal and Mt5Terminal (broker_mt4.h, broker_mt5.h)
// give the two MetaTrader views of it, and answer bad requests with MetaTrader's codes.
//
// Simpler than a real server: a position's margin is fixed at its open price and hedged positions
// pay full margin each; the margin currency is converted through the tick value (exact when the
// deposit currency is the margin or the profit currency); no commission; pending orders hold no
// margin until they fill, and are canceled when the money is short then.

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/market.h"

namespace vxsim {

// Values are MetaTrader's: OP_BUY..OP_SELLSTOP and ORDER_TYPE_BUY..ORDER_TYPE_SELL_STOP agree.
enum class OrderType { Buy = 0, Sell = 1, BuyLimit = 2, SellLimit = 3, BuyStop = 4, SellStop = 5 };

bool IsMarket(OrderType type);
bool IsBuy(OrderType type);

enum class CloseReason { None, Manual, StopLoss, TakeProfit, StopOut, Expired, NoMoney };

// ENUM_ORDER_STATE values.
enum class OrderState { Started = 0, Placed = 1, Canceled = 2, Partial = 3, Filled = 4, Rejected = 5, Expired = 6 };
// ENUM_DEAL_TYPE (the two trade types and the deposit).
enum class DealType { Buy = 0, Sell = 1, Balance = 2 };
// ENUM_DEAL_ENTRY.
enum class DealEntry { In = 0, Out = 1, InOut = 2, OutBy = 3 };
// ENUM_DEAL_REASON / ENUM_ORDER_REASON.
enum class DealReason { Client = 0, Expert = 3, StopLoss = 4, TakeProfit = 5, StopOut = 6 };
// ENUM_ORDER_TYPE_TIME.
enum class OrderTime { Gtc = 0, Day = 1, Specified = 2, SpecifiedDay = 3 };

// How the price moved from the previous tick: a jump (a gap, the first tick of a bar) fills at
// this tick's price; a continuous move (inside a bar) fills a level it passed at the level itself.
enum class TickPath { Jump, Continuous };

// A MetaTrader 4 order; on MetaTrader 5 a position (market type) or a pending order. Closed and
// deleted ones keep the same shape in the history.
struct Trade {
    std::int64_t ticket = 0;
    OrderType type = OrderType::Buy;
    double lots = 0;
    double openPrice = 0;
    std::int64_t openTime = 0;
    double closePrice = 0;  // the current closing price while open
    std::int64_t closeTime = 0;
    double sl = 0, tp = 0;
    double commission = 0, swap = 0, profit = 0;
    std::string comment;
    std::int64_t magic = 0;
    std::int64_t expiration = 0;  // as requested; 0 for none
    std::string symbol;
    CloseReason reason = CloseReason::None;
    std::int64_t positionId = 0;  // POSITION_IDENTIFIER; stays when a netted position reverses
    OrderTime timeType = OrderTime::Gtc;
    int filling = 0;            // ENUM_ORDER_TYPE_FILLING of a pending order
    std::int64_t deadline = 0;  // when a pending order expires; 0 for never
};

// A MetaTrader 5 order that left the active list: filled, canceled, expired or rejected.
struct HistoryOrder {
    std::int64_t ticket = 0;
    OrderType type = OrderType::Buy;
    OrderState state = OrderState::Filled;
    DealReason reason = DealReason::Expert;
    std::int64_t timeSetup = 0, timeDone = 0, expiration = 0;
    OrderTime timeType = OrderTime::Gtc;
    int filling = 0;
    double volumeInitial = 0, volumeCurrent = 0;
    double priceOpen = 0, priceCurrent = 0, sl = 0, tp = 0;
    std::int64_t magic = 0, positionId = 0, positionById = 0;
    std::string symbol, comment;
};

struct Deal {
    std::int64_t ticket = 0;
    std::int64_t order = 0;
    std::int64_t time = 0;
    DealType type = DealType::Buy;
    DealEntry entry = DealEntry::In;
    DealReason reason = DealReason::Expert;
    std::int64_t magic = 0, positionId = 0;
    double volume = 0, price = 0, commission = 0, swap = 0, profit = 0, sl = 0, tp = 0;
    std::string symbol, comment;
};

struct AccountState {
    double balance = 0, profit = 0, equity = 0, margin = 0, freeMargin = 0;
    double marginLevel = 0;  // percent; 0 while no margin is used
};

struct BrokerSettings {
    std::uint64_t seed = 1;
    double faultRate = 0;        // probability that a trade request fails with a transient error
    bool tradeDisabled = false;  // every trade request answers "trade disabled"
    int maxOrders = 0;           // open and pending orders together; 0 for no limit
    bool expirationAllowed = true;
    int fillingModes = 1 | 2;  // SYMBOL_FILLING_MODE: FOK and IOC for market orders
};

// Why the engine refused a request; each terminal turns it into its own code.
enum class Refusal {
    None,
    InvalidRequest,
    UnknownSymbol,
    TradeDisabled,
    NoQuotes,
    InvalidVolume,
    PriceParameter,  // not a usable number
    InvalidPrice,    // not on the tick grid
    OpenPriceTooClose,
    InvalidStops,
    InvalidExpiration,
    InvalidFill,
    Requote,
    NoMoney,
    TooManyOrders,
    PositionNotFound,
    OrderNotFound,
    WrongDirection,
    Frozen,
    NoChange,
};

struct Outcome {
    Refusal refusal = Refusal::None;
    std::int64_t ticket = 0;  // the MetaTrader 4 ticket, the position or the pending order
    std::int64_t order = 0;   // the MetaTrader 5 order that did it
    std::int64_t deal = 0;
    double volume = 0, price = 0;
    bool ok() const { return refusal == Refusal::None; }
};

// A market order or pending order as asked for.
struct OrderRequest {
    OrderType type = OrderType::Buy;
    double volume = 0;
    double price = 0;       // market orders: 0 takes the current price
    double deviation = -1;  // points a market price may move; negative for any
    double sl = 0, tp = 0;
    std::string comment;
    std::int64_t magic = 0;
    std::int64_t expiration = 0;
    OrderTime timeType = OrderTime::Gtc;
    int filling = 0;
    std::int64_t position = 0;  // the position this deal closes; on netting accounts a check only
};

class Broker {
public:
    Broker(SymbolSpec symbol, AccountSpec account, BrokerSettings settings = {});

    // Triggers pending orders, stops and expiries, charges swaps at day changes and stops out.
    void OnTick(std::int64_t time, double bid, double ask, TickPath path = TickPath::Jump);

    const SymbolSpec& Symbol() const { return symbol_; }
    const AccountSpec& AccountSettings() const { return account_; }
    // One position per symbol, changed by opposite deals; MetaTrader 4 runs use hedging accounts.
    bool Netting() const { return !account_.hedging; }
    bool HasQuotes() const { return hasQuotes_; }
    double Bid() const { return bid_; }
    double Ask() const { return ask_; }
    std::int64_t Time() const { return time_; }
    AccountState Account() const;

    void SetTradeDisabled(bool disabled) { settings_.tradeDisabled = disabled; }
    int FillingModes() const { return settings_.fillingModes; }
    // One of the codes with the configured probability, else 0; seeded, so runs repeat.
    int DrawFault(const std::vector<int>& codes);

    // Checks every request shares: the symbol, trading allowed, prices known.
    Refusal CheckRequest(const std::string& symbol) const;
    Outcome PlaceOrder(const OrderRequest& request);
    // Closes lots of a position at the market; renumber gives the rest a new ticket, as MetaTrader 4 does.
    Outcome ClosePosition(std::int64_t ticket, double lots, double price, double deviation, bool renumber);
    Outcome CloseBy(std::int64_t ticket, std::int64_t opposite, bool renumber);
    Outcome ModifyPosition(std::int64_t ticket, double sl, double tp);
    Outcome ModifyOrder(std::int64_t ticket, double price, double sl, double tp, OrderTime timeType,
                        std::int64_t expiration);
    Outcome DeleteOrder(std::int64_t ticket);

    // Open positions and pending orders in opening order, as MetaTrader 4's trade pool.
    const std::vector<Trade>& Trades() const { return trades_; }
    // Closed parts of positions and deleted pending orders, in closing order.
    const std::vector<Trade>& History() const { return history_; }
    // What the report lists: the closed positions (and closed parts).
    std::vector<Trade> ClosedTrades() const;
    // Both in time order (deal time, order done time), so a time range is an index range.
    const std::vector<HistoryOrder>& HistoryOrders() const { return historyOrders_; }
    const std::vector<Deal>& Deals() const { return deals_; }
    // Where the ticket sits in Deals() / HistoryOrders(); -1 for none.
    std::int64_t DealIndex(std::int64_t ticket) const;
    std::int64_t HistoryOrderIndex(std::int64_t ticket) const;

    const Trade* FindTrade(std::int64_t ticket) const;
    const Trade* FindPosition(std::int64_t ticket) const;
    const Trade* FindPendingOrder(std::int64_t ticket) const;
    // The first open position of the symbol (the only one on a netting account).
    const Trade* NettedPosition() const;

    double ProfitOf(OrderType type, double lots, double openPrice, double closePrice) const;
    double MarginOf(double lots, double price) const;

private:
    Trade* FindLive(std::int64_t ticket);
    Trade* FindOpenPosition(std::int64_t ticket);
    double CurrentClose(OrderType type) const;
    double MarketPrice(OrderType type) const;
    std::int64_t PointsBetween(double a, double b) const;
    bool OnGrid(double price) const;
    bool StopsValid(OrderType type, double reference, double sl, double tp) const;
    bool PendingPriceValid(OrderType type, double price) const;
    bool Frozen(const Trade& trade) const;
    std::int64_t Deadline(OrderTime timeType, std::int64_t expiration) const;

    Outcome OpenMarket(const OrderRequest& request);
    Outcome NetDeal(OrderType side, double volume, double price, double sl, double tp, std::int64_t order,
                    std::int64_t magic, const std::string& comment, DealReason reason);
    Outcome CloseLots(std::int64_t ticket, double lots, double price, CloseReason reason, bool renumber,
                      std::int64_t order = 0, DealEntry entry = DealEntry::Out);
    std::int64_t AddDeal(const Deal& deal);
    void RecordOrder(const Trade& trade, OrderType type, OrderState state, DealReason reason, double volume,
                     double price, std::int64_t ticket);
    void FillPending(std::int64_t ticket, double price);
    void EndPending(std::int64_t ticket, CloseReason reason);
    void ChargeSwaps(std::int64_t from, std::int64_t to);
    void Revalue();
    void StopOut();
    double UsedMargin() const;

    SymbolSpec symbol_;
    AccountSpec account_;
    BrokerSettings settings_;
    std::mt19937_64 random_;

    bool hasQuotes_ = false;
    std::int64_t time_ = 0;
    double bid_ = 0, ask_ = 0;
    double balance_ = 0;

    std::int64_t nextTicket_ = 1, nextDeal_ = 1;
    std::vector<Trade> trades_, history_;
    std::vector<HistoryOrder> historyOrders_;
    std::unordered_map<std::int64_t, std::size_t> historyOrderIndex_;
    std::vector<Deal> deals_;
};

}  // namespace vxsim
