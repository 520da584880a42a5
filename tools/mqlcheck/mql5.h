// The MQL5 built-ins for mqlcheck: declarations only.
#pragma once
#include "mql_common.h"

// Gives an MQL5 program, compiled as C++, the constants, structures, predefined variables and
// function signatures it refers to, so that the C++ compiler can check names, argument types and
// argument counts. It builds on mql_common.h, which has to come before the first declaration.
// Apart from StringConcatenate and iCustom, the functions here have no body; with MQ_RUN defined,
// mq_run_mql5.h is included at the very end, once everything above it is declared. Results often
// travel through handles and selections: an indicator function returns a handle that CopyBuffer
// reads, and the position getters read whichever position was selected last.
#define __MQL5__ 1
#define __MQL5BUILD__ 4000

// The values equal minutes only up to PERIOD_M30. Hours carry the flag 0x4000 plus the number of
// hours, so PERIOD_H4 is 0x4004 or 16388, not 240, and PERIOD_D1 is 0x4000 plus 0x18, which is 24
// hours. Weeks use 0x8000 and months 0xc000. Arithmetic that treats a value as minutes therefore
// breaks from PERIOD_H1 upward.
enum ENUM_TIMEFRAMES {
  PERIOD_CURRENT = 0, PERIOD_M1 = 1, PERIOD_M2 = 2, PERIOD_M3 = 3, PERIOD_M4 = 4, PERIOD_M5 = 5, PERIOD_M6 = 6,
  PERIOD_M10 = 10, PERIOD_M12 = 12, PERIOD_M15 = 15, PERIOD_M20 = 20, PERIOD_M30 = 30, PERIOD_H1 = 0x4001,
  PERIOD_H2 = 0x4002, PERIOD_H3 = 0x4003, PERIOD_H4 = 0x4004, PERIOD_H6 = 0x4006, PERIOD_H8 = 0x4008,
  PERIOD_H12 = 0x400c, PERIOD_D1 = 0x4018, PERIOD_W1 = 0x8001, PERIOD_MN1 = 0xc001
};
// Counting starts at 1, so PRICE_CLOSE is 1 and PRICE_WEIGHTED is 7, and 0 names no price. Only
// the first value is written out, so a name inserted in the middle would shift those after it.
enum ENUM_APPLIED_PRICE { PRICE_CLOSE = 1, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED };
enum ENUM_APPLIED_VOLUME { VOLUME_TICK, VOLUME_REAL };
// Low comes before high: MODE_LOW is 1 and MODE_HIGH is 2, so the order is not the usual open,
// high, low, close. A bare number passed to iHighest or iLowest has to follow this order.
enum ENUM_SERIESMODE { MODE_OPEN, MODE_LOW, MODE_HIGH, MODE_CLOSE, MODE_VOLUME, MODE_REAL_VOLUME, MODE_SPREAD };
enum ENUM_DRAW_TYPE {
  DRAW_NONE, DRAW_LINE, DRAW_SECTION, DRAW_HISTOGRAM, DRAW_HISTOGRAM2, DRAW_ARROW, DRAW_ZIGZAG, DRAW_FILLING,
  DRAW_BARS, DRAW_CANDLES, DRAW_COLOR_LINE, DRAW_COLOR_SECTION, DRAW_COLOR_HISTOGRAM, DRAW_COLOR_HISTOGRAM2,
  DRAW_COLOR_ARROW, DRAW_COLOR_ZIGZAG, DRAW_COLOR_BARS, DRAW_COLOR_CANDLES
};
enum ENUM_INDICATOR {
  IND_AC, IND_AD, IND_ADX, IND_ADXW, IND_ALLIGATOR, IND_AMA, IND_AO, IND_ATR, IND_BANDS, IND_BEARS, IND_BULLS,
  IND_BWMFI, IND_CCI, IND_CHAIKIN, IND_CUSTOM, IND_DEMA, IND_DEMARKER, IND_ENVELOPES, IND_FORCE, IND_FRACTALS,
  IND_FRAMA, IND_GATOR, IND_ICHIMOKU, IND_MA, IND_MACD, IND_MFI, IND_MOMENTUM, IND_OBV, IND_OSMA, IND_RSI, IND_RVI,
  IND_SAR, IND_STDDEV, IND_STOCHASTIC, IND_TEMA, IND_TRIX, IND_VIDYA, IND_VOLUMES, IND_WPR
};
// Buffer numbers of the built-in indicators.
const int MAIN_LINE = 0;
// One number serves several names: 1 is SIGNAL_LINE, PLUSDI_LINE and UPPER_BAND alike. These are
// plain int constants, so the compiler cannot notice a name used with the wrong indicator; each
// one holds only for the buffers of its own indicator.
const int SIGNAL_LINE = 1;
const int PLUSDI_LINE = 1;
const int MINUSDI_LINE = 2;
const int BASE_LINE = 0;
const int UPPER_BAND = 1;
const int LOWER_BAND = 2;
const int UPPER_LINE = 0;
const int LOWER_LINE = 1;
// The two Gator histograms are 0 and 2, not 0 and 1, because in MQL5 each histogram buffer is
// followed by its colour buffer.
const int UPPER_HISTOGRAM = 0;
const int LOWER_HISTOGRAM = 2;
const int GATORJAW_LINE = 0;
const int GATORTEETH_LINE = 1;
const int GATORLIPS_LINE = 2;
const int TENKANSEN_LINE = 0;
const int KIJUNSEN_LINE = 1;
const int SENKOUSPANA_LINE = 2;
const int SENKOUSPANB_LINE = 3;
const int CHIKOUSPAN_LINE = 4;

