// MQL4 include files <stdlib.mqh>, <stderror.mqh> and <WinUser32.mqh> for mqlcheck.
#pragma once
string ErrorDescription(int error_code);
string DoubleToStrMorePrecision(double number, int precision);
string IntegerToHexString(int integer_number);
int RGB(int red_value, int green_value, int blue_value);
