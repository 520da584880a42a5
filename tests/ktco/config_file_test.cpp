/*
 * Checks a store of `key=value` lines and comments from parsing through lookup and change to
 * writing, first on text in memory and then on files. ConfigFile keeps its entries in line order,
 * and lookup, setters and ToText all work on that list: the first match counts and new keys go to
 * the end. Many checks compare whole entry lists, so order, duplicates and comment marks are
 * covered too. SerialConfigFile puts a numbered suffix on the keys of such a store, and Next has
 * to be called before the first numbered block is reached.
 */
#include "ktco/config_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ktco/exception_co.h"
#include "test_support.h"

namespace ktco {
namespace {

using vexan_test::Show;

using namespace std::string_literals;

using Entry = std::tuple<std::string, std::string, bool>;  // key, value, comment

// Plain tuples can be compared as a whole list, so a wrong order or an extra entry fails as well.
std::vector<Entry> EntriesOf(const ConfigFile& store) {
    std::vector<Entry> entries;
    for (const auto& entry : store.Entries()) entries.emplace_back(entry.key, entry.value, entry.comment);
    return entries;
}

// ParseText adds to what the store already holds, so a new store is needed to see the entries of
// one text alone.
ConfigFile Parsed(const std::string& text) {
    ConfigFile store;
    store.ParseText(text);
    return store;
}

// The first "=" splits a line, and blanks stay part of key and value. A line with no "=" or
// nothing before it is dropped. "#" marks a comment just in the first column, and the whole line
// then becomes the key, "=" included. One CR before the line end is removed, so "a=1\r\r" keeps
// one in its value.
TEST(ConfigFileLineRule, EachLineBecomesAnEntryACommentOrNothing) {
    const struct {
        std::string line;
        std::vector<Entry> entries;
    } cases[] = {
        {"a=b=c", {{"a", "b=c", false}}},
        {" k = v ", {{" k ", " v ", false}}},
        {"k=", {{"k", "", false}}},
        {"k==", {{"k", "=", false}}},
        {"=x", {}},
        {"=", {}},
        {"no equals", {}},
        {"", {}},
        {"#x=y", {{"#x=y", "", true}}},
        {"#", {{"#", "", true}}},
        {" #x=1", {{" #x", "1", false}}},
        {"a=1\r", {{"a", "1", false}}},
        {"a=1\r\r", {{"a", "1\r", false}}},
        {"\r", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Show(row.line));
        EXPECT_EQ(EntriesOf(Parsed(row.line + "\n")), row.entries);
        EXPECT_EQ(EntriesOf(Parsed(row.line)), row.entries);  // last line without a line end
    }
}

TEST(ConfigFileRead, CrLfAndLfReadTheSame) {
    const std::vector<Entry> expected = {{"a", "1", false}, {"#c", "", true}, {"b", "x=y", false}, {"c", "", false}};
    for (const std::string text : {"a=1\n#c\n\nb=x=y\nc=\n", "a=1\r\n#c\r\n\r\nb=x=y\r\nc=\r\n",
                                   "a=1\r\n#c\n\r\nb=x=y\nc=", "\n\na=1\n#c\nb=x=y\r\nc=\r\n\r\n"}) {
        SCOPED_TRACE(Show(text));
        EXPECT_EQ(EntriesOf(Parsed(text)), expected);
    }
}

TEST(ConfigFileLookup, FirstOfDuplicatesWinsAndSetChangesOnlyIt) {
    ConfigFile store = Parsed("k=1\nother=x\nk=2\n");
    EXPECT_EQ(store.GetString("k"), "1");
    EXPECT_EQ(store.GetInt("k", 9), 1);
    // Only the first k is changed. The second stays in the list and in the written text, but
    // lookups do not reach it.
    store.SetString("k", "3");
    EXPECT_EQ(store.GetString("k"), "3");
    EXPECT_EQ(store.ToText(), "k=3\r\nother=x\r\nk=2\r\n");
}

// Keys are compared exactly, blanks included, so "k" does not find " k ". A comment is stored with
// its whole line as key, so "#k" would match by text; the comment flag is what excludes it, and
// SetString therefore adds a second entry "#k" with the flag off.
TEST(ConfigFileLookup, CommentsAndBlanksNeverMatchABareKey) {
    ConfigFile store = Parsed("#x=y\n#k\n k = v \n");
    for (const char* key : {"#x=y", "#x", "x", "#k", "k"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store.Exists(key));
        EXPECT_EQ(store.GetString(key, "d"), "d");
    }
    EXPECT_EQ(store.GetString(" k "), " v ");

    // A setter never writes into a comment that happens to spell the key.
    store.SetString("#k", "v");
    EXPECT_EQ(EntriesOf(store),
              (std::vector<Entry>{{"#x=y", "", true}, {"#k", "", true}, {" k ", " v ", false}, {"#k", "v", false}}));
}

// An empty value counts as present for Exists and GetString, but GetInt, GetBool and GetDouble
// treat it like a missing key and return the default, which is 0, false or 0.0 when the caller
// gives none.
TEST(ConfigFileLookup, MissingKeyAndEmptyValueGiveDefaults) {
    const ConfigFile store = Parsed("empty=\n");
    EXPECT_TRUE(store.Exists("empty"));
    EXPECT_EQ(store.GetString("empty", "d"), "");  // present, so no default
    EXPECT_EQ(store.GetInt("empty", 7), 7);
    EXPECT_EQ(store.GetInt("empty"), 0);
    EXPECT_TRUE(store.GetBool("empty", true));
    EXPECT_FALSE(store.GetBool("empty"));
    EXPECT_EQ(store.GetDouble("empty", 1.5), 1.5);
    EXPECT_EQ(store.GetDouble("empty"), 0.0);

    EXPECT_FALSE(store.Exists("missing"));
    EXPECT_EQ(store.Value("missing"), "");
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "d"), "d");
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_TRUE(store.GetBool("missing", true));
    EXPECT_FALSE(store.GetBool("missing"));
    EXPECT_EQ(store.GetDouble("missing", 2.5), 2.5);
    EXPECT_EQ(store.GetDouble("missing"), 0.0);
}

