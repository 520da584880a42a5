/*
 * Turns CSV text into checked price bars, writes bars back as CSV, makes up a series from a seed,
 * and expands a bar into the prices it is replayed with. A file is loaded whole and handed to the
 * text reader, which removes a byte order mark, narrows UTF-16 and passes the body to a
 * line-by-line parser. The parser fixes the separator and columns from the first line with
 * content, then turns each data line into one bar, throwing at the first broken rule. Its fields
 * are views into that text, so the text must outlive the parse. The generator carries price,
 * variance and regime from bar to bar as integers, and uses the replay function to set a minimum
 * tick count.
 */
#include "sim/bars.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>

namespace vxsim {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kLatestTime = 32503680000;  // 3000.01.01, near the end of MQL's datetime

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end. 1970-01-01 becomes year 1969 with doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// The inverse of DaysFromCivil, on the same March-based years. Day 19359 gives era 5, yoe 22, doy
// 307 and mp 10, which is 2 January; the last line adds the year back for January and February,
// making 2023.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = std::int64_t(yoe) + era * 400 + (m <= 2);
}

// Rounds down where C++ division rounds towards zero, so -1 second lands on day -1 and FormatTime
// gets 86399 seconds rather than a negative time of day. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Pads but never cuts: a value wider than `width` is written whole. Values should not be negative,
// as the zeros would go before the sign.
void AppendPadded(std::string& out, std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (int(digits.size()) < width) out.append(std::size_t(width) - digits.size(), '0');
    out += digits;
}

// "2024.01.02 00:00", with seconds only when there are some, as MetaTrader shows a time.
std::string FormatTime(std::int64_t time) {
    const std::int64_t days = FloorDiv(time, kDay), seconds = time - days * kDay;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    std::string out;
    AppendPadded(out, y, 4);
    out += '.';
    AppendPadded(out, m, 2);
    out += '.';
    AppendPadded(out, d, 2);
    out += ' ';
    AppendPadded(out, seconds / 3600, 2);
    out += ':';
    AppendPadded(out, seconds / 60 % 60, 2);
    if (seconds % 60) {
        out += ':';
        AppendPadded(out, seconds % 60, 2);
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Locale-free: strtod would read "1,5" or refuse "1.5" under some C locales.
bool ParseNumber(std::string_view s, double& out) {
    // The length limit also bounds the exponent, so the power of ten built below stays finite.
    if (s.empty() || s.size() > 40) return false;
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (s[0] == '-' || s[0] == '+') ++i;
    std::uint64_t mantissa = 0;
    int significant = 0, exponent = 0;
    bool anyDigit = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c)) return false;
        anyDigit = true;
        const int digit = c - '0';
        // Leading zeros use up none of the 18 significant digits, but those after the point still
        // move it: "0.05" ends as mantissa 5, exponent -2.
        if (mantissa == 0 && digit == 0) {
            if (point) --exponent;
        } else if (significant < 18) {
            mantissa = mantissa * 10 + std::uint64_t(digit);
            ++significant;
            if (point) --exponent;
        } else if (!point) {
            ++exponent;
        }
    }
    if (!anyDigit) return false;
    // The power of ten is built whole and applied once, so there is a single rounding step for
    // ordinary prices instead of one for each decimal.
    double scale = 1;
    for (int k = std::abs(exponent); k > 0; --k) scale *= 10;
    const double value = exponent < 0 ? double(mantissa) / scale : double(mantissa) * scale;
    out = negative ? -value : value;
    return true;
}