// Within the first eight types buys are even and sells are odd: ORDER_TYPE_BUY_STOP is 4 and
// ORDER_TYPE_SELL_STOP is 5. ORDER_TYPE_CLOSE_BY is 8 and falls outside that pattern, so a parity
// test would take it for a buy.
enum ENUM_ORDER_TYPE { ORDER_TYPE_BUY, ORDER_TYPE_SELL, ORDER_TYPE_BUY_LIMIT, ORDER_TYPE_SELL_LIMIT,
                       ORDER_TYPE_BUY_STOP, ORDER_TYPE_SELL_STOP, ORDER_TYPE_BUY_STOP_LIMIT,
                       ORDER_TYPE_SELL_STOP_LIMIT, ORDER_TYPE_CLOSE_BY };
enum ENUM_ORDER_TYPE_FILLING { ORDER_FILLING_FOK, ORDER_FILLING_IOC, ORDER_FILLING_RETURN, ORDER_FILLING_BOC };
enum ENUM_ORDER_TYPE_TIME { ORDER_TIME_GTC, ORDER_TIME_DAY, ORDER_TIME_SPECIFIED, ORDER_TIME_SPECIFIED_DAY };
enum ENUM_ORDER_STATE { ORDER_STATE_STARTED, ORDER_STATE_PLACED, ORDER_STATE_CANCELED, ORDER_STATE_PARTIAL,
                        ORDER_STATE_FILLED, ORDER_STATE_REJECTED, ORDER_STATE_EXPIRED, ORDER_STATE_REQUEST_ADD,
                        ORDER_STATE_REQUEST_MODIFY, ORDER_STATE_REQUEST_CANCEL };
enum ENUM_ORDER_REASON { ORDER_REASON_CLIENT, ORDER_REASON_MOBILE, ORDER_REASON_WEB, ORDER_REASON_EXPERT,
                         ORDER_REASON_SL, ORDER_REASON_TP, ORDER_REASON_SO };
// Properties are split into integer, double and string enums to pair with the three OrderGet
// functions. The enumerators are unscoped and share the global scope, so ORDER_TYPE here is the
// property number 2, while the value read through it is an ENUM_ORDER_TYPE.
enum ENUM_ORDER_PROPERTY_INTEGER { ORDER_TICKET, ORDER_TIME_SETUP, ORDER_TYPE, ORDER_STATE, ORDER_TIME_EXPIRATION,
                                   ORDER_TIME_DONE, ORDER_TIME_SETUP_MSC, ORDER_TIME_DONE_MSC, ORDER_TYPE_FILLING,
                                   ORDER_TYPE_TIME, ORDER_MAGIC, ORDER_REASON, ORDER_POSITION_ID,
                                   ORDER_POSITION_BY_ID };
enum ENUM_ORDER_PROPERTY_DOUBLE { ORDER_VOLUME_INITIAL, ORDER_VOLUME_CURRENT, ORDER_PRICE_OPEN, ORDER_SL, ORDER_TP,
                                  ORDER_PRICE_CURRENT, ORDER_PRICE_STOPLIMIT };
enum ENUM_ORDER_PROPERTY_STRING { ORDER_SYMBOL, ORDER_COMMENT, ORDER_EXTERNAL_ID };
enum ENUM_POSITION_TYPE { POSITION_TYPE_BUY, POSITION_TYPE_SELL };
enum ENUM_POSITION_REASON { POSITION_REASON_CLIENT, POSITION_REASON_MOBILE, POSITION_REASON_WEB,
                            POSITION_REASON_EXPERT };
enum ENUM_POSITION_PROPERTY_INTEGER { POSITION_TICKET, POSITION_TIME, POSITION_TIME_MSC, POSITION_TIME_UPDATE,
                                      POSITION_TIME_UPDATE_MSC, POSITION_TYPE, POSITION_MAGIC, POSITION_IDENTIFIER,
                                      POSITION_REASON };
enum ENUM_POSITION_PROPERTY_DOUBLE { POSITION_VOLUME, POSITION_PRICE_OPEN, POSITION_SL, POSITION_TP,
                                     POSITION_PRICE_CURRENT, POSITION_SWAP, POSITION_PROFIT };
