/*
 * Walks Buffer through small texts and checks the returned text together with the cursor.
 * ReadUntil and ReadUntilEither search from the cursor, append the piece before the match to the
 * caller's string and move past the match, so successive calls take a text apart. A search that
 * fails changes neither string nor cursor. Loading a file replaces the text and starts again at 0.
 */
#include "ktco/buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "ktco/exception_co.h"
#include "test_support.h"

namespace ktco {
namespace {

using namespace std::string_literals;

// The index is signed, so -1 must be refused and not wrap to a huge number. For "abc" 3 is the
// first index past the end; an empty buffer has no valid index at all.
TEST(Buffer, AtRaisesWrongIndexOutsideTheContent) {
    const Buffer buffer("abc");
    EXPECT_EQ(buffer.At(0), 'a');
    EXPECT_EQ(buffer.At(2), 'c');
    for (long index : {-1L, 3L, 100L}) {
        SCOPED_TRACE(index);
        try {
            buffer.At(index);
            FAIL() << "no exception";
        } catch (const ExceptionCo& error) {
            EXPECT_EQ(error.Message(), "Wrong index");
        }
    }
    EXPECT_THROW(Buffer().At(0), ExceptionCo);
}

// The result is the start of the match plus the pattern length: in "a\r\r\nb" the pair begins at
// 2, giving 4. A negative start counts as 0, and a start past the end finds nothing.
TEST(Buffer, FindAfterGivesTheIndexPastTheOccurrence) {
    const struct {
        const char* text;
        long start;
        const char* pattern;
        long found;
    } cases[] = {
        {"a\r\r\nb", 0, "\r\n", 4},  // a lone CR before the pair does not hide it
        {"abcabc", 0, "abc", 3},    {"abcabc", 1, "abc", 6}, {"abcabc", 3, "abc", 6},  // an occurrence starting at
                                                                                       // start counts
        {"abcabc", 4, "abc", -1},   {"abc", -5, "a", 1},     {"abc", 3, "c", -1},     {"abc", 10, "c", -1},
        {"abc", 0, "x", -1},        {"", 0, "x", -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.text) + " @" + std::to_string(row.start) + " " + row.pattern);
        EXPECT_EQ(Buffer(row.text).FindAfter(row.start, row.pattern), row.found);
    }
}

// With "a;bc;;d" the cursor goes 0, 2, 5, 6. The final "d" has no pattern after it, so it stays
// unread and the cursor remains at 6.
TEST(Buffer, ReadUntilAppendsUpToThePatternAndMovesPastIt) {
    Buffer buffer("a;bc;;d");
    std::string out = ">";
    EXPECT_TRUE(buffer.ReadUntil(";", out));
    EXPECT_EQ(out, ">a");
    EXPECT_EQ(buffer.Cursor(), 2);
    EXPECT_TRUE(buffer.ReadUntil(";", out));
    EXPECT_TRUE(buffer.ReadUntil(";", out));  // empty piece
    EXPECT_EQ(out, ">abc");
    EXPECT_EQ(buffer.Cursor(), 6);

    EXPECT_FALSE(buffer.ReadUntil(";", out));
    EXPECT_EQ(out, ">abc");
    EXPECT_EQ(buffer.Cursor(), 6);

    Buffer pair("x\r\r\ny");
    std::string line;
    EXPECT_TRUE(pair.ReadUntil("\r\n", line));
    EXPECT_EQ(line, "x\r");
    EXPECT_EQ(pair.Cursor(), 4);
}

TEST(Buffer, ReadUntilEitherTakesThePatternThatEndsFirst) {
    Buffer buffer("1,2)");
    std::string first, second, third;
    EXPECT_TRUE(buffer.ReadUntilEither(")", ",", first));
    EXPECT_EQ(first, "1");
    EXPECT_EQ(buffer.Cursor(), 2);
    EXPECT_TRUE(buffer.ReadUntilEither(")", ",", second));
    EXPECT_EQ(second, "2");
    EXPECT_EQ(buffer.Cursor(), 4);
    EXPECT_FALSE(buffer.ReadUntilEither(")", ",", third));
    EXPECT_EQ(third, "");
    EXPECT_EQ(buffer.Cursor(), 4);

    // The ends are compared, not the starts. In "xabz" ab and b both end at 3; since b wins, the
    // piece is "xa" and not "x". In "abcd" c ends at 3 and the longer pattern at 4.
    const struct {
        const char* text;
        const char* a;
        const char* b;
        const char* read;
        long cursor;
    } cases[] = {
        {"xabz", "ab", "b", "xa", 3},    // both end at 3: b wins the tie
        {"abcd", "abcd", "c", "ab", 3},  // a begins first but ends later
        {"x)y", ")", ",", "x", 2},       // b absent
        {"x,y", ")", ",", "x", 2},       // a absent
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.text) + " " + row.a + " " + row.b);
        Buffer scan(row.text);
        std::string out;
        EXPECT_TRUE(scan.ReadUntilEither(row.a, row.b, out));
        EXPECT_EQ(out, row.read);
        EXPECT_EQ(scan.Cursor(), row.cursor);
    }
}

// Just one "=" is searched for, so later ones belong to the value. In "a=b=c" with cursor 2 the
// "=" at 1 is behind, the one at 3 is found and "c" is read; the cursor then stands at the end.
TEST(Buffer, ReadAfterEqualsTakesTheRestAfterTheNextEquals) {
    const struct {
        const char* text;
        long cursor;
        bool found;
        const char* read;
    } cases[] = {
        {"key=va=lue", 0, true, "va=lue"},
        {"a=b=c", 2, true, "c"},  // the "=" before the cursor is skipped
        {"key=", 0, true, ""},
        {"plain", 0, false, ""},
        {"a=b", 3, false, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.text) + " @" + std::to_string(row.cursor));
        Buffer buffer(row.text);
        buffer.SetCursor(row.cursor);
        std::string out = ">";
        EXPECT_EQ(buffer.ReadAfterEquals(out), row.found);
        EXPECT_EQ(out, ">" + std::string(row.read));
        EXPECT_EQ(buffer.Cursor(), row.found ? buffer.Size() : row.cursor);
    }
}

class BufferFiles : public vexan_test::TempDirTest {};

TEST_F(BufferFiles, LoadFileTakesEveryByteAndResetsTheCursor) {
    // The s suffix keeps the bytes after the NUL. CR LF, NUL and 0xff would expose a text
    // conversion or a read that stops early.
    const std::string bytes = "a=1\r\n\0b\xff\n"s + std::string(100000, 'z');
    Buffer buffer("old");
    buffer.SetCursor(2);
    ASSERT_TRUE(buffer.LoadFile(WriteBytes("data.bin", bytes)));
    EXPECT_EQ(buffer.Text(), bytes);
    EXPECT_EQ(buffer.Size(), static_cast<long>(bytes.size()));
    EXPECT_EQ(buffer.Cursor(), 0);

    std::filesystem::create_directory(dir_ / "folder");
    // A failed load returns false instead of throwing and keeps the earlier text. The folder needs
    // its own case because some systems let a folder be opened for reading.
    for (const std::string& path : {Path("missing.bin"), Path("folder")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(buffer.LoadFile(path));
        EXPECT_EQ(buffer.Text(), bytes);
    }

    buffer.SetText("fresh");
    EXPECT_EQ(buffer.Text(), "fresh");
    EXPECT_EQ(buffer.Cursor(), 0);
}

}  // namespace
}  // namespace ktco
