-- The MetaTrader 4 indicator catalogue: built into current_v7/ea4/vexan.db, which both
-- MetaTrader 4 modes read.
--
-- indcustom 0: a built-in indicator function. callsyntax is its name; param3.. describe the
--   arguments between the timeframe and the shift, in order (the dialog adds symbol,
--   timeframe and shift itself), so iMA(NULL, PERIOD_H1,14,0,MODE_SMA,PRICE_CLOSE,current).
-- indcustom 2: a plain expression, used whole as callsyntax; no arguments.
-- indcustom 10: custom indicators the user imports later; none ship.
-- Shifts are written with the identifier current, the bar the program is working on.

CREATE TABLE vxnindicators(
  indid INTEGER PRIMARY KEY,
  callsyntax TEXT NOT NULL,
  inddescr TEXT NOT NULL,
  indcustom INTEGER NOT NULL,
  param3 TEXT NOT NULL DEFAULT '',
  param4 TEXT NOT NULL DEFAULT '',
  param5 TEXT NOT NULL DEFAULT '',
  param6 TEXT NOT NULL DEFAULT '',
  param7 TEXT NOT NULL DEFAULT '',
  param8 TEXT NOT NULL DEFAULT '',
  param9 TEXT NOT NULL DEFAULT '',
  param10 TEXT NOT NULL DEFAULT '',
  param11 TEXT NOT NULL DEFAULT '',
  param12 TEXT NOT NULL DEFAULT '',
  dialect TEXT NOT NULL DEFAULT ''
);

BEGIN;

-- Built-in indicator functions. The line (mode) argument comes last where the function has
-- one; MetaTrader 4 numbers the lines of Bands, Envelopes, Fractals, Gator, Alligator and
-- Ichimoku from 1.

INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr) VALUES
  (1, 0, 'iAC', 'Accelerator Oscillator (iAC)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr) VALUES
  (2, 0, 'iAD', 'Accumulation/Distribution (iAD)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5) VALUES
  (3, 0, 'iADX', 'Average Directional Movement Index (iADX)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Line (MODE_MAIN 0, MODE_PLUSDI 1, MODE_MINUSDI 2)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr,
                          param3, param4, param5, param6, param7, param8, param9, param10, param11) VALUES
  (4, 0, 'iAlligator', 'Alligator (iAlligator)',
   'Jaw period', 'Jaw shift (bars)', 'Teeth period', 'Teeth shift (bars)', 'Lips period', 'Lips shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Line (MODE_GATORJAW 1, MODE_GATORTEETH 2, MODE_GATORLIPS 3)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr) VALUES
  (5, 0, 'iAO', 'Awesome Oscillator (iAO)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (6, 0, 'iATR', 'Average True Range (iATR)', 'Period');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (7, 0, 'iBearsPower', 'Bears Power (iBearsPower)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (8, 0, 'iBands', 'Bollinger Bands (iBands)',
   'Period', 'Deviation (e.g. 2.0)', 'Bands shift (bars)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Line (MODE_MAIN 0, MODE_UPPER 1, MODE_LOWER 2)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (9, 0, 'iBullsPower', 'Bulls Power (iBullsPower)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (10, 0, 'iCCI', 'Commodity Channel Index (iCCI)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (11, 0, 'iDeMarker', 'DeMarker (iDeMarker)', 'Period');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7, param8) VALUES
  (12, 0, 'iEnvelopes', 'Envelopes (iEnvelopes)',
   'MA period',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'MA shift (bars)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Deviation (percent, e.g. 0.1)',
   'Line (MODE_MAIN 0, MODE_UPPER 1, MODE_LOWER 2)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5) VALUES
  (13, 0, 'iForce', 'Force Index (iForce)',
   'Period',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (14, 0, 'iFractals', 'Fractals (iFractals)',
   'Line (MODE_UPPER 1, MODE_LOWER 2; 0 where the bar has no fractal)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr,
                          param3, param4, param5, param6, param7, param8, param9, param10, param11) VALUES
  (15, 0, 'iGator', 'Gator Oscillator (iGator)',
   'Jaw period', 'Jaw shift (bars)', 'Teeth period', 'Teeth shift (bars)', 'Lips period', 'Lips shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Line (MODE_UPPER 1, MODE_LOWER 2)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (16, 0, 'iIchimoku', 'Ichimoku Kinko Hyo (iIchimoku)',
   'Tenkan-sen period', 'Kijun-sen period', 'Senkou Span B period',
   'Line (MODE_TENKANSEN 1, MODE_KIJUNSEN 2, MODE_SENKOUSPANA 3, MODE_SENKOUSPANB 4, MODE_CHIKOUSPAN 5)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr) VALUES
  (17, 0, 'iBWMFI', 'Market Facilitation Index (iBWMFI)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (18, 0, 'iMomentum', 'Momentum (iMomentum)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (19, 0, 'iMFI', 'Money Flow Index (iMFI)', 'Period');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (20, 0, 'iMA', 'Moving Average (iMA)',
   'Period', 'MA shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (21, 0, 'iOsMA', 'Moving Average of Oscillator (iOsMA)',
   'Fast EMA period', 'Slow EMA period', 'Signal period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (22, 0, 'iMACD', 'MACD (iMACD)',
   'Fast EMA period', 'Slow EMA period', 'Signal period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Line (MODE_MAIN 0, MODE_SIGNAL 1)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (23, 0, 'iOBV', 'On Balance Volume (iOBV)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (24, 0, 'iSAR', 'Parabolic SAR (iSAR)', 'Step (e.g. 0.02)', 'Maximum (e.g. 0.2)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (25, 0, 'iRSI', 'Relative Strength Index (iRSI)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (26, 0, 'iRVI', 'Relative Vigor Index (iRVI)', 'Period', 'Line (MODE_MAIN 0, MODE_SIGNAL 1)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (27, 0, 'iStdDev', 'Standard Deviation (iStdDev)',
   'MA period', 'MA shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7, param8) VALUES
  (28, 0, 'iStochastic', 'Stochastic Oscillator (iStochastic)',
   '%K period', '%D period', 'Slowing',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Price field (0 Low/High, 1 Close/Close)',
   'Line (MODE_MAIN 0, MODE_SIGNAL 1)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (29, 0, 'iWPR', 'Williams'' Percent Range (iWPR)', 'Period');

-- Plain expressions: prices and bars of the chart's symbol and timeframe, the account, the
-- terminal's clock.

INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr) VALUES
  (101, 2, 'Bid', 'Bid price'),
  (102, 2, 'Ask', 'Ask price'),
  (103, 2, 'MarketInfo(Symbol(),MODE_SPREAD)', 'Spread (points)'),
  (104, 2, 'Point', 'Point size'),
  (105, 2, 'Open[current]', 'Bar open price'),
  (106, 2, 'High[current]', 'Bar high price'),
  (107, 2, 'Low[current]', 'Bar low price'),
  (108, 2, 'Close[current]', 'Bar close price'),
  (109, 2, '(double)Volume[current]', 'Bar tick volume'),
  (110, 2, 'AccountBalance()', 'Account balance'),
  (111, 2, 'AccountEquity()', 'Account equity'),
  (112, 2, 'AccountFreeMargin()', 'Account free margin'),
  (113, 2, 'AccountProfit()', 'Account floating profit'),
  (114, 2, 'OrdersTotal()', 'Open positions and pending orders (all symbols)'),
  (115, 2, 'OrdersHistoryTotal()', 'Closed orders in the history'),
  (116, 2, 'TimeCurrent()', 'Server time now'),
  (117, 2, 'Time[current]', 'Bar open time'),
  (118, 2, 'TimeHour(TimeCurrent())', 'Hour of the server time (0-23)'),
  (119, 2, 'TimeMinute(TimeCurrent())', 'Minute of the server time (0-59)'),
  (120, 2, 'TimeDayOfWeek(TimeCurrent())', 'Day of the week (0 Sunday .. 6 Saturday)');

COMMIT;