enum ENUM_POSITION_PROPERTY_STRING { POSITION_SYMBOL, POSITION_COMMENT, POSITION_EXTERNAL_ID };
// Not only buys and sells are deals: balance operations, credits, charges and taxes have types
// too. Code that sums trading results has to filter on DEAL_TYPE_BUY and DEAL_TYPE_SELL, or a
// deposit counts as profit.
enum ENUM_DEAL_TYPE { DEAL_TYPE_BUY, DEAL_TYPE_SELL, DEAL_TYPE_BALANCE, DEAL_TYPE_CREDIT, DEAL_TYPE_CHARGE,
                      DEAL_TYPE_CORRECTION, DEAL_TYPE_BONUS, DEAL_TYPE_COMMISSION, DEAL_TYPE_COMMISSION_DAILY,
                      DEAL_TYPE_COMMISSION_MONTHLY, DEAL_TYPE_COMMISSION_AGENT_DAILY,
                      DEAL_TYPE_COMMISSION_AGENT_MONTHLY, DEAL_TYPE_INTEREST, DEAL_TYPE_BUY_CANCELED,
                      DEAL_TYPE_SELL_CANCELED, DEAL_DIVIDEND, DEAL_DIVIDEND_FRANKED, DEAL_TAX };
enum ENUM_DEAL_ENTRY { DEAL_ENTRY_IN, DEAL_ENTRY_OUT, DEAL_ENTRY_INOUT, DEAL_ENTRY_OUT_BY };
enum ENUM_DEAL_REASON { DEAL_REASON_CLIENT, DEAL_REASON_MOBILE, DEAL_REASON_WEB, DEAL_REASON_EXPERT, DEAL_REASON_SL,
                        DEAL_REASON_TP, DEAL_REASON_SO, DEAL_REASON_ROLLOVER, DEAL_REASON_VMARGIN, DEAL_REASON_SPLIT };
enum ENUM_DEAL_PROPERTY_INTEGER { DEAL_TICKET, DEAL_ORDER, DEAL_TIME, DEAL_TIME_MSC, DEAL_TYPE, DEAL_ENTRY,
                                  DEAL_MAGIC, DEAL_REASON, DEAL_POSITION_ID };
enum ENUM_DEAL_PROPERTY_DOUBLE { DEAL_VOLUME, DEAL_PRICE, DEAL_COMMISSION, DEAL_SWAP, DEAL_PROFIT, DEAL_FEE,
                                 DEAL_SL, DEAL_TP };
enum ENUM_DEAL_PROPERTY_STRING { DEAL_SYMBOL, DEAL_COMMENT, DEAL_EXTERNAL_ID };
// The values are explicit because the numbering has gaps: 1, then 5 to 8, then 10. Since 0 is no
// action, a request that was only zero-filled does not name a valid one until action is set.
enum ENUM_TRADE_REQUEST_ACTIONS { TRADE_ACTION_DEAL = 1, TRADE_ACTION_PENDING = 5, TRADE_ACTION_SLTP = 6,
                                  TRADE_ACTION_MODIFY = 7, TRADE_ACTION_REMOVE = 8, TRADE_ACTION_CLOSE_BY = 10 };
enum ENUM_TRADE_TRANSACTION_TYPE { TRADE_TRANSACTION_ORDER_ADD, TRADE_TRANSACTION_ORDER_UPDATE,
                                   TRADE_TRANSACTION_ORDER_DELETE, TRADE_TRANSACTION_HISTORY_ADD,
                                   TRADE_TRANSACTION_HISTORY_UPDATE, TRADE_TRANSACTION_HISTORY_DELETE,
                                   TRADE_TRANSACTION_DEAL_ADD, TRADE_TRANSACTION_DEAL_UPDATE,
                                   TRADE_TRANSACTION_DEAL_DELETE, TRADE_TRANSACTION_POSITION,
                                   TRADE_TRANSACTION_REQUEST };
// Starts at 1, so the type of a zero-filled MqlBookInfo matches none of these names.
enum ENUM_BOOK_TYPE { BOOK_TYPE_SELL = 1, BOOK_TYPE_BUY, BOOK_TYPE_SELL_MARKET, BOOK_TYPE_BUY_MARKET };

