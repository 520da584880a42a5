/*
 * Scans text held in memory by moving a cursor forward. Each read searches from the cursor for a
 * pattern, appends what precedes it to the caller's string and leaves the cursor just past the
 * match. FindAfter reports a match by its end and ReadTo does the copying, so a failed search
 * changes neither cursor nor output.
 */
#include "ktco/buffer.h"

#include <fstream>
#include <iterator>

#include "ktco/exception_co.h"
#include "ktco/text_file.h"

namespace ktco {

bool Buffer::LoadFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in || FolderExists(fileName)) return false;  // a folder opens, but reading it throws
    SetText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return true;
}

void Buffer::SetText(std::string text) {
    chars_ = std::move(text);
    cursor_ = 0;
}

char Buffer::At(long index) const {
    if (index < 0 || index >= Size()) throw ExceptionCo("Wrong index");
    return chars_[static_cast<std::string::size_type>(index)];
}

// For ";" in "a=b;c" from 0 the match is at 3 and the result 4.
long Buffer::FindAfter(long start, const std::string& pattern) const {
    if (start < 0) start = 0;
    if (start > Size()) return -1;
    auto found = chars_.find(pattern, static_cast<std::string::size_type>(start));
    if (found == std::string::npos) return -1;
    return static_cast<long>(found + pattern.size());
}

bool Buffer::ReadTo(long end, long patternLength, std::string& out) {
    if (end < 0) return false;
    // With the cursor at 2, end 7 and a pattern of 2, this copies 3 characters and moves to 7.
    long start = end - patternLength;
    out.append(chars_, static_cast<std::string::size_type>(cursor_),
               static_cast<std::string::size_type>(start - cursor_));
    cursor_ = end;
    return true;
}

bool Buffer::ReadUntil(const std::string& pattern, std::string& out) {
    return ReadTo(FindAfter(cursor_, pattern), static_cast<long>(pattern.size()), out);
}

bool Buffer::ReadUntilEither(const std::string& a, const std::string& b, std::string& out) {
    long endA = FindAfter(cursor_, a);
    long endB = FindAfter(cursor_, b);
    // In "x\r\n" the patterns "\n" and "\r\n" both end at 3; passing the longer one as b keeps the
    // "\r" out of the text.
    if (endB >= 0 && (endA < 0 || endB <= endA)) return ReadTo(endB, static_cast<long>(b.size()), out);
    return ReadTo(endA, static_cast<long>(a.size()), out);
}

bool Buffer::ReadAfterEquals(std::string& out) {
    long end = FindAfter(cursor_, "=");
    if (end < 0) return false;
    out.append(chars_, static_cast<std::string::size_type>(end), std::string::npos);
    cursor_ = Size();
    return true;
}

}  // namespace ktco
