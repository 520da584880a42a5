// The trade classes of the MQL5 Standard Library (<Trade\*.mqh>) for mqlcheck.
#pragma once

// Declares the class interface that MQL5 programs use for trading and for reading positions,
// orders, deals, symbols, the account and the terminal, with CObject as the common base. CTrade
// builds a request, sends it and keeps the answer, which the Result methods then read. The info
// classes are thin readers: pick an item with a Select method, or a symbol with Name, then call
// the getters. Data members exist only with MQ_RUN, when methods have to work; otherwise the
// declarations alone are enough to check a program.
class CObject {
 public:
  CObject* Prev() const;
  CObject* Next() const;
  virtual int Compare(const CObject* node, const int mode = 0) const;
  virtual int Type() const;
#ifdef MQ_RUN
  // Virtual so that deleting a derived object through a CObject pointer also destroys the members
  // of the derived class, such as the strings in CTrade's requests.
  virtual ~CObject() {}
 private:
  // Null until the object is linked to a neighbour. Private, so derived classes can read the links
  // only through Prev and Next.
  CObject* m_prev = nullptr;
  CObject* m_next = nullptr;
#endif
};

enum ENUM_LOG_LEVELS { LOG_LEVEL_NO_MESSAGES, LOG_LEVEL_ERRORS, LOG_LEVEL_ALL };

