// MetaTrader 5 trading of a program run: the bridge onto the terminal's view of the broker,
// and the notes the fault checks need. Simulation side.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "mq_bridge.h"
#include "mq_bridge_mt5.h"
#include "sim/broker_mt5.h"
#include "world.h"

namespace {

// Created on first use, once the world has a broker, and kept for the whole run. It must stay one
// object: the selection it holds is what positionSelected and orderSelected below describe, and a
// fresh terminal would leave those flags pointing at nothing.
vxsim::Mt5Terminal& Terminal() {
    static std::unique_ptr<vxsim::Mt5Terminal> terminal;
    if (!terminal) terminal = std::make_unique<vxsim::Mt5Terminal>(*vxrun::TheWorld().broker);
    return *terminal;
}

vxsim::Broker& TheBroker() { return *vxrun::TheWorld().broker; }

// Whether the program has a position or an order selected (the terminal keeps a copy of it).
bool positionSelected = false;
bool orderSelected = false;
// The strings the last getter handed out stay valid until the next call of the same getter.
std::string heldSymbol[4], heldComment[4];

// Text longer than the buffer is cut and still ends in a zero byte. It is passed as an argument to
// "%s", so a percent sign inside it is printed as it stands.
void CopyText(char* out, std::size_t capacity, const std::string& text) {
    std::snprintf(out, capacity, "%s", text.c_str());
}

// Uses slot 0 of the held strings, so the returned text pointers change with the next position
// read. The remainder by 2 reduces an order type to its side: 0, 2 and 4 become 0 for buy, 1, 3
// and 5 become 1 for sell.
mq_bridge::Mt5Position PositionOf(const vxsim::Trade& t) {
    heldSymbol[0] = t.symbol, heldComment[0] = t.comment;
    return {t.ticket,
            t.openTime,
            t.openTime,
            int(t.type) % 2,
            t.magic,
            t.positionId,
            3 /* POSITION_REASON_EXPERT: a run trades only by program */,
            t.lots,
            t.openPrice,
            t.sl,
            t.tp,
            t.closePrice,
            t.swap,
            t.profit,
            t.commission,
            heldSymbol[0].c_str(),
            heldComment[0].c_str()};
}

// Uses slot 1, so reading a pending order leaves the strings of a position intact. A waiting order
// has no finishing time and no position yet, hence the zeros, and t.lots fills both the initial
// and the current volume.
mq_bridge::Mt5Order PendingOf(const vxsim::Trade& t) {
    heldSymbol[1] = t.symbol, heldComment[1] = t.comment;
    // A buy is filled at the Ask and a sell at the Bid, so the current price is read from that
    // side of the live quote.
    const double current = vxsim::IsBuy(t.type) ? TheBroker().Ask() : TheBroker().Bid();
    return {t.ticket,
            t.openTime,
            0,
            t.deadline,
            int(t.type),
            int(vxsim::OrderState::Placed),
            t.filling,
            int(t.timeType),
            int(vxsim::DealReason::Expert),
            t.magic,
            0,
            0,
            t.lots,
            t.lots,
            t.openPrice,
            t.sl,
            t.tp,
            current,
            0,
            heldSymbol[1].c_str(),
            heldComment[1].c_str()};
}

// Uses slot 2. Unlike PendingOf it takes state, reason, volumes and current price from the stored
// record, because a finished order no longer follows the quote.
mq_bridge::Mt5Order HistoryOrderOf(const vxsim::HistoryOrder& o) {
    heldSymbol[2] = o.symbol, heldComment[2] = o.comment;
    return {o.ticket,
            o.timeSetup,
            o.timeDone,
            o.expiration,
            int(o.type),
            int(o.state),
            o.filling,
            int(o.timeType),
            int(o.reason),
            o.magic,
            o.positionId,
            o.positionById,
            o.volumeInitial,
            o.volumeCurrent,
            o.priceOpen,
            o.sl,
            o.tp,
            o.priceCurrent,
            0,
            heldSymbol[2].c_str(),
            heldComment[2].c_str()};
}

// Copies the fields without judging them. The texts are the exception: a std::string must not be
// built from a null pointer, so null becomes an empty string.
vxsim::TradeRequest RequestOf(const mq_bridge::Mt5Request& r) {
    vxsim::TradeRequest request;
    request.action = r.action;
    request.magic = r.magic;
    request.order = r.order;
    request.symbol = r.symbol ? r.symbol : "";
    request.volume = r.volume;
    request.price = r.price;
    request.stoplimit = r.stoplimit;
    request.sl = r.sl;
    request.tp = r.tp;
    request.deviation = r.deviation;
    request.type = r.type;
    request.type_filling = r.typeFilling;
    request.type_time = r.typeTime;
    request.expiration = r.expiration;
    request.comment = r.comment ? r.comment : "";
    request.position = r.position;
    request.position_by = r.positionBy;
    return request;
}

}  // namespace