// A value that is not empty does not fall back to the default, even if it is no number. Reading
// stops at the first character that does not fit: "2.5e1x" gives 2 as an integer and 25 as a
// double. Integers out of range end at INT_MAX or INT_MIN, where plain atoi promises nothing. For
// a flag the exact text "true" is needed, so "1" is false.
TEST(ConfigFileLookup, PresentValuesConvertLikeAtoiAndAtof) {
    const struct {
        const char* value;
        int integer;
        bool flag;
        double number;
    } cases[] = {
        {"12abc", 12, false, 12.0},
        {" -3", -3, false, -3.0},
        {"abc", 0, false, 0.0},  // not the defaults: the value is not empty
        {"true", 0, true, 0.0},
        {"True", 0, false, 0.0},
        {"TRUE", 0, false, 0.0},
        {"true ", 0, false, 0.0},
        {"1", 1, false, 1.0},
        {"2.5e1x", 2, false, 25.0},
        {"2147483647", INT_MAX, false, 2147483647.0},
        {"2147483648", INT_MAX, false, 2147483648.0},
        {"-2147483649", INT_MIN, false, -2147483649.0},
        {"99999999999999999999", INT_MAX, false, 1e20},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        const ConfigFile store = Parsed(std::string("k=") + row.value + "\n");
        EXPECT_EQ(store.Value("k"), row.value);
        EXPECT_EQ(store.GetInt("k", 7), row.integer);
        EXPECT_EQ(store.GetInt("k"), row.integer);
        EXPECT_EQ(store.GetBool("k", true), row.flag);
        EXPECT_EQ(store.GetBool("k"), row.flag);
        EXPECT_EQ(store.GetDouble("k", 9.5), row.number);
        EXPECT_EQ(store.GetDouble("k"), row.number);
    }
}

