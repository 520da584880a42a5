#pragma once

// MetaTrader 5's trade functions over the simulated broker: OrderSend with MqlTradeRequest and
// MqlTradeResult, positions, pending orders, and the history selected by HistorySelect.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/broker.h"

namespace vxsim {

namespace mt5 {
// ENUM_TRADE_REQUEST_ACTIONS
constexpr int kActionDeal = 1, kActionPending = 5, kActionSltp = 6, kActionModify = 7, kActionRemove = 8;
constexpr int kActionCloseBy = 10;
// ENUM_ORDER_TYPE_FILLING
constexpr int kFillingFok = 0, kFillingIoc = 1, kFillingReturn = 2;
// TRADE_RETCODE_*
constexpr unsigned kRequote = 10004, kReject = 10006, kPlaced = 10008, kDone = 10009, kInvalid = 10013;
constexpr unsigned kInvalidVolume = 10014, kInvalidPrice = 10015, kInvalidStops = 10016, kTradeDisabled = 10017;
constexpr unsigned kMarketClosed = 10018, kNoMoney = 10019, kPriceOff = 10021, kInvalidExpiration = 10022;
constexpr unsigned kTooManyRequests = 10024, kNoChanges = 10025, kFrozen = 10029, kInvalidFill = 10030;
constexpr unsigned kConnection = 10031, kLimitOrders = 10033, kPositionClosed = 10036;

// What MetaTrader 5 answers for a refusal of the engine.
unsigned RetcodeFor(Refusal refusal);
}  // namespace mt5

// MqlTradeRequest, field for field (names kept so the MQL binding copies them one to one).
struct TradeRequest {
    int action = 0;
    std::uint64_t magic = 0;
    std::uint64_t order = 0;
    std::string symbol;
    double volume = 0, price = 0, stoplimit = 0, sl = 0, tp = 0;
    std::uint64_t deviation = 0;
    int type = 0;
    int type_filling = 0;
    int type_time = 0;
    std::int64_t expiration = 0;
    std::string comment;
    std::uint64_t position = 0, position_by = 0;
};

// MqlTradeResult.
struct TradeResult {
    unsigned retcode = 0;
    std::uint64_t deal = 0, order = 0;
    double volume = 0, price = 0, bid = 0, ask = 0;
    std::string comment;
    unsigned request_id = 0;
    unsigned retcode_external = 0;
};

class Mt5Terminal {
public:
    explicit Mt5Terminal(Broker& broker) : broker_(broker) {}

    // True when the server took the request (retcode done); the result says what happened.
    bool OrderSend(const TradeRequest& request, TradeResult& result);

    // Positions; the selection is a copy, as PositionSelect's.
    int PositionsTotal() const;
    std::int64_t PositionGetTicket(int index);  // selects; 0 when out of range
    bool PositionSelect(const std::string& symbol);
    bool PositionSelectByTicket(std::int64_t ticket);
    const Trade& SelectedPosition() const { return position_; }

    // Pending orders.
    int OrdersTotal() const;
    std::int64_t OrderGetTicket(int index);
    bool OrderSelect(std::int64_t ticket);
    const Trade& SelectedOrder() const { return order_; }

    // History: HistorySelect picks the orders (by done time) and deals of the time range; the
    // getters read from the pick. HistoryDealSelect and HistoryOrderSelect pick just one, as in MQL5.
    bool HistorySelect(std::int64_t from, std::int64_t to);
    bool HistorySelectByPosition(std::int64_t positionId);
    bool HistoryDealSelect(std::int64_t ticket);
    bool HistoryOrderSelect(std::int64_t ticket);
    int HistoryDealsTotal() const { return static_cast<int>(deals_.Size()); }
    int HistoryOrdersTotal() const { return static_cast<int>(orders_.Size()); }
    std::int64_t HistoryDealGetTicket(int index) const;
    std::int64_t HistoryOrderGetTicket(int index) const;
    // Null when the ticket is not in the selection.
    const Deal* HistoryDeal(std::int64_t ticket) const;
    const HistoryOrder* HistoryOrderOf(std::int64_t ticket) const;

private:
    // Indexes into the broker's deals or history orders: a range, as a time range gives (programs
    // select the whole history on every tick, so it must not copy), or a list.
    struct Pick {
        std::size_t first = 0, last = 0;
        bool listed = false;
        std::vector<std::size_t> list;
        std::size_t Size() const { return listed ? list.size() : last - first; }
        std::size_t At(std::size_t i) const { return listed ? list[i] : first + i; }
        bool Holds(std::int64_t index) const;
    };

    unsigned Execute(const TradeRequest& request, TradeResult& result);

    Broker& broker_;
    Trade position_, order_;
    Pick deals_, orders_;
};

}  // namespace vxsim
