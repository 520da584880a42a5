// Checks of the MQL5 runtime's series, arrays and indicator handles, run as a script by
// vexan-run: every failed check prints a line starting "FAILED"; the last line counts them.
// One fault is expected: the CopyBuffer with INVALID_HANDLE below.
#property script_show_inputs
#include <MovingAverages.mqh>

int failures = 0;

void Check(string name, double got, double expected)
{
    if(MathAbs(got - expected) > 1e-9)
    {
        failures++;
        Print("FAILED ", name, ": got ", DoubleToString(got, 8), ", expected ", DoubleToString(expected, 8));
    }
}

// Another timeframe than the chart's: its bars are not in the run.
ENUM_TIMEFRAMES OtherTimeframe()
{
    return _Period == PERIOD_H4 ? PERIOD_H1 : PERIOD_H4;
}

void CheckCopies()
{
    MqlRates rates[];
    Check("CopyRates count", CopyRates(_Symbol, _Period, 0, 3, rates), 3);
    Check("CopyRates oldest first", (double)rates[0].time, (double)iTime(_Symbol, _Period, 2));
    Check("CopyRates newest last", (double)rates[2].time, (double)iTime(_Symbol, _Period, 0));
    Check("CopyRates close", rates[1].close, iClose(_Symbol, _Period, 1));
    ArraySetAsSeries(rates, true);
    Check("series rates newest at 0", (double)rates[0].time, (double)iTime(_Symbol, _Period, 0));

    double closes[];
    Check("CopyClose from shift 1", CopyClose(_Symbol, PERIOD_CURRENT, 1, 2, closes), 2);
    Check("CopyClose oldest", closes[0], iClose(_Symbol, _Period, 2));
    Check("CopyClose newest", closes[1], iClose(_Symbol, _Period, 1));
    double fixed[5];
    ArrayInitialize(fixed, -1);
    Check("CopyHigh into a fixed array", CopyHigh(_Symbol, _Period, 0, 2, fixed), 2);
    Check("fixed array keeps its size", ArraySize(fixed), 5);
    Check("fixed array tail untouched", fixed[2], -1);

    datetime times[];
    Check("CopyTime from a time", CopyTime(_Symbol, _Period, iTime(_Symbol, _Period, 3), 2, times), 2);
    Check("CopyTime from a time, newest", (double)times[1], (double)iTime(_Symbol, _Period, 3));
    Check("CopyTime between times", CopyTime(_Symbol, _Period, iTime(_Symbol, _Period, 4), iTime(_Symbol, _Period, 2), times), 3);
    Check("CopyTime between times, either way", CopyTime(_Symbol, _Period, iTime(_Symbol, _Period, 2), iTime(_Symbol, _Period, 4), times), 3);
    long volumes[];
    Check("CopyTickVolume", CopyTickVolume(_Symbol, _Period, 0, 4, volumes), 4);
    Check("CopyTickVolume value", (double)volumes[3], (double)iVolume(_Symbol, _Period, 0));
}

void CheckRefusals()
{
    double closes[];
    ResetLastError();
    Check("other timeframe copies nothing", CopyClose(_Symbol, OtherTimeframe(), 0, 2, closes), -1);
    Check("other timeframe error", GetLastError(), 4401);
    Check("other timeframe iClose", iClose(_Symbol, OtherTimeframe(), 0), 0);
    Check("other timeframe iBars", iBars(_Symbol, OtherTimeframe()), 0);
    Check("unknown symbol copies nothing", CopyClose("NOSUCH", _Period, 0, 2, closes), -1);
    Check("unknown symbol error", GetLastError(), 4301);
    Check("negative start", CopyClose(_Symbol, _Period, -1, 2, closes), -1);
    Check("zero count", CopyClose(_Symbol, _Period, 0, 0, closes), -1);
    Check("start past the history", CopyClose(_Symbol, _Period, Bars(_Symbol, _Period), 1, closes), -1);
    Check("past the history error", GetLastError(), 4401);
    Check("shift past the history", iHigh(_Symbol, _Period, Bars(_Symbol, _Period) + 5), 0);
    datetime times[];
    Check("copy before the first bar", CopyTime(_Symbol, _Period, (datetime)1000, 3, times), -1);
}