// Return codes are uint to match MqlTradeResult::retcode, which keeps comparisons free of a signed
// and unsigned mix. The list is not continuous: 10005 and 10037 are absent, so a code cannot be
// turned into a table index by subtraction alone.
const uint TRADE_RETCODE_REQUOTE = 10004;
const uint TRADE_RETCODE_REJECT = 10006;
const uint TRADE_RETCODE_CANCEL = 10007;
const uint TRADE_RETCODE_PLACED = 10008;
// TRADE_RETCODE_DONE is not the only good outcome. TRADE_RETCODE_PLACED, 10008, reports an order
// that was placed, and TRADE_RETCODE_DONE_PARTIAL, 10010, a request filled in part, so a test for
// 10009 alone treats both as failures.
const uint TRADE_RETCODE_DONE = 10009;
const uint TRADE_RETCODE_DONE_PARTIAL = 10010;
const uint TRADE_RETCODE_ERROR = 10011;
const uint TRADE_RETCODE_TIMEOUT = 10012;
const uint TRADE_RETCODE_INVALID = 10013;
const uint TRADE_RETCODE_INVALID_VOLUME = 10014;
const uint TRADE_RETCODE_INVALID_PRICE = 10015;
const uint TRADE_RETCODE_INVALID_STOPS = 10016;
const uint TRADE_RETCODE_TRADE_DISABLED = 10017;
const uint TRADE_RETCODE_MARKET_CLOSED = 10018;
const uint TRADE_RETCODE_NO_MONEY = 10019;
const uint TRADE_RETCODE_PRICE_CHANGED = 10020;
const uint TRADE_RETCODE_PRICE_OFF = 10021;
const uint TRADE_RETCODE_INVALID_EXPIRATION = 10022;
const uint TRADE_RETCODE_ORDER_CHANGED = 10023;
const uint TRADE_RETCODE_TOO_MANY_REQUESTS = 10024;
const uint TRADE_RETCODE_NO_CHANGES = 10025;
const uint TRADE_RETCODE_SERVER_DISABLES_AT = 10026;
const uint TRADE_RETCODE_CLIENT_DISABLES_AT = 10027;
const uint TRADE_RETCODE_LOCKED = 10028;
const uint TRADE_RETCODE_FROZEN = 10029;
const uint TRADE_RETCODE_INVALID_FILL = 10030;
const uint TRADE_RETCODE_CONNECTION = 10031;
const uint TRADE_RETCODE_ONLY_REAL = 10032;
const uint TRADE_RETCODE_LIMIT_ORDERS = 10033;
const uint TRADE_RETCODE_LIMIT_VOLUME = 10034;
const uint TRADE_RETCODE_INVALID_ORDER = 10035;
const uint TRADE_RETCODE_POSITION_CLOSED = 10036;
const uint TRADE_RETCODE_INVALID_CLOSE_VOLUME = 10038;
const uint TRADE_RETCODE_CLOSE_ORDER_EXIST = 10039;
const uint TRADE_RETCODE_LIMIT_POSITIONS = 10040;
// Runtime error codes are int like _LastError, and their range does not overlap the trade return
// codes above: the two sets answer different questions and come from different places, _LastError
// and retcode.
const int ERR_INTERNAL_ERROR = 4001;
const int ERR_WRONG_INTERNAL_PARAMETER = 4002;
const int ERR_INVALID_PARAMETER = 4003;
const int ERR_NOT_ENOUGH_MEMORY = 4004;
const int ERR_ARRAY_RESIZE_ERROR = 4007;
const int ERR_MARKET_UNKNOWN_SYMBOL = 4301;
const int ERR_MARKET_NOT_SELECTED = 4302;
const int ERR_INDICATOR_DATA_NOT_FOUND = 4806;
const int ERR_TRADE_POSITION_NOT_FOUND = 4753;
const int ERR_TRADE_ORDER_NOT_FOUND = 4754;
const int ERR_TRADE_DISABLED = 4752;
const int ERR_TRADE_SEND_FAILED = 4756;
// Base of the program's own error numbers. SetUserError adds its argument to it, so user error 3
// appears in _LastError as 65539 and cannot collide with the codes above.
const int ERR_USER_ERROR_FIRST = 65536;

// One structure serves every trade action, and action decides which of the other fields count.
// Fields left unset hold whatever the variable held before, so callers zero the structure first
// and then fill in what the action needs.
struct MqlTradeRequest {
  ENUM_TRADE_REQUEST_ACTIONS action;
  ulong magic;
  // Ticket of an existing pending order, needed when the action modifies or removes one. An open
  // position is named by the position field instead.
  ulong order;
  string symbol;
  double volume;
  double price;
  // Used by the stop-limit types alone: once price is reached, a limit order is placed at this
  // level.
  double stoplimit;
  double sl;
  double tp;
  // Largest accepted slip from price, counted in points and not in price units.
  ulong deviation;
  ENUM_ORDER_TYPE type;
  ENUM_ORDER_TYPE_FILLING type_filling;
  ENUM_ORDER_TYPE_TIME type_time;
  datetime expiration;
  string comment;
  ulong position;
  ulong position_by;
};
// Filled in by OrderSend and OrderSendAsync through a non-const reference. The bool they return
// does not prove execution; retcode tells how the server answered, and deal and order give the
// tickets when there are any.
struct MqlTradeResult {
  uint retcode;
  ulong deal;
  ulong order;
  double volume;
  double price;
  double bid;
  double ask;
  string comment;
  uint request_id;
  int retcode_external;
};
// Answer of OrderCheck: the account figures as they would stand after the trade, so margin_free
// can be tested before anything is sent.
struct MqlTradeCheckResult {
  uint retcode;
  double balance;
  double equity;
  double profit;
  double margin;
  double margin_free;
  double margin_level;
  string comment;
};
// Describes one change to an order, deal or position, as handed to OnTradeTransaction. One trade
// request can produce several of these, and type decides which fields carry meaning, so read it
// before the tickets and prices.
struct MqlTradeTransaction {
  ulong deal;
  ulong order;
  string symbol;
  ENUM_TRADE_TRANSACTION_TYPE type;
  ENUM_ORDER_TYPE order_type;
  ENUM_ORDER_STATE order_state;
  ENUM_DEAL_TYPE deal_type;
  ENUM_ORDER_TYPE_TIME time_type;
  datetime time_expiration;
  double price;
  double price_trigger;
  double price_sl;
  double price_tp;
  double volume;
  ulong position;
  ulong position_by;
};
struct MqlBookInfo {
  ENUM_BOOK_TYPE type;
  double price;
  // Whole-number volume, which cannot express a fraction of a lot; volume_real below holds the
  // same quantity as a double.
  long volume;
  double volume_real;
};

