//+------------------------------------------------------------------+
//| A valid MQL4 custom indicator                                    |
//+------------------------------------------------------------------+
#property strict
#property indicator_separate_window
#property indicator_buffers 2
#property indicator_color1  clrDodgerBlue
#property indicator_color2  Red
#property indicator_level1  30

input int InpPeriod = 14;
input ENUM_APPLIED_PRICE InpPrice = PRICE_CLOSE;

double Osc[];
double Sig[];

int OnInit()
{
   IndicatorBuffers(2);
   SetIndexBuffer(0, Osc);
   SetIndexBuffer(1, Sig, INDICATOR_DATA);
   SetIndexStyle(0, DRAW_LINE, STYLE_SOLID, 2, clrDodgerBlue);
   SetIndexStyle(1, DRAW_HISTOGRAM);
   SetIndexLabel(0, "RSI(" + (string)InpPeriod + ")");
   SetIndexEmptyValue(1, EMPTY_VALUE);
   IndicatorShortName(StringFormat("Osc(%d)", InpPeriod));
   IndicatorDigits(Digits);
   return(INIT_SUCCEEDED);
}

int OnCalculate(const int rates_total, const int prev_calculated,
                const datetime &time[], const double &open[], const double &high[],
                const double &low[], const double &close[], const long &tick_volume[],
                const long &volume[], const int &spread[])
{
   ArraySetAsSeries(Osc, true);
   ArraySetAsSeries(close, true);
   int limit = rates_total - prev_calculated;
   if(prev_calculated > 0) limit++;
   for(int i = MathMin(limit, rates_total - 1); i >= 0; i--)
   {
      Osc[i] = iRSI(NULL, 0, InpPeriod, InpPrice, i);
      Sig[i] = Osc[i] > 50 ? Osc[i] - 50 : 0.0;
   }
   if(Osc[0] > 70 && time[0] != 0) Alert("overbought ", Symbol(), " ", Osc[0]);
   return(rates_total);
}