namespace mq_bridge {

// Passes the request to the terminal, copies its answer into result whether or not it succeeded,
// and adds the notes. The return value is the terminal's own verdict, which the changed code for
// pending orders does not affect.
bool Mt5OrderSend(const Mt5Request& request, Mt5Result* result, const char* file, int line) {
    vxrun::World& w = vxrun::TheWorld();
    const int action = request.action;
    const bool changesStops = action == vxsim::mt5::kActionSltp || action == vxsim::mt5::kActionModify;
    // Moving stops on every tick is what a trailing stop does; opening, closing and deleting are not.
    if (!changesStops) w.NoteRequest(file, line);
    vxsim::TradeResult answer;
    bool done = Terminal().OrderSend(RequestOf(request), answer);
    // A pending order is placed, not done, as the server answers it.
    if (done && action == vxsim::mt5::kActionPending) answer.retcode = vxsim::mt5::kPlaced, answer.comment = "Placed";
    *result = Mt5Result{answer.retcode, answer.deal, answer.order, answer.volume,    answer.price,
                        answer.bid,     answer.ask,  {},           answer.request_id};
    // Has to follow the assignment of the whole struct above, which clears the comment array.
    CopyText(result->comment, sizeof result->comment, answer.comment);
    // A request refused with kNoChanges asked for the stops already in place, so it is no refused
    // stop. Removing a stop (sl of 0) is not noted either.
    if (!done && action == vxsim::mt5::kActionSltp && request.sl > 0 && answer.retcode != vxsim::mt5::kNoChanges) {
        std::int64_t ticket = static_cast<std::int64_t>(request.position);
        // On a netting account the request may name no position, since there is one per symbol.
        // The note then takes the ticket of that position, or keeps 0 if there is none.
        if (ticket == 0 && TheBroker().Netting() && TheBroker().NettedPosition())
            ticket = TheBroker().NettedPosition()->ticket;
        w.NoteStopRefused(ticket, file, line);
    }
    return done;
}

// Sends nothing. It fills check with the account as it stands, then either refuses with a code and
// a text or works out the margin as it would be after the trade. The account figures stay filled
// on a refusal, and retcode stays 0 on success.
bool Mt5OrderCheck(const Mt5Request& request, Mt5Check* check) {
    vxsim::Broker& broker = TheBroker();
    const vxsim::SymbolSpec& symbol = broker.Symbol();
    const vxsim::AccountState state = broker.Account();
    *check =
        Mt5Check{0, state.balance, state.equity, state.profit, state.margin, state.freeMargin, state.marginLevel, {}};
    const auto refuse = [&](unsigned code, const char* text) {
        check->retcode = code;
        CopyText(check->comment, sizeof check->comment, text);
        return false;
    };
    const bool opens = request.action == vxsim::mt5::kActionDeal || request.action == vxsim::mt5::kActionPending;
    if (opens) {
        // The null test must come first, as comparing a std::string with a null pointer is
        // undefined.
        if (!request.symbol || symbol.name != request.symbol) return refuse(vxsim::mt5::kInvalid, "Invalid request");
        // Types 0 and 1 are market orders and belong to a deal; 2 to 5 are pending. Type 2 sent as
        // a deal gives false against true and is refused. The stop-limit types 6 and 7 are outside
        // the range.
        if (request.type < 0 || request.type > 5 || (request.type <= 1) != (request.action == vxsim::mt5::kActionDeal))
            return refuse(vxsim::mt5::kInvalid, "Invalid request");
        // Counts the volume in steps. With a step of 0.01, 0.07 gives about 7 and passes within
        // the tolerance, while 0.015 gives 1.5, which is 0.5 away from a whole number, and is
        // refused. A step of 0 turns this test off.
        const double steps = symbol.volumeStep > 0 ? request.volume / symbol.volumeStep : 0;
        // Written as a negated comparison so that a volume that is not a number is refused too.
        if (!(request.volume >= symbol.volumeMin - 1e-9) || request.volume > symbol.volumeMax + 1e-9 ||
            (symbol.volumeStep > 0 && std::fabs(steps - std::round(steps)) > 1e-6))
            return refuse(vxsim::mt5::kInvalidVolume, "Invalid volume");
        // A deal may leave its price at 0; it is then valued at the Ask for a buy and the Bid for
        // a sell.
        const double price = request.action == vxsim::mt5::kActionPending || request.price > 0
                                 ? request.price
                                 : (request.type == 0 ? broker.Ask() : broker.Bid());
        // With equity 1000, margin 200 and 300 more for this trade, margin becomes 500, free
        // margin 500 and the level 200 percent. With no margin in use the level is 0, which avoids
        // a division by zero.
        check->margin = state.margin + broker.MarginOf(request.volume, price);
        check->marginFree = state.equity - check->margin;
        check->marginLevel = check->margin > 0 ? state.equity / check->margin * 100 : 0;
        if (check->marginFree < 0) return refuse(vxsim::mt5::kNoMoney, "No money");
    } else if (request.action != vxsim::mt5::kActionSltp && request.action != vxsim::mt5::kActionModify &&
               request.action != vxsim::mt5::kActionRemove && request.action != vxsim::mt5::kActionCloseBy) {
        return refuse(vxsim::mt5::kInvalid, "Invalid request");
    }
    // Changing stops, removing and closing by an opposite position arrive here with no test beyond
    // the action itself.
    CopyText(check->comment, sizeof check->comment, "Done");
    return true;
}

int Mt5PositionsTotal() { return Terminal().PositionsTotal(); }

long long Mt5PositionGetTicket(int index) {
    const long long ticket = Terminal().PositionGetTicket(index);
    // Getting a ticket by index also selects the position, as in MQL5. A ticket of 0 means there
    // was none and drops the earlier selection.
    positionSelected = ticket != 0;
    return ticket;
}

// The assignment is intended: the outcome is stored and returned, so a failed select also clears
// the flag.
bool Mt5PositionSelect(const char* symbol) { return positionSelected = Terminal().PositionSelect(symbol); }

bool Mt5PositionSelectByTicket(long long ticket) {
    return positionSelected = Terminal().PositionSelectByTicket(ticket);
}

bool Mt5SelectedPosition(Mt5Position* position) {
    // The flag guards the terminal's copy, which is read only after a successful select.
    if (!positionSelected) return false;
    *position = PositionOf(Terminal().SelectedPosition());
    return true;
}

int Mt5OrdersTotal() { return Terminal().OrdersTotal(); }

long long Mt5OrderGetTicket(int index) {
    const long long ticket = Terminal().OrderGetTicket(index);
    // Orders have a flag of their own, so selecting one leaves the selected position alone.
    orderSelected = ticket != 0;
    return ticket;
}

bool Mt5OrderSelect(long long ticket) { return orderSelected = Terminal().OrderSelect(ticket); }

bool Mt5SelectedOrder(Mt5Order* order) {
    if (!orderSelected) return false;
    *order = PendingOf(Terminal().SelectedOrder());
    return true;
}

bool Mt5HistorySelect(long long from, long long to) { return Terminal().HistorySelect(from, to); }
bool Mt5HistorySelectByPosition(long long positionId) { return Terminal().HistorySelectByPosition(positionId); }
bool Mt5HistoryDealSelect(long long ticket) { return Terminal().HistoryDealSelect(ticket); }
bool Mt5HistoryOrderSelect(long long ticket) { return Terminal().HistoryOrderSelect(ticket); }
int Mt5HistoryDealsTotal() { return Terminal().HistoryDealsTotal(); }
int Mt5HistoryOrdersTotal() { return Terminal().HistoryOrdersTotal(); }
long long Mt5HistoryDealGetTicket(int index) { return Terminal().HistoryDealGetTicket(index); }
long long Mt5HistoryOrderGetTicket(int index) { return Terminal().HistoryOrderGetTicket(index); }

bool Mt5HistoryDeal(long long ticket, Mt5Deal* deal) {
    const vxsim::Deal* d = Terminal().HistoryDeal(ticket);
    if (!d) return false;
    // Slot 3 belongs to deals. The pointers handed out below refer to it and change with the next
    // deal read.
    heldSymbol[3] = d->symbol, heldComment[3] = d->comment;
    *deal = Mt5Deal{d->ticket,
                    d->order,
                    d->time,
                    int(d->type),
                    int(d->entry),
                    int(d->reason),
                    d->magic,
                    d->positionId,
                    d->volume,
                    d->price,
                    d->commission,
                    d->swap,
                    d->profit,
                    d->sl,
                    d->tp,
                    heldSymbol[3].c_str(),
                    heldComment[3].c_str()};
    return true;
}

// An unknown ticket returns false and leaves order as it was.
bool Mt5HistoryOrder(long long ticket, Mt5Order* order) {
    const vxsim::HistoryOrder* o = Terminal().HistoryOrderOf(ticket);
    if (!o) return false;
    *order = HistoryOrderOf(*o);
    return true;
}

// Accepts pending types as well, since only the side matters for profit: type 3, a sell limit,
// counts as 1.
double Mt5Profit(int type, double volume, double priceOpen, double priceClose) {
    return TheBroker().ProfitOf(static_cast<vxsim::OrderType>(type % 2), volume, priceOpen, priceClose);
}

double Mt5Margin(double volume, double price) { return TheBroker().MarginOf(volume, price); }

// Only raises a flag. The call returns to the program, so the statements after it still run.
void Mt5Stop() {
    vxrun::TheWorld().Journal(3, "the program stopped the run (TesterStop)");
    vxrun::TheWorld().stopping = true;
}

}  // namespace mq_bridge
