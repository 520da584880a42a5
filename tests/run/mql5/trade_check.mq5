// Checks of the MQL5 runtime's trading, run as a script by vexan-run on a hedging and on a
// netting account: every failed check prints a line starting "FAILED"; the last line counts them.
#include <Trade\Trade.mqh>

CTrade trade;
int failures = 0;

void Check(string name, double got, double expected)
{
    if(MathAbs(got - expected) > 1e-6)
    {
        failures++;
        Print("FAILED ", name, ": got ", DoubleToString(got, 8), ", expected ", DoubleToString(expected, 8));
    }
}

bool Hedging()
{
    return AccountInfoInteger(ACCOUNT_MARGIN_MODE) == ACCOUNT_MARGIN_MODE_RETAIL_HEDGING;
}

double Bid() { return SymbolInfoDouble(_Symbol, SYMBOL_BID); }
double Ask() { return SymbolInfoDouble(_Symbol, SYMBOL_ASK); }

void CheckRefusedRequests()
{
    MqlTradeRequest request;
    MqlTradeResult result;
    ZeroMemory(request);
    ZeroMemory(result);
    request.action = TRADE_ACTION_DEAL;
    request.symbol = _Symbol;
    request.type = ORDER_TYPE_BUY;
    request.type_filling = ORDER_FILLING_FOK;
    request.price = Ask();
    // Each row: volume, what the server answers.
    double volumes[] = {0.001, 0.015, 1000, -1};
    for(int i = 0; i < ArraySize(volumes); i++)
    {
        request.volume = volumes[i];
        ResetLastError();
        Check("OrderSend of a bad volume " + DoubleToString(volumes[i], 3), OrderSend(request, result), 0);
        Check("its retcode " + DoubleToString(volumes[i], 3), result.retcode, TRADE_RETCODE_INVALID_VOLUME);
        Check("its last error " + DoubleToString(volumes[i], 3), GetLastError(), ERR_TRADE_SEND_FAILED);
    }
    request.volume = 0.1;
    request.type_filling = ORDER_FILLING_RETURN;
    Check("a market order to wait in the book", OrderSend(request, result), 0);
    Check("its retcode", result.retcode, TRADE_RETCODE_INVALID_FILL);
    request.type_filling = ORDER_FILLING_FOK;
    request.symbol = "NOSUCH";
    Check("another symbol", OrderSend(request, result), 0);
    Check("CTrade refuses no volume", trade.Buy(0.0), 0);
    Check("CTrade's retcode", trade.ResultRetcode(), TRADE_RETCODE_INVALID_VOLUME);
    ResetLastError();
    Check("no such position", PositionSelectByTicket(987654321), 0);
    Check("no such position error", GetLastError(), ERR_TRADE_POSITION_NOT_FOUND);
    Check("no such order", OrderSelect(987654321), 0);
    Check("no such order error", GetLastError(), ERR_TRADE_ORDER_NOT_FOUND);
    Check("no position at index", (double)PositionGetTicket(99), 0);
    double margin = 0;
    Check("margin of another symbol", OrderCalcMargin(ORDER_TYPE_BUY, "NOSUCH", 1, Ask(), margin), 0);
    Check("margin of another symbol error", GetLastError(), ERR_MARKET_UNKNOWN_SYMBOL);
}