void CheckSeries()
{
    const int bars = Bars(_Symbol, _Period);
    Check("iBars", iBars(_Symbol, _Period), bars);
    Check("SeriesInfoInteger bars", (double)SeriesInfoInteger(_Symbol, _Period, SERIES_BARS_COUNT), bars);
    Check("SeriesInfoInteger last bar", (double)SeriesInfoInteger(_Symbol, _Period, SERIES_LASTBAR_DATE), (double)iTime(_Symbol, _Period, 0));
    Check("iBarShift exact", iBarShift(_Symbol, _Period, iTime(_Symbol, _Period, 5), true), 5);
    Check("iBarShift inside a bar", iBarShift(_Symbol, _Period, iTime(_Symbol, _Period, 5) + 1), 5);
    Check("iBarShift inside a bar, exact", iBarShift(_Symbol, _Period, iTime(_Symbol, _Period, 5) + 1, true), -1);
    Check("iBarShift after the last bar", iBarShift(_Symbol, _Period, TimeCurrent() + 86400 * 30), 0);
    const int highest = iHighest(_Symbol, _Period, MODE_HIGH, 10, 1);
    bool top = highest >= 1 && highest <= 10;
    for(int i = 1; i <= 10; i++) top = top && iHigh(_Symbol, _Period, highest) >= iHigh(_Symbol, _Period, i);
    Check("iHighest finds the highest high", top, 1);
    const int lowest = iLowest(_Symbol, _Period, MODE_LOW, 10, 1);
    bool bottom = lowest >= 1 && lowest <= 10;
    for(int i = 1; i <= 10; i++) bottom = bottom && iLow(_Symbol, _Period, lowest) <= iLow(_Symbol, _Period, i);
    Check("iLowest finds the lowest low", bottom, 1);
    Check("_Period is Period()", _Period, Period());
    Check("_Digits", _Digits, SymbolInfoInteger(_Symbol, SYMBOL_DIGITS));
    Check("_Point", _Point, SymbolInfoDouble(_Symbol, SYMBOL_POINT));
}

void CheckArrays()
{
    double values[] = {4, 9, 1, 7};
    Check("ArrayMaximum start, count", ArrayMaximum(values, 2, 2), 3);
    Check("ArrayMinimum start, count", ArrayMinimum(values, 0, 2), 0);
    Check("ArrayMaximum whole", ArrayMaximum(values), 1);
    double list[];
    ArrayResize(list, 5);
    for(int i = 0; i < 5; i++) list[i] = i;
    ArrayReverse(list, 1, 3);
    Check("ArrayReverse middle", list[1] * 100 + list[2] * 10 + list[3], 321);
    ArrayRemove(list, 0, 2);
    Check("ArrayRemove size", ArraySize(list), 3);
    Check("ArrayRemove first left", list[0], 2);
    double more[] = {8, 9};
    ArrayInsert(list, more, 1);
    Check("ArrayInsert size", ArraySize(list), 5);
    Check("ArrayInsert placed", list[1] * 10 + list[2], 89);
    ArraySort(list);
    Check("ArraySort ascending", list[0] * 10000 + list[1] * 1000 + list[2] * 100 + list[3] * 10 + list[4], 12489);
    double other[];
    Check("ArraySwap", ArraySwap(list, other), 1);
    Check("ArraySwap moved", ArraySize(other) * 10 + ArraySize(list), 50);
    Check("ArrayRemove past the end", ArrayRemove(other, 9, 1), 0);
    string text;
    Check("StringConcatenate length", StringConcatenate(text, "a", 1, 2.5), 5);
    Check("StringConcatenate text", text == "a12.5", 1);
}

void CheckIndicators()
{
    int ma = iMA(_Symbol, _Period, 5, 0, MODE_SMA, PRICE_CLOSE);
    Check("iMA handle", ma != INVALID_HANDLE, 1);
    double buffer[];
    Check("CopyBuffer count", CopyBuffer(ma, 0, 1, 3, buffer), 3);
    double sum = 0;
    for(int i = 1; i <= 5; i++) sum += iClose(_Symbol, _Period, i);
    Check("CopyBuffer newest last is the SMA of bar 1", MathAbs(buffer[2] - sum / 5) < 1e-9, 1);
    ArraySetAsSeries(buffer, true);
    Check("series buffer newest at 0", MathAbs(buffer[0] - sum / 5) < 1e-9, 1);
    double newestFirst[];
    ArrayResize(newestFirst, 10);
    ArraySetAsSeries(newestFirst, true);
    Check("CopyBuffer into a series array", CopyBuffer(ma, 0, 1, 3, newestFirst), 3);
    Check("the series array takes the copied size", ArraySize(newestFirst), 3);
    Check("the series array reads newest at 0", MathAbs(newestFirst[0] - sum / 5) < 1e-9, 1);
    Check("BarsCalculated", BarsCalculated(ma), Bars(_Symbol, _Period));
    ResetLastError();
    Check("iMA of another timeframe", iMA(_Symbol, OtherTimeframe(), 5, 0, MODE_SMA, PRICE_CLOSE), INVALID_HANDLE);
    Check("iMA of another timeframe error", GetLastError(), 4401);
    Check("CopyBuffer of INVALID_HANDLE", CopyBuffer(INVALID_HANDLE, 0, 0, 1, buffer), -1);
    Check("CopyBuffer of INVALID_HANDLE error", GetLastError(), 4807);
    Check("ChartIndicatorAdd", ChartIndicatorAdd(0, 0, ma), 1);
    Check("ChartIndicatorAdd of no indicator", ChartIndicatorAdd(0, 0, 4242), 0);
    Check("IndicatorRelease", IndicatorRelease(ma), 1);
}

