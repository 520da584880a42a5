// The MQL4 built-ins for mqlcheck: declarations only.
#pragma once
#include "mql_common.h"

// Programs written for both languages pick their MQL4 branch by this macro. It is defined after
// mql_common.h is included, so a condition in that header is decided before this line.
#define __MQL4__ 1
// Programs compare the build number in #if, so it must stay a plain integer.
#define __MQL4BUILD__ 1400

// The values are lengths in minutes, and programs calculate with them: PERIOD_H4 is 4 * 60 = 240
// and PERIOD_MN1 is 30 * 1440 = 43200. PERIOD_CURRENT, 0, stands for the chart's own timeframe.
enum ENUM_TIMEFRAMES {
  PERIOD_CURRENT = 0, PERIOD_M1 = 1, PERIOD_M5 = 5, PERIOD_M15 = 15, PERIOD_M30 = 30, PERIOD_H1 = 60,
  PERIOD_H4 = 240, PERIOD_D1 = 1440, PERIOD_W1 = 10080, PERIOD_MN1 = 43200,
  PERIOD_M2 = 2, PERIOD_M3 = 3, PERIOD_M4 = 4, PERIOD_M6 = 6, PERIOD_M10 = 10, PERIOD_M12 = 12, PERIOD_M20 = 20,
  PERIOD_H2 = 120, PERIOD_H3 = 180, PERIOD_H6 = 360, PERIOD_H8 = 480, PERIOD_H12 = 720
};
enum ENUM_APPLIED_PRICE { PRICE_CLOSE = 0, PRICE_OPEN = 1, PRICE_HIGH = 2, PRICE_LOW = 3, PRICE_MEDIAN = 4,
                          PRICE_TYPICAL = 5, PRICE_WEIGHTED = 6 };
// Price series identifiers (iHighest, iLowest, ArrayCopySeries); MarketInfo reuses MODE_LOW/HIGH/TIME.
enum ENUM_SERIESMODE { MODE_OPEN = 0, MODE_LOW = 1, MODE_HIGH = 2, MODE_CLOSE = 3, MODE_VOLUME = 4, MODE_TIME = 5 };
// Indicator line identifiers of the iXxx mode argument.
enum ENUM_MQL4_INDICATOR_LINE {
  // Names share numbers because each indicator numbers its own lines: 2 is the lower band for
  // iBands but the minus line for iADX. A switch can't list two names of the same value as cases.
  MODE_MAIN = 0, MODE_SIGNAL = 1, MODE_PLUSDI = 1, MODE_MINUSDI = 2, MODE_UPPER = 1, MODE_LOWER = 2,
  MODE_GATORJAW = 1, MODE_GATORTEETH = 2, MODE_GATORLIPS = 3, MODE_TENKANSEN = 1, MODE_KIJUNSEN = 2,
  MODE_SENKOUSPANA = 3, MODE_SENKOUSPANB = 4, MODE_CHIKOUSPAN = 5
};
// Trade operations of OrderSend and OrderType.
enum ENUM_MQL4_ORDER_OPERATION { OP_BUY = 0, OP_SELL = 1, OP_BUYLIMIT = 2, OP_SELLLIMIT = 3, OP_BUYSTOP = 4,
                                 OP_SELLSTOP = 5 };
enum ENUM_MQL4_SELECT_MODE { SELECT_BY_POS = 0, SELECT_BY_TICKET = 1 };
// A type of its own, although MODE_TRADES, MODE_MAIN and MODE_OPEN are all 0, so that OrderSelect
// can name the set it expects.
enum ENUM_MQL4_SELECT_POOL { MODE_TRADES = 0, MODE_HISTORY = 1 };
// The values are not contiguous: DRAW_ZIGZAG is 4 and DRAW_NONE is 12.
enum ENUM_DRAW_TYPE { DRAW_LINE = 0, DRAW_SECTION = 1, DRAW_HISTOGRAM = 2, DRAW_ARROW = 3, DRAW_ZIGZAG = 4,
                      DRAW_NONE = 12 };