// Wraps the trade functions around one stored request and one stored result. Each operation
// replaces the previous answer, so read the Result methods before the next call on the same
// object. Settings such as the magic number stay in force for later calls.
class CTrade : public CObject {
 public:
  CTrade();
  void LogLevel(mq_enum<ENUM_LOG_LEVELS> log_level);
  void SetExpertMagicNumber(ulong magic);
  void SetDeviationInPoints(ulong deviation);
  void SetTypeFilling(mq_enum<ENUM_ORDER_TYPE_FILLING> filling);
  bool SetTypeFillingBySymbol(string symbol);
  // In asynchronous mode a true result means only that the request was sent; the outcome arrives
  // later through OnTradeTransaction.
  void SetAsyncMode(bool mode);
  void SetMarginMode();
  ulong RequestMagic() const;
  // The symbol comes before the price here, but after it in BuyLimit and the other pending orders.
  // With symbol left at NULL the chart's symbol is used, and with price 0.0 the current market
  // price.
  bool Buy(double volume, string symbol = NULL, double price = 0.0, double sl = 0.0, double tp = 0.0, string comment = "" MQ_AT);
  bool Sell(double volume, string symbol = NULL, double price = 0.0, double sl = 0.0, double tp = 0.0, string comment = "" MQ_AT);
  bool BuyLimit(double volume, double price, string symbol = NULL, double sl = 0.0, double tp = 0.0,
                mq_enum<ENUM_ORDER_TYPE_TIME> type_time = ORDER_TIME_GTC, datetime expiration = 0, string comment = "" MQ_AT);
  bool BuyStop(double volume, double price, string symbol = NULL, double sl = 0.0, double tp = 0.0,
               mq_enum<ENUM_ORDER_TYPE_TIME> type_time = ORDER_TIME_GTC, datetime expiration = 0, string comment = "" MQ_AT);
  bool SellLimit(double volume, double price, string symbol = NULL, double sl = 0.0, double tp = 0.0,
                 mq_enum<ENUM_ORDER_TYPE_TIME> type_time = ORDER_TIME_GTC, datetime expiration = 0, string comment = "" MQ_AT);
  bool SellStop(double volume, double price, string symbol = NULL, double sl = 0.0, double tp = 0.0,
                mq_enum<ENUM_ORDER_TYPE_TIME> type_time = ORDER_TIME_GTC, datetime expiration = 0, string comment = "" MQ_AT);
  bool PositionOpen(string symbol, mq_enum<ENUM_ORDER_TYPE> order_type, double volume, double price, double sl,
                    double tp, string comment = "" MQ_AT);
  // Overloaded on the first argument: a string selects by symbol, a number by ticket. On a hedging
  // account the symbol form can stand for several positions, so the ticket form is the precise
  // one.
  bool PositionModify(string symbol, double sl, double tp MQ_AT);
  bool PositionModify(ulong ticket, double sl, double tp MQ_AT);
  // ULONG_MAX means no deviation was given and the one set by SetDeviationInPoints applies. 0
  // could not play that role, because it is a valid request for no slip at all.
  bool PositionClose(string symbol, ulong deviation = ULONG_MAX MQ_AT);
  bool PositionClose(ulong ticket, ulong deviation = ULONG_MAX MQ_AT);
  bool PositionCloseBy(ulong ticket, ulong ticket_by MQ_AT);
  bool PositionClosePartial(string symbol, double volume, ulong deviation = ULONG_MAX MQ_AT);
  bool PositionClosePartial(ulong ticket, double volume, ulong deviation = ULONG_MAX MQ_AT);
  // limit_price matters for the stop-limit types and stands before price. Both are doubles, so
  // swapping them compiles without a complaint.
  bool OrderOpen(string symbol, mq_enum<ENUM_ORDER_TYPE> order_type, double volume, double limit_price, double price,
                 double sl, double tp, mq_enum<ENUM_ORDER_TYPE_TIME> type_time = ORDER_TIME_GTC,
                 datetime expiration = 0, string comment = "" MQ_AT);
  bool OrderModify(ulong ticket, double price, double sl, double tp, mq_enum<ENUM_ORDER_TYPE_TIME> type_time,
                   datetime expiration, double stoplimit = 0.0 MQ_AT);
  bool OrderDelete(ulong ticket MQ_AT);
  // Hides the global OrderSend inside the class, as OrderCheck does with its namesake. A method
  // body that wants the built-in function has to write ::OrderSend, or it calls this member.
  bool OrderSend(const MqlTradeRequest& request, MqlTradeResult& result MQ_AT);
  bool OrderCheck(const MqlTradeRequest& request, MqlTradeCheckResult& check_result);
  void Request(MqlTradeRequest& request) const;
  void Result(MqlTradeResult& result) const;
  void CheckResult(MqlTradeCheckResult& check_result) const;
  // Compare this with the TRADE_RETCODE constants after an operation: the bool returned by Buy or
  // PositionClose does not show on its own that the trade was executed.
  uint ResultRetcode() const;
  string ResultRetcodeDescription() const;
  int ResultRetcodeExternal() const;
  ulong ResultDeal() const;
  ulong ResultOrder() const;
  double ResultVolume() const;
  double ResultPrice() const;
  double ResultBid() const;
  double ResultAsk() const;
  string ResultComment() const;
  uint CheckResultRetcode() const;
  string CheckResultRetcodeDescription() const;
  double CheckResultMarginFree() const;
  void PrintRequest() const;
  void PrintResult() const;
  string FormatRequest(string& str, const MqlTradeRequest& request) const;
  string FormatRequestResult(string& str, const MqlTradeRequest& request, const MqlTradeResult& result) const;
#ifdef MQ_RUN
 protected:
  // The braces zero the numeric fields, so the getters have defined values to return even before
  // the first operation.
  MqlTradeRequest m_request = {};
  MqlTradeResult m_result = {};
  MqlTradeCheckResult m_check_result = {};
  bool m_async_mode = false;
  // These initial values hold until a setter is called: magic number 0, a deviation of 10 points,
  // fill-or-kill and logging of errors only. A symbol that does not allow fill-or-kill needs
  // SetTypeFilling or SetTypeFillingBySymbol first.
  ulong m_magic = 0;
  ulong m_deviation = 10;
  ENUM_ORDER_TYPE_FILLING m_type_filling = ORDER_FILLING_FOK;
  ENUM_LOG_LEVELS m_log_level = LOG_LEVEL_ERRORS;
  void mq_clear();
  bool mq_select_position(string symbol);
  bool mq_fail(uint retcode, string comment);
#endif
};

