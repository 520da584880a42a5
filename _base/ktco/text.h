#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ktco {

// Conversions. ToInt follows C atoi, but clamps to the int range instead of overflowing.
std::string IntToText(long long number);
std::string DoubleToText(double number);  // %g
std::string BoolToText(bool flag);        // "true" / "false"
int ToInt(const std::string& text);
double ToDouble(const std::string& text);  // C atof

// Position of the first occurrence at or after from, or std::string::npos. Faster than
// std::string::find on texts full of the pattern's first character, as fragments are
// full of "~".
std::string::size_type Find(const std::string& text, const std::string& pattern, std::string::size_type from = 0);

// Keep what follows (ValuePart) or precedes (KeyPart) the first "="; false when there is none.
bool ValuePart(std::string& text);
bool KeyPart(std::string& text);

// Strip a character from the ends; a text made only of that character stays as it is.
void TrimLeft(std::string& text, char character);
void TrimRight(std::string& text, char character);
void Trim(std::string& text, char character);

// Replaces every occurrence; after each replacement at p the search resumes at
// p + |replacement| - |pattern| + 1 (at least 0), so an occurrence that a replacement
// forms with the text before it is replaced too. Linear in the text length.
// An empty pattern changes nothing.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
// The same, giving up with false once the result would pass maxSize bytes (the text is
// then left part-way); replacements that feed each other cannot exhaust memory this way.
bool ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement, std::size_t maxSize);

// Whether text ends with suffix, letters compared without case (ASCII).
bool EndsWithNoCase(const std::string& text, const std::string& suffix);

// A size for messages: "64 MB" from a mebibyte on, else "4096 bytes".
std::string MegabytesText(std::size_t bytes);

// Stored texts never span two lines: a line break (LF, CR LF or a lone CR) becomes the two
// characters backslash and n, and back again for showing.
std::string EscapeLineBreaks(const std::string& text);
std::string UnescapeLineBreaks(const std::string& text);

// Text for HTML content or a double-quoted attribute: & < > " as entity references.
std::string HtmlEscaped(const std::string& text);

// Appends every maximal run of characters holding none of the delimiters; never empty pieces.
void Split(std::string_view text, std::string_view delimiters, std::vector<std::string>& out);

// Joins a folder and a name with the platform's separator.
std::string PathJoin(const std::string& folder, const std::string& name);

}  // namespace ktco
