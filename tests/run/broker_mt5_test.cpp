/*
 * Sends trade requests through an MT5-style terminal wrapped around a simulated broker and checks
 * what comes back and what the broker's books hold afterwards. A small fixture owns the broker,
 * the terminal and a clock; a price tick moves the clock and is also what triggers stops, pending
 * fills and expiry. Requests go in through the terminal, while results are read from the returned
 * codes, the terminal's current selection, and the broker's deals, order history and balance.
 * Select calls set state inside the terminal that later reads depend on, so their order matters.
 * The cases cover hedging and netting accounts, refusals, history queries and seeded random
 * faults.
 */
#include "sim/broker_mt5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/broker.h"

namespace {

using vxsim::DealEntry;
using vxsim::DealReason;
using vxsim::OrderState;
using vxsim::TradeRequest;
using vxsim::TradeResult;

// Starting exactly on midnight lets the day-order test reach the next midnight by adding 86400
// seconds.
constexpr std::int64_t kTuesday = 1704153600;  // 2024-01-02 00:00
// The values matter, not just the names: they go into the request as plain integers, and the
// netting test compares them with the position type cast to int.
constexpr int BUY = 0, SELL = 1, BUY_LIMIT = 2, SELL_LIMIT = 3, BUY_STOP = 4, SELL_STOP = 5;
constexpr int DEAL = 1, PENDING = 5, SLTP = 6, MODIFY = 7, REMOVE = 8, CLOSE_BY = 10;

// A broker on EURUSD with a 10-point spread, at bid 1.10000 / ask 1.10010.
struct Desk {
    // The first tick is sent from the constructor body, after the members below have been
    // initialised, so a new desk is already priced and its clock reads kTuesday + 60.
    explicit Desk(bool hedging = true, vxsim::BrokerSettings settings = {}) : broker({}, Account(hedging), settings) {
        Tick(1.10000);
    }
    static vxsim::AccountSpec Account(bool hedging) {
        vxsim::AccountSpec account;
        account.hedging = hedging;
        return account;
    }
    // Time advances a minute per tick, so deals made after different ticks get different times,
    // which the history test uses to select ranges.
    void Tick(double bid) { TickAt(time + 60, bid); }
    void TickAt(std::int64_t at, double bid) {
        time = at;
        // Rounding to five digits makes the quote the same double as the literal in a test: 1.1 +
        // 0.0001 may miss 1.10010 by a last bit, while 110010 / 1e5 gives exactly that literal's
        // value.
        broker.OnTick(time, std::round(bid * 1e5) / 1e5, std::round((bid + 0.0001) * 1e5) / 1e5);
    }
    // Requests sent through here also check that OrderSend returns true exactly when the retcode
    // is kDone, so individual tests need only look at the retcode.
    TradeResult Send(const TradeRequest& request) {
        TradeResult result;
        const bool done = mt5.OrderSend(request, result);
        EXPECT_EQ(result.retcode == vxsim::mt5::kDone, done);
        return result;
    }
    // A position of 0 names no ticket: the deal opens on a hedging account and nets on a netting
    // one. Any other value asks to close that ticket.
    TradeResult Deal(int type, double volume, std::uint64_t position = 0) {
        TradeRequest request = Market(type, volume);
        request.position = position;
        return Send(request);
    }
    // The price is left at its default, so the request accepts the current quote. The magic of 11
    // is read back from a closing deal in the hedging test.
    static TradeRequest Market(int type, double volume) {
        TradeRequest request;
        request.action = DEAL;
        request.symbol = "EURUSD";
        request.type = type;
        request.volume = volume;
        request.deviation = 10;
        request.magic = 11;
        return request;
    }
    // Return filling is set here because the order may wait in the book; the same filling on a
    // market deal is refused in the bad-request table.
    static TradeRequest Pending(int type, double price) {
        TradeRequest request;
        request.action = PENDING;
        request.symbol = "EURUSD";
        request.type = type;
        request.volume = 0.1;
        request.price = price;
        request.type_filling = vxsim::mt5::kFillingReturn;
        return request;
    }

