/*
 * Drives a simulated EURUSD broker with chosen ticks and checks fills, closes, margin, swaps and
 * error codes, mostly through its MetaTrader 4 interface and once also through MetaTrader 5. A
 * Desk joins one broker, one terminal and a clock; the table tests build a new Desk for each case,
 * so no balance, ticket or error carries over. The usual path is to send an order, tick the price,
 * then read the outcome from the selected order, the account or the history. Order matters in two
 * places: a price must arrive before an order is sent, and OrderSelect decides what Selected
 * returns next.
 */
#include "sim/broker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sim/broker_mt4.h"
#include "sim/broker_mt5.h"

namespace {

using vxsim::CloseReason;
using vxsim::TickPath;

// Being a midnight, it lets the swap test name a rollover as kTuesday + n * 86400. The weekday
// matters too: the second rollover after it is the triple one.
constexpr std::int64_t kTuesday = 1704153600;  // 2024-01-02 00:00
// Buys are even and sells odd, which the pending order test relies on when it derives the filled
// type with cmd % 2. The numbers are also compared with the broker's own order type after a cast
// to int.
constexpr int OP_BUY = 0, OP_SELL = 1, OP_BUYLIMIT = 2, OP_SELLLIMIT = 3, OP_BUYSTOP = 4, OP_SELLSTOP = 5;

// Dividing a whole number by 1e5 gives the double nearest to that decimal, the same one as the
// literal. Without it, bid + 0.0001 could differ from 1.10010 in its last bits.
double Round5(double price) { return std::round(price * 1e5) / 1e5; }

// A broker on EURUSD with a 10-point spread, at bid 1.10000 / ask 1.10010 one minute after Tuesday's start.
struct Desk {
    // With the default arguments a test starts on a deposit of 10000 USD; tests that need less
    // money or other symbol rules pass their own specs, as these are fixed at construction.
    explicit Desk(vxsim::SymbolSpec symbol = {}, vxsim::AccountSpec account = {}, vxsim::BrokerSettings settings = {})
        : broker(symbol, account, settings), mt4(broker) {
        // A terminal whose broker has had no tick refuses a market order with error 136, so the
        // first price is set here.
        Tick(1.10000);
    }
    // Moves the clock on by one minute, so a few ticks stay well inside the same day and cross no
    // rollover.
    void Tick(double bid, TickPath path = TickPath::Jump) { TickAt(time + 60, bid, path); }
    // Storing the time first lets a later Tick continue from here, and lets tests compare
    // desk.time with the open or close time of whatever this tick triggered. The ask is 10 points
    // over the bid on each tick.
    void TickAt(std::int64_t at, double bid, TickPath path = TickPath::Jump) {
        time = at;
        broker.OnTick(time, Round5(bid), Round5(bid + 0.0001), path);
    }
    // Asks for exactly the current ask, so the slippage of 3 points is not used up. The result is
    // a positive ticket, or -1 with the reason in LastError. Later checks depend on the comment
    // "test" and the magic number 7.
    int Buy(double lots, double sl = 0, double tp = 0) {
        return mt4.OrderSend("EURUSD", OP_BUY, lots, broker.Ask(), 3, sl, tp, "test", 7);
    }
    int Sell(double lots, double sl = 0, double tp = 0) {
        return mt4.OrderSend("EURUSD", OP_SELL, lots, broker.Bid(), 3, sl, tp, "test", 7);
    }