// MarketInfo identifiers.
const int MODE_BID = 9;
// Plain integers, because MarketInfo takes an int. The reused MODE_LOW, MODE_HIGH and MODE_TIME
// convert to int by themselves, and their values 1, 2 and 5 don't clash with these, which start at
// 9.
const int MODE_ASK = 10;
const int MODE_POINT = 11;
const int MODE_DIGITS = 12;
const int MODE_SPREAD = 13;
// Measured in points, not in price: a level of 30 with a Point of 0.0001 is a distance of 0.003.
const int MODE_STOPLEVEL = 14;
const int MODE_LOTSIZE = 15;
const int MODE_TICKVALUE = 16;
const int MODE_TICKSIZE = 17;
const int MODE_SWAPLONG = 18;
const int MODE_SWAPSHORT = 19;
const int MODE_STARTING = 20;
const int MODE_EXPIRATION = 21;
const int MODE_TRADEALLOWED = 22;
const int MODE_MINLOT = 23;
const int MODE_LOTSTEP = 24;
const int MODE_MAXLOT = 25;
const int MODE_SWAPTYPE = 26;
const int MODE_PROFITCALCMODE = 27;
const int MODE_MARGINCALCMODE = 28;
const int MODE_MARGININIT = 29;
const int MODE_MARGINMAINTENANCE = 30;
const int MODE_MARGINHEDGED = 31;
const int MODE_MARGINREQUIRED = 32;
const int MODE_FREEZELEVEL = 33;
const int MODE_CLOSEBY_ALLOWED = 34;
// Old object property indexes of ObjectSet/ObjectGet.
const int OBJPROP_TIME1 = 0;
// Times have even indexes and prices odd ones: anchor n has its time at 2 * (n - 1) and its price
// one higher, so the third anchor uses 4 and 5.
const int OBJPROP_PRICE1 = 1;
const int OBJPROP_TIME2 = 2;
const int OBJPROP_PRICE2 = 3;
const int OBJPROP_TIME3 = 4;
const int OBJPROP_PRICE3 = 5;
const int OBJPROP_FIBOLEVELS = 200;
// The OBJ_PERIOD values are bit flags to be combined with |: M1 and M5 together give 1 | 2 = 3.
const int OBJ_PERIOD_M1 = 1;
const int OBJ_PERIOD_M5 = 2;
const int OBJ_PERIOD_M15 = 4;
const int OBJ_PERIOD_M30 = 8;
const int OBJ_PERIOD_H1 = 16;
const int OBJ_PERIOD_H4 = 32;
const int OBJ_PERIOD_D1 = 64;
const int OBJ_PERIOD_W1 = 128;
const int OBJ_PERIOD_MN1 = 256;
// The nine flags together: 1 + 2 + 4 + ... + 256 = 511. A further flag would have to be added here
// too.
const int OBJ_ALL_PERIODS = 511;
const int SYMBOL_ARROWUP = 241;
const int SYMBOL_ARROWDOWN = 242;
const int SYMBOL_STOPSIGN = 251;
const int SYMBOL_THUMBSUP = 67;
const int SYMBOL_THUMBSDOWN = 68;
const int SYMBOL_CHECKSIGN = 252;
const int SYMBOL_LEFTPRICE = 5;
const int SYMBOL_RIGHTPRICE = 6;

