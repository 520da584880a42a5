-- The MetaTrader 5 indicator catalogue: built into current_v7/ea5/vexan.db, which both
-- MetaTrader 5 modes read.
--
-- indcustom 0: a built-in indicator handle function. callsyntax is its name; param3..
--   describe the arguments between the timeframe and the shift, in order, and the last one
--   is always the buffer to read. The composed call f(NULL, tf, args..., buffer, current)
--   is split by the generator: f(NULL, tf, args...) creates the handle once, and the value
--   is read as GetIndicator(handle, buffer, current).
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

-- Built-in indicator handle functions. MetaTrader 5 numbers every buffer from 0, unlike
-- the line constants of MetaTrader 4.

INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (1, 0, 'iAC', 'Accelerator Oscillator (iAC)', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (2, 0, 'iAD', 'Accumulation/Distribution (iAD)',
   'Applied volume (VOLUME_TICK, VOLUME_REAL)', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (3, 0, 'iADX', 'Average Directional Movement Index (iADX)',
   'Period', 'Buffer (0 main, 1 +DI, 2 -DI)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (4, 0, 'iADXWilder', 'Average Directional Movement Index by Welles Wilder (iADXWilder)',
   'Period', 'Buffer (0 main, 1 +DI, 2 -DI)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr,
                          param3, param4, param5, param6, param7, param8, param9, param10, param11) VALUES
  (5, 0, 'iAlligator', 'Alligator (iAlligator)',
   'Jaw period', 'Jaw shift (bars)', 'Teeth period', 'Teeth shift (bars)', 'Lips period', 'Lips shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (0 jaw, 1 teeth, 2 lips)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7, param8) VALUES
  (6, 0, 'iAMA', 'Adaptive Moving Average (iAMA)',
   'AMA period', 'Fast MA period', 'Slow MA period', 'AMA shift (bars)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (7, 0, 'iAO', 'Awesome Oscillator (iAO)', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (8, 0, 'iATR', 'Average True Range (iATR)', 'Period', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (9, 0, 'iBearsPower', 'Bears Power (iBearsPower)', 'Period', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (10, 0, 'iBands', 'Bollinger Bands (iBands)',
   'Period', 'Bands shift (bars)', 'Deviation (e.g. 2.0)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (0 middle, 1 upper, 2 lower)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (11, 0, 'iBullsPower', 'Bulls Power (iBullsPower)', 'Period', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5) VALUES
  (12, 0, 'iCCI', 'Commodity Channel Index (iCCI)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (13, 0, 'iChaikin', 'Chaikin Oscillator (iChaikin)',
   'Fast MA period', 'Slow MA period',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied volume (VOLUME_TICK, VOLUME_REAL)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (14, 0, 'iDEMA', 'Double Exponential Moving Average (iDEMA)',
   'Period', 'MA shift (bars)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (15, 0, 'iDeMarker', 'DeMarker (iDeMarker)', 'Period', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7, param8) VALUES
  (16, 0, 'iEnvelopes', 'Envelopes (iEnvelopes)',
   'MA period', 'MA shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Deviation (percent, e.g. 0.1)',
   'Buffer (0 upper, 1 lower)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (17, 0, 'iForce', 'Force Index (iForce)',
   'Period',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied volume (VOLUME_TICK, VOLUME_REAL)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3) VALUES
  (18, 0, 'iFractals', 'Fractals (iFractals)',
   'Buffer (0 upper, 1 lower; EMPTY_VALUE where the bar has no fractal)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (19, 0, 'iFrAMA', 'Fractal Adaptive Moving Average (iFrAMA)',
   'Period', 'MA shift (bars)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr,
                          param3, param4, param5, param6, param7, param8, param9, param10, param11) VALUES
  (20, 0, 'iGator', 'Gator Oscillator (iGator)',
   'Jaw period', 'Jaw shift (bars)', 'Teeth period', 'Teeth shift (bars)', 'Lips period', 'Lips shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (0 upper histogram, 1 upper colour, 2 lower histogram, 3 lower colour)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (21, 0, 'iIchimoku', 'Ichimoku Kinko Hyo (iIchimoku)',
   'Tenkan-sen period', 'Kijun-sen period', 'Senkou Span B period',
   'Buffer (0 Tenkan-sen, 1 Kijun-sen, 2 Senkou Span A, 3 Senkou Span B, 4 Chikou Span)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (22, 0, 'iBWMFI', 'Market Facilitation Index (iBWMFI)',
   'Applied volume (VOLUME_TICK, VOLUME_REAL)', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5) VALUES
  (23, 0, 'iMomentum', 'Momentum (iMomentum)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5) VALUES
  (24, 0, 'iMFI', 'Money Flow Index (iMFI)',
   'Period', 'Applied volume (VOLUME_TICK, VOLUME_REAL)', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (25, 0, 'iMA', 'Moving Average (iMA)',
   'Period', 'MA shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (26, 0, 'iOsMA', 'Moving Average of Oscillator (iOsMA)',
   'Fast EMA period', 'Slow EMA period', 'Signal period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (27, 0, 'iMACD', 'MACD (iMACD)',
   'Fast EMA period', 'Slow EMA period', 'Signal period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (0 main, 1 signal)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (28, 0, 'iOBV', 'On Balance Volume (iOBV)',
   'Applied volume (VOLUME_TICK, VOLUME_REAL)', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5) VALUES
  (29, 0, 'iSAR', 'Parabolic SAR (iSAR)', 'Step (e.g. 0.02)', 'Maximum (e.g. 0.2)', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5) VALUES
  (30, 0, 'iRSI', 'Relative Strength Index (iRSI)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (31, 0, 'iRVI', 'Relative Vigor Index (iRVI)', 'Period', 'Buffer (0 main, 1 signal)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (32, 0, 'iStdDev', 'Standard Deviation (iStdDev)',
   'MA period', 'MA shift (bars)',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7, param8) VALUES
  (33, 0, 'iStochastic', 'Stochastic Oscillator (iStochastic)',
   '%K period', '%D period', 'Slowing',
   'MA method (MODE_SMA, MODE_EMA, MODE_SMMA, MODE_LWMA)',
   'Price field (STO_LOWHIGH, STO_CLOSECLOSE)',
   'Buffer (0 main, 1 signal)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6) VALUES
  (34, 0, 'iTEMA', 'Triple Exponential Moving Average (iTEMA)',
   'Period', 'MA shift (bars)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5) VALUES
  (35, 0, 'iTriX', 'Triple Exponential Average (iTriX)',
   'Period',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (36, 0, 'iWPR', 'Williams'' Percent Range (iWPR)', 'Period', 'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4, param5, param6, param7) VALUES
  (37, 0, 'iVIDyA', 'Variable Index Dynamic Average (iVIDyA)',
   'CMO period', 'EMA period', 'MA shift (bars)',
   'Applied price (PRICE_CLOSE, PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_MEDIAN, PRICE_TYPICAL, PRICE_WEIGHTED)',
   'Buffer (always 0)');
INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr, param3, param4) VALUES
  (38, 0, 'iVolumes', 'Volumes (iVolumes)',
   'Applied volume (VOLUME_TICK, VOLUME_REAL)', 'Buffer (0 volume)');

-- Plain expressions: prices and bars of the chart's symbol and timeframe, the account, the
-- terminal's clock. A call with three or more arguments is wrapped in parentheses: the
-- generator turns such a call into an indicator handle, and these are plain reads.

INSERT INTO vxnindicators(indid, indcustom, callsyntax, inddescr) VALUES
  (101, 2, 'SymbolInfoDouble(_Symbol,SYMBOL_BID)', 'Bid price'),
  (102, 2, 'SymbolInfoDouble(_Symbol,SYMBOL_ASK)', 'Ask price'),
  (103, 2, 'SymbolInfoInteger(_Symbol,SYMBOL_SPREAD)', 'Spread (points)'),
  (104, 2, '_Point', 'Point size'),
  (105, 2, '(iOpen(_Symbol,_Period,current))', 'Bar open price'),
  (106, 2, '(iHigh(_Symbol,_Period,current))', 'Bar high price'),
  (107, 2, '(iLow(_Symbol,_Period,current))', 'Bar low price'),
  (108, 2, '(iClose(_Symbol,_Period,current))', 'Bar close price'),
  (109, 2, '(double)iVolume(_Symbol,_Period,current)', 'Bar tick volume'),
  (110, 2, 'AccountInfoDouble(ACCOUNT_BALANCE)', 'Account balance'),
  (111, 2, 'AccountInfoDouble(ACCOUNT_EQUITY)', 'Account equity'),
  (112, 2, 'AccountInfoDouble(ACCOUNT_MARGIN_FREE)', 'Account free margin'),
  (113, 2, 'AccountInfoDouble(ACCOUNT_PROFIT)', 'Account floating profit'),
  (114, 2, 'PositionsTotal()', 'Open positions (all symbols)'),
  (115, 2, 'OrdersTotal()', 'Pending orders (all symbols)'),
  (116, 2, 'TimeCurrent()', 'Server time now'),
  (117, 2, '(iTime(_Symbol,_Period,current))', 'Bar open time'),
  (118, 2, '(int)(((long)TimeCurrent()%86400)/3600)', 'Hour of the server time (0-23)'),
  (119, 2, '(int)(((long)TimeCurrent()%3600)/60)', 'Minute of the server time (0-59)'),
  (120, 2, '(int)((((long)TimeCurrent()/86400)+4)%7)', 'Day of the week (0 Sunday .. 6 Saturday)');

COMMIT;