// Predefined variables.
extern MQ_RO string _Symbol;
extern MQ_RO ENUM_TIMEFRAMES _Period;
extern MQ_RO int _Digits;
extern MQ_RO double _Point;
// Unlike the variables declared const or MQ_RO around it, this one is a plain int and stays
// assignable.
extern int _LastError;
// Const in this declaration, so a program that assigns to it fails to compile. It can still change
// underneath the program, which is why long loops test it again on each pass.
extern const bool _StopFlag;
extern const int _UninitReason;
extern int _RandomSeed;
extern const bool _IsX64;

string Symbol();
ENUM_TIMEFRAMES Period();
int Digits();
double Point();

// Trading.
bool OrderCalcMargin(mq_enum<ENUM_ORDER_TYPE> action, string symbol, double volume, double price, double& margin);
// Despite its name, action takes an order type such as ORDER_TYPE_BUY and not a TRADE_ACTION
// value. The profit comes back through the reference, and the return value only says whether it
// could be worked out.
bool OrderCalcProfit(mq_enum<ENUM_ORDER_TYPE> action, string symbol, double volume, double price_open,
                     double price_close, double& profit);
bool OrderCheck(const MqlTradeRequest& request, MqlTradeCheckResult& result);
// MQ_AT follows the last parameter without a comma, so whatever parameter it may add has to bring
// its own comma. Where it follows defaulted parameters, the added one needs a default too, or the
// declaration is ill-formed.
bool OrderSend(const MqlTradeRequest& request, MqlTradeResult& result MQ_AT);
bool OrderSendAsync(const MqlTradeRequest& request, MqlTradeResult& result MQ_AT);
int PositionsTotal();
// Also selects the position at that index, so the PositionGet functions can follow directly.
// Closing a position shifts the indexes, so loops that close positions run from PositionsTotal() -
// 1 down to 0.
string PositionGetSymbol(int index);
// Selects by symbol, which is ambiguous on a hedging account where one symbol can have several
// positions; PositionSelectByTicket names exactly one.
bool PositionSelect(string symbol);
bool PositionSelectByTicket(ulong ticket);
// The getters come in pairs. This form returns the value itself, so a failure looks like a genuine
// 0; the overload below returns success as a bool and delivers the value through its reference.
// Both read the position selected last, so a selection has to come first.
double PositionGetDouble(mq_enum<ENUM_POSITION_PROPERTY_DOUBLE> property_id);
bool PositionGetDouble(mq_enum<ENUM_POSITION_PROPERTY_DOUBLE> property_id, double& double_var);
long PositionGetInteger(mq_enum<ENUM_POSITION_PROPERTY_INTEGER> property_id);
bool PositionGetInteger(mq_enum<ENUM_POSITION_PROPERTY_INTEGER> property_id, long& long_var);
string PositionGetString(mq_enum<ENUM_POSITION_PROPERTY_STRING> property_id);
bool PositionGetString(mq_enum<ENUM_POSITION_PROPERTY_STRING> property_id, string& string_var);
ulong PositionGetTicket(int index);
int OrdersTotal();
// Selects the order as well as returning its ticket, and returns 0 on failure. It covers active
// orders, not open positions, which MQL5 keeps apart.
ulong OrderGetTicket(int index);
bool OrderSelect(ulong ticket);
double OrderGetDouble(mq_enum<ENUM_ORDER_PROPERTY_DOUBLE> property_id);
bool OrderGetDouble(mq_enum<ENUM_ORDER_PROPERTY_DOUBLE> property_id, double& double_var);
long OrderGetInteger(mq_enum<ENUM_ORDER_PROPERTY_INTEGER> property_id);
bool OrderGetInteger(mq_enum<ENUM_ORDER_PROPERTY_INTEGER> property_id, long& long_var);
string OrderGetString(mq_enum<ENUM_ORDER_PROPERTY_STRING> property_id);
bool OrderGetString(mq_enum<ENUM_ORDER_PROPERTY_STRING> property_id, string& string_var);
// Loads the orders and deals of a period into the program's history cache. The totals and the
// tickets by index below refer to that cache, so this call, or HistorySelectByPosition, has to
// come before a loop over them.
bool HistorySelect(datetime from_date, datetime to_date);
bool HistorySelectByPosition(long position_id);
bool HistoryOrderSelect(ulong ticket);
int HistoryOrdersTotal();
ulong HistoryOrderGetTicket(int index);
// History getters take the ticket with every call, unlike the position and order getters, which
// depend on a selected item. Values of different orders can thus be read in turn without selecting
// again.
double HistoryOrderGetDouble(ulong ticket_number, mq_enum<ENUM_ORDER_PROPERTY_DOUBLE> property_id);
long HistoryOrderGetInteger(ulong ticket_number, mq_enum<ENUM_ORDER_PROPERTY_INTEGER> property_id);
string HistoryOrderGetString(ulong ticket_number, mq_enum<ENUM_ORDER_PROPERTY_STRING> property_id);
bool HistoryDealSelect(ulong ticket);
int HistoryDealsTotal();
ulong HistoryDealGetTicket(int index);
double HistoryDealGetDouble(ulong ticket_number, mq_enum<ENUM_DEAL_PROPERTY_DOUBLE> property_id);
long HistoryDealGetInteger(ulong ticket_number, mq_enum<ENUM_DEAL_PROPERTY_INTEGER> property_id);
string HistoryDealGetString(ulong ticket_number, mq_enum<ENUM_DEAL_PROPERTY_STRING> property_id);

