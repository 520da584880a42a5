#pragma once

#include <string>

namespace ktco {

// Characters with a read cursor: the tiny scanner behind block and template parsing.
class Buffer {
public:
    Buffer() = default;
    explicit Buffer(std::string text) : chars_(std::move(text)) {}

    // Replaces the content with the whole file (binary); false when it cannot be read.
    bool LoadFile(const std::string& fileName);
    void SetText(std::string text);

    const std::string& Text() const { return chars_; }
    long Size() const { return static_cast<long>(chars_.size()); }
    long Cursor() const { return cursor_; }
    void SetCursor(long cursor) { cursor_ = cursor; }

    // Raises ExceptionCo "Wrong index" outside the content.
    char At(long index) const;
    // Index just past the first occurrence at or after start, or -1.
    long FindAfter(long start, const std::string& pattern) const;
    // Appends the text from the cursor up to the pattern and moves past it; false (nothing
    // changed) when the pattern does not occur.
    bool ReadUntil(const std::string& pattern, std::string& out);
    // As ReadUntil with whichever pattern ends first (b on a tie).
    bool ReadUntilEither(const std::string& a, const std::string& b, std::string& out);
    // Appends everything after the next "=" and moves the cursor to the end.
    bool ReadAfterEquals(std::string& out);

private:
    bool ReadTo(long end, long patternLength, std::string& out);

    std::string chars_;
    long cursor_ = 0;
};

}  // namespace ktco