    // Must stay declared before mt4, which is constructed from it: members are initialized in the
    // order of their declaration.
    vxsim::Broker broker;
    vxsim::Mt4Terminal mt4;
    std::int64_t time = kTuesday;
};

// Profit is the price difference times 100000 times the lots. The same amount is checked three
// times: as floating profit, as a change of balance after the close, and in the history record.
TEST(Broker, ProfitAndMarginFollowTheTickValueAndLeverage) {
    struct Case {
        const char* name;
        int cmd;
        double lots, closeBid, profit;
    };
    // In the last case a bid of 1.09991 puts the ask at 1.10001, one point over the sale at
    // 1.10000; 0.00001 * 100000 * 0.01 lots is a loss of 0.01 USD.
    const Case cases[] = {
        {"buy 1 lot, 10 pips up", OP_BUY, 1, 1.10110, 100},  // bought at 1.10010, sold at bid 1.10110
        {"buy 1 lot, 10 pips down", OP_BUY, 1, 1.09910, -100},
        {"sell 0.5 lot, 20 pips down", OP_SELL, 0.5, 1.09790, 100},  // sold at 1.10000, bought at ask 1.09800
        {"sell 0.01 lot, 1 point up", OP_SELL, 0.01, 1.09991, -0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        const int ticket = c.cmd == OP_BUY ? desk.Buy(c.lots) : desk.Sell(c.lots);
        ASSERT_GT(ticket, 0) << desk.mt4.LastError();
        desk.Tick(c.closeBid);
        // Read before the close, while the result shows in profit and equity; after the close it
        // must have moved into the balance.
        const vxsim::AccountState open = desk.broker.Account();
        EXPECT_DOUBLE_EQ(c.profit, open.profit);
        EXPECT_DOUBLE_EQ(10000 + c.profit, open.equity);

        ASSERT_TRUE(desk.mt4.OrderSelect(ticket, vxsim::mt4::kSelectByTicket));
        // For an open order closePrice is the current price on its closing side, bid for a buy and
        // ask for a sell, so the close below passes even with a slippage of 0.
        const vxsim::Trade order = desk.mt4.Selected();
        ASSERT_TRUE(desk.mt4.OrderClose(ticket, c.lots, order.closePrice, 0)) << desk.mt4.LastError();
        EXPECT_DOUBLE_EQ(10000 + c.profit, desk.broker.Account().balance);
        ASSERT_EQ(1, desk.mt4.OrdersHistoryTotal());
        ASSERT_TRUE(desk.mt4.OrderSelect(0, vxsim::mt4::kSelectByPos, vxsim::mt4::kModeHistory));
        EXPECT_DOUBLE_EQ(c.profit, desk.mt4.Selected().profit);
        EXPECT_EQ(CloseReason::Manual, desk.mt4.Selected().reason);
    }

    // 1 lot of EURUSD at 1.10010 with 1:100 holds 1100.10 USD.
    Desk desk;
    ASSERT_GT(desk.Buy(1), 0);
    const vxsim::AccountState state = desk.broker.Account();
    EXPECT_DOUBLE_EQ(1100.10, state.margin);
    EXPECT_DOUBLE_EQ(-10, state.profit);  // the spread
    // Free margin is equity less margin, and the equity is already down to 10000 - 10 = 9990
    // because of the spread.
    EXPECT_DOUBLE_EQ(9990 - 1100.10, state.freeMargin);
    // The level is equity over margin in percent, here about 908. It is compared with a tolerance
    // because the order of the division and multiplication may change the last bits.
    EXPECT_NEAR(9990 / 1100.10 * 100, state.marginLevel, 1e-9);

    // A deposit in the margin currency needs no price.
    vxsim::AccountSpec euro;
    euro.currency = "EUR";
    Desk euroDesk({}, euro);
    ASSERT_GT(euroDesk.Buy(1), 0);
    // 1 lot is 100000 EUR, and at 1:100 that holds 1000 EUR whatever the price is.
    EXPECT_DOUBLE_EQ(1000, euroDesk.broker.Account().margin);
}

// Buy orders are triggered by the ask and sell orders by the bid. A continuous move passes through
// the order's price and fills there; a jump fills at the new tick's price, which is worse for a
// stop and better for a limit.
TEST(Broker, PendingOrdersTriggerAtTheirPriceOrAtTheGap) {
    struct Case {
        const char* name;
        int cmd;
        double price;
        std::vector<double> bids;  // after the start at 1.10000
        TickPath path;
        double fill;  // 0: still pending
    };
    // Two cases pin the ask side: a bid of 1.10480 puts the ask at 1.10490, short of the buy stop
    // at 1.10500, while a bid of 1.10490 puts it exactly there and fills. In the gapped case a bid
    // of 1.10800 fills at the ask of 1.10810.
    const Case cases[] = {
        {"buy stop passed inside a bar", OP_BUYSTOP, 1.10500, {1.10300, 1.10600}, TickPath::Continuous, 1.10500},
        {"buy stop gapped over", OP_BUYSTOP, 1.10500, {1.10300, 1.10800}, TickPath::Jump, 1.10810},
        {"buy stop not reached by ask", OP_BUYSTOP, 1.10500, {1.10480}, TickPath::Continuous, 0},
        {"buy stop reached by ask only", OP_BUYSTOP, 1.10500, {1.10490}, TickPath::Continuous, 1.10500},
        {"buy limit passed", OP_BUYLIMIT, 1.09500, {1.09300}, TickPath::Continuous, 1.09500},
        {"buy limit gapped under", OP_BUYLIMIT, 1.09500, {1.09300}, TickPath::Jump, 1.09310},
        {"sell stop passed", OP_SELLSTOP, 1.09500, {1.09400}, TickPath::Continuous, 1.09500},
        {"sell stop gapped under", OP_SELLSTOP, 1.09500, {1.09200}, TickPath::Jump, 1.09200},
        {"sell stop not reached", OP_SELLSTOP, 1.09500, {1.09510, 1.10000}, TickPath::Continuous, 0},
        {"sell limit passed", OP_SELLLIMIT, 1.10500, {1.10600}, TickPath::Continuous, 1.10500},
        {"sell limit gapped over", OP_SELLLIMIT, 1.10500, {1.10700}, TickPath::Jump, 1.10700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        const int ticket = desk.mt4.OrderSend("EURUSD", c.cmd, 0.1, c.price, 0, 0, 0, "pending", 3);
        ASSERT_GT(ticket, 0) << desk.mt4.LastError();
        for (double bid : c.bids) desk.Tick(bid, c.path);
        ASSERT_EQ(1, desk.mt4.OrdersTotal());
        ASSERT_TRUE(desk.mt4.OrderSelect(0, vxsim::mt4::kSelectByPos));
        const vxsim::Trade& order = desk.mt4.Selected();
        EXPECT_EQ(ticket, order.ticket);
        // An order that was not reached must keep its pending type; the checks on price and time
        // below apply to filled orders only.
        if (c.fill == 0) {
            EXPECT_EQ(c.cmd, static_cast<int>(order.type));
            continue;
        }
        // Filling keeps the ticket but turns the type into the plain buy or sell of the same side:
        // 2 and 4 become 0, 3 and 5 become 1.
        EXPECT_EQ(c.cmd % 2 == 0 ? OP_BUY : OP_SELL, static_cast<int>(order.type));
        EXPECT_DOUBLE_EQ(c.fill, order.openPrice);
        // The open time is that of the fill, not of the request. It equals desk.time because in
        // the filled cases the last bid is the one that triggers.
        EXPECT_EQ(desk.time, order.openTime);
        EXPECT_EQ(3, order.magic);
    }
}

// Positions close on the opposite side of their opening: buys on the bid, sells on the ask. As
// with pending orders, a continuous move closes at the level itself and a jump at the tick's
// price.
TEST(Broker, StopsCloseAtTheirLevelOrAtTheWorsePriceAfterAGap) {
    struct Case {
        const char* name;
        int cmd;
        double sl, tp;
        std::vector<double> bids;
        TickPath path;
        double close;
        CloseReason reason;
        double profit;
    };
    // Buys open at ask 1.10010, sells at bid 1.10000.
    const Case cases[] = {
        {"buy stop loss inside a bar",
         OP_BUY,
         1.09500,
         1.10500,
         {1.09800, 1.09400},
         TickPath::Continuous,
         1.09500,
         CloseReason::StopLoss,
         -510},
        {"buy stop loss gapped through",
         OP_BUY,
         1.09500,
         1.10500,
         {1.09800, 1.09200},
         TickPath::Jump,
         1.09200,
         CloseReason::StopLoss,
         -810},
        {"buy take profit",
         OP_BUY,
         1.09500,
         1.10500,
         {1.10600},
         TickPath::Continuous,
         1.10500,
         CloseReason::TakeProfit,
         490},
        {"sell stop loss on the ask",
         OP_SELL,
         1.10500,
         1.09500,
         {1.10490},
         TickPath::Continuous,
         1.10500,
         CloseReason::StopLoss,
         -500},
        {"sell stop loss gapped through",
         OP_SELL,
         1.10500,
         1.09500,
         {1.10800},
         TickPath::Jump,
         1.10810,
         CloseReason::StopLoss,
         -810},
        {"sell take profit",
         OP_SELL,
         1.10500,
         1.09500,
         {1.09300},
         TickPath::Continuous,
         1.09500,
         CloseReason::TakeProfit,
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        const int ticket = c.cmd == OP_BUY ? desk.Buy(1, c.sl, c.tp) : desk.Sell(1, c.sl, c.tp);
        ASSERT_GT(ticket, 0) << desk.mt4.LastError();
        for (double bid : c.bids) desk.Tick(bid, c.path);
        EXPECT_EQ(0, desk.mt4.OrdersTotal());
        const std::vector<vxsim::Trade> closed = desk.broker.ClosedTrades();
        ASSERT_EQ(1u, closed.size());
        EXPECT_EQ(ticket, closed[0].ticket);
        EXPECT_DOUBLE_EQ(c.close, closed[0].closePrice);
        EXPECT_EQ(c.reason, closed[0].reason);
        EXPECT_DOUBLE_EQ(c.profit, closed[0].profit);
        // The record keeps the stop level that was asked for, even when a gap made the close price
        // worse.
        EXPECT_DOUBLE_EQ(c.sl, closed[0].sl);
        EXPECT_EQ(desk.time, closed[0].closeTime);
        // The broker appends the reason to the order's own comment, so a strategy that reads
        // comments finds its text still in front.
        EXPECT_EQ(c.reason == CloseReason::StopLoss ? "test[sl]" : "test[tp]", closed[0].comment);
        EXPECT_DOUBLE_EQ(10000 + c.profit, desk.broker.Account().balance);
    }

    // One bar replayed as open, high, low, close: the high misses the take profit, the low takes the stop.
    Desk desk;
    ASSERT_GT(desk.Buy(1, 1.09500, 1.10500), 0);
    desk.Tick(1.10100);
    // The high of 1.10400 stays under the take profit at 1.10500. The low of 1.09300 is then
    // reached by a continuous move, so the stop closes at 1.09500, and the final tick finds
    // nothing left to close.
    desk.Tick(1.10400, TickPath::Continuous);
    desk.Tick(1.09300, TickPath::Continuous);
    desk.Tick(1.09700, TickPath::Continuous);
    ASSERT_EQ(1u, desk.broker.ClosedTrades().size());
    EXPECT_DOUBLE_EQ(1.09500, desk.broker.ClosedTrades()[0].closePrice);
}

// Expiry has to be handled before triggering within one tick: at the expiry time the ask of
// 1.10710 is above the stop price of 1.10500, yet the order must not fill.
TEST(Broker, PendingOrdersExpireAtTheirTimeEvenWhenThePriceWouldFillThem) {
    Desk desk;
    const std::int64_t expiry = desk.time + 3600;
    const int ticket = desk.mt4.OrderSend("EURUSD", OP_BUYSTOP, 0.1, 1.10500, 0, 0, 0, "", 0, expiry);
    ASSERT_GT(ticket, 0) << desk.mt4.LastError();
    // One second before the expiry the order is still alive, which makes the expiry time itself
    // the first moment at which it is gone.
    desk.TickAt(expiry - 1, 1.10000);
    EXPECT_EQ(1, desk.mt4.OrdersTotal());
    desk.TickAt(expiry, 1.10700);
    EXPECT_EQ(0, desk.mt4.OrdersTotal());
    ASSERT_TRUE(desk.mt4.OrderSelect(ticket, vxsim::mt4::kSelectByTicket));
    EXPECT_EQ(CloseReason::Expired, desk.mt4.Selected().reason);
    EXPECT_EQ(OP_BUYSTOP, static_cast<int>(desk.mt4.Selected().type));
    EXPECT_EQ(expiry, desk.mt4.Selected().closeTime);
    // The order is found in the history by its ticket but is not a closed trade, since it never
    // became a position and moved no money.
    EXPECT_TRUE(desk.broker.ClosedTrades().empty());
    EXPECT_DOUBLE_EQ(10000, desk.broker.Account().balance);
}

// Margin is checked again at the fill. The jump to 1.10600 would fill at the ask of 1.10610, where
// 5 lots need 5530.50 USD, far over the deposit of 1000.
TEST(Broker, APendingOrderShortOfMoneyWhenItFillsIsCanceled) {
    vxsim::AccountSpec account;
    account.deposit = 1000;
    Desk desk({}, account);
    // Pending orders hold no margin, so placing 5 lots on 1000 USD passes.
    const int ticket = desk.mt4.OrderSend("EURUSD", OP_BUYSTOP, 5, 1.10500, 0, 0, 0);
    ASSERT_GT(ticket, 0) << desk.mt4.LastError();
    desk.Tick(1.10600);
    EXPECT_EQ(0, desk.mt4.OrdersTotal());
    ASSERT_TRUE(desk.mt4.OrderSelect(ticket, vxsim::mt4::kSelectByTicket));
    EXPECT_EQ(CloseReason::NoMoney, desk.mt4.Selected().reason);
    // The same event is seen from two sides: the trade record has the reason NoMoney, while the
    // broker's order history ends with a rejected order.
    EXPECT_EQ(vxsim::OrderState::Rejected, desk.broker.HistoryOrders().back().state);
    EXPECT_DOUBLE_EQ(1000, desk.broker.Account().balance);
}

// Positions are closed one at a time, and the margin level is looked at again after each close.
// The later, smaller buy must survive because closing the big one is enough.
TEST(Broker, StopOutClosesTheMostLosingPositionFirst) {
    vxsim::AccountSpec account;
    account.deposit = 1000;
    Desk desk({}, account);
    const int big = desk.Buy(0.5);  // margin 550.05
    ASSERT_GT(big, 0);
    desk.Tick(1.09900);
    const int small = desk.Buy(0.1);  // at 1.09910, margin 109.91
    ASSERT_GT(small, 0) << desk.mt4.LastError();

    desk.Tick(1.09000);  // equity 1000 - 505 - 91 = 404 over 659.96: 61 %, above 50 %
    EXPECT_EQ(2, desk.mt4.OrdersTotal());
    // Closing the big position realizes its loss of 605 and leaves a balance of 395. Equity is
    // still 284, but only 109.91 of margin remains, a level of about 258 %, so the small one stays
    // open.
    desk.Tick(1.08800);  // equity 1000 - 605 - 111 = 284: 43 %
    ASSERT_EQ(1, desk.mt4.OrdersTotal());
    ASSERT_TRUE(desk.mt4.OrderSelect(0, vxsim::mt4::kSelectByPos));
    EXPECT_EQ(small, desk.mt4.Selected().ticket);
    const std::vector<vxsim::Trade> closed = desk.broker.ClosedTrades();
    ASSERT_EQ(1u, closed.size());
    EXPECT_EQ(big, closed[0].ticket);
    EXPECT_EQ(CloseReason::StopOut, closed[0].reason);
    EXPECT_DOUBLE_EQ(1.08800, closed[0].closePrice);
    EXPECT_DOUBLE_EQ(395, desk.broker.Account().balance);
    EXPECT_GT(desk.broker.Account().marginLevel, account.stopOutLevel);
}

// Swap adds up on the open position and counts towards floating profit; it reaches the balance
// only when the position is closed.
TEST(Broker, SwapsAreChargedAtEachWeekdayRolloverAndTripleOnWednesday) {
    vxsim::SymbolSpec symbol;
    symbol.swapLong = -5;  // points per lot: 5 USD a day for 1 lot of EURUSD
    symbol.swapShort = 2;
    Desk desk(symbol);
    const int buy = desk.Buy(1), sell = desk.Sell(0.5);
    ASSERT_GT(buy, 0);
    ASSERT_GT(sell, 0);
    // Each call changes the terminal's selected order. EXPECT_TRUE is used because the fatal
    // ASSERT macros cannot stand in a function that returns a value.
    const auto swapOf = [&](int ticket) {
        EXPECT_TRUE(desk.mt4.OrderSelect(ticket, vxsim::mt4::kSelectByTicket));
        return desk.mt4.Selected().swap;
    };
    desk.TickAt(kTuesday + 86400 + 60, 1.10000);  // Tuesday's rollover
    EXPECT_DOUBLE_EQ(-5, swapOf(buy));
    EXPECT_DOUBLE_EQ(1, swapOf(sell));
    // A triple charge on top of Tuesday's: -5 - 15 = -20 for the buy, and 1 + 3 = 4 for half a lot
    // sold at 2 points.
    desk.TickAt(kTuesday + 2 * 86400 + 60, 1.10000);  // Wednesday's, three days
    EXPECT_DOUBLE_EQ(-20, swapOf(buy));
    EXPECT_DOUBLE_EQ(4, swapOf(sell));
    // This single tick passes four midnights, so the broker must go through the skipped rollovers
    // one by one: two are charged and the two of the weekend are not.
    desk.TickAt(kTuesday + 6 * 86400 + 60, 1.10000);  // Thursday and Friday; none for the weekend
    EXPECT_DOUBLE_EQ(-30, swapOf(buy));
    EXPECT_DOUBLE_EQ(-30 + 6 - 10 - 5, desk.broker.Account().profit);  // swaps and both spreads

    ASSERT_TRUE(desk.mt4.OrderClose(buy, 1, desk.broker.Bid(), 0));
    // Only the buy's spread of 10 and its swap of 30 are realized; the sell remains open and does
    // not touch the balance.
    EXPECT_DOUBLE_EQ(10000 - 10 - 30, desk.broker.Account().balance);
}

// ---------------------------------------------------------------------------------------------
// MetaTrader 4 requests

TEST(Mt4Terminal, OrderSendAnswersBadRequestsWithTheServersError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int cmd;
        double lots, price, sl, tp;
        int slippage;
        int error;  // 0: accepted
        // Adjusts the symbol or broker rules for one case. It is empty by default and is called
        // only when set.
        std::function<void(vxsim::SymbolSpec&, vxsim::BrokerSettings&)> setup = nullptr;
        std::string symbol = "EURUSD";
        std::int64_t expiration = 0;
    };
    // Slippage is counted in points: asking 1.10005 against an ask of 1.10010 passes with 5 and is
    // requoted with 4. The old bid of 1.09950 is refused although the market is now better for the
    // seller. With a stops level of 30, a buy's stop loss is measured from the bid, so 1.09970,
    // exactly 30 points away, is accepted and 1.09980 is not. The expiration kTuesday lies one
    // minute before the desk's clock.
    const Case cases[] = {
        {"within the slippage", OP_BUY, 0.1, 1.10005, 0, 0, 5, 0},
        {"requote", OP_BUY, 0.1, 1.10005, 0, 0, 4, 138},
        {"sell at an old bid", OP_SELL, 0.1, 1.09950, 0, 0, 3, 138},
        {"unnormalized price", OP_BUY, 0.1, 1.100101, 0, 0, 3, 129},
        {"price not a number", OP_BUY, 0.1, nan, 0, 0, 3, 4107},
        {"buy stop loss above the bid", OP_BUY, 0.1, 1.10010, 1.10050, 0, 3, 130},
        {"buy stop loss at the bid", OP_BUY, 0.1, 1.10010, 1.10000, 0, 3, 130},
        {"buy take profit under the bid", OP_BUY, 0.1, 1.10010, 0, 1.09900, 3, 130},
        {"sell stop loss under the ask", OP_SELL, 0.1, 1.10000, 1.10005, 0, 3, 130},
        {"sell take profit above the ask", OP_SELL, 0.1, 1.10000, 0, 1.10100, 3, 130},
        {"negative stop loss", OP_BUY, 0.1, 1.10010, -1, 0, 3, 130},
        {"stop loss inside the stops level", OP_BUY, 0.1, 1.10010, 1.09980, 0, 3, 130,
         [](vxsim::SymbolSpec& s, vxsim::BrokerSettings&) { s.stopsLevel = 30; }},
        {"stop loss at the stops level", OP_BUY, 0.1, 1.10010, 1.09970, 0, 3, 0,
         [](vxsim::SymbolSpec& s, vxsim::BrokerSettings&) { s.stopsLevel = 30; }},
        {"buy limit above the ask", OP_BUYLIMIT, 0.1, 1.10050, 0, 0, 0, 130},
        {"sell stop above the bid", OP_SELLSTOP, 0.1, 1.10050, 0, 0, 0, 130},
        {"buy stop inside the stops level", OP_BUYSTOP, 0.1, 1.10030, 0, 0, 0, 130,
         [](vxsim::SymbolSpec& s, vxsim::BrokerSettings&) { s.stopsLevel = 30; }},
        {"pending stops are measured from its price", OP_BUYSTOP, 0.1, 1.10500, 1.10400, 1.10600, 0, 0},
        {"pending stop loss on the wrong side", OP_SELLLIMIT, 0.1, 1.10500, 1.10400, 0, 0, 130},
        {"volume off the step", OP_BUY, 0.015, 1.10010, 0, 0, 3, 131},
        {"volume under the minimum", OP_BUY, 0.001, 1.10010, 0, 0, 3, 131},
        {"volume over the maximum", OP_BUY, 101, 1.10010, 0, 0, 3, 131},
        {"zero volume", OP_BUY, 0, 1.10010, 0, 0, 3, 131},
        {"volume not a number", OP_BUY, nan, 1.10010, 0, 0, 3, 131},
        {"not enough money", OP_BUY, 10, 1.10010, 0, 0, 3, 134},
        {"another symbol", OP_BUY, 0.1, 1.10010, 0, 0, 3, 4106, nullptr, "GBPUSD"},
        {"no such operation", 6, 0.1, 1.10010, 0, 0, 3, 3},
        {"negative operation", -1, 0.1, 1.10010, 0, 0, 3, 3},
        {"trading disabled", OP_BUY, 0.1, 1.10010, 0, 0, 3, 133,
         [](vxsim::SymbolSpec&, vxsim::BrokerSettings& b) { b.tradeDisabled = true; }},
        {"symbol closed to trading", OP_BUY, 0.1, 1.10010, 0, 0, 3, 133,
         [](vxsim::SymbolSpec& s, vxsim::BrokerSettings&) { s.tradeAllowed = false; }},
        {"expiration in the past", OP_BUYSTOP, 0.1, 1.10500, 0, 0, 0, 147, nullptr, "EURUSD", kTuesday},
        {"expirations denied", OP_BUYSTOP, 0.1, 1.10500, 0, 0, 0, 147,
         [](vxsim::SymbolSpec&, vxsim::BrokerSettings& b) { b.expirationAllowed = false; }, "EURUSD", kTuesday + 86400},
        {"too many orders", OP_BUY, 0.1, 1.10010, 0, 0, 3, 148,
         [](vxsim::SymbolSpec&, vxsim::BrokerSettings& b) { b.maxOrders = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxsim::SymbolSpec symbol;
        vxsim::BrokerSettings settings;
        // Must run before the Desk is built, because the specs are handed over in its constructor.
        if (c.setup) c.setup(symbol, settings);
        vxsim::AccountSpec account;
        // Enough for 0.1 lot, which holds about 110 USD, but not for the 10 lots of the money
        // case, which need 11001.
        account.deposit = 1000;
        Desk desk(symbol, account, settings);
        // Takes up the single place that maxOrders = 1 allows. A pending order is enough, since
        // those count towards the limit, and at 1.09 it stays unfilled.
        if (settings.maxOrders > 0) {
            ASSERT_GT(desk.mt4.OrderSend("EURUSD", OP_BUYLIMIT, 0.1, 1.09, 0, 0, 0), 0);
        }
        const int total = desk.mt4.OrdersTotal();
        const int ticket =
            desk.mt4.OrderSend(c.symbol, c.cmd, c.lots, c.price, c.slippage, c.sl, c.tp, "", 0, c.expiration);
        if (c.error == 0) {
            EXPECT_GT(ticket, 0) << desk.mt4.LastError();
            EXPECT_EQ(0, desk.mt4.LastError());
        } else {
            EXPECT_EQ(-1, ticket);
            EXPECT_EQ(c.error, desk.mt4.LastError());
            EXPECT_EQ(total, desk.mt4.OrdersTotal());
        }
    }

    // Before the first tick there is no price to trade at.
    vxsim::Broker broker({}, {});
    vxsim::Mt4Terminal mt4(broker);
    EXPECT_EQ(-1, mt4.OrderSend("EURUSD", OP_BUY, 0.1, 1.1, 3, 0, 0));
    EXPECT_EQ(136, mt4.LastError());
}

// Each case makes one change to a fresh position or pending order and then tries to delete it, so
// both requests are checked under the same freeze level.
TEST(Mt4Terminal, OrderModifyAndDeleteAnswerLikeTheServer) {
    struct Case {
        const char* name;
        bool pending;
        double price, sl, tp;
        int error;
        int freezeLevel = 0;
    };
    // The position: buy at 1.10010 with stop 1.09500, take 1.10500; the order: buy stop at 1.10500, stop 1.10000.
    const Case cases[] = {
        {"move a position's stops", false, 0, 1.09600, 1.10600, 0},
        {"position unchanged", false, 0, 1.09500, 1.10500, 1},
        {"position stop loss above the bid", false, 0, 1.10100, 1.10500, 130},
        {"position stops near the market are frozen", false, 0, 1.09000, 1.10500, 145, 600},
        {"move a pending order", true, 1.10600, 1.10100, 0, 0},
        {"pending unchanged", true, 1.10500, 1.10000, 0, 1},
        {"pending moved to the wrong side", true, 1.09900, 1.09800, 0, 130},
        {"pending near the market is frozen", true, 1.10600, 1.10000, 0, 145, 600},
        {"pending with an unnormalized price", true, 1.106001, 1.10000, 0, 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxsim::SymbolSpec symbol;
        symbol.freezeLevel = c.freezeLevel;
        Desk desk(symbol);
        const int ticket = c.pending ? desk.mt4.OrderSend("EURUSD", OP_BUYSTOP, 0.1, 1.10500, 0, 1.10000, 0)
                                     : desk.Buy(0.1, 1.09500, 1.10500);
        ASSERT_GT(ticket, 0) << desk.mt4.LastError();
        const bool done = desk.mt4.OrderModify(ticket, c.price, c.sl, c.tp, 0);
        EXPECT_EQ(c.error == 0, done);
        EXPECT_EQ(c.error, desk.mt4.LastError());
        ASSERT_TRUE(desk.mt4.OrderSelect(ticket, vxsim::mt4::kSelectByTicket));
        // A refused change must leave the stop loss that the order was opened with.
        EXPECT_DOUBLE_EQ(c.error == 0 ? c.sl : c.pending ? 1.10000 : 1.09500, desk.mt4.Selected().sl);

        // Clears the code left by a refused change, so that the one checked below belongs to
        // OrderDelete.
        desk.mt4.ResetLastError();
        const bool deleted = desk.mt4.OrderDelete(ticket);
        // Only a pending order outside the freeze level can be deleted. A position answers 4108,
        // the same as an unknown ticket, and a frozen order 145.
        EXPECT_EQ(c.pending && c.freezeLevel == 0, deleted);
        EXPECT_EQ(deleted ? 0 : c.pending ? 145 : 4108, desk.mt4.LastError());
    }

    Desk desk;
    EXPECT_FALSE(desk.mt4.OrderModify(12345, 0, 1.09, 0, 0));
    EXPECT_EQ(4108, desk.mt4.LastError());
    EXPECT_FALSE(desk.mt4.OrderClose(12345, 0.1, 1.1, 3));
    EXPECT_EQ(4108, desk.mt4.LastError());
    EXPECT_FALSE(desk.mt4.OrderSelect(0, vxsim::mt4::kSelectByPos));
    EXPECT_FALSE(desk.mt4.OrderSelect(-1, vxsim::mt4::kSelectByPos, vxsim::mt4::kModeHistory));
    EXPECT_FALSE(desk.mt4.OrderSelect(0, 7));
    EXPECT_EQ(4051, desk.mt4.LastError());
}

// A partial close ends the old ticket with the closed volume and carries the rest on under a new
// one. Programs that keep tickets must follow the "to #" and "from #" comments that link the two.
TEST(Mt4Terminal, PartialCloseLeavesTheRestUnderANewTicket) {
    Desk desk;
    const int ticket = desk.Buy(1, 1.09000, 1.12000);
    ASSERT_GT(ticket, 0);
    const std::int64_t opened = desk.time;
    desk.Tick(1.10110);

    // Three refusals that must leave the position whole: more than the 1 lot held, a volume off
    // the 0.01 step, and a price 110 points away from the bid with a slippage of 3.
    EXPECT_FALSE(desk.mt4.OrderClose(ticket, 1.5, desk.broker.Bid(), 3));
    EXPECT_EQ(131, desk.mt4.LastError());
    EXPECT_FALSE(desk.mt4.OrderClose(ticket, 0.995, desk.broker.Bid(), 3));
    EXPECT_EQ(131, desk.mt4.LastError());
    EXPECT_FALSE(desk.mt4.OrderClose(ticket, 0.4, 1.10000, 3));
    EXPECT_EQ(138, desk.mt4.LastError());

    ASSERT_TRUE(desk.mt4.OrderClose(ticket, 0.4, desk.broker.Bid(), 3)) << desk.mt4.LastError();
    ASSERT_EQ(1, desk.mt4.OrdersHistoryTotal());
    ASSERT_TRUE(desk.mt4.OrderSelect(0, vxsim::mt4::kSelectByPos, vxsim::mt4::kModeHistory));
    // Copied, because the next OrderSelect moves the selection to the remaining order and both
    // records are compared below.
    const vxsim::Trade closed = desk.mt4.Selected();
    ASSERT_EQ(1, desk.mt4.OrdersTotal());
    ASSERT_TRUE(desk.mt4.OrderSelect(0, vxsim::mt4::kSelectByPos));
    const vxsim::Trade rest = desk.mt4.Selected();

    EXPECT_EQ(ticket, closed.ticket);
    EXPECT_DOUBLE_EQ(0.4, closed.lots);
    // The 100 USD gained on 1 lot is split by volume: 40 is realized with the 0.4 lot and 60 stays
    // floating on the 0.6 lot.
    EXPECT_DOUBLE_EQ(40, closed.profit);
    EXPECT_DOUBLE_EQ(1.10110, closed.closePrice);
    EXPECT_EQ("to #" + std::to_string(rest.ticket), closed.comment);

    EXPECT_GT(rest.ticket, ticket);
    EXPECT_EQ("from #" + std::to_string(ticket), rest.comment);
    EXPECT_DOUBLE_EQ(0.6, rest.lots);
    // The rest keeps the original open price, time, stops and magic number, so only the ticket,
    // volume and comment tell it from the old order.
    EXPECT_DOUBLE_EQ(1.10010, rest.openPrice);
    EXPECT_EQ(opened, rest.openTime);
    EXPECT_DOUBLE_EQ(1.09000, rest.sl);
    EXPECT_DOUBLE_EQ(1.12000, rest.tp);
    EXPECT_EQ(7, rest.magic);
    EXPECT_DOUBLE_EQ(60, rest.profit);

    // The old ticket now selects the history record; closing it again is refused.
    ASSERT_TRUE(desk.mt4.OrderSelect(ticket, vxsim::mt4::kSelectByTicket));
    EXPECT_NE(0, desk.mt4.Selected().closeTime);
    EXPECT_FALSE(desk.mt4.OrderClose(ticket, 0.6, desk.broker.Bid(), 3));
    EXPECT_EQ(4108, desk.mt4.LastError());
    ASSERT_TRUE(desk.mt4.OrderClose(static_cast<int>(rest.ticket), 0.6, desk.broker.Bid(), 3));
    // 40 from the first close and 60 from the second.
    EXPECT_DOUBLE_EQ(10100, desk.broker.Account().balance);
    EXPECT_EQ(2u, desk.broker.ClosedTrades().size());

    // The rest must still be a volume the symbol takes.
    vxsim::SymbolSpec symbol;
    symbol.volumeMin = 0.1;
    Desk coarse(symbol);
    const int whole = coarse.Buy(1);
    ASSERT_GT(whole, 0);
    // Closing 0.95 would leave 0.05 lot, under the minimum of 0.1, and is refused; closing 0.9
    // leaves exactly 0.1 and passes.
    EXPECT_FALSE(coarse.mt4.OrderClose(whole, 0.95, coarse.broker.Bid(), 3));
    EXPECT_EQ(131, coarse.mt4.LastError());
    EXPECT_TRUE(coarse.mt4.OrderClose(whole, 0.9, coarse.broker.Bid(), 3));
}

// The smaller volume is closed on both sides at the two open prices, without paying another
// spread; the rest of the larger order stays open.
TEST(Mt4Terminal, CloseByNetsTwoOppositeOrders) {
    Desk desk;
    const int buy = desk.Buy(1);  // at 1.10010
    desk.Tick(1.10200);
    const int sell = desk.Sell(0.4);  // at 1.10200
    ASSERT_GT(buy, 0);
    ASSERT_GT(sell, 0);
    EXPECT_FALSE(desk.mt4.OrderCloseBy(buy, buy));
    ASSERT_TRUE(desk.mt4.OrderCloseBy(buy, sell)) << desk.mt4.LastError();
    // From 1.10010 to 1.10200 is 190 points, worth 190 USD per lot, so the netted 0.4 lot earns
    // 76.
    EXPECT_DOUBLE_EQ(10000 + 0.4 * 190, desk.broker.Account().balance);
    ASSERT_EQ(1, desk.mt4.OrdersTotal());
    ASSERT_TRUE(desk.mt4.OrderSelect(0, vxsim::mt4::kSelectByPos));
    EXPECT_DOUBLE_EQ(0.6, desk.mt4.Selected().lots);
    EXPECT_EQ(OP_BUY, static_cast<int>(desk.mt4.Selected().type));
}

// The faults come from the broker's seed alone, so the same seed and rate must give the same list
// of errors, and another seed a different one.
TEST(Mt4Terminal, InjectedFaultsAreTransientAndRepeatForASeed) {
    // Plays 200 rounds of opening and closing 0.01 lot at an unchanged price and returns the last
    // error of each round, 0 where none occurred.
    const auto errors = [](std::uint64_t seed, double rate) {
        vxsim::BrokerSettings settings;
        settings.seed = seed;
        settings.faultRate = rate;
        Desk desk({}, {}, settings);
        std::vector<int> seen;
        for (int i = 0; i < 200; ++i) {
            desk.mt4.ResetLastError();
            const int ticket = desk.Buy(0.01);
            // A failed close leaves its position open. Even 200 of them would hold only about 2200
            // USD of margin out of 10000, so error 134 does not mix with the injected ones.
            if (ticket > 0) desk.mt4.OrderClose(ticket, 0.01, desk.broker.Bid(), 3);
            seen.push_back(desk.mt4.LastError());
        }
        return seen;
    };
    const std::vector<int> first = errors(42, 0.3);
    EXPECT_EQ(first, errors(42, 0.3));
    EXPECT_NE(first, errors(43, 0.3));
    int failures = 0;
    for (int error : first) {
        if (error == 0) continue;
        ++failures;
        // The list leaves out codes such as 131 and 134, which would mean that the broker found
        // something wrong with the request itself.
        EXPECT_TRUE(error == 4 || error == 128 || error == 135 || error == 136 || error == 137 || error == 138 ||
                    error == 146)
            << error;
    }
    // A round passes when both requests do, 0.7 * 0.7 = 0.49, so about 102 of 200 fail. The bounds
    // lie more than five standard deviations, of about 7 each, from that.
    EXPECT_GT(failures, 60);  // about half the 200 rounds lose one of their two requests
    EXPECT_LT(failures, 140);
    for (int error : errors(42, 0)) EXPECT_EQ(0, error);
    for (int error : errors(42, 1)) EXPECT_NE(0, error);
}

// Sends 3000 rounds of partly absurd requests through both terminals, for a hedging and a netting
// account. Single answers matter little; what must hold is that refusals are reported and that the
// account and the orders keep finite, sensible values.
TEST(Broker, NonsenseRequestsAreRefusedWithoutHarm) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double numbers[] = {0, -1, 1e300, -1e300, inf, -inf, nan, 1e-300, 0.015};
    const std::int64_t integers[] = {
        0, -1, 6, 10, 99, std::numeric_limits<int>::max(), std::numeric_limits<std::int64_t>::min()};
    for (const bool hedging : {true, false}) {
        SCOPED_TRACE(hedging ? "hedging" : "netting");
        vxsim::AccountSpec account;
        account.hedging = hedging;
        vxsim::SymbolSpec symbol;
        symbol.stopsLevel = 5;
        symbol.freezeLevel = 3;
        Desk desk(symbol, account);
        // Shares the desk's broker with mt4, so requests from either terminal act on the same
        // orders and positions.
        vxsim::Mt5Terminal mt5(desk.broker);
        // The fixed seed lets a failing run be repeated with the same build.
        std::mt19937 random(5);
        // Two thirds sensible values around the market, so requests also succeed, one third nonsense.
        const auto odd = [&] { return random() % 3 == 0; };
        // Sensible prices lie up to 20 steps of 0.0005, or 0.01, on either side of the bid. The
        // cast to int is needed because the random value is unsigned and subtracting 20 from a
        // smaller one would wrap around.
        const auto price = [&] {
            return odd() ? numbers[random() % std::size(numbers)]
                         : Round5(desk.broker.Bid() + 0.0005 * (static_cast<int>(random() % 41) - 20));
        };
        // Half of the stops are left at 0, meaning none, or too few orders would get past the stop
        // checks.
        const auto stop = [&] { return random() % 2 ? 0.0 : price(); };
        const auto lots = [&] { return odd() ? numbers[random() % std::size(numbers)] : 0.01 * (1 + random() % 30); };
        const auto integer = [&](std::int64_t sensible) {
            return odd() ? integers[random() % std::size(integers)] : sensible;
        };
        // Usually picks a ticket that exists at this moment. The fallback of 1 also keeps the
        // modulus from dividing by zero when there are no trades.
        const auto ticket = [&] {
            const std::vector<vxsim::Trade>& trades = desk.broker.Trades();
            return integer(trades.empty() ? 1 : trades[random() % trades.size()].ticket);
        };
        for (int i = 0; i < 3000; ++i) {
            desk.mt4.ResetLastError();
            const int sent = desk.mt4.OrderSend("EURUSD", static_cast<int>(integer(random() % 6)), lots(), price(),
                                                static_cast<int>(integer(random() % 30)), stop(), stop(), "", 0,
                                                integer(random() % 2 ? 0 : desk.time + 600));
            // No request may fail silently: without a ticket there must be an error. This holds
            // only because the error was reset at the start of the round.
            EXPECT_TRUE(sent > 0 || desk.mt4.LastError() != 0);
            desk.mt4.OrderModify(static_cast<int>(ticket()), price(), stop(), stop(), 0);
            desk.mt4.OrderClose(static_cast<int>(ticket()), lots(), price(), static_cast<int>(integer(30)));
            desk.mt4.OrderDelete(static_cast<int>(ticket()));
            desk.mt4.OrderSelect(ticket(), static_cast<int>(integer(1)), static_cast<int>(integer(0)));

            vxsim::TradeRequest request;
            // The action numbers have gaps, so they are drawn from a list rather than with a
            // modulus.
            request.action = static_cast<int>(integer(std::vector<int>{1, 5, 6, 7, 8, 10}[random() % 6]));
            request.symbol = "EURUSD";
            request.type = static_cast<int>(integer(random() % 6));
            request.volume = lots();
            request.price = random() % 2 ? 0 : price();
            request.sl = stop();
            request.tp = stop();
            // Negative integers turn into huge unsigned values in this cast and in those below,
            // which adds further extremes.
            request.deviation = static_cast<std::uint64_t>(integer(20));
            request.type_filling = static_cast<int>(integer(random() % 3));
            request.type_time = static_cast<int>(integer(random() % 4));
            request.expiration = integer(desk.time + 3600);
            request.order = static_cast<std::uint64_t>(ticket());
            request.position = static_cast<std::uint64_t>(random() % 2 ? 0 : ticket());
            request.position_by = static_cast<std::uint64_t>(ticket());
            vxsim::TradeResult result;
            mt5.OrderSend(request, result);
            // MetaTrader 5 reports success with a nonzero code as well, so 0 is wrong for accepted
            // and refused requests alike.
            EXPECT_NE(0u, result.retcode);
            mt5.PositionGetTicket(static_cast<int>(integer(0)));
            mt5.HistoryDealGetTicket(static_cast<int>(integer(0)));

            // One tick every 20 rounds, with a bid from 1.09000 to 1.10990; one in five of them,
            // when i is a multiple of 100, is a jump.
            if (i % 20 == 0)
                desk.Tick(1.09 + 0.0001 * (random() % 200), i % 100 ? TickPath::Continuous : TickPath::Jump);
            const vxsim::AccountState state = desk.broker.Account();
            // Checked in each round and fatal, so that a number that is not finite is caught where
            // it first appears, before it spreads into later results.
            ASSERT_TRUE(std::isfinite(state.balance) && std::isfinite(state.equity) && std::isfinite(state.margin));
        }
        // Guards the test itself: if nearly everything were refused, the checks above would pass
        // without having tried much.
        EXPECT_GT(desk.broker.ClosedTrades().size(), 20u);
        EXPECT_GT(desk.broker.History().size(), desk.broker.ClosedTrades().size());  // deleted orders too
        // A netting account merges deals into one position per symbol, and only EURUSD is traded
        // here.
        if (!hedging) {
            EXPECT_LE(mt5.PositionsTotal(), 1);
        }
        for (const vxsim::Trade& trade : desk.broker.Trades()) {
            EXPECT_TRUE(std::isfinite(trade.openPrice) && trade.openPrice > 0);
            // The small tolerance allows for rounding after repeated partial closes. A volume that
            // is not a number fails both comparisons and so is caught as well.
            EXPECT_TRUE(trade.lots >= 0.01 - 1e-9 && trade.lots <= 100);
        }
    }
}

}  // namespace