void CheckPositions()
{
    trade.SetExpertMagicNumber(77);
    Check("Buy", trade.Buy(0.1, _Symbol), 1);
    Check("Buy retcode", trade.ResultRetcode(), TRADE_RETCODE_DONE);
    Check("Buy filled at the ask", trade.ResultPrice(), Ask());
    const ulong ticket = trade.ResultOrder();
    Check("one position", PositionsTotal(), 1);
    Check("select it", PositionSelectByTicket(ticket), 1);
    Check("its magic", (double)PositionGetInteger(POSITION_MAGIC), 77);
    Check("its type", (double)PositionGetInteger(POSITION_TYPE), POSITION_TYPE_BUY);
    Check("its volume", PositionGetDouble(POSITION_VOLUME), 0.1);
    Check("its symbol", PositionGetString(POSITION_SYMBOL) == _Symbol, 1);

    const double sl = NormalizeDouble(Bid() - 200 * _Point, _Digits);
    const double tp = NormalizeDouble(Bid() + 200 * _Point, _Digits);
    Check("stops set", trade.PositionModify(ticket, sl, tp), 1);
    Check("stop loss read back", PositionSelectByTicket(ticket) ? PositionGetDouble(POSITION_SL) : 0, sl);
    Check("stop loss above the bid", trade.PositionModify(ticket, Bid() + 50 * _Point, tp), 0);
    Check("its retcode", trade.ResultRetcode(), TRADE_RETCODE_INVALID_STOPS);

    // Netting adds to the one position, hedging opens a second.
    Check("Sell", trade.Sell(0.3, _Symbol), 1);
    Check("positions after the sell", PositionsTotal(), Hedging() ? 2 : 1);
    if(!Hedging())
    {
        Check("netted position reversed", PositionSelect(_Symbol) ? PositionGetInteger(POSITION_TYPE) : -1, POSITION_TYPE_SELL);
        Check("netted volume", PositionGetDouble(POSITION_VOLUME), 0.2);
    }
    Check("close all of the first", trade.PositionClose(Hedging() ? ticket : (ulong)PositionGetInteger(POSITION_TICKET)), 1);
    if(Hedging()) Check("close the sell", trade.PositionClose(_Symbol), 1);
    Check("no positions left", PositionsTotal(), 0);
    Check("closing a closed position", trade.PositionClose(ticket), 0);

    Check("history selected", HistorySelect(0, TimeCurrent()), 1);
    const ulong last = HistoryDealGetTicket(HistoryDealsTotal() - 1);
    Check("the last deal closes", (double)HistoryDealGetInteger(last, DEAL_ENTRY), DEAL_ENTRY_OUT);
    Check("the last deal's magic", (double)HistoryDealGetInteger(last, DEAL_MAGIC), 77);
    Check("the last deal's symbol", HistoryDealGetString(last, DEAL_SYMBOL) == _Symbol, 1);
    ResetLastError();
    Check("a deal not in the history", HistoryDealGetDouble(987654321, DEAL_PROFIT), 0);
    Check("a deal not in the history error", GetLastError(), 4755);
    Check("deals of the first position", HistorySelectByPosition(HistoryDealGetInteger(last, DEAL_POSITION_ID)), 1);
    Check("its first deal opens it", (double)HistoryDealGetInteger(HistoryDealGetTicket(0), DEAL_ENTRY), DEAL_ENTRY_IN);
}

void CheckPendingOrders()
{
    const double price = NormalizeDouble(Ask() - 300 * _Point, _Digits);
    Check("BuyLimit", trade.BuyLimit(0.1, price), 1);
    Check("BuyLimit is placed", trade.ResultRetcode(), TRADE_RETCODE_PLACED);
    const ulong order = trade.ResultOrder();
    Check("one order", OrdersTotal(), 1);
    Check("the order by index", (double)OrderGetTicket(0), (double)order);
    Check("its type", (double)OrderGetInteger(ORDER_TYPE), ORDER_TYPE_BUY_LIMIT);
    Check("its price", OrderGetDouble(ORDER_PRICE_OPEN), price);
    Check("moved", trade.OrderModify(order, price - 100 * _Point, 0, 0, ORDER_TIME_GTC, 0), 1);
    Check("moved price", OrderSelect(order) ? OrderGetDouble(ORDER_PRICE_OPEN) : 0, NormalizeDouble(price - 100 * _Point, _Digits));
    Check("BuyStop below the market", trade.BuyStop(0.1, price), 0);
    Check("its retcode", trade.ResultRetcode(), TRADE_RETCODE_INVALID_PRICE);
    Check("deleted", trade.OrderDelete(order), 1);
    Check("no orders left", OrdersTotal(), 0);
    Check("deleted again", trade.OrderDelete(order), 0);
}