// Eighteen digits at most, so the value cannot overflow 64 bits. There is no place for a sign,
// which is how negative volumes and spreads are refused.
bool ParseWhole(std::string_view s, std::int64_t& out) {
    if (s.empty() || s.size() > 18) return false;
    std::int64_t value = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// Reads 1..maxDigits digits at s[i]; advances i.
bool TakeDigits(std::string_view s, std::size_t& i, int maxDigits, int& out) {
    int value = 0, count = 0;
    while (i < s.size() && IsDigit(s[i]) && count < maxDigits) value = value * 10 + (s[i++] - '0'), ++count;
    out = value;
    return count > 0;
}

// YYYY.MM.DD, YYYY-MM-DD or YYYY/MM/DD, as days since 1970.
bool ParseDate(std::string_view s, std::int64_t& days) {
    std::size_t i = 0;
    int y = 0, m = 0, d = 0;
    // The year needs exactly four digits, while month and day may have one or two: "2024.1.2"
    // passes. The separator found here must come again after the month.
    if (!TakeDigits(s, i, 4, y) || i != 4 || i >= s.size()) return false;
    const char separator = s[i++];
    if (separator != '.' && separator != '-' && separator != '/') return false;
    if (!TakeDigits(s, i, 2, m) || i >= s.size() || s[i++] != separator) return false;
    if (!TakeDigits(s, i, 2, d) || i != s.size()) return false;
    // February is allowed 29 days here; the leap year test below turns 29 February away in other
    // years.
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1970 || y > 2999 || m < 1 || m > 12 || d < 1 || d > kMonthDays[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return false;
    days = DaysFromCivil(y, unsigned(m), unsigned(d));
    return true;
}

// HH:MM or HH:MM:SS, as seconds into the day.
bool ParseTime(std::string_view s, std::int64_t& seconds) {
    std::size_t i = 0;
    int h = 0, m = 0, sec = 0;
    if (!TakeDigits(s, i, 2, h) || i >= s.size() || s[i++] != ':') return false;
    // Minutes need two digits although the hour may have one. For "9:05" the colon is at 1 and i
    // ends at 4, so 4 - 2 = 2 passes; "9:5" fails.
    if (!TakeDigits(s, i, 2, m) || i - (s.find(':') + 1) != 2) return false;
    if (i < s.size()) {
        const std::size_t start = i + 1;
        if (s[i++] != ':' || !TakeDigits(s, i, 2, sec) || i != s.size() || i - start != 2) return false;
    }
    if (h > 23 || m > 59 || sec > 59) return false;
    seconds = h * 3600 + m * 60 + sec;
    return true;
}

// A UTF-16 export (with its byte order mark) narrowed to bytes: the fields are all ASCII.
std::string NarrowUtf16(std::string_view text, bool littleEndian) {
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const unsigned lo = static_cast<unsigned char>(text[littleEndian ? i : i + 1]);
        const unsigned hi = static_cast<unsigned char>(text[littleEndian ? i + 1 : i]);
        const unsigned c = lo | hi << 8;
        out += c < 0x80 ? char(c) : '?';
    }
    return out;
}

// The order matters twice: kColumnNames is indexed by it, and in a file without a header the first
// seven values are the field positions themselves.
enum Column { kDate, kTime, kOpen, kHigh, kLow, kClose, kTickVolume, kVolume, kSpread, kColumnCount };
constexpr const char* kColumnNames[kColumnCount] = {"DATE",  "TIME",    "OPEN", "HIGH",  "LOW",
                                                    "CLOSE", "TICKVOL", "VOL",  "SPREAD"};

// A header cell's column: "<TICKVOL>", "Tick Volume" and "tick_volume" are the same.
int ColumnOf(std::string_view cell) {
    std::string name;
    for (char c : cell) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || IsDigit(c)) name += c;
    }
    static const std::pair<const char*, int> kNames[] = {
        {"DATE", kDate},         {"DATETIME", kDate},      {"TIME", kTime},
        {"OPEN", kOpen},         {"HIGH", kHigh},          {"LOW", kLow},
        {"CLOSE", kClose},       {"TICKVOL", kTickVolume}, {"TICKVOLUME", kTickVolume},
        {"TICKS", kTickVolume},  {"VOL", kVolume},         {"VOLUME", kVolume},
        {"REALVOLUME", kVolume}, {"REALVOL", kVolume},     {"SPREAD", kSpread}};
    for (const auto& [known, column] : kNames)
        if (name == known) return column;
    // -1 marks a column the caller skips. The match is on the whole cleaned name, so "OPENPRICE"
    // is not taken for OPEN.
    return -1;
}

// Parses one text, once: Read moves the bars out at the end. Both `text` and `source` are held
// without a copy and must outlive the reader. Split refills fields_ for each line, and ReadLayout
// must have set separator_ and columns_ before ReadBar uses them.
class CsvReader {
public:
    CsvReader(std::string_view text, const std::string& source, std::size_t maxBars)
        : text_(text), source_(source), maxBars_(maxBars) {}

