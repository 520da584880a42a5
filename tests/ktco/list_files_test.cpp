/*
 * Checks wildcard matching, folder listing and text file reading and writing against tables of
 * expected results. The matcher is also compared on random input with a plain recursive one. The
 * fixtures work in a temporary folder: ListFilesTest fills it with files before its tests run,
 * while the TextFile tests create what they need themselves. Output vectors start with a "kept"
 * entry where it matters that results are appended. Failure cases look at three things: that an
 * exception comes, what its message says and what remains in the folder afterwards.
 */
#include "ktco/list_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ktco/exception_co.h"
#include "ktco/text_file.h"
#include "test_support.h"

namespace ktco {
namespace {

using namespace std::string_literals;

// Plain recursive matcher to compare the iterative one against.
bool ReferenceMatch(const char* pattern, const char* name) {
    // A used-up pattern matches just a used-up name, which is why "abc" does not match "abcd".
    if (*pattern == '\0') return *name == '\0';
    // A star either stands for nothing, so the pattern moves on, or swallows one character and
    // stays in place for the next. This must come before the test for an empty name: "*" against
    // "" moves on to "" against "", which matches.
    if (*pattern == '*')
        return ReferenceMatch(pattern + 1, name) || (*name != '\0' && ReferenceMatch(pattern, name + 1));
    if (*name == '\0') return false;
    return (*pattern == '?' || *pattern == *name) && ReferenceMatch(pattern + 1, name + 1);
}

// Each row states the result for one pair. The pattern has to cover the whole name, so "*.def"
// rejects "a.def.bak", and a question mark needs exactly one character, so "*?" rejects the empty
// name but takes "x".
TEST(WildcardMatch, StarAndQuestionMark) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.def", "a.def", true},
        {"*.def", ".def", true},
        {"*.def", "a.def.bak", false},
        {"*.def", "a.de", false},
        {"?.def", "a.def", true},
        {"?.def", "ab.def", false},
        {"?", "", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b", "aXbYc", false},
        {"**a", "a", true},
        {"*a*", "bab", true},
        {"*?", "", false},
        {"*?", "x", true},
        {"*.*", "noext", false},
        {"abc", "abcd", false},
        {"abc", "ab", false},
#ifdef _WIN32
        {"*.DEF", "a.def", true},
#else
        {"*.DEF", "a.def", false},
#endif
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.name);
        EXPECT_EQ(WildcardMatch(row.pattern, row.name), row.matches);
    }
}

TEST(WildcardMatch, RandomPatternsAgreeWithARecursiveMatcher) {
    std::mt19937 random(2718);
    // Draws a word of 0 to maxLength letters, so empty patterns and names occur too. The generator
    // is captured by reference; a copy would produce the same word at each call. The size must
    // equal the number of letters in the alphabet.
    auto word = [&random](const char* alphabet, int size, int maxLength) {
        std::string result;
        for (int i = std::uniform_int_distribution<int>(0, maxLength)(random); i > 0; --i)
            result += alphabet[std::uniform_int_distribution<int>(0, size - 1)(random)];
        return result;
    };
    for (int i = 0; i < 5000; ++i) {
        // Two of the four letters are wildcards and names use just a and b, so matches are
        // frequent. The short lengths also keep the recursive matcher quick, since each star makes
        // it branch.
        const std::string pattern = word("ab*?", 4, 7);
        const std::string name = word("ab", 2, 9);
        ASSERT_EQ(WildcardMatch(pattern, name), ReferenceMatch(pattern.c_str(), name.c_str()))
            << pattern << " ~ " << name;
    }
}

class ListFilesTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The names fix the sort order as byte order: the dot comes before digits, digits before
        // capitals, capitals before small letters. Hence "10.def" precedes "2.def", and "B.def"
        // precedes "a.def".
        for (const char* name : {"b.def", "a.def", "10.def", "2.def", "B.def", "c.txt", "a.def.bak", ".hidden.def"})
            WriteBytes(name, "x");
        // A folder whose own name fits "*.def", with a fitting file inside: neither may show up in
        // a listing of the parent. It has to exist before the inner file is written.
        std::filesystem::create_directories(dir_ / "sub.def");
        WriteBytes("sub.def/inner.def", "x");
    }

    // Builds the expected output: the entry that was there before the call, then the full path of
    // each name in the given order.
    std::vector<std::string> Joined(const std::vector<std::string>& names) const {
        std::vector<std::string> paths = {"kept"};
        for (const auto& name : names) paths.push_back((dir_ / name).string());
        return paths;
    }
};

// The return value tells whether something was found, so rows with no names expect false and an
// output that still holds just "kept". "sub*" fits a folder alone, and "inner.def" lies one level
// too deep.
TEST_F(ListFilesTest, OneFolderSortedRegularFilesOnly) {
    const struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.def", {".hidden.def", "10.def", "2.def", "B.def", "a.def", "b.def"}},
        {"?.def", {"2.def", "B.def", "a.def", "b.def"}},
        {"a*", {"a.def", "a.def.bak"}},
        {"*", {".hidden.def", "10.def", "2.def", "B.def", "a.def", "a.def.bak", "b.def", "c.txt"}},
        {"sub*", {}},
        {"inner.def", {}},
        {"*.xyz", {}},
#ifndef _WIN32
        {"*.DEF", {}},
#endif
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.pattern);
        std::vector<std::string> out = {"kept"};
        EXPECT_EQ(ListFiles(dir_.string(), row.pattern, out), !row.names.empty());
        EXPECT_EQ(out, Joined(row.names));
    }
}

