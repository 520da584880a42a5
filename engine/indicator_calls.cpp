#include "engine/indicator_calls.h"

#include <vector>

#include "engine/call_arguments.h"
#include "engine/output_source.h"

namespace ktfx {

namespace {

// An MQL5 handle function: how many arguments create the handle, and whether the indicator
// has a single buffer, so that a call with only the shift after them (the MQL4 form of
// iMA, iRSI, iATR, ...) reads buffer 0.
struct HandleFunction {
    const char* name;
    std::size_t creating;
    bool oneBuffer;
};

const HandleFunction kHandleFunctions[] = {
    {"iAC", 2, true},          {"iAD", 3, true},        {"iADX", 3, false},       {"iADXWilder", 3, false},
    {"iAlligator", 10, false}, {"iAMA", 7, true},       {"iAO", 2, true},         {"iATR", 3, true},
    {"iBearsPower", 3, true},  {"iBands", 6, false},    {"iBullsPower", 3, true}, {"iBWMFI", 3, true},
    {"iCCI", 4, true},         {"iChaikin", 6, true},   {"iDEMA", 5, true},       {"iDeMarker", 3, true},
    {"iEnvelopes", 7, false},  {"iForce", 5, true},     {"iFractals", 2, false},  {"iFrAMA", 5, true},
    {"iGator", 10, false},     {"iIchimoku", 5, false}, {"iMA", 6, true},         {"iMACD", 6, false},
    {"iMFI", 4, true},         {"iMomentum", 4, true},  {"iOBV", 3, true},        {"iOsMA", 6, true},
    {"iRSI", 4, true},         {"iRVI", 3, false},      {"iSAR", 4, true},        {"iStdDev", 6, true},
    {"iStochastic", 7, false}, {"iTEMA", 5, true},      {"iTriX", 4, true},       {"iVIDyA", 6, true},
    {"iVolumes", 3, true},     {"iWPR", 3, true},
};

// Bar and price functions that MQL5 has as plain calls returning a value, not a handle.
const char* const kPriceSeries[] = {"iBars", "iBarShift",   "iClose",  "iHigh",       "iHighest", "iLow",   "iLowest",
                                    "iOpen", "iRealVolume", "iSpread", "iTickVolume", "iTime",    "iVolume"};

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Any "i" + capital name that is no price series is taken for an indicator, so that an
// unknown one is refused instead of reaching the program as a handle used as a value.
bool IsIndicatorName(const std::string& name) {
    if (name.size() < 2 || name[0] != 'i' || name[1] < 'A' || name[1] > 'Z') return false;
    for (const char* series : kPriceSeries)
        if (name == series) return false;
    return true;
}

const HandleFunction* FindHandleFunction(const std::string& name) {
    for (const HandleFunction& function : kHandleFunctions)
        if (name == function.name) return &function;
    return nullptr;
}

// Start of the next indicator call at or after from, which lies outside quotes; npos when none.
std::string::size_type FindIndicatorCall(const std::string& text, std::string::size_type from) {
    QuoteScanner scanner;
    for (std::string::size_type i = from; i < text.size(); ++i) {
        if (!scanner.Outside(text, i)) continue;
        const char c = text[i];
        if (!IsIdentifierChar(c) || (c >= '0' && c <= '9')) continue;
        // Inside a number such as 1e5, or a member rather than a function.
        if (i > 0 && (IsIdentifierChar(text[i - 1]) || text[i - 1] == '.')) continue;
        auto end = i;
        while (end < text.size() && IsIdentifierChar(text[end])) ++end;
        auto open = end;
        while (open < text.size() && IsBlank(text[open])) ++open;
        if (open < text.size() && text[open] == '(' && IsIndicatorName(text.substr(i, end - i))) return i;
        i = end - 1;
    }
    return std::string::npos;
}

// Parentheses outside quotes pair up and every quote is closed.
bool Balanced(const std::string& text) {
    QuoteScanner scanner;
    int depth = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (!scanner.Outside(text, i)) continue;
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth < 0)
            return false;
    }
    return !scanner.InQuote() && depth == 0;
}

bool IsBlankText(const std::string& text) {
    for (const char c : text)
        if (!IsBlank(c)) return false;
    return true;
}

// One indicator call (its parentheses balanced) becomes the read through its handle.
bool ConvertCall(const std::string& callText, const CallArguments& call, OutputSource& output, std::string& read,
                 std::string& failedCall) {
    failedCall = callText;
    std::string name = call.head.substr(0, call.head.size() - 1);
    while (!name.empty() && IsBlank(name.back())) name.pop_back();
    const std::size_t count = call.arguments.size();
    std::size_t creating = 0;
    bool oneBuffer = false;
    if (name == "iCustom") {
        // Symbol, timeframe and name, the inputs, then always the buffer and the shift.
        if (count >= 5) creating = count - 2;
    } else if (const HandleFunction* function = FindHandleFunction(name)) {
        creating = function->creating;
        oneBuffer = function->oneBuffer;
    }
    if (creating == 0 || count <= creating) return false;
    const std::size_t reading = count - creating;
    if (reading > 2 || (reading == 1 && !oneBuffer)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (IsBlankText(call.arguments[i])) return false;
        // A handle takes its inputs once, at initialisation: an indicator value cannot be one.
        if (i < creating && FindIndicatorCall(call.arguments[i], 0) != std::string::npos) return false;
    }

    const std::string handle = output.IndicatorHandle(callText.substr(0, call.commas[creating - 1]) + ")");
    std::vector<std::string> readArguments(call.arguments.begin() + static_cast<std::ptrdiff_t>(creating),
                                           call.arguments.end());
    for (std::string& argument : readArguments)
        if (!ConvertIndicatorCalls(argument, output, failedCall)) return false;
    read = "GetIndicator(" + handle + "," + (reading == 1 ? std::string("0") : readArguments.front()) + "," +
           readArguments.back() + ")";
    failedCall.clear();
    return true;
}

}  // namespace

bool ConvertIndicatorCalls(std::string& expression, OutputSource& output, std::string& failedCall) {
    auto at = FindIndicatorCall(expression, 0);
    if (at == std::string::npos) return true;
    if (!Balanced(expression)) {
        const auto first = expression.find_first_not_of(" \t");
        const auto last = expression.find_last_not_of(" \t");
        failedCall = expression.substr(first, last + 1 - first);
        return false;
    }
    std::string converted;
    std::string::size_type done = 0;
    for (; at != std::string::npos; at = FindIndicatorCall(expression, done)) {
        CallArguments call;
        SplitCallArguments(expression.substr(at), call);  // closed, as the whole text is balanced
        std::string read;
        if (!ConvertCall(expression.substr(at, call.end), call, output, read, failedCall)) return false;
        converted.append(expression, done, at - done);
        converted += read;
        done = at + call.end;
    }
    converted.append(expression, done, std::string::npos);
    expression = std::move(converted);
    return true;
}

}  // namespace ktfx
