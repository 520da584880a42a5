#pragma once

// Expressions of an MQL5 block parameter and what generation makes of them. The engine's
// unit tests check the text; the mqlcheck tests compile each generated program.

#include <string>
#include <vector>

namespace vexan_test {

struct Mt5ExpressionCase {
    std::string expression;
    std::string read;                    // the value in the program; empty: generation fails
    std::vector<std::string> creations;  // what handle1, handle2, ... are created from
    std::string failedCall;              // the call the failure names
};

inline const std::vector<Mt5ExpressionCase>& Mt5ExpressionCases() {
    static const std::vector<Mt5ExpressionCase> cases = {
        // A single call; without a buffer argument the indicator's only buffer is read, spaces stay.
        {"iMA(NULL, PERIOD_H1,14,0,MODE_SMA,PRICE_CLOSE,current)",
         "GetIndicator(handle1,0,current)",
         {"iMA(NULL, PERIOD_H1,14,0,MODE_SMA,PRICE_CLOSE)"},
         ""},
        {"iMACD(NULL, 0, 12, 26, 9, PRICE_CLOSE, 1, current)",
         "GetIndicator(handle1, 1, current)",
         {"iMACD(NULL, 0, 12, 26, 9, PRICE_CLOSE)"},
         ""},
        // Two different calls.
        {"iMA(NULL,0,10,0,MODE_EMA,PRICE_CLOSE,0,current) - iMA(NULL,0,30,0,MODE_EMA,PRICE_CLOSE,0,current)",
         "GetIndicator(handle1,0,current) - GetIndicator(handle2,0,current)",
         {"iMA(NULL,0,10,0,MODE_EMA,PRICE_CLOSE)", "iMA(NULL,0,30,0,MODE_EMA,PRICE_CLOSE)"},
         ""},
        // Identical calls share one handle, whatever bar they read.
        {"iRSI(NULL,0,14,PRICE_CLOSE,current) > iRSI(NULL,0,14,PRICE_CLOSE,current+1)",
         "GetIndicator(handle1,0,current) > GetIndicator(handle1,0,current+1)",
         {"iRSI(NULL,0,14,PRICE_CLOSE)"},
         ""},
        {"(iBands(NULL,0,20,0,2.0,PRICE_CLOSE,1,current) - iBands(NULL,0,20,0,2.0,PRICE_CLOSE,2,current)) / PipSize()",
         "(GetIndicator(handle1,1,current) - GetIndicator(handle1,2,current)) / PipSize()",
         {"iBands(NULL,0,20,0,2.0,PRICE_CLOSE)"},
         ""},
        // Price series are plain calls in MQL5.
        {"iClose(NULL,0,current)", "iClose(NULL,0,current)", {}, ""},
        {"iHigh(_Symbol,_Period,iHighest(_Symbol,_Period,MODE_HIGH,10,current)) - iLow(NULL,0,current)",
         "iHigh(_Symbol,_Period,iHighest(_Symbol,_Period,MODE_HIGH,10,current)) - iLow(NULL,0,current)",
         {},
         ""},
        // Nested calls as arguments: kept in the creation, converted in the read.
        {"iATR(NULL,0,MathMax(10,14),iBarShift(NULL,0,iTime(NULL,PERIOD_D1,current)))",
         "GetIndicator(handle1,0,iBarShift(NULL,0,iTime(NULL,PERIOD_D1,current)))",
         {"iATR(NULL,0,MathMax(10,14))"},
         ""},
        {"iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,0,current + (int)iStdDev(NULL,0,20,0,MODE_SMA,PRICE_CLOSE,current))",
         "GetIndicator(handle1,0,current + (int)GetIndicator(handle2,0,current))",
         {"iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE)", "iStdDev(NULL,0,20,0,MODE_SMA,PRICE_CLOSE)"},
         ""},
        // A quoted custom indicator name with commas, parentheses and an escaped quote.
        {"iCustom(NULL,0,\"Trend (fast, \\\"slow\\\")\",12,26,1,current+1)",
         "GetIndicator(handle1,1,current+1)",
         {"iCustom(NULL,0,\"Trend (fast, \\\"slow\\\")\",12,26)"},
         ""},
        // Arithmetic around calls, inside another function.
        {"MathMax(iATR(NULL,0,14,current), iATR(NULL,0,28,0,current)) / PipSize() * 2",
         "MathMax(GetIndicator(handle1,0,current), GetIndicator(handle2,0,current)) / PipSize() * 2",
         {"iATR(NULL,0,14)", "iATR(NULL,0,28)"},
         ""},
        // What cannot be converted: too few or too many arguments, an unknown i-function,
        // a missing buffer where there are several, a handle input read from an indicator,
        // an empty argument, unbalanced parentheses or quotes.
        {"iMA(NULL,0,14,current)", "", {}, "iMA(NULL,0,14,current)"},
        {"iADX(NULL,0,14,PRICE_CLOSE,0,current)", "", {}, "iADX(NULL,0,14,PRICE_CLOSE,0,current)"},
        {"iMAOnArray(values,0,14,0,MODE_SMA,current)", "", {}, "iMAOnArray(values,0,14,0,MODE_SMA,current)"},
        {"iBands(NULL,0,20,0,2.0,PRICE_CLOSE,current)", "", {}, "iBands(NULL,0,20,0,2.0,PRICE_CLOSE,current)"},
        {"iCustom(NULL,0,\"Trend\",current)", "", {}, "iCustom(NULL,0,\"Trend\",current)"},
        {"iMA(NULL,0,(int)iATR(NULL,0,14,current),0,MODE_SMA,PRICE_CLOSE,current)",
         "",
         {},
         "iMA(NULL,0,(int)iATR(NULL,0,14,current),0,MODE_SMA,PRICE_CLOSE,current)"},
        {"iRSI(NULL,0,,PRICE_CLOSE,current)", "", {}, "iRSI(NULL,0,,PRICE_CLOSE,current)"},
        {"iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,0,iFoo(current))", "", {}, "iFoo(current)"},
        {" (iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,current) ", "", {}, "(iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,current)"},
        {"iCustom(NULL,0,\"Trend,1,current)", "", {}, "iCustom(NULL,0,\"Trend,1,current)"},
    };
    return cases;
}

}  // namespace vexan_test
