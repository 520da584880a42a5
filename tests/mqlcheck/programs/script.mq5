//+------------------------------------------------------------------+
//| A valid MQL5 script calling the built-ins trading code uses most |
//+------------------------------------------------------------------+
#property script_show_inputs
#include <Trade\Trade.mqh>
#include <Trade\SymbolInfo.mqh>

input ulong Magic = 7;
input double Lots = 0.1;
input ENUM_TIMEFRAMES TF = PERIOD_H4;

CTrade trade;
CSymbolInfo symbol;

void OnStart()
{
   ResetLastError();
   if(!symbol.Name(_Symbol) || !symbol.RefreshRates()) return;
   double step = SymbolInfoDouble(_Symbol, SYMBOL_VOLUME_STEP);
   double lots = MathMax(symbol.LotsMin(), MathFloor(Lots / step) * step);
   int stops = (int)SymbolInfoInteger(_Symbol, SYMBOL_TRADE_STOPS_LEVEL);
   bool fok = ((int)SymbolInfoInteger(_Symbol, SYMBOL_FILLING_MODE) & SYMBOL_FILLING_FOK) != 0;
   ENUM_ORDER_TYPE_FILLING fill = fok ? ORDER_FILLING_FOK : ORDER_FILLING_IOC;
   trade.SetTypeFilling(fill);
   trade.SetExpertMagicNumber(Magic);
   if(!MQLInfoInteger(MQL_TESTER) && !TerminalInfoInteger(TERMINAL_TRADE_ALLOWED)) return;
   double ask = symbol.Ask(), point = symbol.Point();
   trade.BuyStop(lots, ask + 20 * point, _Symbol, 0, 0, ORDER_TIME_GTC, 0, "stop");
   ulong placed = trade.ResultOrder();
   for(int i = OrdersTotal() - 1; i >= 0; i--)
   {
      ulong ticket = OrderGetTicket(i);
      if(ticket == 0 || OrderGetString(ORDER_SYMBOL) != _Symbol) continue;
      if(OrderGetInteger(ORDER_TYPE) == ORDER_TYPE_BUY_LIMIT || ticket == placed) trade.OrderDelete(ticket);
   }
   for(int i = PositionsTotal() - 1; i >= 0; i--)
   {
      ulong ticket = PositionGetTicket(i);
      if(!PositionSelectByTicket(ticket) || (ulong)PositionGetInteger(POSITION_MAGIC) != Magic) continue;
      double open = PositionGetDouble(POSITION_PRICE_OPEN);
      if((ENUM_POSITION_TYPE)PositionGetInteger(POSITION_TYPE) == POSITION_TYPE_BUY)
         trade.PositionModify(ticket, open - stops * point, PositionGetDouble(POSITION_TP));
      else
         trade.PositionClose(ticket, 10);
   }
   datetime from = iTime(_Symbol, PERIOD_D1, 0);
   double profit = 0;
   if(HistorySelect(from, TimeCurrent()))
      for(int i = HistoryDealsTotal() - 1; i >= 0; i--)
      {
         ulong deal = HistoryDealGetTicket(i);
         if(HistoryDealGetInteger(deal, DEAL_ENTRY) == DEAL_ENTRY_OUT) profit += HistoryDealGetDouble(deal, DEAL_PROFIT);
      }
   MqlTradeRequest req;
   MqlTradeResult res;
   MqlTradeCheckResult check;
   ZeroMemory(req);
   ZeroMemory(res);
   req.action = TRADE_ACTION_DEAL;
   req.type = ORDER_TYPE_SELL;
   req.type_filling = fill;
   req.volume = lots;
   req.price = SymbolInfoDouble(_Symbol, SYMBOL_BID);
   req.magic = Magic;
   if(OrderCheck(req, check) && !OrderSend(req, res)) Print("send failed ", res.retcode, " ", GetLastError());
   int h = iATR(_Symbol, TF, 14);
   double atr[];
   ArraySetAsSeries(atr, true);
   if(h != INVALID_HANDLE && CopyBuffer(h, 0, 0, 2, atr) == 2) Print("atr ", atr[1]);
   IndicatorRelease(h);
   MqlDateTime dt;
   TimeToStruct(TimeTradeServer(), dt);
   string name = "VX_arrow";
   ObjectCreate(0, name, OBJ_ARROW_BUY, 0, TimeCurrent(), ask);
   ObjectSetInteger(0, name, OBJPROP_COLOR, clrLime);
   ObjectSetDouble(0, name, OBJPROP_PRICE, ask);
   ChartSetInteger(0, CHART_SHOW_GRID, false);
   if(dt.day_of_week == FRIDAY) ObjectsDeleteAll(0, "VX_");
   PrintFormat("%s %s profit %.2f equity %.2f", _Symbol, EnumToString(_Period), profit, AccountInfoDouble(ACCOUNT_EQUITY));
   if(AccountInfoInteger(ACCOUNT_MARGIN_MODE) == ACCOUNT_MARGIN_MODE_RETAIL_HEDGING) Comment("hedging");
}