    Bars Read() {
        bool first = true;
        std::size_t pos = 0;
        while (pos < text_.size()) {
            std::size_t end = text_.find_first_of("\r\n", pos);
            if (end == std::string_view::npos) end = text_.size();
            const std::string_view line = text_.substr(pos, end - pos);
            // Blank lines are counted too, so the number in an error matches what a text editor
            // shows.
            ++lineNumber_;
            // CR LF counts as one line end, and a lone CR or LF as one as well. After a last line
            // without a line end, pos passes the text's size and the loop stops.
            pos = end + (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n' ? 2 : 1);
            if (Trim(line).empty()) continue;
            if (first) {
                first = false;
                // Without a header ReadLayout returns false and the same line goes on to ReadBar,
                // so the first bar is not lost.
                if (ReadLayout(line)) continue;
            }
            ReadBar(line);
        }
        if (bars_.empty())
            throw std::runtime_error(Where() + (first ? "no bars: it is empty" : "no bars after the header"));
        return std::move(bars_);
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error((source_.empty() ? "" : source_ + " ") + "line " + std::to_string(lineNumber_) + ": " +
                                 what);
    }

    std::string Where() const { return source_.empty() ? "" : source_ + ": "; }

    static std::string Quote(std::string_view field) {
        // Keeps a wrong separator or a binary file from putting a huge field into the message.
        const std::size_t kShown = 24;
        return "'" + std::string(field.substr(0, kShown)) + (field.size() > kShown ? "...'" : "'");
    }

    void Split(std::string_view line) {
        // There is at least one field even for an empty line, which ReadLayout relies on when it
        // looks at fields_[0]. A trailing separator adds an empty last field, and that counts
        // towards the column total.
        fields_.clear();
        std::size_t start = 0;
        while (true) {
            const std::size_t end = line.find(separator_, start);
            std::string_view field = Trim(line.substr(start, end == std::string_view::npos ? end : end - start));
            if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
                field = field.substr(1, field.size() - 2);
            fields_.push_back(field);
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }

    // Picks the separator from the first line; true when that line is a header.
    bool ReadLayout(std::string_view line) {
        // A tab wins over a semicolon, and a semicolon over a comma. The choice holds for the
        // whole file.
        separator_ = line.find('\t') != std::string_view::npos  ? '\t'
                     : line.find(';') != std::string_view::npos ? ';'
                                                                : ',';
        Split(line);
        columns_.fill(-1);
        const char lead = fields_[0].empty() ? '\0' : fields_[0][0];
        // A bar starts with a digit, so a letter or '<' is enough to tell a header. Split has
        // already removed quotes, so a quoted name is recognised too.
        const bool header = lead == '<' || (lead >= 'A' && lead <= 'Z') || (lead >= 'a' && lead <= 'z');
        if (!header) {
            // MetaTrader 4's History Center writes no header.
            for (int c : {kDate, kTime, kOpen, kHigh, kLow, kClose, kTickVolume}) columns_[c] = c;
            columnCount_ = 7;
            header_ = false;
            return false;
        }
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const int column = ColumnOf(fields_[i]);
            if (column < 0) continue;
            // Different spellings count as the same column: a header with both VOL and VOLUME is
            // refused rather than one silently winning.
            if (columns_[column] >= 0)
                Fail(std::string("the header names the ") + kColumnNames[column] + " column twice");
            columns_[column] = int(i);
        }
        std::string missing;
        for (int c : {kDate, kOpen, kHigh, kLow, kClose})
            if (columns_[c] < 0) missing += std::string(missing.empty() ? "" : ", ") + kColumnNames[c];
        if (!missing.empty())
            Fail("neither a bar nor a header naming the DATE, OPEN, HIGH, LOW and CLOSE columns (missing " + missing +
                 ")");
        // Unknown columns are included, since each data line has fields for them as well.
        columnCount_ = fields_.size();
        header_ = true;
        return true;
    }

    // For the four price columns only, which ReadLayout guarantees are present. Zero is refused
    // along with negative prices.
    double Price(int column) {
        const std::string_view field = fields_[std::size_t(columns_[column])];
        double value = 0;
        if (!ParseNumber(field, value)) Fail(std::string(kColumnNames[column]) + " is not a number: " + Quote(field));
        if (!(value > 0)) Fail(std::string(kColumnNames[column]) + " must be above zero: " + Quote(field));
        return value;
    }

    std::int64_t Whole(int column) {
        // An absent column reads as 0, while an empty field in a present one is an error.
        if (columns_[column] < 0) return 0;
        const std::string_view field = fields_[std::size_t(columns_[column])];
        std::int64_t value = 0;
        // Without a header the seventh field is called VOLUME in the message, matching the column
        // list ReadBar prints.
        if (!ParseWhole(field, value))
            Fail(std::string(header_ || column != kTickVolume ? kColumnNames[column] : "VOLUME") +
                 " is not a whole number of at least 0: " + Quote(field));
        return value;
    }

    std::int64_t Time() {
        std::string_view date = fields_[std::size_t(columns_[kDate])];
        std::string_view time;
        // Some exports put the time in the date column: "2024.01.02 00:00".
        const std::size_t split = date.find_first_of(" T");
        if (split != std::string_view::npos) {
            // The time must be taken before the next statement shortens `date`.
            time = Trim(date.substr(split + 1));
            date = date.substr(0, split);
            if (columns_[kTime] >= 0) Fail("DATE has a time as well as the TIME column: " + Quote(date));
        } else if (columns_[kTime] >= 0) {
            time = fields_[std::size_t(columns_[kTime])];
        }
        std::int64_t days = 0, seconds = 0;
        if (!ParseDate(date, days))
            Fail("DATE is not a date like 2024.01.02 (1970 to 2999): " + Quote(fields_[std::size_t(columns_[kDate])]));
        // With no time at all the bar is stamped midnight, as in daily files. If there is a TIME
        // column, an empty cell still goes to ParseTime and fails.
        if (!time.empty() || columns_[kTime] >= 0)
            if (!ParseTime(time, seconds)) Fail("TIME is not a time like 13:45 or 13:45:00: " + Quote(time));
        return days * kDay + seconds;
    }

    void ReadBar(std::string_view line) {
        Split(line);
        // This check comes first because it makes each position in columns_ a valid index into
        // fields_ for the reads that follow.
        if (fields_.size() != columnCount_)
            Fail(std::to_string(fields_.size()) + " columns where " + std::to_string(columnCount_) + " were expected" +
                 (header_ ? "" : " (date, time, open, high, low, close, volume)"));
        Bar bar;
        bar.time = Time();
        bar.open = Price(kOpen);
        bar.high = Price(kHigh);
        bar.low = Price(kLow);
        bar.close = Price(kClose);
        const std::int64_t volume = Whole(kVolume);
        // Without a header kVolume is absent, so `volume` is 0 and the seventh field supplies the
        // tick volume. With only a VOL column, both volumes get its value.
        bar.tickVolume = columns_[kTickVolume] >= 0 ? Whole(kTickVolume) : volume;
        bar.realVolume = volume;
        const std::int64_t spread = Whole(kSpread);
        // Checked before the cast, which would otherwise change a value that does not fit an int.
        if (spread > std::numeric_limits<int>::max()) Fail("SPREAD is too large: " + std::to_string(spread));
        bar.spread = int(spread);
        // Together with the LOW check this also ensures that low is not above high. Equality
        // passes, so a flat bar is fine.
        if (bar.high < std::max(bar.open, bar.close))
            Fail("HIGH " + std::string(fields_[std::size_t(columns_[kHigh])]) + " is below the open or the close");
        if (bar.low > std::min(bar.open, bar.close))
            Fail("LOW " + std::string(fields_[std::size_t(columns_[kLow])]) + " is above the open or the close");
        // Times must rise strictly. Gaps of any length are accepted, as weekends and holidays
        // leave them.
        if (!bars_.empty() && bar.time <= bars_.back().time) {
            if (bar.time == bars_.back().time) Fail("the time " + FormatTime(bar.time) + " repeats the bar before");
            Fail("the time " + FormatTime(bar.time) + " is before the bar before (" + FormatTime(bars_.back().time) +
                 "); bars must be oldest first");
        }
        // Tested before the append, so exactly maxBars_ bars are allowed and the next one fails.
        if (bars_.size() >= maxBars_)
            Fail("more than " + std::to_string(maxBars_) + " bars; export a shorter stretch of history");
        bars_.push_back(bar);
    }

    std::string_view text_;
    const std::string& source_;
    std::size_t maxBars_;
    std::size_t lineNumber_ = 0;
    char separator_ = ',';
    // The field position of each Column, or -1 when the file lacks it.
    std::array<int, kColumnCount> columns_{};
    std::size_t columnCount_ = 0;
    bool header_ = false;
    std::vector<std::string_view> fields_;
    Bars bars_;
};

}  // namespace