void CheckCalculations()
{
    double profit = 0;
    Check("OrderCalcProfit", OrderCalcProfit(ORDER_TYPE_BUY, _Symbol, 1.0, 1.10000, 1.10100, profit), 1);
    Check("profit of a lot", profit, 0.00100 / SymbolInfoDouble(_Symbol, SYMBOL_TRADE_TICK_SIZE) * SymbolInfoDouble(_Symbol, SYMBOL_TRADE_TICK_VALUE));
    Check("a sell loses it", OrderCalcProfit(ORDER_TYPE_SELL, _Symbol, 1.0, 1.10000, 1.10100, profit) && profit < 0, 1);
    double one = 0, two = 0;
    OrderCalcMargin(ORDER_TYPE_BUY, _Symbol, 1.0, Ask(), one);
    OrderCalcMargin(ORDER_TYPE_BUY, _Symbol, 2.0, Ask(), two);
    Check("margin grows with the volume", two, 2 * one);
    Check("margin is charged", one > 0, 1);
    MqlTradeRequest request;
    MqlTradeCheckResult check;
    ZeroMemory(request);
    request.action = TRADE_ACTION_DEAL;
    request.symbol = _Symbol;
    request.type = ORDER_TYPE_BUY;
    request.volume = 0.1;
    Check("OrderCheck passes", OrderCheck(request, check), 1);
    Check("OrderCheck's retcode", check.retcode, 0);
    request.volume = 100;
    Check("OrderCheck without the money", OrderCheck(request, check), 0);
    Check("OrderCheck's retcode", check.retcode, TRADE_RETCODE_NO_MONEY);
}

// Requests no program should send: refused with MetaTrader's retcodes, the run goes on.
void CheckNonsenseRequests()
{
    MqlTradeRequest request;
    MqlTradeResult result;
    const double nan = MathSqrt(-1);
    // Each row: action, type, volume, price, filling; all refused.
    int actions[] = {99, TRADE_ACTION_DEAL, TRADE_ACTION_DEAL, TRADE_ACTION_PENDING, TRADE_ACTION_DEAL, TRADE_ACTION_PENDING, 0};
    int types[] = {ORDER_TYPE_BUY, 50, ORDER_TYPE_BUY, ORDER_TYPE_BUY_LIMIT, ORDER_TYPE_BUY_LIMIT, ORDER_TYPE_BUY, ORDER_TYPE_BUY};
    double volumes[] = {0.1, 0.1, nan, 0.1, 0.1, 0.1, 0.1};
    double prices[] = {0, 0, 0, nan, 0, 1.0, 0};
    int fillings[] = {0, 0, 0, 0, 0, 0, 9};
    for(int i = 0; i < ArraySize(actions); i++)
    {
        ZeroMemory(request);
        request.action = (ENUM_TRADE_REQUEST_ACTIONS)actions[i];
        request.type = (ENUM_ORDER_TYPE)types[i];
        request.symbol = _Symbol;
        request.volume = volumes[i];
        request.price = prices[i];
        request.type_filling = (ENUM_ORDER_TYPE_FILLING)fillings[i];
        ResetLastError();
        Check("nonsense request " + IntegerToString(i), OrderSend(request, result), 0);
        Check("nonsense request's error " + IntegerToString(i), GetLastError(), ERR_TRADE_SEND_FAILED);
        Check("nonsense request's retcode " + IntegerToString(i), result.retcode != TRADE_RETCODE_DONE && result.retcode != 0, 1);
    }
    Check("no positions from nonsense", PositionsTotal() + OrdersTotal(), 0);
    Check("a partial close of nothing", trade.PositionClosePartial((ulong)123456, 0.1), 0);
    Check("a negative partial close", trade.Buy(0.1) && trade.PositionClosePartial(trade.ResultOrder(), -1), 0);
    Check("its retcode", trade.ResultRetcode(), TRADE_RETCODE_INVALID_VOLUME);
    trade.PositionClose(_Symbol);
    Check("moving no order", trade.OrderModify(123456, 1.0, 0, 0, ORDER_TIME_GTC, 0), 0);
    Check("history of no position", HistorySelectByPosition(-5) && HistoryDealsTotal() == 0, 1);
    Check("history the wrong way round", HistorySelect(TimeCurrent(), 0), 0);
    Check("a deal at a nonsense index", (double)HistoryDealGetTicket(-3), 0);
    Check("an order property without a selection", OrderGetDouble((ENUM_ORDER_PROPERTY_DOUBLE)99), 0);
    double profit = 0;
    Check("profit of a pending type", OrderCalcProfit(ORDER_TYPE_BUY_LIMIT, _Symbol, 1, 1.1, 1.2, profit), 0);
    Check("margin of a nonsense volume", OrderCalcMargin(ORDER_TYPE_BUY, _Symbol, nan, 1.1, profit), 0);
}

void OnStart()
{
    CheckRefusedRequests();
    CheckPositions();
    CheckPendingOrders();
    CheckCalculations();
    CheckNonsenseRequests();
    Print("trade checks done on a ", Hedging() ? "hedging" : "netting", " account, ", failures, " failed");
}