// Holds no ticket: the getters read the position selected last in the whole program. Two objects
// of this class therefore show the same position, and selecting through one changes what the other
// returns.
class CPositionInfo : public CObject {
 public:
  ulong Ticket() const;
  datetime Time() const;
  ulong TimeMsc() const;
  datetime TimeUpdate() const;
  ENUM_POSITION_TYPE PositionType() const;
  string TypeDescription() const;
  long Magic() const;
  long Identifier() const;
  double Volume() const;
  double PriceOpen() const;
  double StopLoss() const;
  double TakeProfit() const;
  double PriceCurrent() const;
  double Commission() const;
  double Swap() const;
  double Profit() const;
  string Symbol() const;
  string Comment() const;
  bool InfoInteger(mq_enum<ENUM_POSITION_PROPERTY_INTEGER> prop_id, long& var) const;
  bool InfoDouble(mq_enum<ENUM_POSITION_PROPERTY_DOUBLE> prop_id, double& var) const;
  bool InfoString(mq_enum<ENUM_POSITION_PROPERTY_STRING> prop_id, string& var) const;
  bool Select(string symbol);
  bool SelectByMagic(string symbol, ulong magic);
  bool SelectByTicket(ulong ticket);
  bool SelectByIndex(int index);
  // Takes a snapshot of type, volume, price and stops. CheckState compares the selected position
  // with it and returns true when something has changed, so this call has to come first; before it
  // the snapshot is a buy with zeros.
  void StoreState();
  bool CheckState();
#ifdef MQ_RUN
 protected:
  ENUM_POSITION_TYPE m_type = POSITION_TYPE_BUY;
  double m_volume = 0, m_price = 0, m_stop_loss = 0, m_take_profit = 0;
#endif
};

// Reads active orders, and like CPositionInfo depends on the order selected last. A filled or
// cancelled order leaves this set and is found through CHistoryOrderInfo instead.
class COrderInfo : public CObject {
 public:
  ulong Ticket() const;
  datetime TimeSetup() const;
  ulong TimeSetupMsc() const;
  datetime TimeDone() const;
  ENUM_ORDER_TYPE OrderType() const;
  string TypeDescription() const;
  ENUM_ORDER_STATE State() const;
  datetime TimeExpiration() const;
  ENUM_ORDER_TYPE_FILLING TypeFilling() const;
  ENUM_ORDER_TYPE_TIME TypeTime() const;
  long Magic() const;
  long PositionId() const;
  double VolumeInitial() const;
  double VolumeCurrent() const;
  double PriceOpen() const;
  double StopLoss() const;
  double TakeProfit() const;
  double PriceCurrent() const;
  double PriceStopLimit() const;
  string Symbol() const;
  string Comment() const;
  bool Select();
  bool Select(ulong ticket);
  bool SelectByIndex(int index);
  void StoreState();
  bool CheckState();
#ifdef MQ_RUN
 protected:
  ulong m_ticket = 0;
  ENUM_ORDER_TYPE m_type = ORDER_TYPE_BUY;
  ENUM_ORDER_STATE m_state = ORDER_STATE_STARTED;
  datetime m_expiration = 0;
  double m_volume_curr = 0, m_price_open = 0, m_stop_loss = 0, m_take_profit = 0;
#endif
};

// Keeps its own ticket, because the history functions want one with each call; two objects can
// therefore stand for two different orders. The history must have been loaded with HistorySelect
// before SelectByIndex.
class CHistoryOrderInfo : public CObject {
 public:
  ulong Ticket() const;
  // Sets the ticket, while the overload without an argument returns it. Setting it selects
  // nothing, so the order has to be in the loaded history for the getters to find it.
  void Ticket(ulong ticket);
  datetime TimeSetup() const;
  datetime TimeDone() const;
  ENUM_ORDER_TYPE OrderType() const;
  ENUM_ORDER_STATE State() const;
  long Magic() const;
  long PositionId() const;
  double VolumeInitial() const;
  double VolumeCurrent() const;
  double PriceOpen() const;
  double StopLoss() const;
  double TakeProfit() const;
  string Symbol() const;
  string Comment() const;
  bool SelectByIndex(int index);
#ifdef MQ_RUN
 protected:
  ulong m_ticket = 0;
#endif
};

// Works like CHistoryOrderInfo, with the ticket of a deal. Entry tells whether the deal opened or
// closed a position, which matters because a result is booked on the closing deal.
class CDealInfo : public CObject {
 public:
  ulong Ticket() const;
  void Ticket(ulong ticket);
  long Order() const;
  datetime Time() const;
  ulong TimeMsc() const;
  ENUM_DEAL_TYPE DealType() const;
  string TypeDescription() const;
  ENUM_DEAL_ENTRY Entry() const;
  string EntryDescription() const;
  long Magic() const;
  long PositionId() const;
  double Volume() const;
  double Price() const;
  double Commission() const;
  double Swap() const;
  double Profit() const;
  string Symbol() const;
  string Comment() const;
  bool SelectByIndex(int index);
#ifdef MQ_RUN
 protected:
  ulong m_ticket = 0;
#endif
};