TEST(ConfigFileSet, SettersFormatValuesAndAppendNewKeysAtTheEnd) {
    ConfigFile store = Parsed("#head\nkeep=old\n");
    store.SetInt("i", -42);
    store.SetBool("t", true);
    store.SetBool("f", false);
    // Doubles are written with six significant digits, so digits beyond them are lost: 1234567
    // becomes 1.23457e+06, which reads back as 1234570.
    store.SetDouble("pi", 3.14159265);
    store.SetDouble("small", 1e-5);
    store.SetDouble("big", 1234567.0);
    // A null C string is stored as an empty value.
    store.SetString("c", static_cast<const char*>(nullptr));
    store.SetString("s", "text");
    store.SetString("keep", "new");  // stays in place
    EXPECT_EQ(store.ToText(),
              "#head\r\nkeep=new\r\ni=-42\r\nt=true\r\nf=false\r\npi=3.14159\r\nsmall=1e-05\r\nbig=1.23457e+06\r\n"
              "c=\r\ns=text\r\n");
    EXPECT_EQ(store.GetInt("i"), -42);
    EXPECT_TRUE(store.GetBool("t", false));
    EXPECT_FALSE(store.GetBool("f", true));
    EXPECT_EQ(store.GetDouble("small"), 1e-5);
}

TEST(ConfigFileSet, NumbersIgnoreTheProcessLocale) {
    // In a locale with a decimal comma, locale-aware functions would write "2,5" and read "1,5" as
    // 1.5. The stored text must not depend on that, so reading "1,5" stops at the comma and gives
    // 1.
    vexan_test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no German locale installed";
    ConfigFile store = Parsed("quarter=0.25\ncomma=1,5\n");
    store.SetDouble("half", 2.5);
    EXPECT_EQ(store.GetString("half"), "2.5");
    EXPECT_EQ(store.GetDouble("half"), 2.5);
    EXPECT_EQ(store.GetDouble("quarter"), 0.25);
    EXPECT_EQ(store.GetDouble("comma"), 1.0);
}

// Blank and unusable lines are not stored, so loading and saving a file removes them and turns its
// line ends into CR LF.
TEST(ConfigFileWrite, WritesKeptLinesInOrderWithCrLf) {
    const ConfigFile store = Parsed("a=1\n\n#note\nno equals\n=dropped\nb=2\n");
    EXPECT_EQ(store.ToText(), "a=1\r\n#note\r\nb=2\r\n");
}

TEST(ConfigFileWrite, ParsingTheTextGivesTheSameEntries) {
    ConfigFile store = Parsed("#c\nk=1\nk=2\n k = v \na=b=c\nempty=\n");
    store.SetString("nul", "x\0y"s);
    store.SetString("tab", "\tx\t");
    EXPECT_EQ(EntriesOf(Parsed(store.ToText())), EntriesOf(store));
}