TEST_F(ListFilesTest, FolderWithTrailingSeparatorOrMissing) {
    std::vector<std::string> out;
    // The separator already at the end of the folder must not be doubled in the resulting path.
    ASSERT_TRUE(ListFiles(dir_.string() + "/", "a.def", out));
    EXPECT_EQ(out, std::vector<std::string>{dir_.string() + "/a.def"});

    // The vector is filled again so that a failed listing can be seen to leave earlier entries
    // alone.
    out = {"kept"};
    EXPECT_FALSE(ListFiles(Path("missing"), "*", out));
    EXPECT_FALSE(ListFiles(Path("a.def"), "*", out));  // a file, not a folder
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

class TextFileTest : public vexan_test::TempDirTest {
protected:
    // Writes the content to a file and collects its lines until ReadLine returns false. That last
    // call must also clear the string: after "a\nb" it would otherwise still hold "b". Asking once
    // more must give false again.
    std::vector<std::string> ReadLines(const std::string& content) {
        TextFile file;
        file.OpenRead(WriteBytes("lines.txt", content));
        std::vector<std::string> lines;
        std::string line;
        while (file.ReadLine(line)) lines.push_back(line);
        EXPECT_EQ(line, "");
        EXPECT_FALSE(file.ReadLine(line));  // stays exhausted
        return lines;
    }
};

TEST_F(TextFileTest, ReadLineDropsLfOrCrLf) {
    const std::string longLine(100000, 'x');
    // A line end closes a line and does not open another, so "a\nb\n" has two lines and an empty
    // file none. The row with NUL bytes needs the s suffix, as a plain literal would end at the
    // first NUL when turned into a string.
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"last line without line end", "a\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"only one CR is removed", "a\r\r\n", {"a\r"}},
        {"lone CR stays inside", "a\rb\n", {"a\rb"}},
        {"NUL bytes", "a\0b\nc"s, {"a\0b"s, "c"}},
        {"long lines", longLine + "\r\n" + longLine + "y", {longLine, longLine + "y"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadLines(row.content), row.lines);
    }
}

TEST_F(TextFileTest, WriteKeepsBytesAndCloseFlushes) {
    // The old content is longer than the new one, so a missing truncation would show as a tail of
    // o's.
    const std::string path = WriteBytes("out.txt", std::string(1000, 'o'));
    {
        // The inner scope ends the object's life before the file is read back, which puts the
        // flush on the destructor alone.
        TextFile file;
        file.OpenWrite(path);  // truncates
        file.Write("a\r\n");
        file.Write("\0b\n"s);
    }  // the destructor flushes
    EXPECT_EQ(ReadBytes(path), "a\r\n\0b\n"s);

    TextFile file;
    file.OpenWrite(path);
    file.Write("c");
    // Here the object lives on, so Close itself has to bring the data to the file. Afterwards
    // writing throws, while reading just reports that there is no line.
    file.Close();
    EXPECT_EQ(ReadBytes(path), "c");
    EXPECT_THROW(file.Write("d"), ExceptionCo);
    std::string line;
    EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(TextFileTest, OpenFailuresRaiseNamingTheFile) {
    std::filesystem::create_directory(dir_ / "folder");
    const struct {
        const char* name;
        std::string path;
        bool write;
    } cases[] = {
        {"read missing", Path("missing.txt"), false},
        {"read folder", Path("folder"), false},
        {"write into missing folder", Path("missing") + "/out.txt", true},
        {"write over folder", Path("folder"), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TextFile file;
        try {
            if (row.write)
                file.OpenWrite(row.path);
            else
                file.OpenRead(row.path);
            // FAIL returns from the whole test, so the remaining rows do not run after a missing
            // exception.
            FAIL() << "no exception";
        } catch (const ExceptionCo& error) {
            EXPECT_NE(error.Message().find(row.path), std::string::npos) << error.Message();
        }
    }
    // A failed open for writing must create neither the missing folder nor a file.
    EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
}

TEST_F(TextFileTest, WriteFileAtomicReplacesWholeAndLeavesNoTemporary) {
    const std::string path = WriteBytes("data.bin", std::string(5000, 'o'));
    // CR, LF, NUL and 0xff must arrive unchanged. The sizes then go from large to short to empty,
    // so leftover bytes of an earlier version would be noticed.
    const std::string bytes = "a\r\n\0\xff"s + std::string(100000, 'z');
    WriteFileAtomic(path, bytes);
    EXPECT_EQ(ReadWholeFile(path), bytes);
    WriteFileAtomic(path, "short");
    EXPECT_EQ(ReadWholeFile(path), "short");
    WriteFileAtomic(path, "");
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

TEST_F(TextFileTest, WriteFileAtomicFailuresRaiseAndLeaveNothing) {
    std::filesystem::create_directory(dir_ / "folder");
    for (const std::string& path : {Path("missing") + "/data.bin", Path("folder")}) {
        SCOPED_TRACE(path);
        try {
            WriteFileAtomic(path, "content");
            FAIL() << "no exception";
        } catch (const ExceptionCo& error) {
            EXPECT_NE(error.Message().find(path), std::string::npos) << error.Message();
        }
        EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
        // A target that is a folder must not receive the new file or a temporary inside it.
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder"));
    }
}

// A save writes through a link to the file it names, keeps the file's permission bits, refuses
// targets that are not files, clears what a killed save left and works for long names.
TEST_F(TextFileTest, WriteFileAtomicKeepsLinksPermissionsAndOtherKindsOfFiles) {
    namespace fs = std::filesystem;
    const std::string real = WriteBytes("real.ea4", "old");
    // Renaming a temporary onto the link's own path would replace the link by a plain file and
    // leave the real file old. The next checks tell the two apart.
    fs::create_symlink(real, dir_ / "link.ea4");
    WriteFileAtomic(Path("link.ea4"), "through the link");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ea4"));
    EXPECT_EQ(ReadWholeFile(real), "through the link");

    // A newly created file would normally get default permissions, so replacing the target has to
    // carry the narrower bits over.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    WriteFileAtomic(real, "private");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    ::mkfifo(Path("pipe").c_str(), 0600);
    fs::create_directory(dir_ / "folder.ea4");
    for (const char* other : {"pipe", "folder.ea4"}) {
        SCOPED_TRACE(other);
        try {
            WriteFileAtomic(Path(other), "content");
            FAIL() << "no exception";
        } catch (const ExceptionCo& error) {
            EXPECT_NE(error.Message().find("not a regular file"), std::string::npos) << error.Message();
        }
    }
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));

    // What a killed save of this target left is removed; another target's and a fresh one stay.
    const std::string prefix = TemporaryNamePrefix(real);
    // Three leftovers differ in one respect each: the first has this target's prefix and is an
    // hour old, the second has the prefix but is fresh and may belong to a running save, the third
    // is old but has another target's prefix. Only the first may go.
    const std::string left = WriteBytes(prefix + "00000001.tmp", "torn");
    const std::string running = WriteBytes(prefix + "00000002.tmp", "being written");
    const std::string other = WriteBytes(TemporaryNamePrefix(Path("other.ea4")) + "00000003.tmp", "other");
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(other, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The save goes through the link although the prefix was taken from the real path, so cleaning
    // up has to use the resolved target.
    WriteFileAtomic(Path("link.ea4"), "again");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_LT(prefix.size(), 20u);

    // Common file systems allow 255 bytes per name. Adding even a 12-byte ending such as
    // "00000001.tmp" to these 250 would give 262, so the temporary's name cannot contain the full
    // target name.
    const std::string longName(250, 'n');
    WriteFileAtomic(Path(longName), "long");
    EXPECT_EQ(ReadWholeFile(Path(longName)), "long");
}

// Each way a path can fail to be a readable file says which it is; reading a pipe would wait
// for a writer forever.
TEST_F(TextFileTest, ReadingWhatIsNoReadableFileSaysWhatItIs) {
    std::filesystem::create_directory(dir_ / "folder");
    ::mkfifo(Path("pipe").c_str(), 0600);
    // A link that points to itself can never be resolved, which yields the system's error about
    // too many levels.
    std::filesystem::create_symlink(Path("loop"), Path("loop"));
    WriteBytes("locked.txt", "x");
    std::filesystem::permissions(Path("locked.txt"), std::filesystem::perms::none);
    // Root may read a file without permission bits, so the row for the locked file is skipped when
    // access succeeds.
    const bool rootReadsAnyway = ::access(Path("locked.txt").c_str(), R_OK) == 0;
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {Path("missing.txt"), "File not found."},
        {Path("folder"), "This is a folder, not a file."},
        {Path("pipe"), "This is not a regular file"},
        {Path("loop"), "The file cannot be read: Too many levels of symbolic links"},
        {Path("locked.txt"), "The file cannot be read: Permission denied."},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        if (rootReadsAnyway && path == Path("locked.txt")) continue;
        try {
            ReadWholeFile(path);
            FAIL() << "no exception";
        } catch (const ExceptionCo& error) {
            // Finding the text at position 0 makes this a prefix check; more may follow the
            // reason.
            EXPECT_EQ(0u, error.Message().rfind(message, 0)) << error.Message();
        }
        TextFile file;
        try {
            file.OpenRead(path);
            FAIL() << "no exception";
        } catch (const ExceptionCo& error) {
            // Opening names the file first and then gives the same reason as ReadWholeFile. The
            // message is cut right after the reason before comparing. If the reason is absent,
            // npos plus its length wraps to a small number and the short piece left does not
            // match.
            EXPECT_EQ("Cannot open the file '" + path + "' for reading. " + message,
                      error.Message().substr(0, error.Message().find(message) + std::strlen(message)));
        }
    }
}

// Each function answers for its own kind: an existing folder is no file, an existing file is no
// folder, and a missing path is neither.
TEST_F(TextFileTest, FileAndFolderExist) {
    WriteBytes("file.txt", "x");
    std::filesystem::create_directory(dir_ / "folder");
    EXPECT_TRUE(FileExists(Path("file.txt")));
    EXPECT_FALSE(FileExists(Path("folder")));
    EXPECT_FALSE(FileExists(Path("missing")));
    EXPECT_TRUE(FolderExists(Path("folder")));
    EXPECT_FALSE(FolderExists(Path("file.txt")));
    EXPECT_FALSE(FolderExists(Path("missing")));
}

}  // namespace
}  // namespace ktco