// Error codes.
const int ERR_NO_RESULT = 1;
// Codes below 4000 concern trade requests and the connection to the server.
const int ERR_COMMON_ERROR = 2;
const int ERR_INVALID_TRADE_PARAMETERS = 3;
const int ERR_SERVER_BUSY = 4;
const int ERR_OLD_VERSION = 5;
const int ERR_NO_CONNECTION = 6;
const int ERR_NOT_ENOUGH_RIGHTS = 7;
const int ERR_TOO_FREQUENT_REQUESTS = 8;
const int ERR_MALFUNCTIONAL_TRADE = 9;
const int ERR_ACCOUNT_DISABLED = 64;
const int ERR_INVALID_ACCOUNT = 65;
const int ERR_TRADE_TIMEOUT = 128;
const int ERR_INVALID_PRICE = 129;
const int ERR_INVALID_STOPS = 130;
const int ERR_INVALID_TRADE_VOLUME = 131;
const int ERR_MARKET_CLOSED = 132;
const int ERR_TRADE_DISABLED = 133;
const int ERR_NOT_ENOUGH_MONEY = 134;
const int ERR_PRICE_CHANGED = 135;
const int ERR_OFF_QUOTES = 136;
const int ERR_BROKER_BUSY = 137;
const int ERR_REQUOTE = 138;
const int ERR_ORDER_LOCKED = 139;
const int ERR_LONG_POSITIONS_ONLY_ALLOWED = 140;
const int ERR_TOO_MANY_REQUESTS = 141;
const int ERR_TRADE_MODIFY_DENIED = 145;
const int ERR_TRADE_CONTEXT_BUSY = 146;
const int ERR_TRADE_EXPIRATION_DENIED = 147;
const int ERR_TRADE_TOO_MANY_ORDERS = 148;
const int ERR_TRADE_HEDGE_PROHIBITED = 149;
const int ERR_TRADE_PROHIBITED_BY_FIFO = 150;
// From here on the codes report mistakes of the running program. Similar names differ in this:
// ERR_INVALID_PRICE (129) answers a trade request, ERR_INVALID_PRICE_PARAM (4107) a wrong
// argument.
const int ERR_NO_MQLERROR = 4000;
const int ERR_WRONG_FUNCTION_POINTER = 4001;
const int ERR_ARRAY_INDEX_OUT_OF_RANGE = 4002;
const int ERR_NOT_INITIALIZED_STRING = 4008;
const int ERR_INVALID_FUNCTION_PARAMVALUE = 4051;
const int ERR_UNKNOWN_SYMBOL = 4106;
const int ERR_INVALID_PRICE_PARAM = 4107;
const int ERR_INVALID_TICKET = 4108;
const int ERR_TRADE_NOT_ALLOWED = 4109;
const int ERR_LONGS_NOT_ALLOWED = 4110;
const int ERR_SHORTS_NOT_ALLOWED = 4111;
const int ERR_OBJECT_ALREADY_EXISTS = 4200;
const int ERR_OBJECT_DOES_NOT_EXIST = 4202;

// Predefined variables.
extern MQ_RO double Ask;
extern MQ_RO double Bid;
// Bars, Digits and Point are variables and functions at once in MQL4.
struct mq_bars_t {
  // The conversion makes Bars readable as a number, as in Bars - 1, while the call operators
  // accept Bars(symbol, timeframe). C++ doesn't allow a variable and a function of one name in the
  // same scope, so an object plays both parts.
  operator int() const;
  // Spelled out in full because the short name mq_tf is declared further down.
  int operator()(string symbol_name, mq_enum<ENUM_TIMEFRAMES> timeframe) const;
  // Counts the bars between two times instead of the whole series.
  int operator()(string symbol_name, mq_enum<ENUM_TIMEFRAMES> timeframe, datetime start_time, datetime stop_time) const;
};
struct mq_digits_t {
  operator int() const;
  int operator()() const;
};
// Converts to double, not int, since a point is a fraction such as 0.0001.
struct mq_point_t {
  operator double() const;
  double operator()() const;
};
// The objects are const, so the operators above must be const members to be usable. A template
// that deduces its argument type from Bars sees mq_bars_t, not int.
extern const mq_bars_t Bars;
extern const mq_digits_t Digits;
extern const mq_point_t Point;
// Series run backwards in time: index 0 is the current bar, 1 the one before it.
extern MQ_RO mq_array<double> Open;
extern MQ_RO mq_array<double> High;
extern MQ_RO mq_array<double> Low;
extern MQ_RO mq_array<double> Close;
extern MQ_RO mq_array<datetime> Time;
extern MQ_RO mq_array<long> Volume;
extern MQ_RO string _Symbol;
// An int in minutes, so that _Period * 60 gives the bar's seconds: 3600 on an hourly chart.
extern MQ_RO int _Period;
extern MQ_RO int _Digits;
extern MQ_RO double _Point;
extern int _LastError;
extern const bool _StopFlag;
extern const int _UninitReason;
extern int _RandomSeed;

string Symbol();
int Period();
bool IsTradeAllowed();
bool IsTesting();
bool IsOptimization();
bool IsVisualMode();
bool IsConnected();
bool IsDemo();
bool IsDllsAllowed();
// Ask, Bid and the series keep the values from the start of the event handler; a program that runs
// for long calls this before it reads them again.
bool RefreshRates();
// The result is a double for integer facts such as MODE_DIGITS too, so programs convert it
// themselves.
double MarketInfo(string symbol, int type);
bool IsExpertEnabled();
bool IsLibrariesAllowed();
bool IsTradeContextBusy();
// Asks about a given symbol and time, while the form without arguments asks about the program's
// present state.
bool IsTradeAllowed(string symbol, datetime tested_time);
string TerminalCompany();
string TerminalName();
string TerminalPath();
string WindowExpertName();
int WindowFind(string name);
int WindowOnDropped();
double WindowPriceOnDropped();
datetime WindowTimeOnDropped();
int WindowBarsPerChart();
int WindowFirstVisibleBar();
// Index 0 is the main chart window; subwindows follow from 1.
double WindowPriceMax(int index = 0);
double WindowPriceMin(int index = 0);
void WindowRedraw();
int WindowsTotal();
bool WindowIsVisible(int index);
int WindowHandle(string symbol, int timeframe);
bool WindowScreenShot(string filename, int size_x, int size_y, int start_bar = -1, int chart_scale = -1, int chart_mode = -1);