// MQL5 only.
void TesterStop();
ulong GetTickCount64();
template <class T> bool ArrayReverse(mq_array<T>& array, uint start = 0, uint count = WHOLE_ARRAY);
template <class T> bool ArrayRemove(mq_array<T>& array, uint start, uint count = WHOLE_ARRAY);
// Both arrays share the one parameter T, so inserting an array of another element type fails
// template deduction and is reported at the call.
template <class T> bool ArrayInsert(mq_array<T>& dst, const mq_array<T>& src, uint dst_start, uint src_start = 0,
                                    uint count = WHOLE_ARRAY);
template <class T> bool ArraySwap(mq_array<T>& array1, mq_array<T>& array2);
bool StringReserve(string& string_var, uint new_capacity);
// Changes the length of the text itself, whereas StringReserve only sets aside room and leaves the
// text alone.
bool StringSetLength(string& string_var, uint new_length);
double MathExpm1(double value);
double MathLog1p(double value);
double MathSinh(double value);
double MathCosh(double value);
double MathTanh(double value);

// Time.
datetime TimeTradeServer();
datetime TimeTradeServer(MqlDateTime& dt_struct);

// Strings in their MQL5 form.
int StringTrimLeft(string& string_var);
// The MQL5 trims change the string in place and return a count. Code in the MQL4 style, which
// expects the trimmed text as the result, would assign an int instead.
int StringTrimRight(string& string_var);
int StringFill(string& string_var, ushort character);
#ifdef MQ_RUN
// The result goes to the first argument and the return value is its length, whereas MQL4 returns
// the text. The arguments are a variadic template, so their number and types are free until
// MQ_PRINTABLE looks at them.
template <class... A> int StringConcatenate(string& string_var, const A&... args) {
  MQ_PRINTABLE(A);
  // The text is joined before the assignment, so a call that passes string_var again among args
  // still reads its old contents.
  string_var = mq_join(args...);
  return string_var.mq_size();
}
#else
// Has a body even when nothing is run, because MQ_PRINTABLE has to be instantiated with the
// argument types of each call. string_var stays as it was and the result is 0.
template <class... A> int StringConcatenate(string& string_var, const A&... args) { MQ_PRINTABLE(A); return 0; }
#endif

// Series access.
typedef mq_enum<ENUM_TIMEFRAMES> mq_tf;
// With PERIOD_CURRENT, which is 0, the timeframe of the program's chart is meant, here and in the
// other functions that take mq_tf.
int Bars(string symbol_name, mq_tf timeframe);
int Bars(string symbol_name, mq_tf timeframe, datetime start_time, datetime stop_time);
int BarsCalculated(int indicator_handle);
int iBars(string symbol, mq_tf timeframe);
// With exact left false, a time that falls between two bar openings still yields the bar that
// covers it; with true it yields -1.
int iBarShift(string symbol, mq_tf timeframe, datetime time, bool exact = false);
double iClose(string symbol, mq_tf timeframe, int shift);
double iHigh(string symbol, mq_tf timeframe, int shift);
double iLow(string symbol, mq_tf timeframe, int shift);
double iOpen(string symbol, mq_tf timeframe, int shift);
datetime iTime(string symbol, mq_tf timeframe, int shift);
long iTickVolume(string symbol, mq_tf timeframe, int shift);
long iRealVolume(string symbol, mq_tf timeframe, int shift);
long iVolume(string symbol, mq_tf timeframe, int shift);
int iSpread(string symbol, mq_tf timeframe, int shift);
// Returns the shift of the bar, not its price; pass the result on to iHigh or iLow. A result of -1
// means failure and must not be used as a shift.
int iHighest(string symbol, mq_tf timeframe, mq_enum<ENUM_SERIESMODE> type, int count = WHOLE_ARRAY, int start = 0);
int iLowest(string symbol, mq_tf timeframe, mq_enum<ENUM_SERIESMODE> type, int count = WHOLE_ARRAY, int start = 0);
template <class T> bool ArraySort(mq_array<T>& array);
// Returns the index of the largest element rather than the element, so the caller reads array at
// that index. Here count is an int, while ArrayReverse and its neighbours take it as uint.
template <class T> int ArrayMaximum(const mq_array<T>& array, int start = 0, int count = WHOLE_ARRAY);
template <class T> int ArrayMinimum(const mq_array<T>& array, int start = 0, int count = WHOLE_ARRAY);
// Declares three overloads for one series: from a bar position with a count, from a time with a
// count, and between two times. The nine uses below give 27 functions. The last declaration ends
// in its own semicolon, so the uses carry none. T fixes the element type of the array, which is
// bound by non-const reference, so CopyClose cannot fill an array of float.
#define MQ_COPY(name, T)                                                                                        \
  int name(string symbol_name, mq_tf timeframe, int start_pos, int count, mq_array<T>& array);                   \
  int name(string symbol_name, mq_tf timeframe, datetime start_time, int count, mq_array<T>& array);             \
  int name(string symbol_name, mq_tf timeframe, datetime start_time, datetime stop_time, mq_array<T>& array);
