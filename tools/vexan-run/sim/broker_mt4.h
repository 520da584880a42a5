#pragma once

// MetaTrader 4's trade functions over the simulated broker: tickets, the last error and the
// OrderSelect snapshot, with the signatures of OrderSend, OrderModify, OrderClose and the rest.

#include <cstdint>
#include <string>

#include "sim/broker.h"

namespace vxsim {

// MQL4 error codes the broker answers with.
namespace mt4 {
constexpr int kNoError = 0, kNoResult = 1, kInvalidTradeParameters = 3, kServerBusy = 4, kNoConnection = 6;
constexpr int kTradeTimeout = 128, kInvalidPrice = 129, kInvalidStops = 130, kInvalidTradeVolume = 131;
constexpr int kMarketClosed = 132, kTradeDisabled = 133, kNotEnoughMoney = 134, kPriceChanged = 135;
constexpr int kOffQuotes = 136, kBrokerBusy = 137, kRequote = 138, kOrderLocked = 139, kTradeModifyDenied = 145;
constexpr int kTradeContextBusy = 146, kTradeExpirationDenied = 147, kTradeTooManyOrders = 148;
constexpr int kInvalidFunctionParameter = 4051, kNoOrderSelected = 4105, kUnknownSymbol = 4106;
constexpr int kInvalidPriceParameter = 4107, kInvalidTicket = 4108;

constexpr int kSelectByPos = 0, kSelectByTicket = 1;
constexpr int kModeTrades = 0, kModeHistory = 1;

// What MetaTrader 4 answers for a refusal of the engine.
int ErrorFor(Refusal refusal);
}  // namespace mt4

class Mt4Terminal {
public:
    explicit Mt4Terminal(Broker& broker) : broker_(broker) {}

    // The ticket, or -1 with LastError() set.
    int OrderSend(const std::string& symbol, int cmd, double volume, double price, int slippage, double stoploss,
                  double takeprofit, const std::string& comment = "", int magic = 0, std::int64_t expiration = 0);
    bool OrderModify(int ticket, double price, double stoploss, double takeprofit, std::int64_t expiration);
    bool OrderClose(int ticket, double lots, double price, int slippage);
    bool OrderCloseBy(int ticket, int opposite);
    bool OrderDelete(int ticket);

    int OrdersTotal() const;
    int OrdersHistoryTotal() const;
    // By ticket looks in both pools, as MetaTrader 4 does. The selection is a copy: it keeps the
    // values it had when selected until the next OrderSelect.
    bool OrderSelect(std::int64_t index, int select, int pool = mt4::kModeTrades);
    bool HasSelection() const { return selected_; }
    const Trade& Selected() const { return selection_; }

    // Failures set it; successes leave it, as in MQL4, where GetLastError() also clears it.
    int LastError() const { return lastError_; }
    void ResetLastError() { lastError_ = 0; }

private:
    bool Fail(int error);  // false, with the error kept
    bool Apply(const Outcome& outcome);
    int Prepare(const std::string& symbol);

    Broker& broker_;
    int lastError_ = 0;
    bool selected_ = false;
    Trade selection_;
};

}  // namespace vxsim
