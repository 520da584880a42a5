// MetaTrader 4 trading of a program run: the bridge onto the terminal's view of the broker,
// and the notes the fault checks need. Simulation side.
#include <memory>
#include <string>

#include "mq_bridge.h"
#include "sim/broker_mt4.h"
#include "world.h"

namespace {

// Built on the first call because it needs the world's broker, which must be set by then. The same
// object serves later calls, so an order picked through Mt4OrderSelect is still selected when
// Mt4Selected reads it. A broker put into the world afterwards is not picked up.
vxsim::Mt4Terminal& Terminal() {
    static std::unique_ptr<vxsim::Mt4Terminal> terminal;
    if (!terminal) terminal = std::make_unique<vxsim::Mt4Terminal>(*vxrun::TheWorld().broker);
    return *terminal;
}

int Error() { return Terminal().LastError(); }

// The terminal keeps its last error until the next failure; each call reports its own.
template <class F>
auto Call(int* error, F call) {
    Terminal().ResetLastError();
    // The result is held here because the error can be read only after the call has run.
    auto result = call();
    *error = Error();
    return result;
}

}  // namespace

namespace mq_bridge {

int Mt4OrderSend(const char* symbol, int cmd, double volume, double price, int slippage, double sl, double tp,
                 const char* comment, int magic, long long expiration, int* error, const char* file, int line) {
    vxrun::World& w = vxrun::TheWorld();
    w.NoteRequest(file, line);
    const int ticket = Call(error, [&] {
        return Terminal().OrderSend(symbol, cmd, volume, price, slippage, sl, tp, comment, magic, expiration);
    });
    // A new order has no ticket yet, so the refusal is noted under 0. A request without a stop
    // loss is not noted, even if its take profit was refused.
    if (ticket < 0 && sl > 0 && *error == vxsim::mt4::kInvalidStops) w.NoteStopRefused(0, file, line);
    return ticket;
}

// Leaves out NoteRequest, which sending, closing and deleting make.
bool Mt4OrderModify(int ticket, double price, double sl, double tp, long long expiration, int* error, const char* file,
                    int line) {
    vxrun::World& w = vxrun::TheWorld();
    const bool done = Call(error, [&] { return Terminal().OrderModify(ticket, price, sl, tp, expiration); });
    // Counts any failure but kNoResult, the code MetaTrader 4 gives when a modification changes
    // nothing.
    if (!done && sl > 0 && *error != vxsim::mt4::kNoResult) w.NoteStopRefused(ticket, file, line);
    return done;
}

bool Mt4OrderClose(int ticket, double lots, double price, int slippage, int* error, const char* file, int line) {
    vxrun::TheWorld().NoteRequest(file, line);
    return Call(error, [&] { return Terminal().OrderClose(ticket, lots, price, slippage); });
}

bool Mt4OrderCloseBy(int ticket, int opposite, int* error) {
    return Call(error, [&] { return Terminal().OrderCloseBy(ticket, opposite); });
}

bool Mt4OrderDelete(int ticket, int* error, const char* file, int line) {
    vxrun::TheWorld().NoteRequest(file, line);
    return Call(error, [&] { return Terminal().OrderDelete(ticket); });
}

int Mt4OrdersTotal() { return Terminal().OrdersTotal(); }
int Mt4OrdersHistoryTotal() { return Terminal().OrdersHistoryTotal(); }

bool Mt4OrderSelect(long long index, int select, int pool, int* error) {
    return Call(error, [&] { return Terminal().OrderSelect(index, select, pool); });
}

// Leaves order untouched when nothing is selected. The text pointers borrow the trade's own
// strings, so they last no longer than that trade object.
bool Mt4Selected(OrderData* order) {
    if (!Terminal().HasSelection()) return false;
    const vxsim::Trade& t = Terminal().Selected();
    *order = {t.ticket,          int(t.type), t.lots,       t.openPrice,     t.openTime, t.closePrice,
              t.closeTime,       t.sl,        t.tp,         t.commission,    t.swap,     t.profit,
              t.comment.c_str(), t.magic,     t.expiration, t.symbol.c_str()};
    return true;
}

}  // namespace mq_bridge
