//+------------------------------------------------------------------+
//| A valid MQL5 Expert Advisor                                      |
//+------------------------------------------------------------------+
#property copyright "Vexan"
#property version   "1.00"
#include <Trade\Trade.mqh>
#include <Trade\PositionInfo.mqh>

enum ENUM_LOT_MODE { LOT_FIXED, LOT_RISK };

input group "Signal"
input ENUM_TIMEFRAMES SignalTF = PERIOD_H1;
input int FastPeriod = 10;
input double SlowPeriod = 30;
input group "Trading"
input ENUM_LOT_MODE LotMode = LOT_FIXED;
input double Lots = 0.1;
sinput ulong Magic = 20240601;
input string TradeComment = "Vexan";

CTrade trade;
CPositionInfo position;
int current = 0;
int handleFast = INVALID_HANDLE, handleSlow = INVALID_HANDLE;
double closes[];
MqlTick lastTick;

struct Signal
{
   double value;
   datetime at;
};

class Counter
{
private:
   int m_count;
public:
   Counter(void) : m_count(0) {}
   void Add(int n = 1) { this.m_count += n; }
   int Count(void) const { return(m_count); }
};

Counter *counter = NULL;

int OnInit()
{
   handleFast = iMA(_Symbol, SignalTF, FastPeriod, 0, MODE_EMA, PRICE_CLOSE);
   handleSlow = iMA(NULL, 0, SlowPeriod, 0, MODE_SMA, PRICE_CLOSE);
   if(handleFast == INVALID_HANDLE || handleSlow == INVALID_HANDLE) return(INIT_FAILED);
   trade.SetExpertMagicNumber(Magic);
   trade.SetDeviationInPoints(10);
   trade.SetTypeFillingBySymbol(_Symbol);
   counter = new Counter();
   ArraySetAsSeries(closes, true);
   return(INIT_SUCCEEDED);
}

void OnDeinit(const int reason)
{
   IndicatorRelease(handleFast);
   IndicatorRelease(handleSlow);
   if(CheckPointer(counter) == POINTER_DYNAMIC) delete counter;
   Comment("");
}

void OnTick()
{
   if(!SymbolInfoTick(_Symbol, lastTick)) return;
   Signal s;
   s.value = GetIndicator(handleFast, 0, current) - GetIndicator(handleSlow, 0, current);
   s.at = TimeCurrent();
   counter.Add();
   if(CopyClose(_Symbol, _Period, 0, 3, closes) != 3) return;
   if(s.value > 0 && CountPositions(POSITION_TYPE_BUY) == 0) OpenBuy();
   string text = "diff " + DoubleToString(s.value, _Digits) + " ticks " + counter.Count();
   Comment(text, "\n", TimeToString(s.at, TIME_DATE | TIME_SECONDS));
   PrintFormat("%s %.5f %d", _Symbol, s.value, counter.Count());
}

double GetIndicator(int handle, int buffer, int shift)
{
   double value[1];
   if(handle == INVALID_HANDLE || CopyBuffer(handle, buffer, shift, 1, value) != 1) return(EMPTY_VALUE);
   return(value[0]);
}

int CountPositions(ENUM_POSITION_TYPE type)
{
   int count = 0;
   for(int i = PositionsTotal() - 1; i >= 0; i--)
   {
      ulong ticket = PositionGetTicket(i);
      if(ticket == 0) continue;
      if(PositionGetString(POSITION_SYMBOL) == _Symbol && PositionGetInteger(POSITION_MAGIC) == (long)Magic &&
         (ENUM_POSITION_TYPE)PositionGetInteger(POSITION_TYPE) == type) count++;
   }
   return(count);
}

void OpenBuy()
{
   double ask = SymbolInfoDouble(_Symbol, SYMBOL_ASK);
   double sl = NormalizeDouble(ask - 200 * _Point, _Digits);
   double volume = LotMode == LOT_FIXED ? Lots : NormalizeDouble(AccountInfoDouble(ACCOUNT_BALANCE) * 0.01 / 1000, 2);
   if(!trade.Buy(volume, _Symbol, ask, sl, 0.0, TradeComment))
      Print("buy failed, retcode ", trade.ResultRetcode(), " ", trade.ResultRetcodeDescription());
   MqlTradeRequest request = {};
   MqlTradeResult result = {};
   request.action = TRADE_ACTION_SLTP;
   request.symbol = _Symbol;
   request.type_filling = ORDER_FILLING_FOK;
   if(position.SelectByMagic(_Symbol, Magic)) request.position = position.Ticket();
   if(AccountInfoInteger(ACCOUNT_MARGIN_MODE) == ACCOUNT_MARGIN_MODE_RETAIL_HEDGING && !OrderSend(request, result))
      Print("modify failed ", result.retcode);
}
