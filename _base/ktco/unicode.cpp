/*
 * Turns bytes that may start with a byte order mark into UTF-8. The mark chooses the path: a UTF-8
 * mark is cut off, a UTF-16 mark sends the rest through the decoder in its byte order, and bytes
 * without either come back unchanged. Malformed UTF-16 yields U+FFFD rather than an error.
 */
#include "ktco/unicode.h"

namespace ktco {

// Needs room for four bytes at out and returns the position after the last one written. U+20AC
// takes the three-byte branch and gives E2 82 AC.
char* WriteUtf8(char* out, char32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t code) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(WriteUtf8(bytes, code) - bytes));
}

std::string Utf16ToUtf8(const std::string& bytes, std::size_t start, bool bigEndian) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    };
    std::size_t i = start;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t code = unit(i);
        // A pair needs four bytes from i on. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // An unpaired surrogate uses up only its own two bytes, so the unit after it is still
        // decoded.
        AppendUtf8(out, (code >= 0xD800 && code <= 0xDFFF) ? kReplacement : code);
    }
    if (i < bytes.size()) AppendUtf8(out, kReplacement);  // odd trailing byte
    return out;
}

std::string DecodeByteOrderMark(const std::string& bytes) {
    // compare shortens its range to the text's length, so inputs under three bytes simply do not
    // match.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return Utf16ToUtf8(bytes, 2, false);
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return Utf16ToUtf8(bytes, 2, true);
    return bytes;
}

}  // namespace ktco