MQ_COPY(CopyRates, MqlRates)
MQ_COPY(CopyTime, datetime)
MQ_COPY(CopyOpen, double)
MQ_COPY(CopyHigh, double)
MQ_COPY(CopyLow, double)
MQ_COPY(CopyClose, double)
MQ_COPY(CopyTickVolume, long)
MQ_COPY(CopyRealVolume, long)
MQ_COPY(CopySpread, int)
#undef MQ_COPY
// An invalid handle is a fault of the run at the MQL line of the call.
int CopyBuffer(int indicator_handle, int buffer_num, int start_pos, int count, mq_array<double>& buffer MQ_AT);
// The type of the third and fourth arguments picks the overload: a datetime start with an int
// count lands here, two datetimes select the one below. The target must be an array of double
// whatever the indicator draws.
int CopyBuffer(int indicator_handle, int buffer_num, datetime start_time, int count, mq_array<double>& buffer MQ_AT);
int CopyBuffer(int indicator_handle, int buffer_num, datetime start_time, datetime stop_time,
               mq_array<double>& buffer MQ_AT);
// Here from is a time in milliseconds since 1970, unlike the datetime seconds of the other copy
// functions; a datetime has to be multiplied by 1000.
int CopyTicks(string symbol_name, mq_array<MqlTick>& ticks_array, uint flags = 0, ulong from = 0, uint count = 0);
bool IndicatorRelease(int indicator_handle);
// The default for parameters_array is a temporary bound to a const reference, so it lives until
// the call is over and a caller without parameters can leave it out.
int IndicatorCreate(string symbol, mq_tf period, mq_enum<ENUM_INDICATOR> indicator_type, int parameters_cnt = 0,
                    const mq_array<MqlParam>& parameters_array = mq_array<MqlParam>());

// Series and charts by timeframe.
long SeriesInfoInteger(string symbol_name, mq_tf timeframe, mq_enum<ENUM_SERIES_INFO_INTEGER> prop_id);
long ChartOpen(string symbol, mq_tf period);
ENUM_TIMEFRAMES ChartPeriod(long chart_id = 0);
bool ChartSetSymbolPeriod(long chart_id, string symbol, mq_tf period);
int ChartWindowOnDropped();
double ChartPriceOnDropped();
datetime ChartTimeOnDropped();
int ChartXOnDropped();
int ChartYOnDropped();

// Attaches the indicator behind an existing handle, so the handle must be created first, for
// example by iMA.
bool ChartIndicatorAdd(long chart_id, int sub_window, int indicator_handle);
int ChartIndicatorGet(long chart_id, int sub_window, string indicator_shortname);

// Indicators: handles.
typedef mq_enum<ENUM_MA_METHOD> mq_ma;
// applied_price may also be the handle of another indicator.
typedef mq_enum<ENUM_APPLIED_PRICE> mq_price;
typedef mq_enum<ENUM_APPLIED_VOLUME> mq_volume;
// From here on an indicator function returns a handle, not a value. The usual order is to create
// the handle once, read it with CopyBuffer as often as needed and give it back with
// IndicatorRelease.
int iAC(string symbol, mq_tf period);
int iAD(string symbol, mq_tf period, mq_volume applied_volume);
int iADX(string symbol, mq_tf period, int adx_period);
int iADXWilder(string symbol, mq_tf period, int adx_period);
int iAlligator(string symbol, mq_tf period, int jaw_period, int jaw_shift, int teeth_period, int teeth_shift,
               int lips_period, int lips_shift, mq_ma ma_method, mq_price applied_price);
int iAMA(string symbol, mq_tf period, int ama_period, int fast_ma_period, int slow_ma_period, int ama_shift,
         mq_price applied_price);
