// The MQL built-ins both languages share, for a program run: strings, conversions, maths,
// time, the last error, account, symbol and terminal information. MQL side: compiled
// against the MQL declarations, so it uses compiler built-ins instead of the C library.
#include "mql_common.h"

// Implements the run-time library an MQL program calls, answering from compiler built-ins and from
// the mq_bridge functions. Text goes through string::mq_set, which copies bytes with an explicit
// length, and searching, splitting and replacing are built on StringFind and StringSubstr. Dates
// pass through a pair of day-number conversions, and the time functions take the bridge's
// simulated clock as their only source. Account and symbol queries fetch a fresh bridge snapshot
// per call and pick one property from it. The state kept here is the last error code and the
// random generator's seed.
extern int _LastError;
// rt_common_custom.cpp declares this variable itself and writes to it, so its name and type must
// stay in step with that declaration.
int _LastError = 0;
const mq_null_t mq_null{};

namespace {

// Counts bytes up to the terminating zero; the text must not be null.
int Length(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    return n;
}

string Text(const char* text) {
    string value;
    value.mq_set(text, Length(text));
    return value;
}

// The format must take an int precision and then a double, as "%.*f" does. snprintf returns the
// length it wanted to write, so a result of 512 or more is cut to the 511 characters that are
// really in the buffer, and an encoding error gives an empty string.
string Formatted(const char* format, double value, int precision) {
    char buffer[512];
    const int n = __builtin_snprintf(buffer, sizeof buffer, format, precision, value);
    string text;
    text.mq_set(buffer, n < 0 ? 0 : (n < int(sizeof buffer) ? n : int(sizeof buffer) - 1));
    return text;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Days from 1970-01-01 of a civil date and back (proleptic Gregorian).
long long DaysFromCivil(long long y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at the very end.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. C++ division rounds towards zero, so negative years are
    // shifted by 399 first to make it round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Day of the March-based year, from 0. The 153 / 5 term reproduces the 31, 30, 31, 30, 31
    // pattern of month lengths: January gives (153 * 10 + 2) / 5 = 306 days after 1 March.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 counted from 0000-03-01, so the result is 0 there:
    // era 4, year of era 369 and day 306 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Exact inverse of DaysFromCivil, using the same 400-year eras and March-based years; the two must
// change together.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, which gives a year of era from 0 to 399. For
    // day 0 of 1970, doe is 135080 and (135080 - 92 + 3 - 0) / 365 gives 369.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 0 to 9 are March to December and 10 and 11 are January and
    // February, which the next line moves into the following calendar year.
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// Shared by MathRand and rand. It starts at 1, so a program that never seeds it gets the same
// sequence in every run.
unsigned int randomState = 1;

}  // namespace

// ---- Strings.

void string::mq_set(const char* text, int size) {
    char* data = size > 0 ? new char[size + 1] : nullptr;
    for (int k = 0; k < size; ++k) data[k] = text[k];
    if (data) data[size] = 0;
    delete[] p_;
    p_ = data;
    n_ = size;
}

// The new buffer is complete before the old one is deleted and n_ changes last, so appending a
// string to itself works: both loops still read the old data and length.
string& string::operator+=(const string& other) {
    if (other.n_ == 0) return *this;
    const int size = n_ + other.n_;
    char* data = new char[size + 1];
    for (int k = 0; k < n_; ++k) data[k] = p_[k];
    for (int k = 0; k < other.n_; ++k) data[n_ + k] = other.p_[k];
    data[size] = 0;
    delete[] p_;
    p_ = data;
    n_ = size;
    return *this;
}

string::operator double() const { return StringToDouble(*this); }

void string::mq_from_double(double value) {
    // MQL writes a double with up to 16 significant digits and no trailing zeros.
    char buffer[64];
    // The %g format drops trailing zeros and turns to an exponent for large or tiny values: 0.1
    // gives "0.1", and 0.1 + 0.2 gives "0.3" because its error shows only in the 17th digit.
    const int n = __builtin_snprintf(buffer, sizeof buffer, "%.16g", value);
    mq_set(buffer, n);
}

void string::mq_from_signed(long long value) {
    // A 64-bit integer needs at most 20 characters with its sign, so 32 bytes cannot be overrun.
    char buffer[32];
    mq_set(buffer, __builtin_snprintf(buffer, sizeof buffer, "%lld", value));
}

void string::mq_from_unsigned(unsigned long long value) {
    char buffer[32];
    mq_set(buffer, __builtin_snprintf(buffer, sizeof buffer, "%llu", value));
}

string operator+(const string& a, const string& b) {
    string sum = a;
    sum += b;
    return sum;
}

bool operator==(const string& a, const string& b) {
    if (a.mq_size() != b.mq_size()) return false;
    for (int k = 0; k < a.mq_size(); ++k)
        if (a.mq_data()[k] != b.mq_data()[k]) return false;
    return true;
}

bool operator<(const string& a, const string& b) { return StringCompare(a, b) < 0; }

bool StringAdd(string& string_var, string add_substring) {
    string_var += add_substring;
    return true;
}

int StringBufferLen(string string_var) { return string_var.mq_size(); }

// Returns -1, 0 or 1. When one string is the start of the other, the shorter comes first: "EUR"
// against "EURUSD" gives -1.
int StringCompare(string string1, string string2, bool case_sensitive) {
    const int n = string1.mq_size() < string2.mq_size() ? string1.mq_size() : string2.mq_size();
    for (int k = 0; k < n; ++k) {
        // Compared as unsigned bytes, so values above 127 sort after ASCII instead of turning
        // negative.
        int a = static_cast<unsigned char>(string1.mq_data()[k]), b = static_cast<unsigned char>(string2.mq_data()[k]);
        if (!case_sensitive) {
            // Case folding covers the ASCII letters only; other bytes are compared as they are.
            if (a >= 'A' && a <= 'Z') a += 32;
            if (b >= 'A' && b <= 'Z') b += 32;
        }
        if (a != b) return a < b ? -1 : 1;
    }
    return string1.mq_size() == string2.mq_size() ? 0 : (string1.mq_size() < string2.mq_size() ? -1 : 1);
}

// Returns the byte position of the first match at or after start_pos, or -1. An empty
// match_substring is found at start_pos itself as long as that is not past the end, which is why
// StringReplace has to refuse it.
int StringFind(string string_value, string match_substring, int start_pos) {
    const int n = string_value.mq_size(), m = match_substring.mq_size();
    if (start_pos < 0) start_pos = 0;
    for (int k = start_pos; k + m <= n; ++k) {
        int j = 0;
        while (j < m && string_value.mq_data()[k + j] == match_substring.mq_data()[j]) ++j;
        if (j == m) return k;
    }
    return -1;
}

ushort StringGetCharacter(string string_value, int pos) { return string_value[pos]; }

bool StringInit(string& string_var, int new_len, ushort character) {
    if (new_len < 0) return false;
    char* data = new char[new_len + 1];
    // Character 0 asks for an empty string: the buffer is filled with spaces, but the next
    // statement then passes length 0.
    for (int k = 0; k < new_len; ++k) data[k] = static_cast<char>(character ? character : ' ');
    string_var.mq_set(data, character ? new_len : 0);
    delete[] data;
    return true;
}

int StringLen(string string_value) { return string_value.mq_size(); }

bool StringSetCharacter(string& string_var, int pos, ushort character) {
    const int n = string_var.mq_size();
    // A position equal to the length is allowed and appends one character; the buffer has room for
    // it.
    if (pos < 0 || pos > n) return false;
    char* data = new char[n + 2];
    for (int k = 0; k < n; ++k) data[k] = string_var.mq_data()[k];
    data[pos] = static_cast<char>(character);
    string_var.mq_set(data, pos == n ? n + 1 : n);
    delete[] data;
    return true;
}

int StringReplace(string& str, string find, string replacement) {
    // An empty search text would match at every position without moving from forward, so the loop
    // below would never end.
    if (find.mq_size() == 0) return -1;
    string result;
    int count = 0, from = 0;
    for (;;) {
        const int at = StringFind(str, find, from);
        if (at < 0) break;
        result += StringSubstr(str, from, at - from);
        result += replacement;
        // The search goes on in the original text after the match, so inserted text is never
        // searched again: replacing "aa" by "a" in "aaa" gives "aa" with a count of 1.
        from = at + find.mq_size();
        ++count;
    }
    result += StringSubstr(str, from);
    // str is assigned only at the end because the loop still reads the old text and its positions
    // refer to it.
    str = result;
    return count;
}

// The text comes in by value, so it may be an element of the result array that is emptied below.
int StringSplit(string string_value, ushort separator, mq_array<string>& result) {
    int count = 0, from = 0;
    result.mq_resize(0);
    if (string_value.mq_size() == 0) return 0;
    // Runs one step past the last byte so that the end of the text closes the final piece. Empty
    // pieces are kept: "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
    for (int k = 0; k <= string_value.mq_size(); ++k) {
        // The cast to unsigned lets separators from 128 to 255 match; a signed char would compare
        // as a negative number.
        if (k < string_value.mq_size() && static_cast<unsigned char>(string_value.mq_data()[k]) != separator) continue;
        result.mq_resize(count + 1);
        result.mq_raw(count++) = StringSubstr(string_value, from, k - from);
        from = k + 1;
    }
    return count;
}

string StringSubstr(string string_value, int start_pos, int length) {
    const int n = string_value.mq_size();
    if (start_pos < 0 || start_pos >= n) return string();
    // Only a negative length means "to the end". Length 0 gives an empty string, and StringReplace
    // and StringSplit rely on that for neighbouring matches and empty pieces.
    if (length < 0 || start_pos + length > n) length = n - start_pos;
    string part;
    part.mq_set(string_value.mq_data() + start_pos, length);
    return part;
}

// Changes ASCII letters only and keeps the length, as StringToUpper does.
bool StringToLower(string& string_var) {
    string lower = string_var;
    char* data = new char[lower.mq_size() + 1];
    for (int k = 0; k < lower.mq_size(); ++k) {
        const char c = lower.mq_data()[k];
        data[k] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    string_var.mq_set(data, lower.mq_size());
    delete[] data;
    return true;
}

bool StringToUpper(string& string_var) {
    string upper = string_var;
    char* data = new char[upper.mq_size() + 1];
    for (int k = 0; k < upper.mq_size(); ++k) {
        const char c = upper.mq_data()[k];
        data[k] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    string_var.mq_set(data, upper.mq_size());
    delete[] data;
    return true;
}

// ---- Conversion.

string CharToString(uchar char_code) {
    const char c = static_cast<char>(char_code);
    string text;
    text.mq_set(&c, 1);
    return text;
}

// Strings here hold one byte per character, so only the low byte of the code is kept.
string ShortToString(ushort symbol_code) { return CharToString(static_cast<uchar>(symbol_code)); }

string DoubleToString(double value, int digits) {
    // Outside 0 to 16 the digits argument selects scientific notation with 8 decimals: 1234.5 with
    // -1 gives "1.23450000e+03".
    if (digits < 0 || digits > 16) return Formatted("%.*e", value, 8);
    return Formatted("%.*f", value, digits);
}

// Pads on the left up to str_len and never cuts: 7 with length 3 and '0' gives "007", while a
// number already long enough is returned whole.
string IntegerToString(long number, int str_len, ushort fill_symbol) {
    string text(static_cast<long long>(number));
    while (text.mq_size() < str_len) text = CharToString(static_cast<uchar>(fill_symbol)) + text;
    return text;
}

// Scales, rounds halves away from zero and scales back: 1.23456 with 4 digits becomes 12345.6,
// then 12346, then 1.2346. Digits are held to the range 0 to 8.
double NormalizeDouble(double value, int digits) {
    if (digits < 0) digits = 0;
    if (digits > 8) digits = 8;
    const double scale = __builtin_pow(10.0, digits);
    return __builtin_round(value * scale) / scale;
}

// Reads the number at the start and ignores what follows, so "12.5abc" gives 12.5; text that does
// not start with a number gives 0.
double StringToDouble(string value) {
    double result = 0;
    const char* text = value.mq_data();
    while (IsSpace(*text)) ++text;
    if (__builtin_sscanf(text, "%lf", &result) != 1) return 0;
    return result;
}

// Stops at the first character that is no digit, so "42.9" gives 42 without rounding.
long StringToInteger(string value) {
    long long result = 0;
    const char* text = value.mq_data();
    while (IsSpace(*text)) ++text;
    if (__builtin_sscanf(text, "%lld", &result) != 1) return 0;
    return static_cast<long>(result);
}

// The mode bits choose the parts: the date, hours and minutes, or hours to seconds. TIME_SECONDS
// implies the minutes, and a mode with none of these bits gives an empty string.
string TimeToString(datetime value, int mode) {
    MqlDateTime t;
    TimeToStruct(value, t);
    char buffer[64];
    int n = 0;
    if (mode & TIME_DATE) n += __builtin_snprintf(buffer + n, 64 - n, "%04d.%02d.%02d", t.year, t.mon, t.day);
    if (mode & (TIME_MINUTES | TIME_SECONDS)) {
        // n is not 0 only when the date was written, so the space appears just between date and
        // time.
        n += __builtin_snprintf(buffer + n, 64 - n, "%s%02d:%02d", n ? " " : "", t.hour, t.min);
        if (mode & TIME_SECONDS) n += __builtin_snprintf(buffer + n, 64 - n, ":%02d", t.sec);
    }
    string text;
    text.mq_set(buffer, n);
    return text;
}

datetime StringToTime(string value) {
    // The defaults stand for parts the text leaves out, so "2024.01.02" means midnight of that
    // day.
    int y = 1970, mo = 1, d = 1, h = 0, mi = 0, s = 0;
    const char* text = value.mq_data();
    while (IsSpace(*text)) ++text;
    // "10:30" stops at the colon after one field and falls to the branch below, which reads it
    // again from the start. "2024.01.02 03:04" fills five fields: day 19724 * 86400 + 11040 =
    // 1704164640.
    const int fields = __builtin_sscanf(text, "%d.%d.%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    if (fields < 3) {
        // "hh:mi" alone is today's time.
        if (__builtin_sscanf(text, "%d:%d", &h, &mi) == 2) {
            // Integer division cuts the clock back to midnight of the simulated day.
            const datetime today = TimeCurrent() / 86400 * 86400;
            return today + h * 3600 + mi * 60;
        }
        return 0;
    }
    return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// Red is in the lowest byte, so 0x0000FF gives "255,0,0". The second argument has no effect.
string ColorToString(color color_value, bool) {
    char buffer[32];
    const int n = __builtin_snprintf(buffer, sizeof buffer, "%u,%u,%u", color_value & 0xFF, (color_value >> 8) & 0xFF,
                                     (color_value >> 16) & 0xFF);
    string text;
    text.mq_set(buffer, n);
    return text;
}

// The value arrives as a plain int, so the result is its number in decimal and not the
// enumerator's name.
string EnumToString(int value) { return string(static_cast<long long>(value)); }

// ---- Maths: MetaTrader's functions on the compiler's built-ins.

double MathAbs(double value) { return __builtin_fabs(value); }
double MathArccos(double val) { return __builtin_acos(val); }
double MathArcsin(double val) { return __builtin_asin(val); }
double MathArctan(double value) { return __builtin_atan(value); }
double MathCeil(double val) { return __builtin_ceil(val); }
double MathCos(double value) { return __builtin_cos(value); }
double MathExp(double value) { return __builtin_exp(value); }
double MathFloor(double val) { return __builtin_floor(val); }
double MathLog(double val) { return __builtin_log(val); }
double MathLog10(double val) { return __builtin_log10(val); }
// The result takes the sign of the first argument: -7 and 3 give -1.
double MathMod(double value, double value2) { return __builtin_fmod(value, value2); }
double MathPow(double base, double exponent) { return __builtin_pow(base, exponent); }
double MathRound(double value) { return __builtin_round(value); }
double MathSin(double value) { return __builtin_sin(value); }
double MathSqrt(double value) { return __builtin_sqrt(value); }
double MathTan(double rad) { return __builtin_tan(rad); }
// A NaN is not equal to itself, and infinity minus infinity is a NaN, so both fail. The test
// depends on strict floating-point rules and would not survive a fast-math build.
bool MathIsValidNumber(double number) { return number == number && number - number == 0; }
// The generator of MetaTrader's MathRand: 0 to 32767, restarted by MathSrand.
int MathRand() {
    // Unsigned arithmetic wraps at 32 bits, which the generator needs. With seed 1 the state
    // becomes 2745024, and its upper bits give 41.
    randomState = randomState * 214013u + 2531011u;
    return int((randomState >> 16) & 0x7FFF);
}
void MathSrand(int seed) { randomState = static_cast<unsigned int>(seed); }
// The plain C names use the same built-ins as the Math functions above, so either spelling gives
// the same result.
double fabs(double value) { return __builtin_fabs(value); }
double fmod(double a, double b) { return __builtin_fmod(a, b); }
double pow(double base, double exponent) { return __builtin_pow(base, exponent); }
double sqrt(double value) { return __builtin_sqrt(value); }
double exp(double value) { return __builtin_exp(value); }
double log(double value) { return __builtin_log(value); }
double log10(double value) { return __builtin_log10(value); }
double ceil(double value) { return __builtin_ceil(value); }
double floor(double value) { return __builtin_floor(value); }
double round(double value) { return __builtin_round(value); }
double sin(double value) { return __builtin_sin(value); }
double cos(double value) { return __builtin_cos(value); }
double tan(double value) { return __builtin_tan(value); }
double asin(double value) { return __builtin_asin(value); }
double acos(double value) { return __builtin_acos(value); }
double atan(double value) { return __builtin_atan(value); }
int rand() { return MathRand(); }
void srand(int seed) { MathSrand(seed); }

// ---- Time: the simulated server clock.

bool TimeToStruct(datetime dt, MqlDateTime& dt_struct) {
    long long days = dt / 86400, seconds = dt % 86400;
    // Division rounds towards zero, so times before 1970 need a step back: -1 gives day 0 and
    // second -1, which becomes day -1 and second 86399, or 1969.12.31 23:59:59.
    if (seconds < 0) seconds += 86400, --days;
    CivilFromDays(days, dt_struct.year, dt_struct.mon, dt_struct.day);
    dt_struct.hour = int(seconds / 3600);
    dt_struct.min = int(seconds % 3600 / 60);
    dt_struct.sec = int(seconds % 60);
    // Sunday is 0, so day 0 must give 4, and 11 % 7 does. Adding 11 and not 4 keeps the sum
    // positive for negative days, whose remainder can be as low as -6.
    dt_struct.day_of_week = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Counted from 0, so 1 January is day 0.
    dt_struct.day_of_year = int(days - DaysFromCivil(dt_struct.year, 1, 1));
    return true;
}

// Reverses TimeToStruct from the date and time fields; day_of_week and day_of_year are not read.
datetime StructToTime(MqlDateTime& dt_struct) {
    return DaysFromCivil(dt_struct.year, dt_struct.mon, dt_struct.day) * 86400 + dt_struct.hour * 3600 +
           dt_struct.min * 60 + dt_struct.sec;
}

datetime TimeCurrent() { return mq_bridge::CurrentTime(); }
datetime TimeCurrent(MqlDateTime& dt_struct) {
    TimeToStruct(TimeCurrent(), dt_struct);
    return TimeCurrent();
}
// The run's clock is the server's; local time and GMT are taken as the same.
datetime TimeLocal() { return TimeCurrent(); }
datetime TimeLocal(MqlDateTime& dt_struct) { return TimeCurrent(dt_struct); }
datetime TimeGMT() { return TimeCurrent(); }
datetime TimeGMT(MqlDateTime& dt_struct) { return TimeCurrent(dt_struct); }
// Both offsets are 0 to agree with TimeLocal and TimeGMT, which return the server time unchanged.
int TimeDaylightSavings() { return 0; }
int TimeGMTOffset() { return 0; }

// ---- Program state.

int GetLastError() {
    const int error = _LastError;
    _LastError = 0;
    return error;
}
void ResetLastError() { _LastError = 0; }
// User codes start at 65536, out of the way of the library's own codes such as 4301: code 5 is
// stored as 65541.
void SetUserError(ushort code) { _LastError = 65536 + code; }
bool IsStopped() { return mq_bridge::StopRequested(); }
// Simulated time does not pass while a program waits, as in the strategy tester.
void Sleep(int) {}
// Derived from the simulated clock, so it moves in steps of 1000 and work done within one
// simulated second measures as 0. The cast wraps at 32 bits.
uint GetTickCount() { return static_cast<uint>(TimeCurrent() * 1000); }
ulong GetMicrosecondCount() { return static_cast<ulong>(TimeCurrent()) * 1000000ul; }
void ExpertRemove() { mq_bridge::RequestStop(); }
bool PlaySound(string) { return true; }
bool SendNotification(string text) {
    // Nothing is sent; the text goes to the run's journal. Each temporary string lives until the
    // call returns, so the pointer is valid during the call and no longer.
    mq_bridge::Journal(3, ("notification: " + text).mq_data(), ("notification: " + text).mq_size());
    return true;
}
bool SendMail(string subject, string text) {
    const string line = "mail: " + subject + ": " + text;
    mq_bridge::Journal(3, line.mq_data(), line.mq_size());
    return true;
}

// ---- Account, symbol and terminal.

double AccountInfoDouble(mq_enum<ENUM_ACCOUNT_INFO_DOUBLE> property_id) {
    const mq_bridge::AccountData a = mq_bridge::Account();
    switch (property_id.value) {
        case ACCOUNT_BALANCE:
            return a.balance;
        case ACCOUNT_CREDIT:
            return a.credit;
        case ACCOUNT_PROFIT:
            return a.profit;
        case ACCOUNT_EQUITY:
            return a.equity;
        case ACCOUNT_MARGIN:
            return a.margin;
        case ACCOUNT_MARGIN_FREE:
            return a.freeMargin;
        case ACCOUNT_MARGIN_LEVEL:
            return a.marginLevel;
        case ACCOUNT_MARGIN_SO_CALL:
            return a.marginCallLevel;
        case ACCOUNT_MARGIN_SO_SO:
            return a.stopOutLevel;
        default:
            return 0;
    }
}

long AccountInfoInteger(mq_enum<ENUM_ACCOUNT_INFO_INTEGER> property_id) {
    const mq_bridge::AccountData a = mq_bridge::Account();
    switch (property_id.value) {
        case ACCOUNT_LOGIN:
            return a.login;
        case ACCOUNT_TRADE_MODE:
            return ACCOUNT_TRADE_MODE_DEMO;
        case ACCOUNT_LEVERAGE:
            return a.leverage;
        case ACCOUNT_LIMIT_ORDERS:
            return 200;
        case ACCOUNT_MARGIN_SO_MODE:
            return ACCOUNT_STOPOUT_MODE_PERCENT;
        case ACCOUNT_TRADE_ALLOWED:
        case ACCOUNT_TRADE_EXPERT:
            return 1;
        case ACCOUNT_MARGIN_MODE:
            // Taken from the same flag as ACCOUNT_HEDGE_ALLOWED, so the two answers cannot
            // disagree.
            return a.hedging ? ACCOUNT_MARGIN_MODE_RETAIL_HEDGING : ACCOUNT_MARGIN_MODE_RETAIL_NETTING;
        case ACCOUNT_CURRENCY_DIGITS:
            return 2;
        case ACCOUNT_HEDGE_ALLOWED:
            return a.hedging ? 1 : 0;
        default:
            return 0;
    }
}

string AccountInfoString(mq_enum<ENUM_ACCOUNT_INFO_STRING> property_id) {
    const mq_bridge::AccountData a = mq_bridge::Account();
    switch (property_id.value) {
        case ACCOUNT_NAME:
            return Text(a.name);
        case ACCOUNT_SERVER:
            return Text(a.server);
        case ACCOUNT_CURRENCY:
            return Text(a.currency);
        case ACCOUNT_COMPANY:
            return Text(a.company);
    }
    return string();
}

namespace {

// Only the run's symbol exists; any other name is unknown (4106 in MQL4, 4301 in MQL5).
bool KnownSymbol(const string& name) { return name.mq_size() == 0 || name == Text(mq_bridge::Symbol().name); }

}  // namespace

int SymbolsTotal(bool) { return 1; }
string SymbolName(int pos, bool) { return pos == 0 ? Text(mq_bridge::Symbol().name) : string(); }
bool SymbolSelect(string name, bool) { return KnownSymbol(name); }
bool SymbolIsSynchronized(string name) { return KnownSymbol(name); }

// Fails only for an unknown symbol and then leaves value untouched. A property with no case
// succeeds with 0.
bool SymbolInfoDouble(string name, mq_enum<ENUM_SYMBOL_INFO_DOUBLE> prop_id, double& value) {
    if (!KnownSymbol(name)) return false;
    const mq_bridge::SymbolData s = mq_bridge::Symbol();
    switch (prop_id.value) {
        case SYMBOL_BID:
        // There is no separate last price, so the bid stands for it; SymbolInfoTick does the same.
        case SYMBOL_LAST:
            value = mq_bridge::CurrentBid();
            break;
        case SYMBOL_ASK:
            value = mq_bridge::CurrentAsk();
            break;
        case SYMBOL_POINT:
            value = s.point;
            break;
        case SYMBOL_TRADE_TICK_VALUE:
        case SYMBOL_TRADE_TICK_VALUE_PROFIT:
        case SYMBOL_TRADE_TICK_VALUE_LOSS:
            value = s.tickValue;
            break;
        case SYMBOL_TRADE_TICK_SIZE:
            value = s.tickSize;
            break;
        case SYMBOL_TRADE_CONTRACT_SIZE:
            value = s.contractSize;
            break;
        case SYMBOL_VOLUME_MIN:
            value = s.volumeMin;
            break;
        case SYMBOL_VOLUME_MAX:
            value = s.volumeMax;
            break;
        case SYMBOL_VOLUME_STEP:
            value = s.volumeStep;
            break;
        case SYMBOL_SWAP_LONG:
            value = s.swapLong;
            break;
        case SYMBOL_SWAP_SHORT:
            value = s.swapShort;
            break;
        case SYMBOL_MARGIN_INITIAL:
        case SYMBOL_MARGIN_MAINTENANCE:
            value = 0;
            break;
        default:
            value = 0;
            break;
    }
    return true;
}
double SymbolInfoDouble(string name, mq_enum<ENUM_SYMBOL_INFO_DOUBLE> prop_id) {
    double value = 0;
    // Only the form that returns the value sets the error, because its caller cannot tell a
    // failure from a true 0.
    if (!SymbolInfoDouble(name, prop_id, value)) _LastError = 4301;
    return value;
}

bool SymbolInfoInteger(string name, mq_enum<ENUM_SYMBOL_INFO_INTEGER> prop_id, long& value) {
    if (!KnownSymbol(name)) return false;
    const mq_bridge::SymbolData s = mq_bridge::Symbol();
    switch (prop_id.value) {
        case SYMBOL_SELECT:
        case SYMBOL_VISIBLE:
        case SYMBOL_EXIST:
            value = 1;
            break;
        case SYMBOL_DIGITS:
            value = s.digits;
            break;
        case SYMBOL_SPREAD:
            value = s.spread;
            break;
        case SYMBOL_SPREAD_FLOAT:
            value = 1;
            break;
        case SYMBOL_TRADE_STOPS_LEVEL:
            value = s.stopsLevel;
            break;
        case SYMBOL_TRADE_FREEZE_LEVEL:
            value = s.freezeLevel;
            break;
        case SYMBOL_TRADE_MODE:
            value = s.tradeAllowed ? SYMBOL_TRADE_MODE_FULL : SYMBOL_TRADE_MODE_DISABLED;
            break;
        case SYMBOL_TRADE_EXEMODE:
            value = SYMBOL_TRADE_EXECUTION_MARKET;
            break;
        case SYMBOL_FILLING_MODE:
            value = SYMBOL_FILLING_FOK | SYMBOL_FILLING_IOC;
            break;
        case SYMBOL_EXPIRATION_MODE:
            value = SYMBOL_EXPIRATION_GTC | SYMBOL_EXPIRATION_DAY | SYMBOL_EXPIRATION_SPECIFIED |
                    SYMBOL_EXPIRATION_SPECIFIED_DAY;
            break;
        case SYMBOL_ORDER_MODE:
            // A bit mask of the order types a program may use. Stop-limit orders are not in it, so
            // a program that checks will see them as unsupported.
            value = SYMBOL_ORDER_MARKET | SYMBOL_ORDER_LIMIT | SYMBOL_ORDER_STOP | SYMBOL_ORDER_SL | SYMBOL_ORDER_TP;
            break;
        case SYMBOL_TIME:
            value = mq_bridge::CurrentTime();
            break;
        default:
            value = 0;
            break;
    }
    return true;
}
long SymbolInfoInteger(string name, mq_enum<ENUM_SYMBOL_INFO_INTEGER> prop_id) {
    long value = 0;
    if (!SymbolInfoInteger(name, prop_id, value)) _LastError = 4301;
    return value;
}

bool SymbolInfoString(string name, mq_enum<ENUM_SYMBOL_INFO_STRING> prop_id, string& value) {
    if (!KnownSymbol(name)) return false;
    const mq_bridge::SymbolData s = mq_bridge::Symbol();
    switch (prop_id.value) {
        case SYMBOL_CURRENCY_BASE:
        case SYMBOL_CURRENCY_MARGIN:
            // The base currency also serves as the margin currency.
            value = Text(s.currencyBase);
            break;
        case SYMBOL_CURRENCY_PROFIT:
            value = Text(s.currencyProfit);
            break;
        case SYMBOL_NAME:
        case SYMBOL_DESCRIPTION:
            value = Text(s.name);
            break;
        default:
            value = string();
            break;
    }
    return true;
}
string SymbolInfoString(string name, mq_enum<ENUM_SYMBOL_INFO_STRING> prop_id) {
    string value;
    if (!SymbolInfoString(name, prop_id, value)) _LastError = 4301;
    return value;
}

bool SymbolInfoTick(string symbol, MqlTick& tick) {
    if (!KnownSymbol(symbol)) return false;
    // Filled from the live bridge values, with the time in whole seconds, so time_msc always ends
    // in 000.
    tick.time = mq_bridge::CurrentTime();
    tick.bid = mq_bridge::CurrentBid();
    tick.ask = mq_bridge::CurrentAsk();
    tick.last = tick.bid;
    tick.volume = 1;
    tick.time_msc = tick.time * 1000;
    tick.flags = 6;
    tick.volume_real = 1;
    return true;
}

// Fixed answers that do not depend on the machine, so a program that branches on them behaves the
// same everywhere; other properties give 0.
int TerminalInfoInteger(mq_enum<ENUM_TERMINAL_INFO_INTEGER> property_id) {
    switch (property_id.value) {
        case TERMINAL_BUILD:
            return 1400;
        case TERMINAL_CONNECTED:
        case TERMINAL_TRADE_ALLOWED:
        case TERMINAL_X64:
            return 1;
        case TERMINAL_MAXBARS:
            return 100000;
        case TERMINAL_CODEPAGE:
            return CP_UTF8;
        case TERMINAL_CPU_CORES:
            return 1;
        default:
            return 0;
    }
}
double TerminalInfoDouble(mq_enum<ENUM_TERMINAL_INFO_DOUBLE>) { return 0; }
string TerminalInfoString(mq_enum<ENUM_TERMINAL_INFO_STRING> property_id) {
    switch (property_id.value) {
        case TERMINAL_LANGUAGE:
            return string("English");
        case TERMINAL_COMPANY:
            return string("Vexan");
        case TERMINAL_NAME:
            return string("Vexan test run");
        default:
            return string();
    }
}

int MQLInfoInteger(mq_enum<ENUM_MQL_INFO_INTEGER> property_id) {
    switch (property_id.value) {
        case MQL_TRADE_ALLOWED:
        case MQL_TESTER:
            return 1;
        case MQL_PROGRAM_TYPE: {
            const int kind = mq_bridge::RegisteredProgram().kind;
            // Kind 1 is a script and 2 an indicator; any other value counts as an expert.
            return kind == 1 ? PROGRAM_SCRIPT : kind == 2 ? PROGRAM_INDICATOR : PROGRAM_EXPERT;
        }
        default:
            return 0;
    }
}
// The property is ignored, so a program asking for its name or its path gets the same text.
string MQLInfoString(mq_enum<ENUM_MQL_INFO_STRING>) { return string("program"); }
