// An Expert Advisor with the faults a run must report at their MQL lines: a trade request on
// every tick (the OrderSend) and a stop loss the broker refused and nobody set again.
#include <Trade\Trade.mqh>

CTrade trade;

void OnTick()
{
    if(PositionsTotal() == 0 && trade.Buy(0.1))
    {
        const ulong ticket = trade.ResultOrder();
        const double bid = SymbolInfoDouble(_Symbol, SYMBOL_BID);
        // A stop loss above the bid of a buy: refused with invalid stops.
        if(PositionSelectByTicket(ticket))
            trade.PositionModify(ticket, bid + 100 * _Point, 0);
    }
    MqlTradeRequest request = {};
    MqlTradeResult result = {};
    request.action = TRADE_ACTION_DEAL; request.symbol = _Symbol; request.volume = 0.001; OrderSend(request, result);
}
