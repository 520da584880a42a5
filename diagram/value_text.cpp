/*
 * Turns numbers, points, colours, pens and brushes into property texts and back. Integers go
 * through ScanLong, which also reports where it stopped, so the pair and colour readers walk a
 * comma list with it. Real points, pens and brushes are first cut into pieces, and each piece goes
 * to a simpler reader. An unreadable number reads as 0 and no error is reported. The functions
 * share no state; the last two guard numbers instead of texts.
 */
#include "diagram/value_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace vexan {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Integer at text[pos...], as strtol reads it; pos moves past what was read.
std::int64_t ScanLong(const std::string& text, size_t& pos, bool& found) {
    // The scan works on a copy of pos, so a text without digits leaves the caller's position
    // unchanged even when blanks or a sign were passed.
    size_t i = pos;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digitsStart = i;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = unsigned(text[i] - '0');
        // The test comes before the multiplication, so the product cannot wrap. For a positive
        // number, 922337203685477580 followed by 7 still fits exactly; followed by 8 it becomes
        // the limit and stays there for all further digits.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    found = i > digitsStart;
    if (!found) return 0;
    pos = i;
    // The magnitude of the smallest value does not fit a signed 64-bit integer, so it is returned
    // directly instead of being negated.
    if (negative) return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude);
    return std::int64_t(magnitude);
}

// Repeated separators make no empty pieces, so two blanks between the fields of a pen do not shift
// the later ones.
std::vector<std::string> SplitSkippingEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::int64_t ParseLong(const std::string& text) {
    size_t pos = 0;
    bool found = false;
    return ScanLong(text, pos, found);
}

// Keeps the lower half and reads it as signed: 4294967301 gives 5 and 4294967295 gives -1.
std::int32_t LowWord(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu));
}

std::string FormatLong(std::int64_t value) { return std::to_string(value); }

bool ParseBool(const std::string& text) { return ParseLong(text) == 1; }

double ParseDouble(const std::string& text) {
    if (text == "NAN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "INF") return std::numeric_limits<double>::infinity();
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // std::from_chars takes a minus sign but no plus sign, so the plus is passed here.
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // As strtod: too small gives 0, too large gives infinity, with the sign kept.
        const bool negative = i < text.size() && text[i] == '-';
        // On a range error result.ptr still marks the end of the number, so its digits can be
        // examined, here without the sign.
        const std::string number(text.data() + i + (negative ? 1 : 0), result.ptr);
        const size_t exponent = number.find_first_of("eE");
        // With an exponent, its minus sign tells a tiny number. Without one, only zeros before the
        // point do: in "0.00...01" the first other character is the point itself, while a long run
        // of digits starts with a nonzero one.
        const bool tiny = exponent != std::string::npos ? number.compare(exponent + 1, 1, "-") == 0
                                                        : number.find_first_not_of("0") == number.find('.');
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc()) return 0;
    return value;
}

std::string FormatDouble(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return "INF";
    // The longest result is the largest double: 309 digits, a sign, the point and 6 decimals, 317
    // characters in all.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

RealPoint ParseRealPoint(const std::string& text) {
    const std::vector<std::string> parts = SplitSkippingEmpty(text, ',');
    RealPoint point;
    if (!parts.empty()) point.x = ParseDouble(parts[0]);
    if (parts.size() > 1) point.y = ParseDouble(parts[1]);
    return point;
}

std::string FormatRealPoint(RealPoint point) { return FormatDouble(point.x) + "," + FormatDouble(point.y); }

void ParseIntPair(const std::string& text, int& first, int& second) {
    size_t pos = 0;
    bool found = false;
    first = LowWord(ScanLong(text, pos, found));
    second = 0;
    // The comma must follow the first number directly; otherwise second stays 0.
    if (found && pos < text.size() && text[pos] == ',') {
        ++pos;
        second = LowWord(ScanLong(text, pos, found));
    }
}

std::string FormatIntPair(int first, int second) { return std::to_string(first) + "," + std::to_string(second); }

Colour ParseColour(const std::string& text) {
    // Up to four integers separated by commas, as a scanf of "%d,%d,%d,%d" reads them.
    int parts[4] = {0, 0, 0, 0};
    int count = 0;
    size_t pos = 0;
    while (count < 4) {
        bool found = false;
        const std::int64_t value = ScanLong(text, pos, found);
        if (!found) break;
        // Each part keeps its low 8 bits, so 300 becomes 44 and -1 becomes 255.
        parts[count++] = int(std::uint8_t(LowWord(value)));
        if (pos >= text.size() || text[pos] != ',') break;
        ++pos;
    }
    // Three numbers are an opaque colour. With fewer, the missing parts and alpha stay 0.
    if (count == 3) parts[3] = 255;
    return Colour{parts[0], parts[1], parts[2], parts[3]};
}

std::string FormatColour(Colour colour) {
    return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue) + "," +
           std::to_string(colour.alpha);
}

// The colour text has commas but no blanks, so "255,0,0,255 2 100" splits into colour, width and
// style. Missing pieces read as 0.
Pen ParsePen(const std::string& text) {
    const std::vector<std::string> parts = SplitSkippingEmpty(text, ' ');
    Pen pen;
    pen.colour = ParseColour(parts.size() > 0 ? parts[0] : std::string());
    pen.width = LowWord(ParseLong(parts.size() > 1 ? parts[1] : std::string()));
    pen.style = LowWord(ParseLong(parts.size() > 2 ? parts[2] : std::string()));
    return pen;
}

std::string FormatPen(const Pen& pen) {
    return FormatColour(pen.colour) + " " + std::to_string(pen.width) + " " + std::to_string(pen.style);
}

Brush ParseBrush(const std::string& text) {
    const std::vector<std::string> parts = SplitSkippingEmpty(text, ' ');
    Brush brush;
    brush.colour = ParseColour(parts.size() > 0 ? parts[0] : std::string());
    brush.style = LowWord(ParseLong(parts.size() > 1 ? parts[1] : std::string()));
    return brush;
}

std::string FormatBrush(const Brush& brush) { return FormatColour(brush.colour) + " " + std::to_string(brush.style); }

bool ClampPoint(RealPoint& point) {
    const RealPoint before = point;
    for (double* value : {&point.x, &point.y}) {
        // NaN is tested first because its comparisons are all false and it would pass both limits.
        if (std::isnan(*value))
            *value = 0;
        else if (*value > kMaxCoordinate)
            *value = kMaxCoordinate;
        else if (*value < -kMaxCoordinate)
            *value = -kMaxCoordinate;
    }
    return !(before == point);
}

int TruncateToInt(double value) {
    // Converting NaN or an out-of-range double to int is undefined, so these cases are settled
    // before the cast. What is left loses its fraction towards zero: -2.7 gives -2.
    if (std::isnan(value)) return 0;
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace vexan
