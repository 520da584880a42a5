//+------------------------------------------------------------------+
//| A valid MQL5 custom indicator                                    |
//+------------------------------------------------------------------+
#property indicator_separate_window
#property indicator_buffers 3
#property indicator_plots   2
#property indicator_label1  "Osc"
#property indicator_type1   DRAW_COLOR_LINE
#property indicator_color1  clrGreen,clrRed
#property indicator_style1  STYLE_SOLID
#property indicator_width1  2
#property indicator_label2  "Signal"
#property indicator_type2   DRAW_LINE

input int InpPeriod = 14;
input ENUM_APPLIED_PRICE InpPrice = PRICE_CLOSE;

double Val[], Clr[];
double Sig[];
int handle = INVALID_HANDLE;

int OnInit()
{
   SetIndexBuffer(0, Val, INDICATOR_DATA);
   SetIndexBuffer(1, Clr, INDICATOR_COLOR_INDEX);
   SetIndexBuffer(2, Sig, INDICATOR_DATA);
   PlotIndexSetInteger(0, PLOT_DRAW_BEGIN, InpPeriod);
   PlotIndexSetDouble(1, PLOT_EMPTY_VALUE, EMPTY_VALUE);
   IndicatorSetString(INDICATOR_SHORTNAME, "Osc(" + IntegerToString(InpPeriod) + ")");
   IndicatorSetInteger(INDICATOR_DIGITS, _Digits);
   handle = iRSI(_Symbol, _Period, InpPeriod, InpPrice);
   return(handle == INVALID_HANDLE ? INIT_FAILED : INIT_SUCCEEDED);
}

int OnCalculate(const int rates_total, const int prev_calculated, const datetime &time[],
                const double &open[], const double &high[], const double &low[],
                const double &close[], const long &tick_volume[], const long &volume[],
                const int &spread[])
{
   if(BarsCalculated(handle) < rates_total) return(0);
   int start = (prev_calculated > 0) ? prev_calculated - 1 : InpPeriod;
   if(CopyBuffer(handle, 0, 0, rates_total, Val) <= 0) return(0);
   for(int i = start; i < rates_total && !IsStopped(); i++)
   {
      Clr[i] = Val[i] > 50 ? 0 : 1;
      Sig[i] = (Val[i] + Val[i - 1]) / 2.0;
   }
   return(rates_total);
}
