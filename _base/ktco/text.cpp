#include "ktco/text.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ktco {

std::string IntToText(long long number) { return std::to_string(number); }

// Both directions ignore the process locale: MQL and our files always use a point.
std::string DoubleToText(double number) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

std::string BoolToText(bool flag) { return flag ? "true" : "false"; }

int ToInt(const std::string& text) {
    if (text.empty()) return 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

namespace {

// from_chars leaves the value alone out of range, where atof gives infinity for a huge
// number and zero for a tiny one. strtod would read the locale's decimal point, so the
// magnitude comes from the text: the place of the first significant digit plus the exponent.
double OutOfRange(const char* first, const char* last) {
    long long integerDigits = 0, leadingFractionZeros = 0;
    bool fraction = false, significant = false;
    const char* p = first;
    for (; p < last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            fraction = true;
        } else if (!fraction) {
            if (significant || *p != '0') ++integerDigits;
            significant = integerDigits > 0;
        } else if (!significant) {
            if (*p == '0')
                ++leadingFractionZeros;
            else
                significant = true;
        }
    }
    long long exponent = 0;
    bool negativeExponent = false;
    if (p < last) ++p;  // the "e"
    if (p < last && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
    for (; p < last; ++p) {
        if (exponent < 1000000000LL) exponent = exponent * 10 + (*p - '0');
    }
    if (negativeExponent) exponent = -exponent;
    long long magnitude = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    return magnitude + exponent >= 0 ? HUGE_VAL : 0.0;
}

}  // namespace

double ToDouble(const std::string& text) {
    const char* first = text.c_str();
    const char* last = first + text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    if (first < last && (*first == '+' || *first == '-')) return 0.0;  // from_chars would take a second sign
    double value = 0.0;
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value = OutOfRange(first, result.ptr);
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string::size_type Find(const std::string& text, const std::string& pattern, std::string::size_type from) {
    const std::size_t size = text.size();
    const std::size_t length = pattern.size();
    if (length < 2) return text.find(pattern, from);
    if (from > size || size - from < length) return std::string::npos;
    // Placeholders all start with "~": test the second character before comparing the rest.
    const char* const begin = text.data();
    const char* const last = begin + (size - length);
    const char first = pattern[0];
    const char second = pattern[1];
    for (const char* at = begin + from; at <= last; ++at) {
        at = static_cast<const char*>(std::memchr(at, first, static_cast<std::size_t>(last - at) + 1));
        if (!at) break;
        if (at[1] == second && std::memcmp(at + 2, pattern.data() + 2, length - 2) == 0)
            return static_cast<std::string::size_type>(at - begin);
    }
    return std::string::npos;
}

bool ValuePart(std::string& text) {
    auto equals = text.find('=');
    if (equals == std::string::npos) return false;
    text.erase(0, equals + 1);
    return true;
}

bool KeyPart(std::string& text) {
    auto equals = text.find('=');
    if (equals == std::string::npos) return false;
    text.erase(equals);
    return true;
}

void TrimLeft(std::string& text, char character) {
    auto first = text.find_first_not_of(character);
    if (first != std::string::npos) text.erase(0, first);
}

void TrimRight(std::string& text, char character) {
    auto last = text.find_last_not_of(character);
    if (last != std::string::npos) text.erase(last + 1);
}

void Trim(std::string& text, char character) {
    TrimLeft(text, character);
    TrimRight(text, character);
}

std::string EscapeLineBreaks(const std::string& text) {
    if (text.find_first_of("\r\n") == std::string::npos) return text;
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            escaped += "\\n";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string UnescapeLineBreaks(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            shown += '\n';
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
    ReplaceAll(text, pattern, replacement, std::string::npos);
}

bool ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement, std::size_t maxSize) {
    if (pattern.empty()) return text.size() <= maxSize;
    auto first = Find(text, pattern);
    if (first == std::string::npos) return text.size() <= maxSize;
    const std::size_t growth = replacement.size() > pattern.size() ? replacement.size() - pattern.size() : 0;
    if (growth > 0 && maxSize != std::string::npos) {
        // Every occurrence of the text itself is replaced (an occurrence a replacement forms
        // takes the place of at most one), so their count tells early, before any copying.
        std::size_t count = 0;
        for (auto at = first; at != std::string::npos && text.size() + count * growth <= maxSize;
             at = Find(text, pattern, at + pattern.size()))
            ++count;
        if (text.size() + count * growth > maxSize) return false;
    }

    // The rule applied literally, in place: no allocation while the text has room, which
    // is what templates and fragments with a few occurrences need. Each step moves the
    // tail, so many occurrences go on below in one linear pass.
    const long long shift = static_cast<long long>(replacement.size()) - static_cast<long long>(pattern.size()) + 1;
    for (int inPlace = 0; inPlace < 8; ++inPlace) {
        if (growth > 0 && text.size() + growth > maxSize) return false;  // it only grows
        text.replace(first, pattern.size(), replacement);
        long long next = static_cast<long long>(first) + shift;
        first = Find(text, pattern, next < 0 ? 0 : static_cast<std::string::size_type>(next));
        if (first == std::string::npos) return text.size() <= maxSize;
    }

    // The text is always done + text[in..]. A search that resumes before the end of done
    // can only match across the seam, within |pattern| - 1 characters of it.
    const std::string::size_type patternSize = pattern.size();
    std::string done;
    done.reserve(text.size() + (replacement.size() > patternSize ? replacement.size() - patternSize : 0) * 4);
    std::string::size_type in = 0;
    std::string::size_type search = 0;  // position in the whole text
    std::string::size_type found = first;
    bool foundInOriginal = true;

    for (;;) {
        std::string::size_type position;  // where the occurrence starts in the whole text
        if (foundInOriginal) {
            done.append(text, in, found - in);
            position = done.size();
            in = found + patternSize;
        } else {
            position = found;
            std::string::size_type fromOriginal = found + patternSize - done.size();
            done.resize(found);
            in += fromOriginal;
        }
        // What is done stays the start of the result, but for a seam shorter than the
        // pattern that a later occurrence may take back: the limit plus that is passed for good.
        if (done.size() + replacement.size() > maxSize && done.size() + replacement.size() - maxSize >= patternSize)
            return false;
        done += replacement;

        long long next = static_cast<long long>(position) + static_cast<long long>(replacement.size()) -
                         static_cast<long long>(patternSize) + 1;
        search = next < 0 ? 0 : static_cast<std::string::size_type>(next);

        foundInOriginal = true;
        found = std::string::npos;
        if (search < done.size()) {
            std::string seam = done.substr(search);
            seam.append(text, in, patternSize - 1);
            auto hit = Find(seam, pattern);
            if (hit != std::string::npos && search + hit < done.size()) {
                found = search + hit;
                foundInOriginal = false;
            }
        }
        if (found == std::string::npos) {
            std::string::size_type from = in + (search > done.size() ? search - done.size() : 0);
            found = Find(text, pattern, from);
            if (found == std::string::npos) break;
        }
    }
    if (done.size() + (text.size() - in) > maxSize) return false;
    done.append(text, in, std::string::npos);
    text.swap(done);
    return true;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(text[text.size() - suffix.size() + i]);
        if (std::tolower(a) != std::tolower(static_cast<unsigned char>(suffix[i]))) return false;
    }
    return true;
}

std::string MegabytesText(std::size_t bytes) {
    const std::size_t mebibyte = std::size_t(1) << 20;
    return bytes >= mebibyte ? std::to_string(bytes / mebibyte) + " MB" : std::to_string(bytes) + " bytes";
}

void Split(std::string_view text, std::string_view delimiters, std::vector<std::string>& out) {
    auto start = text.find_first_not_of(delimiters);
    while (start != std::string_view::npos) {
        auto end = text.find_first_of(delimiters, start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = text.find_first_not_of(delimiters, end);
    }
}

std::string PathJoin(const std::string& folder, const std::string& name) {
#ifdef _WIN32
    const char separator = '\\';
    auto endsWithSeparator = [](char c) { return c == '\\' || c == '/'; };
#else
    const char separator = '/';
    auto endsWithSeparator = [](char c) { return c == '/'; };
#endif
    if (folder.empty()) return name;
    if (endsWithSeparator(folder.back())) return folder + name;
    return folder + separator + name;
}

std::string HtmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace ktco