    // Must stay declared before mt5, which is initialised from it; members are built in
    // declaration order.
    vxsim::Broker broker;
    vxsim::Mt5Terminal mt5{broker};
    std::int64_t time = kTuesday;
};

TEST(Mt5Terminal, HedgingKeepsEachDealAsItsOwnPosition) {
    Desk desk;
    const TradeResult first = desk.Deal(BUY, 1);
    const TradeResult second = desk.Deal(BUY, 0.5);
    const TradeResult third = desk.Deal(SELL, 0.3);
    ASSERT_EQ(vxsim::mt5::kDone, first.retcode);
    EXPECT_DOUBLE_EQ(1.10010, first.price);
    EXPECT_DOUBLE_EQ(1, first.volume);
    EXPECT_DOUBLE_EQ(1.10000, third.price);
    ASSERT_EQ(3, desk.mt5.PositionsTotal());
    // PositionGetTicket also selects the position at that index, which is why SelectedPosition can
    // be read next without a select call. A position's id is the ticket of the order that opened
    // it.
    EXPECT_EQ(static_cast<std::int64_t>(second.order), desk.mt5.PositionGetTicket(1));
    EXPECT_EQ(static_cast<std::int64_t>(second.order), desk.mt5.SelectedPosition().positionId);
    EXPECT_DOUBLE_EQ(0.5, desk.mt5.SelectedPosition().lots);

    desk.Tick(1.10110);
    EXPECT_EQ(vxsim::mt5::kInvalid, desk.Deal(BUY, 1, first.order).retcode);  // same direction
    // On a hedging account a close larger than the position is refused rather than turned into a
    // reversal: 2 lots against 1.
    EXPECT_EQ(vxsim::mt5::kInvalidVolume, desk.Deal(SELL, 2, first.order).retcode);
    EXPECT_EQ(vxsim::mt5::kPositionClosed, desk.Deal(SELL, 1, 999).retcode);
    const TradeResult closed = desk.Deal(SELL, 0.4, first.order);
    ASSERT_EQ(vxsim::mt5::kDone, closed.retcode);
    ASSERT_TRUE(desk.mt5.PositionSelectByTicket(static_cast<std::int64_t>(first.order)));
    EXPECT_DOUBLE_EQ(0.6, desk.mt5.SelectedPosition().lots);  // same ticket, less volume
    EXPECT_EQ(3, desk.mt5.PositionsTotal());

    // HistoryDeal finds only deals in the current history selection, so the deal has to be
    // selected before its record is fetched.
    ASSERT_TRUE(desk.mt5.HistoryDealSelect(static_cast<std::int64_t>(closed.deal)));
    const vxsim::Deal* deal = desk.mt5.HistoryDeal(static_cast<std::int64_t>(closed.deal));
    ASSERT_NE(nullptr, deal);
    EXPECT_EQ(DealEntry::Out, deal->entry);
    // The deal carries the side that was traded, so closing a buy is recorded as a sell.
    EXPECT_EQ(vxsim::DealType::Sell, deal->type);
    EXPECT_EQ(static_cast<std::int64_t>(first.order), deal->positionId);
    EXPECT_EQ(static_cast<std::int64_t>(closed.order), deal->order);
    EXPECT_DOUBLE_EQ(40, deal->profit);  // 100 points on 0.4 lot
    EXPECT_EQ(11, deal->magic);
    EXPECT_EQ(DealReason::Expert, deal->reason);
    // Starting from 10000, only the realised 40 is added; the floating results of the three open
    // positions stay out of the balance.
    EXPECT_DOUBLE_EQ(10040, desk.broker.Account().balance);
}

TEST(Mt5Terminal, NettingAddsReducesAndReversesOnePosition) {
    // The fields from positions to price describe the state after the second deal; entry and
    // dealProfit describe that deal itself.
    struct Case {
        const char* name;
        int type;
        double volume;
        int positions;
        int positionType;
        // Adding averages the price: (1.10010 + 1.10110) / 2 = 1.10060 for 2 lots. Reducing keeps
        // the open price. Reversing with 1.5 lots uses 1 to close and leaves 0.5 the other way at
        // the new price, 1.10100.
        double lots, price;
        DealEntry entry;
        // The bid is 90 points above the open price, worth 90 per lot: 0.4 lot realises 36. The
        // reversal realises 90, not 135, because only 1 of its 1.5 lots closes anything.
        double dealProfit;
    };
    // A buy of 1 lot at 1.10010, then this deal at bid 1.10100 / ask 1.10110.
    const Case cases[] = {
        {"add at the volume-weighted price", BUY, 1, 1, BUY, 2, 1.10060, DealEntry::In, 0},
        {"reduce", SELL, 0.4, 1, BUY, 0.6, 1.10010, DealEntry::Out, 36},
        {"close", SELL, 1, 0, 0, 0, 0, DealEntry::Out, 90},
        {"reverse", SELL, 1.5, 1, SELL, 0.5, 1.10100, DealEntry::InOut, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk(false);
        const TradeResult opened = desk.Deal(BUY, 1);
        ASSERT_EQ(vxsim::mt5::kDone, opened.retcode);
        desk.Tick(1.10100);
        const TradeResult result = desk.Deal(c.type, c.volume);
        ASSERT_EQ(vxsim::mt5::kDone, result.retcode);
        EXPECT_DOUBLE_EQ(c.volume, result.volume);

        ASSERT_EQ(c.positions, desk.mt5.PositionsTotal());
        // When the position is gone there is nothing to select, and the zeros in that row are
        // placeholders.
        if (c.positions > 0) {
            ASSERT_TRUE(desk.mt5.PositionSelect("EURUSD"));
            const vxsim::Trade& position = desk.mt5.SelectedPosition();
            EXPECT_EQ(c.positionType, static_cast<int>(position.type));
            EXPECT_DOUBLE_EQ(c.lots, position.lots);
            EXPECT_NEAR(c.price, position.openPrice, 1e-9);
            // The identity survives a reversal as well: the sell left over keeps the id and ticket
            // of the order that opened the buy.
            EXPECT_EQ(static_cast<std::int64_t>(opened.order), position.positionId);
            EXPECT_EQ(static_cast<std::int64_t>(opened.order), position.ticket);
        }
        const vxsim::Deal& deal = desk.broker.Deals().back();
        EXPECT_EQ(static_cast<std::int64_t>(result.deal), deal.ticket);
        EXPECT_EQ(c.entry, deal.entry);
        // A reversal is booked as one InOut deal for the full 1.5 lots, not as a close followed by
        // an open.
        EXPECT_DOUBLE_EQ(c.volume, deal.volume);
        EXPECT_DOUBLE_EQ(c.dealProfit, deal.profit);
        EXPECT_EQ(static_cast<std::int64_t>(opened.order), deal.positionId);
        EXPECT_DOUBLE_EQ(10000 + c.dealProfit, desk.broker.Account().balance);
    }

    // A pending order that fills on a netting account changes the one position too.
    {
        Desk desk(false);
        ASSERT_EQ(vxsim::mt5::kDone, desk.Deal(BUY, 1).retcode);
        ASSERT_EQ(vxsim::mt5::kDone, desk.Send(Desk::Pending(SELL_LIMIT, 1.10500)).retcode);
        // The bid jumps past the 1.10500 limit, so the order fills at 1.10600, better than asked,
        // and takes 0.1 off the 1-lot buy instead of opening a sell.
        desk.Tick(1.10600);
        ASSERT_EQ(1, desk.mt5.PositionsTotal());
        ASSERT_TRUE(desk.mt5.PositionSelect("EURUSD"));
        EXPECT_DOUBLE_EQ(0.9, desk.mt5.SelectedPosition().lots);
        EXPECT_EQ(DealEntry::Out, desk.broker.Deals().back().entry);
        EXPECT_DOUBLE_EQ(1.10600, desk.broker.Deals().back().price);
        EXPECT_DOUBLE_EQ(59, desk.broker.Deals().back().profit);  // 590 points on 0.1 lot
        EXPECT_EQ(OrderState::Filled, desk.broker.HistoryOrders().back().state);
    }

    // Closing by ticket must name the one position.
    Desk desk(false);
    const TradeResult opened = desk.Deal(BUY, 1);
    // Netting does not fall back to the symbol's position when a wrong ticket is given; the
    // position is left intact, which lets the next close succeed.
    EXPECT_EQ(vxsim::mt5::kPositionClosed, desk.Deal(SELL, 1, opened.order + 100).retcode);
    EXPECT_EQ(vxsim::mt5::kDone, desk.Deal(SELL, 1, opened.order).retcode);
    EXPECT_EQ(0, desk.mt5.PositionsTotal());
}

TEST(Mt5Terminal, StopsOfAPositionAreSetThenHit) {
    for (const bool hedging : {true, false}) {
        SCOPED_TRACE(hedging ? "hedging" : "netting");
        Desk desk(hedging);
        const TradeResult opened = desk.Deal(BUY, 1);
        TradeRequest stops;
        stops.action = SLTP;
        stops.symbol = "EURUSD";
        stops.position = hedging ? opened.order : 0;  // netting finds the symbol's position
        stops.sl = 1.09500;
        stops.tp = 1.11000;
        EXPECT_EQ(vxsim::mt5::kDone, desk.Send(stops).retcode);
        // Sending identical levels again is reported as its own code, not as success.
        EXPECT_EQ(vxsim::mt5::kNoChanges, desk.Send(stops).retcode);
        TradeRequest wrong = stops;
        // For a buy the stop loss must lie below the bid; 1.10050 is above the current 1.10000.
        wrong.sl = 1.10050;
        EXPECT_EQ(vxsim::mt5::kInvalidStops, desk.Send(wrong).retcode);
        TradeRequest missing = stops;
        // A wrong ticket is refused on both account kinds, even though netting accepts 0 and looks
        // the position up by symbol.
        missing.position = 999;
        EXPECT_EQ(vxsim::mt5::kPositionClosed, desk.Send(missing).retcode);

        desk.Tick(1.09400);
        EXPECT_EQ(0, desk.mt5.PositionsTotal());
        const vxsim::Deal& deal = desk.broker.Deals().back();
        EXPECT_EQ(DealReason::StopLoss, deal.reason);
        EXPECT_EQ(DealEntry::Out, deal.entry);
        EXPECT_DOUBLE_EQ(1.09400, deal.price);  // a jump through the stop fills at the tick
        // Measured from the fill and not the stop level: 1.09400 - 1.10010 is -610 points on 1
        // lot.
        EXPECT_DOUBLE_EQ(-610, deal.profit);
        // The comment records the stop level that was set, while the deal's price shows the actual
        // fill.
        EXPECT_EQ("sl 1.09500", deal.comment);
        const vxsim::HistoryOrder& order = desk.broker.HistoryOrders().back();
        // A close triggered by the broker gets a history order of its own, tied to the deal by
        // ticket, just like a close that was requested.
        EXPECT_EQ(deal.order, order.ticket);
        EXPECT_EQ(DealReason::StopLoss, order.reason);
        EXPECT_EQ(vxsim::CloseReason::StopLoss, desk.broker.ClosedTrades().back().reason);
    }
}

TEST(Mt5Terminal, PendingOrdersArePlacedModifiedRemovedFilledAndExpired) {
    Desk desk;
    const TradeResult placed = desk.Send(Desk::Pending(BUY_LIMIT, 1.09500));
    ASSERT_EQ(vxsim::mt5::kDone, placed.retcode);
    // Placing an order trades nothing, so there is an order ticket but no deal ticket.
    EXPECT_EQ(0u, placed.deal);
    ASSERT_EQ(1, desk.mt5.OrdersTotal());
    EXPECT_EQ(0, desk.mt5.PositionsTotal());
    // As with positions, fetching the ticket by index selects the order for the SelectedOrder read
    // that follows.
    ASSERT_EQ(static_cast<std::int64_t>(placed.order), desk.mt5.OrderGetTicket(0));
    EXPECT_DOUBLE_EQ(1.09500, desk.mt5.SelectedOrder().openPrice);

    TradeRequest modify;
    modify.action = MODIFY;
    modify.order = placed.order;
    modify.price = 1.09600;
    modify.sl = 1.09000;
    EXPECT_EQ(vxsim::mt5::kDone, desk.Send(modify).retcode);
    EXPECT_EQ(vxsim::mt5::kNoChanges, desk.Send(modify).retcode);
    // A buy limit has to sit below the ask, here 1.10010, so moving it up to 1.10500 is refused.
    modify.price = 1.10500;
    EXPECT_EQ(vxsim::mt5::kInvalidPrice, desk.Send(modify).retcode);
    // Selecting again reads the order afresh and shows that the refused change left both the price
    // and the stop loss as they were.
    ASSERT_TRUE(desk.mt5.OrderSelect(static_cast<std::int64_t>(placed.order)));
    EXPECT_DOUBLE_EQ(1.09600, desk.mt5.SelectedOrder().openPrice);
    EXPECT_DOUBLE_EQ(1.09000, desk.mt5.SelectedOrder().sl);

    TradeRequest remove;
    remove.action = REMOVE;
    remove.order = placed.order;
    EXPECT_EQ(vxsim::mt5::kDone, desk.Send(remove).retcode);
    // Once removed, the order is no longer active, so its ticket is invalid for a second removal.
    EXPECT_EQ(vxsim::mt5::kInvalid, desk.Send(remove).retcode);
    EXPECT_EQ(0, desk.mt5.OrdersTotal());
    EXPECT_EQ(OrderState::Canceled, desk.broker.HistoryOrders().back().state);

    // Filled: the position takes the order's ticket, the order goes to history filled.
    const TradeResult stop = desk.Send(Desk::Pending(BUY_STOP, 1.10500));
    ASSERT_EQ(vxsim::mt5::kDone, stop.retcode);
    // The ask becomes 1.10710 and jumps over the 1.10500 stop: the position opens at the ask,
    // while the history order keeps the price that was requested.
    desk.Tick(1.10700);
    ASSERT_EQ(1, desk.mt5.PositionsTotal());
    ASSERT_TRUE(desk.mt5.PositionSelectByTicket(static_cast<std::int64_t>(stop.order)));
    EXPECT_DOUBLE_EQ(1.10710, desk.mt5.SelectedPosition().openPrice);
    const vxsim::HistoryOrder& filled = desk.broker.HistoryOrders().back();
    EXPECT_EQ(static_cast<std::int64_t>(stop.order), filled.ticket);
    EXPECT_EQ(OrderState::Filled, filled.state);
    EXPECT_EQ(vxsim::OrderType::BuyStop, filled.type);
    EXPECT_DOUBLE_EQ(1.10500, filled.priceOpen);
    EXPECT_EQ(static_cast<std::int64_t>(stop.order), filled.positionId);
    EXPECT_EQ(static_cast<std::int64_t>(stop.order), desk.broker.Deals().back().order);
    EXPECT_EQ(DealEntry::In, desk.broker.Deals().back().entry);

    // A day order expires at midnight; a specified time must lie ahead.
    TradeRequest day = Desk::Pending(SELL_STOP, 1.09000);
    day.type_time = 1;
    const TradeResult dayOrder = desk.Send(day);
    ASSERT_EQ(vxsim::mt5::kDone, dayOrder.retcode);
    TradeRequest past = Desk::Pending(SELL_STOP, 1.09000);
    past.type_time = 2;
    past.expiration = desk.time - 1;
    EXPECT_EQ(vxsim::mt5::kInvalidExpiration, desk.Send(past).retcode);
    // One second before midnight the order is still alive, and the expiry happens on the tick at
    // midnight itself. The price stays well above 1.09000 so the sell stop cannot fill first. A
    // count of 1 also shows that the order with the past expiration was not kept.
    desk.TickAt(kTuesday + 86400 - 1, 1.10600);
    EXPECT_EQ(1, desk.mt5.OrdersTotal());
    desk.TickAt(kTuesday + 86400, 1.10600);
    EXPECT_EQ(0, desk.mt5.OrdersTotal());
    EXPECT_EQ(OrderState::Expired, desk.broker.HistoryOrders().back().state);
    EXPECT_EQ(static_cast<std::int64_t>(dayOrder.order), desk.broker.HistoryOrders().back().ticket);
}

TEST(Mt5Terminal, BadRequestsGetTheServersRetcode) {
    // A row starts from a valid market buy of 0.1 lot and spoils it through change, so the
    // expected retcode can be traced to that edit.
    struct Case {
        const char* name;
        std::function<void(TradeRequest&)> change;
        unsigned retcode;
        bool hedging = true;
    };
    // The deviation is 10 points from the ask of 1.10010: a price of 1.10000 is just within it,
    // and 1.09990, 20 points off, is a requote. The 50-lot row passes the volume check that stops
    // 1000 lots and fails on money instead.
    const Case cases[] = {
        {"a good market order", [](TradeRequest&) {}, vxsim::mt5::kDone},
        {"price within the deviation", [](TradeRequest& r) { r.price = 1.10000; }, vxsim::mt5::kDone},
        {"requote", [](TradeRequest& r) { r.price = 1.09990; }, vxsim::mt5::kRequote},
        {"volume off the step", [](TradeRequest& r) { r.volume = 0.015; }, vxsim::mt5::kInvalidVolume},
        {"volume over the maximum", [](TradeRequest& r) { r.volume = 1000; }, vxsim::mt5::kInvalidVolume},
        {"stop loss above the bid", [](TradeRequest& r) { r.sl = 1.10050; }, vxsim::mt5::kInvalidStops},
        {"not enough money", [](TradeRequest& r) { r.volume = 50; }, vxsim::mt5::kNoMoney},
        {"filling that waits in the book", [](TradeRequest& r) { r.type_filling = vxsim::mt5::kFillingReturn; },
         vxsim::mt5::kInvalidFill},
        {"unknown filling", [](TradeRequest& r) { r.type_filling = 9; }, vxsim::mt5::kInvalidFill},
        {"immediate or cancel", [](TradeRequest& r) { r.type_filling = vxsim::mt5::kFillingIoc; }, vxsim::mt5::kDone},
        {"another symbol", [](TradeRequest& r) { r.symbol = "GBPUSD"; }, vxsim::mt5::kInvalid},
        {"unknown action", [](TradeRequest& r) { r.action = 3; }, vxsim::mt5::kInvalid},
        {"pending type in a deal", [](TradeRequest& r) { r.type = BUY_LIMIT; }, vxsim::mt5::kInvalid},
        {"market type as pending", [](TradeRequest& r) { r.action = PENDING; }, vxsim::mt5::kInvalid},
        {"pending on the wrong side", [](TradeRequest& r) { r = Desk::Pending(SELL_LIMIT, 1.09500); },
         vxsim::mt5::kInvalidPrice},
        {"pending price not a number", [](TradeRequest& r) { r = Desk::Pending(SELL_LIMIT, std::nan("")); },
         vxsim::mt5::kInvalidPrice},
        {"unknown lifetime",
         [](TradeRequest& r) {
             r = Desk::Pending(SELL_LIMIT, 1.10500);
             // Has to come after the assignment above, which replaces the whole request. The price
             // is valid for a sell limit, leaving the lifetime as the only fault.
             r.type_time = 7;
         },
         vxsim::mt5::kInvalidExpiration},
        {"closing a missing position", [](TradeRequest& r) { r.position = 999; }, vxsim::mt5::kPositionClosed},
        {"modifying a missing order",
         [](TradeRequest& r) {
             r.action = MODIFY;
             r.order = 999;
             r.price = 1.09;
         },
         vxsim::mt5::kInvalid},
        {"close-by on a netting account",
         [](TradeRequest& r) {
             // A netting account holds a single position per symbol, so there can be no opposite
             // pair to close; the action is refused whatever the tickets are.
             r.action = CLOSE_BY;
             r.position = 1;
             r.position_by = 2;
         },
         vxsim::mt5::kInvalid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh desk per row keeps the fills of the accepted requests from affecting the next
        // row.
        Desk desk(c.hedging);
        TradeRequest request = Desk::Market(BUY, 0.1);
        c.change(request);
        const TradeResult result = desk.Send(request);
        EXPECT_EQ(c.retcode, result.retcode);
        // The quote is filled in for refusals too, so a caller can see the current prices after a
        // requote.
        EXPECT_DOUBLE_EQ(1.10000, result.bid);
        EXPECT_DOUBLE_EQ(1.10010, result.ask);
        if (c.retcode != vxsim::mt5::kDone) {
            // A refusal must leave no trace: no order ticket, no position and no pending order.
            EXPECT_EQ(0u, result.order);
            EXPECT_EQ(0, desk.mt5.PositionsTotal() + desk.mt5.OrdersTotal());
        }
    }

    vxsim::BrokerSettings disabled;
    disabled.tradeDisabled = true;
    Desk closed(true, disabled);
    EXPECT_EQ(vxsim::mt5::kTradeDisabled, closed.Deal(BUY, 0.1).retcode);
    // The switch can be flipped on a running broker and applies to the next request.
    closed.broker.SetTradeDisabled(false);
    EXPECT_EQ(vxsim::mt5::kDone, closed.Deal(BUY, 0.1).retcode);

    // This broker has never had a tick and so has no price to trade at. Desk cannot be used
    // because its constructor sends one.
    vxsim::Broker quiet({}, {});
    vxsim::Mt5Terminal mt5(quiet);
    TradeResult result;
    EXPECT_FALSE(mt5.OrderSend(Desk::Market(BUY, 0.1), result));
    EXPECT_EQ(vxsim::mt5::kPriceOff, result.retcode);
}

TEST(Mt5Terminal, CloseByClosesTwoOppositePositions) {
    Desk desk;
    const TradeResult buy = desk.Deal(BUY, 1);  // at 1.10010
    desk.Tick(1.10200);
    const TradeResult sell = desk.Deal(SELL, 1);  // at 1.10200
    TradeRequest request;
    request.action = CLOSE_BY;
    request.position = buy.order;
    request.position_by = sell.order;
    ASSERT_EQ(vxsim::mt5::kDone, desk.Send(request).retcode);
    EXPECT_EQ(0, desk.mt5.PositionsTotal());
    // The gain is 1.10200 - 1.10010 = 190 points on 1 lot. Closing the two separately would give
    // 180, since buying back the sell at the ask of 1.10210 costs the 10-point spread.
    EXPECT_DOUBLE_EQ(10190, desk.broker.Account().balance);
    const std::vector<vxsim::Deal>& deals = desk.broker.Deals();
    ASSERT_GE(deals.size(), 2u);
    // A close-by books one deal for either position, and both are marked OutBy.
    EXPECT_EQ(DealEntry::OutBy, deals[deals.size() - 1].entry);
    EXPECT_EQ(DealEntry::OutBy, deals[deals.size() - 2].entry);
}

TEST(Mt5Terminal, HistorySelectsDealsAndOrdersByTimeAndPosition) {
    Desk desk;
    const std::int64_t start = desk.time;
    const TradeResult first = desk.Deal(BUY, 1);
    desk.Tick(1.10100);
    desk.Deal(SELL, 1, first.order);
    // The close happened at this same time, so middle can serve as an inclusive upper bound below.
    const std::int64_t middle = desk.time;
    desk.Tick(1.10200);
    const TradeResult second = desk.Deal(SELL, 0.2);

    ASSERT_TRUE(desk.mt5.HistorySelect(0, desk.time));
    EXPECT_EQ(4, desk.mt5.HistoryDealsTotal());  // the deposit, two for the first position, one for the second
    EXPECT_EQ(vxsim::DealType::Balance, desk.mt5.HistoryDeal(desk.mt5.HistoryDealGetTicket(0))->type);
    // One fewer than the deals, because the deposit has no order behind it.
    EXPECT_EQ(3, desk.mt5.HistoryOrdersTotal());

    // Both ends of the range are inclusive: the opening deal lies exactly on start and the closing
    // one exactly on middle. The deposit and the later sell fall outside.
    ASSERT_TRUE(desk.mt5.HistorySelect(start, middle));
    ASSERT_EQ(2, desk.mt5.HistoryDealsTotal());
    const vxsim::Deal* exit = desk.mt5.HistoryDeal(desk.mt5.HistoryDealGetTicket(1));
    ASSERT_NE(nullptr, exit);
    EXPECT_EQ(DealEntry::Out, exit->entry);
    EXPECT_DOUBLE_EQ(90, exit->profit);
    EXPECT_EQ(middle, exit->time);
    EXPECT_EQ("EURUSD", exit->symbol);
    // An index past the end gives ticket 0.
    EXPECT_EQ(0, desk.mt5.HistoryDealGetTicket(2));
    // The deal exists, but it lies outside the selected range, and lookups see only the selection.
    EXPECT_EQ(nullptr, desk.mt5.HistoryDeal(static_cast<std::int64_t>(second.deal)));

    EXPECT_EQ(2, desk.mt5.HistoryOrdersTotal());

    // Picking one deal leaves just that one.
    ASSERT_TRUE(desk.mt5.HistoryDealSelect(static_cast<std::int64_t>(second.deal)));
    EXPECT_EQ(1, desk.mt5.HistoryDealsTotal());
    EXPECT_EQ(static_cast<std::int64_t>(second.deal), desk.mt5.HistoryDealGetTicket(0));
    EXPECT_FALSE(desk.mt5.HistoryDealSelect(9999));

    // The position id gathers the opening and the closing side together, so both the deals and the
    // orders count 2.
    ASSERT_TRUE(desk.mt5.HistorySelectByPosition(static_cast<std::int64_t>(first.order)));
    EXPECT_EQ(2, desk.mt5.HistoryDealsTotal());
    EXPECT_EQ(2, desk.mt5.HistoryOrdersTotal());
    // A range that ends before it starts fails and also empties the previous selection, so old
    // results cannot be read by mistake.
    EXPECT_FALSE(desk.mt5.HistorySelect(desk.time, start));
    EXPECT_EQ(0, desk.mt5.HistoryDealsTotal());
}

TEST(Mt5Terminal, InjectedFaultsAreTransientAndRepeatForASeed) {
    // Runs 100 small deals on a new desk and returns their retcodes, so a sequence depends only on
    // the seed and the rate.
    const auto retcodes = [](std::uint64_t seed, double rate) {
        vxsim::BrokerSettings settings;
        settings.seed = seed;
        settings.faultRate = rate;
        Desk desk(false, settings);
        std::vector<unsigned> seen;
        // Alternating sides on a netting account keeps the exposure small, and a failed deal
        // merely shifts the net volume, so the refusals seen come from the injected faults.
        for (int i = 0; i < 100; ++i) seen.push_back(desk.Deal(i % 2 ? SELL : BUY, 0.01).retcode);
        return seen;
    };
    const std::vector<unsigned> first = retcodes(7, 0.4);
    EXPECT_EQ(first, retcodes(7, 0.4));
    // Guards against a seed that is ignored, which the equality check above would not notice.
    EXPECT_NE(first, retcodes(8, 0.4));
    int faults = 0;
    for (unsigned retcode : first) {
        if (retcode == vxsim::mt5::kDone) continue;
        ++faults;
        EXPECT_TRUE(retcode == 10004 || retcode == 10021 || retcode == 10031 || retcode == 10024) << retcode;
    }
    // A rate of 0.4 over 100 requests suggests about 40 faults. The wide bounds allow for chance,
    // and the fixed seed gives the same count on repeated runs.
    EXPECT_GT(faults, 20);
    EXPECT_LT(faults, 60);
    // With a rate of 0 the same seed must inject nothing, which also shows that the deals
    // themselves are acceptable.
    for (unsigned retcode : retcodes(7, 0)) EXPECT_EQ(vxsim::mt5::kDone, retcode);
}

}  // namespace
