//+------------------------------------------------------------------+
//| A valid MQL4 Expert Advisor using the constructs generated code  |
//| and hand-written blocks rely on.                                 |
//+------------------------------------------------------------------+
#property copyright "Vexan"
#property version   "1.00"
#property strict
#include <stdlib.mqh>

enum ENUM_ENTRY_MODE { ENTRY_BREAKOUT = 0, ENTRY_PULLBACK = 1 };

extern int MinBars = 100;
input double RSIPeriod = 14;
input ENUM_ENTRY_MODE EntryMode = ENTRY_PULLBACK;
input ENUM_TIMEFRAMES SignalTF = PERIOD_H1;
input color BuyColor = clrDodgerBlue;
sinput string TradeComment = "Vexan buy";
extern datetime StartDate = D'2024.01.01 00:00';

int current = 0;
int Magic = 20240601;
double levels[];
double ratios[3] = {0.5, 1.0, 1.5};
string names[], label;
color frame = C'255,128,0';
datetime lastBar = 0;

int OnInit()
{
   ArrayResize(levels, 3);
   ArrayInitialize(levels, 0.0);
   label = "start " + TimeToString(StartDate) + " " + MinBars;
   return(INIT_SUCCEEDED);
}

void OnDeinit(const int reason)
{
   Comment("");
   ObjectsDeleteAll(0, "VX_");
   Print("removed, reason ", reason, " at ", TimeCurrent(), " bars ", Bars, " ok ", true);
}

void OnTick()
{
   if(Bars < MinBars || !IsTradeAllowed()) return;
   if(Time[0] == lastBar) return;
   lastBar = Time[0];
   double rsi = iRSI(NULL, SignalTF, RSIPeriod, PRICE_CLOSE, current + 1);
   double ma = iMA(Symbol(), 0, 20, 0, MODE_EMA, PRICE_TYPICAL, 1);
   double upper = iBands(NULL, 0, 20, 2.0, 0, PRICE_CLOSE, MODE_UPPER, 1);
   double main = iMACD(NULL, 0, 12, 26, 9, PRICE_CLOSE, MODE_MAIN, 1);
   double custom = iCustom(NULL, 0, "Examples\\MyIndicator", 14, 2.5, 0, 1);
   if(ShouldBuy(rsi, ma) && Close[1] > upper && main > 0 && custom != EMPTY_VALUE)
      Buy(0.1);
   switch(EntryMode)
   {
      case ENTRY_BREAKOUT: Alert("breakout ", Symbol(), " ", DoubleToString(Ask, Digits)); break;
      default: break;
   }
   Mark(Time[1], High[1] + 10 * Point);
}

bool ShouldBuy(double rsi, double ma, double level = 30)
{
   static int calls = 0;
   calls++;
   return(rsi < level && Close[1] > ma && CountOrders(OP_BUY) == 0);
}

int CountOrders(int type)
{
   int count = 0;
   for(int i = OrdersTotal() - 1; i >= 0; i--)
   {
      if(!OrderSelect(i, SELECT_BY_POS, MODE_TRADES)) continue;
      if(OrderSymbol() == Symbol() && OrderMagicNumber() == Magic && OrderType() == type) count++;
   }
   return(count);
}

void Buy(double lots)
{
   double sl = NormalizeDouble(Ask - 200 * Point, Digits);
   int ticket = OrderSend(Symbol(), OP_BUY, lots, Ask, 3, sl, 0, TradeComment, Magic, 0, BuyColor);
   if(ticket < 0)
   {
      int err = GetLastError();
      Print(StringFormat("buy failed: %d %s", err, ErrorDescription(err)));
   }
}

double Average(const double &values[], int count)
{
   double sum = 0;
   for(int i = 0; i < count && i < ArraySize(values); i++) sum += values[i];
   return(count > 0 ? sum / count : 0.0);
}

void Mark(datetime t, double price)
{
   string name = "VX_" + IntegerToString(t);
   if(ObjectFind(name) < 0) ObjectCreate(name, OBJ_ARROW_UP, 0, t, price);
   ObjectSetInteger(0, name, OBJPROP_COLOR, frame);
   ObjectSet(name, OBJPROP_WIDTH, 2);
   Comment("avg ", Average(ratios, 3), " mark ", name);
}