// Account.
double AccountBalance();
double AccountCredit();
string AccountCompany();
string AccountCurrency();
double AccountEquity();
double AccountFreeMargin();
// Gives the free margin that would be left after opening the order, so a result of zero or less
// means too little money.
double AccountFreeMarginCheck(string symbol, int cmd, double volume);
double AccountFreeMarginMode();
int AccountLeverage();
double AccountMargin();
string AccountName();
int AccountNumber();
double AccountProfit();
string AccountServer();
int AccountStopoutLevel();
// Tells how to read AccountStopoutLevel: as a percentage or as an amount of money.
int AccountStopoutMode();

// Trading.
int OrderSend(string symbol, mq_enum<ENUM_MQL4_ORDER_OPERATION> cmd, double volume, double price, int slippage,
              double stoploss, double takeprofit, string comment = NULL, int magic = 0, datetime expiration = 0,
              color arrow_color = clrNONE MQ_AT);
// MQ_AT follows the last default without a comma, so it must expand to nothing or bring its own
// comma. A parameter it adds needs a default as well, because it comes after one that has one.
bool OrderClose(int ticket, double lots, double price, int slippage, color arrow_color = clrNONE MQ_AT);
bool OrderCloseBy(int ticket, int opposite, color arrow_color = clrNONE);
bool OrderDelete(int ticket, color arrow_color = clrNONE MQ_AT);
bool OrderModify(int ticket, double price, double stoploss, double takeprofit, datetime expiration,
                 color arrow_color = clrNONE MQ_AT);
// The first argument is a position or a ticket, depending on select. A successful call sets the
// selected order that the argument-free functions from OrderClosePrice to OrderType read, so it
// must come before them and its result needs checking.
bool OrderSelect(int index, mq_enum<ENUM_MQL4_SELECT_MODE> select, mq_enum<ENUM_MQL4_SELECT_POOL> pool = MODE_TRADES);
// Positions run from 0 to OrdersTotal() - 1. Closing an order shifts the later ones down, so a
// closing loop has to count downwards.
int OrdersTotal();
int OrdersHistoryTotal();
double OrderClosePrice();
// Zero as long as the order is still open.
datetime OrderCloseTime();
string OrderComment();
double OrderCommission();
datetime OrderExpiration();
double OrderLots();
int OrderMagicNumber();
double OrderOpenPrice();
datetime OrderOpenTime();
void OrderPrint();
double OrderProfit();
double OrderStopLoss();
double OrderSwap();
string OrderSymbol();
double OrderTakeProfit();
// The number that OrderClose, OrderDelete and OrderModify expect, unlike the position used to
// select the order.
int OrderTicket();
// Returns an int to compare with the OP_ values: even ones buy and odd ones sell, and those from 2
// up are pending orders.
int OrderType();

// Time.
int Day();
// Counts from Sunday as 0 to Saturday as 6.
int DayOfWeek();
int DayOfYear();
int Hour();
int Minute();
int Month();
int Seconds();
int Year();
// The Time forms split the time they are given; the forms without an argument above use the last
// known server time.
int TimeDay(datetime date);
int TimeDayOfWeek(datetime date);
int TimeDayOfYear(datetime date);
int TimeHour(datetime time);
int TimeMinute(datetime time);
int TimeMonth(datetime time);
int TimeSeconds(datetime time);
int TimeYear(datetime time);

