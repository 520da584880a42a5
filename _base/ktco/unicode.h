#pragma once

#include <cstddef>
#include <string>

namespace ktco {

// Text that starts with a byte order mark as UTF-8 without it: UTF-16LE (FF FE) and
// UTF-16BE (FE FF) are converted, a UTF-8 mark (EF BB BF) is dropped. Anything else is
// returned unchanged. Unpaired surrogates and a dangling odd byte become U+FFFD.
std::string DecodeByteOrderMark(const std::string& bytes);

// UTF-16 code units from byte start on, as UTF-8; surrogate pairs joined, unpaired
// surrogates and a dangling odd byte become U+FFFD.
std::string Utf16ToUtf8(const std::string& bytes, std::size_t start, bool bigEndian);

// Writes one code point as UTF-8 (one to four bytes) at out and returns the end.
char* WriteUtf8(char* out, char32_t code);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace ktco
