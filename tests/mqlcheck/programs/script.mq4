//+------------------------------------------------------------------+
//| A valid MQL4 script calling the built-ins trading code uses most |
//+------------------------------------------------------------------+
#property strict
#property script_show_inputs
#include <stdlib.mqh>

input int Magic = 7;
input double Lots = 0.1;

void OnStart()
{
   RefreshRates();
   double pip = (Digits == 3 || Digits == 5) ? Point * 10 : Point;
   int stopLevel = (int)MarketInfo(Symbol(), MODE_STOPLEVEL);
   double minLot = MarketInfo(Symbol(), MODE_MINLOT), step = MarketInfo(Symbol(), MODE_LOTSTEP);
   double lots = MathMax(minLot, MathFloor(Lots / step) * step);
   int highest = iHighest(NULL, 0, MODE_HIGH, 10, 1);
   double range = High[highest] - Low[iLowest(NULL, PERIOD_D1, MODE_LOW, 5, 0)];
   switch(Digits)
   {
      case 5: pip = 0.0001; break;
   }
   if(AccountFreeMarginCheck(Symbol(), OP_BUY, lots) <= 0 || GetLastError() == ERR_NOT_ENOUGH_MONEY) return;
   int ticket = OrderSend(Symbol(), OP_BUYSTOP, lots, NormalizeDouble(Ask + 20 * pip, Digits), 3,
                          0, 0, "stop", Magic, TimeCurrent() + 3600, clrGreen);
   if(ticket < 0) Print("failed: ", ErrorDescription(GetLastError()));
   for(int i = OrdersTotal() - 1; i >= 0; i--)
   {
      if(!OrderSelect(i, SELECT_BY_POS)) continue;
      if(OrderMagicNumber() != Magic || OrderSymbol() != Symbol()) continue;
      if(OrderType() == OP_BUY && TimeCurrent() - OrderOpenTime() > 3600)
      {
         if(!OrderClose(OrderTicket(), OrderLots(), Bid, 3)) Print(GetLastError());
      }
      else if(OrderType() > OP_SELL) OrderDelete(OrderTicket());
      else OrderModify(OrderTicket(), OrderOpenPrice(), OrderOpenPrice() - stopLevel * Point, OrderTakeProfit(), 0, clrNONE);
   }
   if(OrderSelect(ticket, SELECT_BY_TICKET, MODE_HISTORY)) Print(OrderProfit() + OrderSwap() + OrderCommission());
   MqlDateTime dt;
   TimeToStruct(TimeCurrent(), dt);
   if(dt.hour == Hour() && DayOfWeek() != SATURDAY && TimeHour(iTime(NULL, PERIOD_D1, 0)) == 0) Sleep(10);
   string name = "VX_label";
   if(ObjectFind(0, name) < 0) ObjectCreate(0, name, OBJ_LABEL, 0, 0, 0);
   ObjectSetInteger(0, name, OBJPROP_CORNER, CORNER_RIGHT_UPPER);
   ObjectSetInteger(0, name, OBJPROP_XDISTANCE, 10);
   ObjectSetString(0, name, OBJPROP_TEXT, "range " + DoubleToString(range / pip, 1));
   ObjectSetText(name, "x", 10, "Arial", clrWhite);
   ObjectCreate("VX_line", OBJ_HLINE, 0, 0, Bid);
   ObjectSet("VX_line", OBJPROP_STYLE, STYLE_DOT);
   ObjectDelete(0, "VX_line");
   ChartRedraw();
   GlobalVariableSet("VX_" + IntegerToString(Magic), AccountBalance());
   if(IsTesting() || !IsConnected()) SendNotification("offline");
   Alert(Symbol(), " ", Period(), " ", EnumToString(PERIOD_H1), " ", StringSubstr(Symbol(), 0, 3), MathAbs(-1));
   Comment(StringFormat("equity %.2f at %s", AccountEquity(), TimeToString(TimeCurrent(), TIME_DATE | TIME_MINUTES)));
}