int iAO(string symbol, mq_tf period);
int iATR(string symbol, mq_tf period, int ma_period);
int iBearsPower(string symbol, mq_tf period, int ma_period);
// The shift comes before the deviation, the reverse of MQL4. Both are numbers that convert
// silently, so iBands(s, p, 20, 2.0, 0, price) compiles with a shift of 2 and a deviation of 0.
int iBands(string symbol, mq_tf period, int bands_period, int bands_shift, double deviation, mq_price applied_price);
int iBullsPower(string symbol, mq_tf period, int ma_period);
int iCCI(string symbol, mq_tf period, int ma_period, mq_price applied_price);
int iChaikin(string symbol, mq_tf period, int fast_ma_period, int slow_ma_period, mq_ma ma_method,
             mq_volume applied_volume);
int iDEMA(string symbol, mq_tf period, int ma_period, int ma_shift, mq_price applied_price);
int iDeMarker(string symbol, mq_tf period, int ma_period);
int iEnvelopes(string symbol, mq_tf period, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price,
               double deviation);
int iForce(string symbol, mq_tf period, int ma_period, mq_ma ma_method, mq_volume applied_volume);
int iFractals(string symbol, mq_tf period);
int iFrAMA(string symbol, mq_tf period, int ma_period, int ma_shift, mq_price applied_price);
int iGator(string symbol, mq_tf period, int jaw_period, int jaw_shift, int teeth_period, int teeth_shift,
           int lips_period, int lips_shift, mq_ma ma_method, mq_price applied_price);
int iIchimoku(string symbol, mq_tf period, int tenkan_sen, int kijun_sen, int senkou_span_b);
int iBWMFI(string symbol, mq_tf period, mq_volume applied_volume);
int iMomentum(string symbol, mq_tf period, int mom_period, mq_price applied_price);
int iMFI(string symbol, mq_tf period, int ma_period, mq_volume applied_volume);
// Six parameters. An MQL4 call has a seventh, the bar shift, and is therefore rejected by its
// argument count; in MQL5 the bar is chosen later, in CopyBuffer.
int iMA(string symbol, mq_tf period, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price);
int iOsMA(string symbol, mq_tf period, int fast_ema_period, int slow_ema_period, int signal_period,
          mq_price applied_price);
int iMACD(string symbol, mq_tf period, int fast_ema_period, int slow_ema_period, int signal_period,
          mq_price applied_price);
int iOBV(string symbol, mq_tf period, mq_volume applied_volume);
int iSAR(string symbol, mq_tf period, double step, double maximum);
int iRSI(string symbol, mq_tf period, int ma_period, mq_price applied_price);
int iRVI(string symbol, mq_tf period, int ma_period);
int iStdDev(string symbol, mq_tf period, int ma_period, int ma_shift, mq_ma ma_method, mq_price applied_price);
int iStochastic(string symbol, mq_tf period, int Kperiod, int Dperiod, int slowing, mq_ma ma_method,
                mq_enum<ENUM_STO_PRICE> price_field);
int iTEMA(string symbol, mq_tf period, int ma_period, int ma_shift, mq_price applied_price);
int iTriX(string symbol, mq_tf period, int ma_period, mq_price applied_price);
int iWPR(string symbol, mq_tf period, int calc_period);
int iVIDyA(string symbol, mq_tf period, int cmo_period, int ema_period, int ma_shift, mq_price applied_price);
int iVolumes(string symbol, mq_tf period, mq_volume applied_volume);
#ifdef MQ_RUN
// Other programs' indicators do not run here: a program that calls one is told so by name.
template <class... A> int iCustom(string symbol, mq_tf period, string name, const A&... inputs);
#else
// Accepts inputs of every type and number, since the parameters of the named indicator cannot be
// known here. The result is 0 and none of the arguments is looked at.
template <class... A> int iCustom(string symbol, mq_tf period, string name, const A&... inputs) { return 0; }
#endif

// Objects by chart id.
bool ObjectCreate(long chart_id, string name, mq_enum<ENUM_OBJECT> type, int nwin, datetime time1, double price1,
                  datetime time2 = 0, double price2 = 0, datetime time3 = 0, double price3 = 0);
bool ObjectDelete(long chart_id, string name);
int ObjectFind(long chart_id, string name);
int ObjectsDeleteAll(long chart_id, int sub_window = -1, int type = -1);
// The second argument separates the two overloads: ObjectsDeleteAll(0, 0) picks the subwindow
// form, ObjectsDeleteAll(0, "tp_") the prefix form. The value -1 stands for every subwindow or
// every type.
int ObjectsDeleteAll(long chart_id, string prefix, int sub_window = -1, int object_type = -1);
int ObjectsTotal(long chart_id, int sub_window = -1, int type = -1);
string ObjectName(long chart_id, int pos, int sub_window = -1, int type = -1);

// Names the handler signature of OnTradeTransaction for a function type F: three const references
// and a void result.
template <class F>
using mq_handler_OnTradeTransaction =
    mq_one_of<F, void (*)(const MqlTradeTransaction&, const MqlTradeRequest&, const MqlTradeResult&)>;

#ifdef MQ_RUN
#include "mq_run_mql5.h"
#endif