Bars ReadBarsCsv(const std::string& text, const std::string& source, std::size_t maxBars) {
    std::string_view body = text;
    // Declared out here because `body` may end up viewing it, and it has to live until Read
    // returns.
    std::string narrowed;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") {
        body.remove_prefix(3);
    } else if (body.substr(0, 2) == "\xFF\xFE" || body.substr(0, 2) == "\xFE\xFF") {
        // The first byte of the mark tells the byte order: FF FE is little endian, FE FF big
        // endian.
        narrowed = NarrowUtf16(body.substr(2), body[0] == '\xFF');
        body = narrowed;
    }
    return CsvReader(body, source, maxBars).Read();
}

Bars ReadBarsFile(const std::string& path, std::uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    const auto fail = [&](const std::string& why) { throw std::runtime_error("cannot read " + path + ": " + why); };
    const fs::path name = fs::u8path(path);
    std::error_code error;
    const fs::file_status status = fs::status(name, error);
    // Tested before `error`, so a missing file gets this wording even if the library reports an
    // error code with it.
    if (status.type() == fs::file_type::not_found) fail("no such file");
    if (error) fail(error.message());
    if (!fs::is_regular_file(status)) fail("not a regular file");
    const std::uintmax_t size = fs::file_size(name, error);
    if (error) fail(error.message());
    if (size > maxBytes)
        fail("larger than " +
             (maxBytes % (1 << 20) ? std::to_string(maxBytes) + " bytes" : std::to_string(maxBytes >> 20) + " MB"));
    // Cleared so that a failed open does not report an errno left by an earlier call.
    errno = 0;
    // Binary mode keeps the bytes as they are; newline translation on Windows would disturb UTF-16
    // text and the byte count.
    std::ifstream in(name, std::ios::binary);
    if (!in) fail(errno ? std::strerror(errno) : "cannot open it");
    std::string text(std::size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    if (in.bad()) fail("reading failed");
    // If the file shrank after its size was taken, the read ends early without setting badbit, and
    // the unused zero bytes are cut off here. Growth is ignored, so the size limit still holds.
    text.resize(std::size_t(in.gcount()));
    return ReadBarsCsv(text, path);
}

namespace {

// Exact decimals without printf, whose decimal point follows the C locale.
void AppendPrice(std::string& out, double price, int digits) {
    std::int64_t scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    // Works in whole units of the last decimal: 1.1 with 5 digits is 110000 units, written as
    // 110000 / 100000 = "1", then 10000.
    const double scaled = std::round(price * double(scale));
    // Below 9e15 a double holds whole numbers exactly. Writing the test as a negation also catches
    // NaN.
    if (!(std::fabs(scaled) < 9e15)) throw std::invalid_argument("WriteBarsCsv: a price out of range");
    std::int64_t units = std::int64_t(scaled);
    // The sign is taken after rounding, so a tiny negative price that rounds to zero is written
    // without a minus.
    if (units < 0) out += '-', units = -units;
    out += std::to_string(units / scale);
    if (digits > 0) {
        out += '.';
        // The padding keeps zeros after the point: 0.05 with 5 digits leaves 5000 units, which
        // must come out as "05000".
        AppendPadded(out, units % scale, digits);
    }
}

}  // namespace

std::string WriteBarsCsv(const Bars& bars, int digits) {
    if (digits < 0 || digits > 10)
        throw std::invalid_argument("WriteBarsCsv: digits must be 0 to 10, not " + std::to_string(digits));
    std::string out;
    out.reserve(bars.size() * 64);
    for (const Bar& bar : bars) {
        std::string time = FormatTime(bar.time);
        // Index 10 is the space after a ten-character date, so "2024.01.02 00:00" becomes two
        // fields. This relies on a four-digit year.
        time[10] = ',';
        out += time;
        for (double price : {bar.open, bar.high, bar.low, bar.close}) {
            out += ',';
            AppendPrice(out, price, digits);
        }
        out += ',';
        out += std::to_string(bar.tickVolume);
        out += "\r\n";
    }
    return out;
}

std::vector<double> BarTicks(const Bar& bar) {
    std::vector<double> ticks{bar.open};
    // Drops a price only when it equals the one just added, so the result has one to four prices.
    // A bar that opens on its low and closes up gives open, high, close; a flat bar gives one
    // price.
    const auto add = [&](double price) {
        if (price != ticks.back()) ticks.push_back(price);
    };
    // With open and close at 1.1000, low 1.0990 and high 1.1030, the low is nearer and comes
    // first. Equal distances also go to the low.
    const bool lowFirst = bar.close > bar.open || (bar.close == bar.open && bar.open - bar.low <= bar.high - bar.open);
    add(lowFirst ? bar.low : bar.high);
    add(lowFirst ? bar.high : bar.low);
    add(bar.close);
    return ticks;
}

namespace {

// std::normal_distribution and friends differ between standard libraries, and floating point
// may be fused differently between processors, so the generator keeps to integers.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // n must be above zero. Between includes both ends, so Between(0, 2) gives 0, 1 or 2.
    std::int64_t Below(std::int64_t n) { return std::int64_t(engine_() % std::uint64_t(n)); }
    std::int64_t Between(std::int64_t lo, std::int64_t hi) { return lo + Below(hi - lo + 1); }

    // A standard normal draw times 65536, as the sum of twelve uniforms (bounded at six sigma).
    std::int64_t Normal() {
        // Each of three 64-bit draws is cut into four 16-bit uniforms. Twelve of them have a
        // variance of one in total and a mean near 6 * 65536, which is subtracted.
        std::int64_t sum = 0;
        for (int i = 0; i < 3; ++i)
            for (std::uint64_t bits = engine_(), k = 0; k < 4; ++k, bits >>= 16) sum += std::int64_t(bits & 0xFFFF);
        return sum - 6 * 65536;
    }

private:
    std::mt19937_64 engine_;
};

constexpr std::int64_t kScale = 65536;  // Random::Normal's unit

// Per server hour (GMT+2, the usual broker clock): activity in thousandths of the day's mean
// (Asia quiet, London and New York busy) and the spread in points (wide over the rollover).
constexpr std::int64_t kActivity[24] = {500,  450,  500,  550,  600,  600,  650,  700,  850, 1300, 1350, 1200,
                                        1100, 1100, 1200, 1550, 1600, 1450, 1200, 1000, 850, 750,  650,  550};
constexpr int kSpreadByHour[24] = {18, 14, 12, 12, 11, 11, 11, 10, 9, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 10, 12, 16};

constexpr std::int64_t kHourPpm = 700;  // an hour's volatility in millionths of the price

// Day 0 was a Thursday, hence the 4. Times must not be negative, or the remainder could be too.
int Weekday(std::int64_t time) { return int((time / kDay + 4) % 7); }  // 0 Sunday

// Moves a weekend time to midnight on Monday, dropping the time of day; a weekday time comes back
// unchanged.
std::int64_t SkipWeekend(std::int64_t time) {
    const int day = Weekday(time);
    return day == 6 ? (time / kDay + 2) * kDay : day == 0 ? (time / kDay + 1) * kDay : time;
}

std::int64_t ISqrt(std::int64_t n) {
    // The floating-point root is only a first guess. The two loops settle it on the exact whole
    // root, so a rounding difference cannot reach the bars.
    std::int64_t r = std::int64_t(std::sqrt(double(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// Thousandths of a point to the nearest point, halves up: 1499 gives 1, 1500 gives 2. Meant for
// values of zero or more.
std::int64_t Points(std::int64_t milli) { return (milli + 500) / 1000; }

}  // namespace

Bars SyntheticBars(const SyntheticOptions& options, std::vector<MarketRegime>* regimes) {
    const auto fail = [](const std::string& what) { throw std::invalid_argument("synthetic bars: " + what); };
    const int period = options.periodMinutes;
    if (period < 1 || period > 1440 || 1440 % period != 0)
        fail("the period must divide a day (1 to 1440 minutes), not " + std::to_string(period));
    if (options.digits < 0 || options.digits > 8) fail("digits must be 0 to 8, not " + std::to_string(options.digits));
    std::int64_t pointsPerUnit = 1;
    for (int i = 0; i < options.digits; ++i) pointsPerUnit *= 10;
    const double startPoints = options.startPrice * double(pointsPerUnit);
    // Written as a negation so that NaN fails as well; the years test below does the same.
    if (!(startPoints >= 100 && startPoints <= 1e8)) fail("the start price must be 100 to 100000000 points");
    if (options.start < 0 || options.start > kLatestTime) fail("the start must be between 1970 and 3000");
    if (options.count < 0 || std::uint64_t(options.count) > kMaxBars)
        fail("the count must be 0 to " + std::to_string(kMaxBars) + " bars");
    if (options.count == 0 &&
        !(options.years > 0 && options.years * 365.25 * 1440 / period * 5 / 7 <= double(kMaxBars)))
        fail("the years must be above 0 and hold at most " + std::to_string(kMaxBars) + " bars");
    const std::int64_t periodSeconds = period * 60;
    // For a count this is a generous estimate, used just for the year 3000 check: 7 / 5 allows for
    // weekends and a week is added. For years it is the actual end of the series, with a year of
    // 365.25 days.
    const std::int64_t end = options.count ? options.start + options.count * periodSeconds * 7 / 5 + 7 * kDay
                                           : options.start + std::llround(options.years * 31557600.0);
    if (end > kLatestTime) fail("the bars would run past the year 3000");

    // The bars depend on the sequence of draws, so adding, removing or moving one changes the rest
    // of the series for a given seed.
    Random random(options.seed);
    // Volatility grows with the square root of time: 700 for an hour, 350 for 15 minutes.
    const std::int64_t barPpm = std::llround(double(kHourPpm) * std::sqrt(period / 60.0));
    const std::int64_t startMilli = std::llround(startPoints) * 1000;
    // Mean reversion of a range, per 100000 of the distance a bar.
    const std::int64_t pull = std::min<std::int64_t>(50000, 4000 * period / 60);

    // Rounded down to a multiple of the period. As the period divides a day and weekend skips land
    // on midnight, later bars stay on that grid.
    std::int64_t time = SkipWeekend(options.start - options.start % periodSeconds);
    std::int64_t price = startMilli;  // thousandths of a point, so slow drifts add up on short periods
    std::int64_t variance = 1000000;  // of the volatility, in millionths of its mean
    std::int64_t wideUntil = -1;
    bool weekendGap = false;

    MarketRegime regime = MarketRegime(random.Below(3));
    std::int64_t regimeEnd = 0, trend = 0, anchor = 0;
    // Draws a new length and trend strength and makes the current price the centre for a range.
    // The length is in calendar days, weekends included.
    const auto begin = [&](MarketRegime next) {
        regime = next;
        regimeEnd = time + random.Between(3, 14) * kDay;
        trend = random.Between(60, 150);  // thousandths of an hour's volatility, each hour
        anchor = price;
    };
    begin(regime);

    if (regimes) regimes->clear();
    Bars bars;
    bars.reserve(options.count ? std::size_t(options.count) : std::size_t((end - time) / periodSeconds * 5 / 7 + 8));
    while (options.count ? bars.size() < std::size_t(options.count) : time < end) {
        // Adding 1 or 2 modulo 3 always picks a different regime: from kRange (2) it gives 0 or 1.
        if (time >= regimeEnd) begin(MarketRegime((int(regime) + 1 + random.Below(2)) % 3));
        // Keeps the series near its start: below a quarter or above four times the start price, a
        // trend back is forced. The regime test stops begin from running again on each bar.
        if (price < startMilli / 4 && regime != MarketRegime::kTrendUp) begin(MarketRegime::kTrendUp);
        if (price > startMilli * 4 && regime != MarketRegime::kTrendDown) begin(MarketRegime::kTrendDown);

        const std::int64_t hour = time % kDay / 3600;
        // Periods above an hour average the activity of their hours. A four-hour bar from 08:00
        // gets (850 + 1300 + 1350 + 1200) / 4 = 1175 and a spread of 8.
        const std::int64_t hours = std::max(1, period / 60);
        std::int64_t activity = 0;
        int spread = 1000;
        for (std::int64_t h = hour; h < hour + hours; ++h) {
            activity += kActivity[h % 24];
            spread = std::min(spread, kSpreadByHour[h % 24]);  // a bar keeps its narrowest spread
        }
        activity /= hours;

        // Gaps jump from the last close, scaled to an hour's volatility.
        const std::int64_t hourMilli = price / 1000 * kHourPpm / 1000;
        std::int64_t gap = 0;
        if (weekendGap) {
            gap = random.Normal() * 3 * hourMilli / kScale;
            variance = std::max<std::int64_t>(variance, 1500000);
            wideUntil = time + 2 * 3600;
        } else if (random.Below(250 * 60) < period) {
            gap = random.Between(4, 12) * hourMilli * (random.Below(2) ? 1 : -1);
            variance = std::min<std::int64_t>(variance * 4, 16000000);
            wideUntil = time + 2 * 3600;
        }
        // One point is the floor, which keeps open and close above zero. With no gap the open
        // equals the last close, since price is carried over.
        price = std::max<std::int64_t>(price + gap, 1000);
        const std::int64_t open = Points(price);

        const std::int64_t volatility = ISqrt(variance);  // thousandths of the mean
        // Dividing after each factor keeps the products small; a different order would round
        // differently and change the series. With 77000 an hour, activity 1550 and volatility
        // 1000, a trending hourly bar gets 119350, about 119 points, and a ranging one 95480.
        const std::int64_t sigma = price / 1000 * barPpm / 1000 * activity / 1000 * volatility / 1000 *
                                   (regime == MarketRegime::kRange ? 800 : 1000) / 1000;
        std::int64_t drift = 0;
        // A range pulls towards its anchor: 100 points above it, an hourly bar drifts 4 points
        // down. A trend of 100 moves about 7.7 points an hour at a price of 1.10000.
        if (regime == MarketRegime::kRange)
            drift = -(price - anchor) * pull / 100000;
        else
            drift = (regime == MarketRegime::kTrendUp ? 1 : -1) * (hourMilli * trend / 1000 * period / 60);
        // Kept in a variable because the variance step at the end of the loop needs the same draw.
        const std::int64_t shock = random.Normal();
        price = std::max<std::int64_t>(price + drift + shock * sigma / kScale, 1000);
        const std::int64_t close = Points(price);
        // The wicks are never negative and are added outside the body, so high and low always
        // enclose open and close.
        const std::int64_t above = Points(std::abs(random.Normal()) * sigma / kScale * 45 / 100);
        const std::int64_t below = Points(std::abs(random.Normal()) * sigma / kScale * 45 / 100);

        Bar bar;
        bar.time = time;
        bar.open = double(open) / double(pointsPerUnit);
        bar.close = double(close) / double(pointsPerUnit);
        bar.high = double(std::max(open, close) + above) / double(pointsPerUnit);
        bar.low = double(std::max<std::int64_t>(1, std::min(open, close) - below)) / double(pointsPerUnit);
        // The extra 8 points last two hours from a gap: on hourly bars, the gap bar and the one
        // after it.
        bar.spread = spread + int(random.Between(0, 2)) + (time < wideUntil ? 8 : 0);
        const std::int64_t ticks = 20 * period * activity / 1000 * volatility / 1000 * random.Between(700, 1300) / 1000;
        // Quiet short bars can work out at very few ticks, so the count is raised to at least the
        // number of prices BarTicks replays.
        bar.tickVolume = std::max<std::int64_t>(ticks, std::int64_t(BarTicks(bar).size()));
        bars.push_back(bar);
        if (regimes) regimes->push_back(regime);

        // Volatility clusters: a GARCH(1,1) step on the last shock.
        const std::int64_t shockSquared = shock * shock / kScale;
        // The weights 0.02, 0.10 and 0.88 add up to one, so the variance tends back to 1000000.
        // From there a one-sigma shock leaves it unchanged and a two-sigma shock lifts it to
        // 1300000.
        variance = 20000 + variance * shockSquared / kScale * 100 / 1000 + variance * 880 / 1000;
        // Holds volatility between about 0.45 and 4 times its mean.
        variance = std::clamp<std::int64_t>(variance, 200000, 16000000);

        const std::int64_t next = SkipWeekend(time + periodSeconds);
        // Set when the weekend skip moved the time: after Friday's 23:00 bar the next is Monday
        // 00:00, and the loop then opens it with a gap.
        weekendGap = next != time + periodSeconds;
        time = next;
    }
    return bars;
}

}  // namespace vxsim