// A raw line break would turn the rest of a value into a line of its own, here a false entry y=1.
// CR LF, LF and a lone CR each count as one break, so "x\r\r\ny" holds two: the lone CR and then
// the pair.
TEST(ConfigFileWrite, LineBreaksAreWrittenAsBackslashN) {
    const struct {
        std::string key;
        std::string value;
        std::string line;
    } cases[] = {
        {"a", "x\ny=1", "a=x\\ny=1"},    {"a", "x\r\ny=1", "a=x\\ny=1"}, {"a", "x\ry=1", "a=x\\ny=1"},
        {"a", "x\r\r\ny", "a=x\\n\\ny"}, {"a", "x\n\ny", "a=x\\n\\ny"},  {"a", "\n", "a=\\n"},
        {"a", "x\n#y", "a=x\\n#y"},      {"k\ny", "v", "k\\ny=v"},       {"k\r\n", "v\r\n", "k\\n=v\\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Show(row.key) + " = " + Show(row.value));
        ConfigFile store;
        store.SetString(row.key, row.value);
        EXPECT_EQ(store.ToText(), row.line + "\r\n");
        const ConfigFile reread = Parsed(store.ToText());
        ASSERT_EQ(reread.Entries().size(), 1u);
        EXPECT_FALSE(reread.Entries()[0].comment);
        EXPECT_FALSE(reread.Exists("y"));
    }
    ConfigFile store;
    store.SetString("a", "x\ny=1");
    // The replacement is one-way: reading leaves the backslash and the n as two characters and
    // does not restore the break.
    EXPECT_EQ(EntriesOf(Parsed(store.ToText())), (std::vector<Entry>{{"a", "x\\ny=1", false}}));
}

TEST(ConfigFileRead, NoLineLengthLimit) {
    for (std::size_t length : {4045u, 4046u, 4047u, 4048u, 100000u}) {
        SCOPED_TRACE(length);
        // "long=" takes five of the characters, so a length of 4045 needs a value of 4040.
        const std::string value(length - 5, 'v');
        const std::string text = "first=1\nlong=" + value + "\nafter=2\n";  // the long line holds `length` characters
        const ConfigFile store = Parsed(text);
        EXPECT_EQ(store.GetString("long"), value);
        EXPECT_EQ(store.GetInt("after"), 2);
        EXPECT_EQ(store.Entries().size(), 3u);
    }
}

class ConfigFileFiles : public vexan_test::TempDirTest {};

TEST_F(ConfigFileFiles, SaveAndLoadRoundTrip) {
    ConfigFile store = Parsed("#c\nk=1\nk=2\n k = v \n");
    store.SetString("long", std::string(100000, 'x'));
    const std::string path = Path("store.def");
    store.SaveFile(path);
    EXPECT_EQ(store.FileName(), path);
    EXPECT_EQ(ReadBytes(path), store.ToText());

    ConfigFile loaded(path);
    EXPECT_EQ(loaded.FileName(), path);
    EXPECT_EQ(EntriesOf(loaded), EntriesOf(store));

    // Loading appends, and parsing text keeps the recorded file name.
    loaded.LoadFile(path);
    // Five entries become ten. The copies come after the originals, so lookups still give the
    // earlier values.
    EXPECT_EQ(loaded.Entries().size(), 2 * store.Entries().size());
    loaded.ParseText("extra=1\n");
    EXPECT_EQ(loaded.FileName(), path);
    EXPECT_EQ(loaded.GetInt("extra"), 1);
}

TEST_F(ConfigFileFiles, LoadFileHasNoLineLengthLimit) {
    for (std::size_t length : {4046u, 4047u, 4048u, 100000u}) {
        SCOPED_TRACE(length);
        const std::string value(length - 5, 'v');
        ConfigFile store(WriteBytes("long.def", "first=1\r\nlong=" + value + "\r\nafter=2\r\n"));
        EXPECT_EQ(store.GetString("long"), value);
        EXPECT_EQ(store.GetInt("after"), 2);
    }
}

TEST_F(ConfigFileFiles, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    // The old content is far longer than the new, so any of it left behind would show in the
    // comparison.
    const std::string path = WriteBytes("store.def", std::string(5000, 'o') + "\n");
    ConfigFile store;
    store.SetString("a", "1");
    store.SaveFile(path);
    store.SetString("b", "2");
    store.SaveFile(path);
    EXPECT_EQ(ReadBytes(path), "a=1\r\nb=2\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"store.def"});
}

TEST_F(ConfigFileFiles, SaveFailuresRaiseNamingTheFileAndLeaveNothing) {
    ConfigFile store;
    store.SetString("a", "1");

    const std::string intoMissingFolder = Path("missing") + "/store.def";
    try {
        store.SaveFile(intoMissingFolder);
        FAIL() << "no exception";
    } catch (const ExceptionCo& error) {
        EXPECT_NE(error.Message().find(intoMissingFolder), std::string::npos) << error.Message();
    }
    EXPECT_TRUE(Names().empty());

    // The target is a folder: the rename fails after the temporary file was written.
    std::filesystem::create_directory(dir_ / "folder.def");
    try {
        store.SaveFile(Path("folder.def"));
        FAIL() << "no exception";
    } catch (const ExceptionCo& error) {
        EXPECT_NE(error.Message().find(Path("folder.def")), std::string::npos) << error.Message();
    }
    // Just the folder is left, so the temporary file was removed after the failed rename.
    EXPECT_EQ(Names(), std::vector<std::string>{"folder.def"});
}

TEST_F(ConfigFileFiles, LoadingWhatIsNoFileSaysWhatItIs) {
    std::filesystem::create_directory(dir_ / "folder.def");
    const struct {
        std::string path;
        const char* message;
    } cases[] = {{Path("missing.def"), "File not found."}, {Path("folder.def"), "This is a folder, not a file."}};
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        ConfigFile store;
        try {
            store.LoadFile(path);
            FAIL() << "no exception";
        } catch (const ExceptionCo& error) {
            EXPECT_EQ(error.Message(), message);
        }
        EXPECT_TRUE(store.Entries().empty());
        // The braces matter: with parentheses the statement would declare a variable named path
        // with the default constructor and throw nothing.
        EXPECT_THROW(ConfigFile{path}, ExceptionCo);
        EXPECT_THROW(SerialConfigFile{path}, ExceptionCo);
    }
}

// Inputs that no program of ours writes: each is read through ParseText and through
// LoadFile, must give the same entries, and must keep every good line.
TEST_F(ConfigFileFiles, BrokenInputsLoadWhatCanBeRead) {
    // The fixed seed makes the garbage the same in each run. It may hold line feeds and "=" signs
    // of its own; "first" stands ahead of it and so wins over any duplicate, and the line feed
    // behind it keeps "last=2" on its own line.
    std::mt19937 random(31337);
    std::string garbage;
    for (int i = 0; i < 200000; ++i) garbage += static_cast<char>(random() & 0xff);
    std::string hugeValues;
    for (int i = 0; i < 20; ++i) hugeValues += "v" + std::to_string(i) + "=" + std::string(50000, 'a' + i) + "\r\n";

    const struct {
        const char* name;
        std::string content;
        std::function<void(const ConfigFile&)> check;
    } cases[] = {
        {"binary garbage", "first=1\n" + garbage + "\nlast=2\n",
         [](const ConfigFile& store) {
             EXPECT_EQ(store.GetInt("first"), 1);
             EXPECT_EQ(store.GetInt("last"), 2);
         }},
        {"truncated last line", "a=1\r\nb=tru",
         [](const ConfigFile& store) {
             EXPECT_EQ(store.GetInt("a"), 1);
             EXPECT_EQ(store.GetString("b"), "tru");
             // "tru" is not empty, so the result is false from the value and not the default true.
             EXPECT_FALSE(store.GetBool("b", true));
         }},
        {"NUL bytes in keys and values", "k\0ey=va\0lue\n\0=x\nnext=1\n"s,
         [](const ConfigFile& store) {
             // NUL does not end a key: "k\0ey" is found whole, a lone NUL is a valid key because
             // it is not empty, and "k" does not match.
             EXPECT_EQ(store.GetString("k\0ey"s), "va\0lue"s);
             EXPECT_EQ(store.GetString("\0"s), "x");
             EXPECT_FALSE(store.Exists("k"));
             EXPECT_EQ(store.GetInt("next"), 1);
         }},
        {"missing keys", "=1\n=\nplain\n==\nok=1\n",
         [](const ConfigFile& store) {
             EXPECT_EQ(EntriesOf(store), (std::vector<Entry>{{"ok", "1", false}}));
         }},
        {"huge line", "before=1\nbig=" + std::string(1 << 20, 'x') + "\nafter=2\n",
         [](const ConfigFile& store) {
             EXPECT_EQ(store.GetString("big").size(), std::size_t{1} << 20);
             EXPECT_EQ(store.GetInt("before"), 1);
             EXPECT_EQ(store.GetInt("after"), 2);
         }},
        {"huge values", hugeValues,
         [](const ConfigFile& store) {
             ASSERT_EQ(store.Entries().size(), 20u);
             for (int i = 0; i < 20; ++i)
                 EXPECT_EQ(store.GetString("v" + std::to_string(i)), std::string(50000, 'a' + i));
         }},
        {"lone CR line ends", "a=1\rb=2\r",
         [](const ConfigFile& store) {
             // Only a line feed ends a line: everything lands in a's value, whose number still reads.
             EXPECT_EQ(store.GetString("a"), "1\rb=2");
             EXPECT_EQ(store.GetInt("a"), 1);
             EXPECT_FALSE(store.Exists("b"));
         }},
        {"only = lines", "=\n=\r\n==\n=\n", [](const ConfigFile& store) { EXPECT_TRUE(store.Entries().empty()); }},
        {"empty", "", [](const ConfigFile& store) { EXPECT_TRUE(store.Entries().empty()); }},
        {"only line ends", "\n\r\n\n\r\n", [](const ConfigFile& store) { EXPECT_TRUE(store.Entries().empty()); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ConfigFile parsed = Parsed(row.content);
        ConfigFile loaded(WriteBytes("broken.def", row.content));
        EXPECT_EQ(EntriesOf(loaded), EntriesOf(parsed));
        for (const ConfigFile* store : {&parsed, static_cast<const ConfigFile*>(&loaded)}) {
            row.check(*store);
            EXPECT_EQ(store->GetString("never there", "dflt"), "dflt");
            EXPECT_EQ(store->GetInt("never there", 42), 42);
            // These rules hold for each of the inputs above: a key is not empty, no line feed gets
            // inside an entry, and "=" may occur in a key just when the entry is a comment, which
            // keeps its whole line there.
            for (const auto& entry : store->Entries()) {
                EXPECT_FALSE(entry.key.empty());
                EXPECT_EQ(entry.key.find('\n'), std::string::npos);
                EXPECT_EQ(entry.value.find('\n'), std::string::npos);
                if (!entry.comment) {
                    EXPECT_EQ(entry.key.find('='), std::string::npos);
                }
            }
        }
    }
}

// Before the first Next there is no suffix, so the keys equal those of the store inside.
TEST(SerialConfigFile, WithoutNextKeysAreUsedAsTheyAre) {
    SerialConfigFile store;
    store.SetString("block.name", "X");
    EXPECT_EQ(store.ToText(), "block.name=X\r\n");
    EXPECT_EQ(store.GetString("block.name"), "X");
}

TEST(SerialConfigFile, EveryOperationUsesTheSuffix) {
    SerialConfigFile store;
    // The same key without suffix is placed in the inner store first, so a lookup that forgot the
    // suffix would return "plain" and not "X".
    store.Store().ParseText("block.name=plain\n");
    store.Next();
    store.SetString("s", std::string("text"));
    store.SetString("c", "chars");
    store.SetInt("i", 5);
    store.SetBool("b", true);
    store.SetDouble("d", 2.5);
    store.SetString("block.name", "X");
    EXPECT_EQ(store.ToText(),
              "block.name=plain\r\ns.1=text\r\nc.1=chars\r\ni.1=5\r\nb.1=true\r\nd.1=2.5\r\nblock.name.1=X\r\n");

    EXPECT_EQ(store.Value("s"), "text");
    EXPECT_EQ(store.GetString("c"), "chars");
    EXPECT_EQ(store.GetString("block.name", "d"), "X");
    EXPECT_TRUE(store.Exists("i"));
    // The suffix goes onto whatever is asked for: "s.1" is looked up as "s.1.1".
    EXPECT_FALSE(store.Exists("s.1"));
    EXPECT_EQ(store.GetInt("i"), 5);
    EXPECT_EQ(store.GetInt("i", 9), 5);
    EXPECT_TRUE(store.GetBool("b"));
    EXPECT_TRUE(store.GetBool("b", false));
    EXPECT_EQ(store.GetDouble("d"), 2.5);
    EXPECT_EQ(store.GetDouble("d", 9.0), 2.5);
    EXPECT_EQ(store.GetString("missing", "d"), "d");
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    EXPECT_FALSE(store.GetBool("missing"));
    EXPECT_EQ(store.GetDouble("missing", 9.0), 9.0);

    // Next moves on to ".2" and leaves the entries of block 1 in place; through Store() both are
    // reachable under their full keys.
    store.Next();
    store.SetInt("i", 6);
    EXPECT_EQ(store.Store().GetInt("i.2"), 6);
    EXPECT_EQ(store.Store().GetInt("i.1"), 5);
    EXPECT_EQ(store.GetInt("i"), 6);
}

TEST_F(ConfigFileFiles, SerialConfigFileLoadsThroughItsStore) {
    SerialConfigFile store(WriteBytes("block.def", "name.1=Buy\r\nsize.1=3\r\n"));
    // The file holds just numbered keys, so nothing is found until Next selects block 1.
    EXPECT_EQ(store.GetString("name"), "");
    store.Next();
    EXPECT_EQ(store.GetString("name"), "Buy");
    EXPECT_EQ(store.GetInt("size"), 3);
    EXPECT_EQ(store.Store().FileName(), Path("block.def"));
}

}  // namespace
}  // namespace ktco