void CheckMovingAverages()
{
    double price[] = {1, 2, 3, 4, 5};
    Check("SimpleMA", SimpleMA(4, 3, price), 4);
    Check("SimpleMA before enough values", SimpleMA(1, 3, price), 0);
    Check("LinearWeightedMA", LinearWeightedMA(4, 3, price), 26.0 / 6);
    Check("ExponentialMA", ExponentialMA(1, 3, 1, price), 1.5);
    Check("SmoothedMA seeded with the SMA", SmoothedMA(2, 3, 0, price), 2);
    Check("SmoothedMA after", SmoothedMA(3, 3, 2, price), 8.0 / 3);
    double buffer[];
    ArrayResize(buffer, 5);
    Check("SimpleMAOnBuffer", SimpleMAOnBuffer(5, 0, 0, 3, price, buffer), 5);
    Check("SimpleMAOnBuffer values", buffer[1] * 1000 + buffer[2] * 100 + buffer[3] * 10 + buffer[4], 234);
    Check("SimpleMAOnBuffer period too long", SimpleMAOnBuffer(5, 0, 0, 9, price, buffer), 0);
    double shortBuffer[];
    Check("SimpleMAOnBuffer into too short a buffer", SimpleMAOnBuffer(5, 0, 0, 3, price, shortBuffer), 0);
}

void CheckCharts()
{
    Check("ChartSetSymbolPeriod to the same", ChartSetSymbolPeriod(0, _Symbol, _Period), 1);
    Check("ChartSetSymbolPeriod to another timeframe", ChartSetSymbolPeriod(0, _Symbol, OtherTimeframe()), 0);
    Check("ChartOpen", (double)ChartOpen(_Symbol, _Period), 0);
    Check("ChartPeriod", ChartPeriod(0), _Period);
    Check("ObjectCreate", ObjectCreate(0, "mark", OBJ_TEXT, 0, iTime(_Symbol, _Period, 1), iHigh(_Symbol, _Period, 1)), 1);
    Check("ObjectCreate of a name in use", ObjectCreate(0, "mark", OBJ_TEXT, 0, 0, 0), 0);
    Check("its error", GetLastError(), 4200);
    Check("ObjectFind", ObjectFind(0, "mark"), 0);
    Check("ObjectsTotal", ObjectsTotal(0, -1, OBJ_TEXT), 1);
    Check("ObjectName", ObjectName(0, 0) == "mark", 1);
    Check("ObjectCreate on another chart", ObjectCreate(12345, "other", OBJ_TEXT, 0, 0, 0), 0);
    Check("its error", GetLastError(), 4101);
    Check("ObjectsDeleteAll by prefix", ObjectsDeleteAll(0, "ma"), 1);
    Check("ObjectFind after deleting", ObjectFind(0, "mark"), -1);
}

// Arguments no program should pass: MetaTrader's failures, never a crash.
void CheckNonsenseArguments()
{
    double values[];
    MqlRates rates[];
    Check("a huge count is what there is", CopyRates(_Symbol, _Period, 0, 2147483647, rates), Bars(_Symbol, _Period));
    int ma = iMA(_Symbol, _Period, 3, 0, MODE_SMA, PRICE_CLOSE);
    Check("a huge CopyBuffer count", CopyBuffer(ma, 0, 0, 2147483647, values) > 0, 1);
    Check("a buffer the indicator lacks", CopyBuffer(ma, 7, 0, 1, values), -1);
    Check("a negative buffer", CopyBuffer(ma, -1, 0, 1, values), -1);
    Check("iHighest of no series", iHighest(_Symbol, _Period, (ENUM_SERIESMODE)99, 5, 0), -1);
    Check("iLowest from a negative start", iLowest(_Symbol, _Period, MODE_LOW, 5, -4), -1);
    Check("a nonsense series property", (double)SeriesInfoInteger(_Symbol, _Period, (ENUM_SERIES_INFO_INTEGER)99), 0);
    Check("a nonsense timeframe", CopyClose(_Symbol, (ENUM_TIMEFRAMES)12345, 0, 1, values), -1);
    Check("a nonsense indicator", IndicatorCreate(_Symbol, _Period, (ENUM_INDICATOR)500), INVALID_HANDLE);
    MqlParam params[1];
    Check("more parameters than given", IndicatorCreate(_Symbol, _Period, IND_MA, 4, params), INVALID_HANDLE);
    Check("releasing no indicator", IndicatorRelease(4242), 0);
    Check("no bars for no indicator", BarsCalculated(4242), -1);
    double empty[];
    Check("reversing nothing", ArrayReverse(empty), 0);
    Check("removing past the end", ArrayRemove(empty, 3, 1), 0);
    string text = "abc";
    Check("lengthening by StringSetLength", StringSetLength(text, 9), 0);
    Check("trimming", StringTrimRight(text) + StringTrimLeft(text), 0);
}

void OnStart()
{
    CheckCopies();
    CheckRefusals();
    CheckSeries();
    CheckArrays();
    CheckIndicators();
    CheckMovingAverages();
    CheckCharts();
    CheckNonsenseArguments();
    Print("series checks done, ", failures, " failed");
}
