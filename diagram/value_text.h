#pragma once

// The value texts of the diagram file's property types: how each type is written and how a
// text is read back, locale-independent and tolerant the way the original reader is.

#include <cstdint>
#include <string>

#include "diagram/diagram.h"

namespace vexan {

// Decimal integer after optional blanks and sign; stops at the first other character, gives 0
// for no digits and saturates instead of overflowing.
std::int64_t ParseLong(const std::string& text);
// Low 32 bits, for the values the original writes with garbage in the upper half.
std::int32_t LowWord(std::int64_t value);
std::string FormatLong(std::int64_t value);

bool ParseBool(const std::string& text);  // only the integer 1 is true

double ParseDouble(const std::string& text);  // "NAN", "INF" or a decimal; 0 when unreadable
std::string FormatDouble(double value);       // fixed with 6 decimals; "NAN", "INF"

RealPoint ParseRealPoint(const std::string& text);
std::string FormatRealPoint(RealPoint point);

// "w,h" of integers (the size and point types).
void ParseIntPair(const std::string& text, int& first, int& second);
std::string FormatIntPair(int first, int second);

Colour ParseColour(const std::string& text);
std::string FormatColour(Colour colour);

Pen ParsePen(const std::string& text);
std::string FormatPen(const Pen& pen);

Brush ParseBrush(const std::string& text);
std::string FormatBrush(const Brush& brush);

// Coordinates are kept finite and within +-1e9 so every later integer conversion is safe.
constexpr double kMaxCoordinate = 1e9;
// Makes the point a valid coordinate pair; true when it had to be changed.
bool ClampPoint(RealPoint& point);

// A double turned into an int without overflow: NaN gives 0, the rest is truncated and clamped.
int TruncateToInt(double value);

}  // namespace vexan