// Conversion and strings in their MQL4 form.
string CharToStr(uchar char_code);
string DoubleToStr(double value, int digits);
// The mode is an int because it is a combination of flags.
string TimeToStr(datetime value, int mode = TIME_DATE | TIME_MINUTES);
double StrToDouble(string value);
int StrToInteger(string value);
datetime StrToTime(string value);
ushort StringGetChar(string string_value, int pos);
// Returns the changed string, so a program has to assign the result; the same holds for the two
// trim functions, whose MQL5 forms change their argument instead.
string StringSetChar(string string_var, int pos, ushort value);
string StringTrimLeft(string text);
string StringTrimRight(string text);
#ifdef MQ_RUN
// When programs are run, the arguments are really joined, so the text can be used further.
template <class... A> string StringConcatenate(const A&... args) { MQ_PRINTABLE(A); return mq_join(args...); }
#else
// Here the arguments are just compiled, and the result is an empty string.
template <class... A> string StringConcatenate(const A&... args) { MQ_PRINTABLE(A); return string(); }
#endif

// Series access.
typedef mq_enum<ENUM_TIMEFRAMES> mq_tf;
int iBars(string symbol, mq_tf timeframe);
// With exact false a time without a bar gives the nearest bar; with true it gives -1.
int iBarShift(string symbol, mq_tf timeframe, datetime time, bool exact = false);
double iClose(string symbol, mq_tf timeframe, int shift);
double iHigh(string symbol, mq_tf timeframe, int shift);
double iLow(string symbol, mq_tf timeframe, int shift);
double iOpen(string symbol, mq_tf timeframe, int shift);
datetime iTime(string symbol, mq_tf timeframe, int shift);
long iVolume(string symbol, mq_tf timeframe, int shift);
// Returns a bar shift, not a price. With count 10 and start 1 it searches shifts 1 to 10, and the
// result then goes to iHigh to get the price.
int iHighest(string symbol, mq_tf timeframe, mq_enum<ENUM_SERIESMODE> type, int count = WHOLE_ARRAY, int start = 0);
int iLowest(string symbol, mq_tf timeframe, mq_enum<ENUM_SERIESMODE> type, int count = WHOLE_ARRAY, int start = 0);
// The defaults NULL and 0 mean the chart's own symbol and timeframe.
int ArrayCopyRates(mq_array<MqlRates>& rates_array, string symbol = NULL, int timeframe = 0);
int ArrayCopySeries(mq_array<double>& array, int series_index, string symbol = NULL, int timeframe = 0);
// The three forms differ in the types of the range: position and count, start time and count, or
// two times. Positions count back from the current bar at 0.
int CopyRates(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<MqlRates>& rates_array);
int CopyRates(string symbol_name, mq_tf timeframe, datetime start_time, int count, mq_array<MqlRates>& rates_array);
int CopyRates(string symbol_name, mq_tf timeframe, datetime start_time, datetime stop_time, mq_array<MqlRates>& rates_array);
int CopyTime(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<datetime>& time_array);
int CopyOpen(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<double>& open_array);
int CopyHigh(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<double>& high_array);
int CopyLow(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<double>& low_array);
int CopyClose(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<double>& close_array);
int CopyTickVolume(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<long>& volume_array);
// Returns an index. The count comes before the start, the reverse of MQL5: (array, 10, 5) looks at
// elements 5 to 14.
template <class T> int ArrayMaximum(const mq_array<T>& array, int count = WHOLE_ARRAY, int start = 0);
template <class T> int ArrayMinimum(const mq_array<T>& array, int count = WHOLE_ARRAY, int start = 0);
// The bars that haven't changed since the last call: with 1000 bars and 999 counted, Bars -
// IndicatorCounted() leaves one to calculate.
int IndicatorCounted();
// Must stand before ArraySort, whose default argument uses it.
const int MODE_ASCEND = 1;
const int MODE_DESCEND = 2;
template <class T> int ArraySort(mq_array<T>& array, int count = WHOLE_ARRAY, int start = 0, int sort_dir = MODE_ASCEND);

// Series and charts by timeframe.
long SeriesInfoInteger(string symbol_name, mq_tf timeframe, mq_enum<ENUM_SERIES_INFO_INTEGER> prop_id);
long ChartOpen(string symbol, mq_tf period);
// Returns the enum, whereas Period() returns a plain int. Chart id 0 is the current chart.
ENUM_TIMEFRAMES ChartPeriod(long chart_id = 0);
bool ChartSetSymbolPeriod(long chart_id, string symbol, mq_tf period);
int ChartWindowOnDropped();
double ChartPriceOnDropped();
datetime ChartTimeOnDropped();
int ChartXOnDropped();
int ChartYOnDropped();