// Bound to one symbol by Name. Inside the class, Digits and Point hide the built-in functions of
// the same name, so a method that means the chart's own values has to write ::Digits() or
// ::Point().
class CSymbolInfo : public CObject {
 public:
  string Name() const;
  bool Name(string name);
  bool Refresh();
  // Fetches the latest tick into the object. Bid, Ask, Last and Time show the tick as of this
  // call, so a program calls it before pricing each order.
  bool RefreshRates();
  bool Select() const;
  bool Select(bool select);
  bool IsSynchronized() const;
  double Bid() const;
  double Ask() const;
  double Last() const;
  datetime Time() const;
  int Spread() const;
  bool SpreadFloat() const;
  int StopsLevel() const;
  int FreezeLevel() const;
  int Digits() const;
  double Point() const;
  double TickValue() const;
  double TickValueProfit() const;
  double TickValueLoss() const;
  double TickSize() const;
  double ContractSize() const;
  double LotsMin() const;
  double LotsMax() const;
  double LotsStep() const;
  double LotsLimit() const;
  double SwapLong() const;
  double SwapShort() const;
  string CurrencyBase() const;
  string CurrencyProfit() const;
  string CurrencyMargin() const;
  string Description() const;
  string Path() const;
  ENUM_SYMBOL_TRADE_MODE TradeMode() const;
  ENUM_SYMBOL_TRADE_EXECUTION TradeExecution() const;
  // In the Standard Library this rounds to a multiple of the tick size, not merely to a number of
  // digits: with a tick size of 0.25, 1.30 becomes 1.25.
  double NormalizePrice(double price) const;
  bool InfoInteger(mq_enum<ENUM_SYMBOL_INFO_INTEGER> prop_id, long& var) const;
  bool InfoDouble(mq_enum<ENUM_SYMBOL_INFO_DOUBLE> prop_id, double& var) const;
  bool InfoString(mq_enum<ENUM_SYMBOL_INFO_STRING> prop_id, string& var) const;
#ifdef MQ_RUN
 protected:
  string m_name;
  MqlTick m_tick = {};
#endif
};

// Has no data members even with MQ_RUN, so an object carries no state and nothing needs to be
// selected or refreshed before a getter.
class CAccountInfo : public CObject {
 public:
  long Login() const;
  ENUM_ACCOUNT_TRADE_MODE TradeMode() const;
  string TradeModeDescription() const;
  long Leverage() const;
  ENUM_ACCOUNT_STOPOUT_MODE StopoutMode() const;
  ENUM_ACCOUNT_MARGIN_MODE MarginMode() const;
  string MarginModeDescription() const;
  bool TradeAllowed() const;
  bool TradeExpert() const;
  int LimitOrders() const;
  double Balance() const;
  double Credit() const;
  double Profit() const;
  double Equity() const;
  double Margin() const;
  double FreeMargin() const;
  double MarginLevel() const;
  double MarginCall() const;
  double MarginStopOut() const;
  string Name() const;
  string Server() const;
  string Currency() const;
  string Company() const;
  double MarginCheck(string symbol, mq_enum<ENUM_ORDER_TYPE> trade_operation, double volume, double price) const;
  double FreeMarginCheck(string symbol, mq_enum<ENUM_ORDER_TYPE> trade_operation, double volume, double price) const;
  // The fourth argument is percent, where MarginCheck takes the price, and the price moves to
  // third place. All are doubles, so arguments in the order of MarginCheck compile and give a
  // wrong result. percent is the share of free margin to use.
  double MaxLotCheck(string symbol, mq_enum<ENUM_ORDER_TYPE> trade_operation, double price, double percent = 100) const;
};

// Like CAccountInfo it keeps no state, so a connection or permission that changes during the run
// shows at the next call.
class CTerminalInfo : public CObject {
 public:
  int Build() const;
  bool IsConnected() const;
  bool IsDLLsAllowed() const;
  bool IsTradeAllowed() const;
  bool IsEmailEnabled() const;
  bool IsFtpEnabled() const;
  int MaxBars() const;
  int CodePage() const;
  string Language() const;
  string Name() const;
  string Company() const;
  string Path() const;
  string DataPath() const;
  string CommonDataPath() const;
};