// Indicators: value at bar shift.
typedef mq_enum<ENUM_MA_METHOD> mq_ma;
typedef mq_enum<ENUM_APPLIED_PRICE> mq_price;
// One type serves all indicators, so a line name that belongs to another indicator still compiles.
typedef mq_enum<ENUM_MQL4_INDICATOR_LINE> mq_line;
// In MQL4 an indicator call returns the value at one bar directly; MQL5 functions of the same
// names return a handle, and their parameters differ.
double iAC(string symbol, mq_tf timeframe, int shift);
double iAD(string symbol, mq_tf timeframe, int shift);
double iADX(string symbol, mq_tf timeframe, int period, mq_price applied_price, mq_line mode, int shift);
double iAlligator(string symbol, mq_tf timeframe, int jaw_period, int jaw_shift, int teeth_period, int teeth_shift,
                  int lips_period, int lips_shift, mq_ma ma_method, mq_price applied_price, mq_line mode, int shift);
double iAO(string symbol, mq_tf timeframe, int shift);
double iATR(string symbol, mq_tf timeframe, int period, int shift);
double iBearsPower(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift);
// The deviation comes before the shift, unlike in MQL5. Both are numbers, so a swapped pair still
// compiles: 20, 2, 0 means two deviations and no shift.
double iBands(string symbol, mq_tf timeframe, int period, double deviation, int bands_shift, mq_price applied_price,
              mq_line mode, int shift);
// The OnArray forms take their data from the array, so they have no symbol, timeframe or applied
// price. This lets one indicator work on the results of another.
double iBandsOnArray(const mq_array<double>& array, int total, int period, double deviation, int bands_shift,
                     mq_line mode, int shift);
double iBullsPower(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift);
double iCCI(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift);
double iCCIOnArray(const mq_array<double>& array, int total, int period, int shift);
double iDeMarker(string symbol, mq_tf timeframe, int period, int shift);
double iEnvelopes(string symbol, mq_tf timeframe, int ma_period, mq_ma ma_method, int ma_shift, mq_price applied_price,
                  double deviation, mq_line mode, int shift);
double iEnvelopesOnArray(const mq_array<double>& array, int total, int ma_period, mq_ma ma_method, int ma_shift,
                         double deviation, mq_line mode, int shift);
double iForce(string symbol, mq_tf timeframe, int period, mq_ma ma_method, mq_price applied_price, int shift);
// Zero means that the bar has no fractal on the chosen line.
double iFractals(string symbol, mq_tf timeframe, mq_line mode, int shift);
double iGator(string symbol, mq_tf timeframe, int jaw_period, int jaw_shift, int teeth_period, int teeth_shift,
              int lips_period, int lips_shift, mq_ma ma_method, mq_price applied_price, mq_line mode, int shift);
// The five line names run from 1 to 5, so MODE_MAIN, 0, is none of them.
double iIchimoku(string symbol, mq_tf timeframe, int tenkan_sen, int kijun_sen, int senkou_span_b, mq_line mode, int shift);
double iBWMFI(string symbol, mq_tf timeframe, int shift);
double iMomentum(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift);
double iMomentumOnArray(const mq_array<double>& array, int total, int period, int shift);
double iMFI(string symbol, mq_tf timeframe, int period, int shift);
double iMA(string symbol, mq_tf timeframe, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price, int shift);
double iMAOnArray(const mq_array<double>& array, int total, int ma_period, int ma_shift, mq_ma ma_method, int shift);
// Needs no line argument: the result is the single difference between the MACD main and signal
// lines.
double iOsMA(string symbol, mq_tf timeframe, int fast_ema_period, int slow_ema_period, int signal_period,
             mq_price applied_price, int shift);
double iMACD(string symbol, mq_tf timeframe, int fast_ema_period, int slow_ema_period, int signal_period,
             mq_price applied_price, mq_line mode, int shift);
double iOBV(string symbol, mq_tf timeframe, mq_price applied_price, int shift);
double iSAR(string symbol, mq_tf timeframe, double step, double maximum, int shift);
double iRSI(string symbol, mq_tf timeframe, int period, mq_price applied_price, int shift);
double iRSIOnArray(const mq_array<double>& array, int total, int period, int shift);
double iRVI(string symbol, mq_tf timeframe, int period, mq_line mode, int shift);
double iStdDev(string symbol, mq_tf timeframe, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price, int shift);
double iStdDevOnArray(const mq_array<double>& array, int total, int ma_period, int ma_shift, mq_ma ma_method, int shift);
double iStochastic(string symbol, mq_tf timeframe, int Kperiod, int Dperiod, int slowing, mq_ma method,
                   mq_enum<ENUM_STO_PRICE> price_field, mq_line mode, int shift);
double iWPR(string symbol, mq_tf timeframe, int period, int shift);
// iCustom(symbol, timeframe, name, inputs..., mode, shift)
#ifdef MQ_RUN
// Other programs' indicators do not run here: a program that calls one is told so by name.
template <class... A> double iCustom(string symbol, mq_tf timeframe, string name, const A&... inputs_mode_shift);
#else
// Inputs, buffer index and shift arrive in one pack: after the name, 14, 0, 1 means input 14,
// buffer 0 and bar 1. The 0 returned merely completes the function for checking.
template <class... A> double iCustom(string symbol, mq_tf timeframe, string name, const A&... inputs_mode_shift) {
  // Checks the number of arguments, not their types, and can't tell whether the inputs fit the
  // indicator.
  static_assert(sizeof...(A) >= 2, "iCustom needs the buffer index (mode) and the bar shift after the inputs");
  return 0;
}
#endif

// Custom indicators.
void IndicatorBuffers(int count);
void IndicatorDigits(int digits);
void IndicatorShortName(string name);
void SetIndexArrow(int index, int code);
void SetIndexDrawBegin(int index, int begin);
void SetIndexEmptyValue(int index, double value);
void SetIndexLabel(int index, string text);
void SetIndexShift(int index, int shift);
// EMPTY keeps the present style or width.
void SetIndexStyle(int index, mq_enum<ENUM_DRAW_TYPE> type, int style = EMPTY, int width = EMPTY, color clr = clrNONE);
void SetLevelStyle(int draw_style, int line_width, color clr = clrNONE);
void SetLevelValue(int level, double value);
bool HideTestIndicators(bool hide);

// Objects: the MQL4 forms by name and the forms with a chart id.
bool ObjectCreate(string object_name, mq_enum<ENUM_OBJECT> object_type, int sub_window, datetime time1, double price1,
                  datetime time2 = 0, double price2 = 0, datetime time3 = 0, double price3 = 0);
// The chart id in front selects this form. Later anchors default to 0, so an object with one
// anchor needs just the first time and price.
bool ObjectCreate(long chart_id, string object_name, mq_enum<ENUM_OBJECT> object_type, int sub_window, datetime time1,
                  double price1, datetime time2 = 0, double price2 = 0, datetime time3 = 0, double price3 = 0);
bool ObjectDelete(string object_name);
bool ObjectDelete(long chart_id, string object_name);
int ObjectFind(string object_name);
int ObjectFind(long chart_id, string object_name);
// A literal 0 is an int, so ObjectsDeleteAll(0) picks this form and means subwindow 0, not chart
// 0. A chart id alone must be a long to reach the next form.
int ObjectsDeleteAll(int sub_window = EMPTY, int object_type = EMPTY);
int ObjectsDeleteAll(long chart_id, int sub_window = EMPTY, int object_type = EMPTY);
int ObjectsDeleteAll(long chart_id, string prefix, int sub_window = EMPTY, int object_type = EMPTY);
// The same holds here: ObjectsTotal(0) asks for object type 0, not for chart 0.
int ObjectsTotal(int type = EMPTY);
int ObjectsTotal(long chart_id, int sub_window = EMPTY, int type = EMPTY);
// With one argument it is the object's index; with two, the first is the chart id.
string ObjectName(int object_index);
string ObjectName(long chart_id, int object_index, int sub_window = EMPTY, int object_type = EMPTY);
// Times and colours also pass through the double value, whatever the property is.
bool ObjectSet(string object_name, int index, double value);
double ObjectGet(string object_name, int index);
bool ObjectSetText(string object_name, string text, int font_size = 0, string font_name = NULL, color text_color = clrNONE);
string ObjectDescription(string object_name);
int ObjectType(string object_name);
bool ObjectMove(string object_name, int point_index, datetime time, double price);
double ObjectGetValueByShift(string object_name, int shift);
int ObjectGetShiftByValue(string object_name, double value);
bool ObjectSetFiboDescription(string object_name, int index, string text);
string ObjectGetFiboDescription(string object_name, int index);

// False for whatever F is, so code that asks for this handler compiles for MQL4 and finds none.
template <class F> using mq_handler_OnTradeTransaction = std::false_type;  // no such event in MQL4

#ifdef MQ_RUN
#include "mq_run_mql4.h"
#endif
