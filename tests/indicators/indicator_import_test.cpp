/*
 * Follows a custom indicator from its source file to a catalogue row and to its removal. The
 * source bytes are decoded by their byte order mark, scanned for input names, and stored under the
 * file's name with the mode description after the last input. The scanner and decoder are tested
 * alone with tables of byte strings; the commands run against a real database file. Commands take
 * a path and return a message or an error text, so the tests read the result back through
 * connections of their own.
 */
#include "indicators/indicator_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue.h"
#include "indicators/expression_dialog.h"
#include "ktco/unicode.h"
#include "test_support.h"

namespace vexan {
namespace {

using vexan_test::Show;

// The collected names, followed by the mode description when it sits right after them.
std::vector<std::string> Names(const IndicatorInputs& inputs) {
    // The count leaves out the mode description, which must sit in the slot just after the names.
    // Slots beyond it have to be empty, because they go into the param columns as they are.
    std::vector<std::string> names(inputs.descriptions.begin(), inputs.descriptions.begin() + inputs.count);
    EXPECT_EQ(kModeDescription, inputs.descriptions[static_cast<std::size_t>(inputs.count)]);
    for (std::size_t k = static_cast<std::size_t>(inputs.count) + 1; k < inputs.descriptions.size(); ++k)
        EXPECT_EQ("", inputs.descriptions[k]) << "slot " << k;
    return names;
}

// For ASCII text only: each character becomes one two-byte unit, so A is 41 00 in little-endian
// and 00 41 in big-endian order. The braces build a two-character string, keeping the zero byte
// that a C string would end at.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

TEST(ScanIndicatorSource, Declarations) {
    using V = std::vector<std::string>;
    // MQL4 accepts both extern and input, MQL5 input and sinput. The scan ends at a line naming
    // init, OnInit or OnCalculate, even within a comment, and at start in MQL4 only. A declaration
    // without = or ; still takes a slot with an empty name. The // test reaches only the beginning
    // of a line: after five spaces B is skipped, after six C is collected. The binary case passes
    // its length, since it contains zero bytes.
    const struct {
        const char* what;
        std::string source;
        bool mt5;
        V names;
    } cases[] = {
        {"MQL4 CR LF",
         "#property x\r\nextern int Period=14;\r\nextern double Factor = 2.5;\r\nint init()\r\n",
         false,
         {"Period", "Factor"}},
        {"LF line ends",
         "extern int Period=14;\nextern double Factor = 2.5;\nint init()\n",
         false,
         {"Period", "Factor"}},
        {"MQL4 input and extern in order", "input int A=1;\nextern int B=2;\ninput int C=3;\n", false, {"A", "B", "C"}},
        {"MQL5 ignores extern", "extern int A=1;\ninput int B=2;\nsinput string C=\"x\";\n", true, {"B", "C"}},
        {"two on one line", "input int A=1; input int B=2;\n", true, {"A", "B"}},
        {"after init", "extern int A=1;\nint init() {\nextern int B=2;\n", false, {"A"}},
        {"after start in MQL4", "extern int A=1;\nint start() {}\nextern int B=2;\n", false, {"A"}},
        {"start does not end MQL5", "input int A=1;\nvoid start() {}\ninput int B=2;\n", true, {"A", "B"}},
        {"after OnInit", "input int A=1;\nint OnInit() {\ninput int B=2;\n", false, {"A"}},
        {"after OnCalculate", "input int A=1;\nint OnCalculate(const int n) {\ninput int B=2;\n", true, {"A"}},
        {"comment line ends the scan too", "input int A=1;\n// see OnInit()\ninput int B=2;\n", true, {"A"}},
        {"comments",
         "// input int A=1;\n     //input int B=2;\n      //input int C=3;\ninput int D=4; // period\n",
         true,
         {"C", "D"}},
        {"group headings take no slot",
         "input group \"Main input settings\"\ninput int A=1;\ninput group   \"Other\"\ninput int B=2;\n",
         true,
         {"A", "B"}},
        {"no = or ; gives an empty name", "input int P\ninput int Q=1;\n", true, {"", "Q"}},
        {"no space after the type", "input int\ninput double Q;\n", true, {"Q"}},
        {"last line without a line end", "input int A=1;\ninput int Z = 3;", true, {"A", "Z"}},
        {"UTF-16LE with BOM", Utf16("input int A=1;\r\ninput double B=2;\r\n", false), true, {"A", "B"}},
        {"UTF-16BE with BOM", Utf16("extern int A=1;\n", true), false, {"A"}},
        {"UTF-8 BOM", "\xEF\xBB\xBFinput int A=1;\n", true, {"A"}},
        {"UTF-16 without BOM", Utf16("input int A=1;\n", false).substr(2), true, {}},
        {"empty", "", true, {}},
        {"binary", std::string("\0\xFF\x01input \x02 \0=;\n\0", 15), true, {std::string(1, '\0')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.names, Names(ScanIndicatorSource(c.source, c.mt5)));
    }
}

// There are ten slots and the mode description needs one, so of the eleven inputs P10 and P11 are
// dropped.
TEST(ScanIndicatorSource, NineNamesThenTheModeDescription) {
    std::string source;
    for (int i = 1; i <= 11; ++i) source += "input int P" + std::to_string(i) + "=" + std::to_string(i) + ";\r\n";
    const IndicatorInputs inputs = ScanIndicatorSource(source, true);
    EXPECT_EQ(9, inputs.count);
    EXPECT_EQ("P9", inputs.descriptions[8]);
    EXPECT_EQ(kModeDescription, inputs.descriptions[9]);
}

TEST(DecodeByteOrderMark, Table) {
    // Results are UTF-8. The pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. A lone
    // surrogate or a leftover byte becomes the replacement character EF BF BD. Lengths are given
    // where the input holds zero bytes. One expected text is written as two literals because \xBD
    // followed by A would be read as a longer hex number.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain", "plain"},
        {"\xEF\xBB\xBFx", "x"},
        {std::string("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE", 8), "\xC3\xA9\xF0\x9F\x98\x80"},  // é and U+1F600
        {std::string("\xFE\xFF\x20\xAC", 4), "\xE2\x82\xAC"},                              // €
        {std::string("\xFF\xFE\x00\xD8\x41\x00", 6),
         "\xEF\xBF\xBD"
         "A"},                                                      // lone high surrogate
        {std::string("\xFF\xFE\x41\x00\x42", 5), "A\xEF\xBF\xBD"},  // odd byte at the end
        {"\xFF\xFE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.bytes));
        EXPECT_EQ(c.text, ktco::DecodeByteOrderMark(c.bytes));
    }
}

// Holds a path and no open connection, so the locking and read-only cases meet just the locks that
// they set up themselves.
class IndicatorImportTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        database_ = Path("vexan.db");
        vexan_test::CreateCatalogue(database_);
    }

    // The kind-10 row of that name, as "callsyntax|inddescr|indid|param3..param12|dialect".
    std::string Row(const std::string& name) {
        ktsl::Database database;
        database.Open(database_);
        ktsl::Query query(database);
        // Restricted to kind 10, so a built-in row with the same call syntax is not mistaken for
        // an import. The name goes through %q, which doubles apostrophes.
        query.Prepare("SELECT * FROM vxnindicators WHERE indcustom = 10 AND callsyntax = '%q'", name.c_str());
        if (!query.Step()) return "(none)";
        std::string row =
            query.GetText("callsyntax") + "|" + query.GetText("inddescr") + "|" + std::to_string(query.GetInt("indid"));
        for (int k = 3; k <= 12; ++k) row += "|" + query.GetText("param" + std::to_string(k));
        return row + "|" + query.GetText("dialect");
    }

    std::string database_;
};

TEST_F(IndicatorImportTest, ImportsOnceThenRefusesTheSameName) {
    const std::string source =
        WriteBytes("Trend Power.mq4", "extern int Period=14;\r\nextern double Factor = 2.5;\r\nint init()\r\n");
    // The flag picks the scanner's language and the stored dialect, mq4 here. The name keeps its
    // space and loses only the extension.
    IndicatorCommandResult result = ImportCustomIndicator(database_, source, false);
    EXPECT_EQ("Trend Power indicator imported.", result.message);
    EXPECT_EQ("", result.error);
    EXPECT_EQ("Trend Power|Trend Power|6|Period|Factor|mode - Line index. Can be from 0 to 7||||||||mq4",
              Row("Trend Power"));

    result = ImportCustomIndicator(database_, source, false);
    EXPECT_EQ("Indicator with this name already exists. Delete existing one first before importing this new indicator.",
              result.message);
    // Five default rows plus the first import; the refused one adds nothing.
    EXPECT_EQ(6, vexan_test::CountRows(database_));
}

// The duplicate test covers the call syntax of built-in rows as well as imported ones.
TEST_F(IndicatorImportTest, NameOfABuiltInRowIsRefused) {
    const std::string source = WriteBytes("iMA.mq5", "input int A=1;\n");
    EXPECT_EQ("Indicator with this name already exists. Delete existing one first before importing this new indicator.",
              ImportCustomIndicator(database_, source, true).message);
    EXPECT_EQ(5, vexan_test::CountRows(database_));
}

TEST_F(IndicatorImportTest, Utf16SourceWithApostropheInItsName) {
    // The group heading takes no slot, so Len comes first and the mode description second,
    // followed by eight empty columns.
    const std::string source = WriteBytes("O'Neil Bands.mq5", Utf16("input group \"Bands\"\r\ninput int Len=20;\r\n"
                                                                    "int OnInit()\r\n",
                                                                    false));
    EXPECT_EQ("O'Neil Bands indicator imported.", ImportCustomIndicator(database_, source, true).message);
    EXPECT_EQ("O'Neil Bands|O'Neil Bands|6|Len|mode - Line index. Can be from 0 to 7|||||||||mq5", Row("O'Neil Bands"));
}

// The file is never written. An unreadable source counts as one without inputs, so the mode
// description moves into the first slot.
TEST_F(IndicatorImportTest, UnreadableSourceIsImportedWithoutInputNames) {
    EXPECT_EQ("Ghost indicator imported.", ImportCustomIndicator(database_, Path("Ghost.mq4"), false).message);
    EXPECT_EQ("Ghost|Ghost|6|mode - Line index. Can be from 0 to 7||||||||||mq4", Row("Ghost"));
}

TEST_F(IndicatorImportTest, DatabaseFailuresAreReportedAndChangeNothing) {
    const std::string source = WriteBytes("Osc.mq4", "extern int A=1;\n");

    // SQLite creates the missing file on opening, so the first error comes from the duplicate
    // test, the first query an import makes.
    const std::string empty = Path("empty.db");
    EXPECT_EQ("Error: 1,no such table: vxnindicators. SQL: SELECT * FROM vxnindicators WHERE callsyntax = 'Osc'",
              ImportCustomIndicator(empty, source, false).error);

    // A table without the dialect column.
    const std::string narrow = Path("narrow.db");
    {
        ktsl::Database database;
        database.Open(narrow);
        database.Execute(
            "CREATE TABLE vxnindicators(indid INTEGER, callsyntax TEXT, inddescr TEXT, indcustom INTEGER)");
    }
    // The duplicate test passes, as it needs just the call syntax; the insert then stops at the
    // first column that the table lacks.
    const IndicatorCommandResult noColumn = ImportCustomIndicator(narrow, source, false);
    EXPECT_NE(std::string::npos, noColumn.error.find("has no column named param3")) << noColumn.error;
    EXPECT_EQ("", noColumn.message);
    EXPECT_EQ(0, vexan_test::CountRows(narrow));

    // Another program holds a lock: exclusive stops the duplicate test, a pending write the insert.
    const struct {
        const char* begin;
        const char* error;
    } locks[] = {
        {"BEGIN EXCLUSIVE", "Error: 5,database is locked. SQL: SELECT * FROM vxnindicators WHERE callsyntax = 'Osc'"},
        {"BEGIN IMMEDIATE", "Error: 5,database is locked. SQL: BEGIN IMMEDIATE"},
    };
    // Error 5 is SQLite's busy code. An exclusive lock shuts out readers, so the duplicate test
    // fails. BEGIN IMMEDIATE still lets others read, so that test passes and the import stops at
    // its own BEGIN IMMEDIATE.
    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.begin);
        ktsl::Database holder;
        holder.Open(database_);
        holder.Execute("%s", lock.begin);
        EXPECT_EQ(lock.error, ImportCustomIndicator(database_, source, false).error);
        // Releases the lock for the next case and for the row count after the loop.
        holder.Execute("ROLLBACK");
    }
    EXPECT_EQ(5, vexan_test::CountRows(database_));

    // A read-only file; root writes anyway, so the case only runs for other users.
    std::filesystem::permissions(database_, std::filesystem::perms::owner_read);
    // The write permission is not restored, so a case that has to write to database_ belongs above
    // this one.
    if (::access(database_.c_str(), W_OK) != 0) {
        const IndicatorCommandResult readOnly = ImportCustomIndicator(database_, source, false);
        EXPECT_NE(std::string::npos, readOnly.error.find("readonly")) << readOnly.error;
        EXPECT_EQ(5, vexan_test::CountRows(database_));
    }
}

// Uses three of the fixture's rows: two imported ones that may be deleted and a built-in one that
// must remain.
TEST_F(IndicatorImportTest, DeleteListAndDeleteTouchOnlyImportedRows) {
    DeleteList list = FillDeleteList(database_);
    std::sort(list.names.begin(), list.names.end());
    EXPECT_EQ((std::vector<std::string>{"Bill's MA", "MyOsc"}), list.names);
    // The first name is selected when there is one; an empty list gives -1, as checked further
    // down.
    EXPECT_EQ(0, list.selected);
    EXPECT_EQ("", list.error);

    EXPECT_EQ("Bill's MA indicator deleted.", DeleteCustomIndicator(database_, "Bill's MA").message);
    EXPECT_EQ("(none)", Row("Bill's MA"));
    // Built-in rows stay; the message comes whether or not a row matched.
    EXPECT_EQ("Moving Average indicator deleted.", DeleteCustomIndicator(database_, "Moving Average").message);
    // One of five rows is gone: Bill's MA was deleted and Moving Average was not.
    EXPECT_EQ(4, vexan_test::CountRows(database_));
    // No selection: nothing happens.
    const IndicatorCommandResult none = DeleteCustomIndicator(database_, "");
    EXPECT_EQ("", none.message);
    EXPECT_EQ("", none.error);

    DeleteCustomIndicator(database_, "MyOsc");
    list = FillDeleteList(database_);
    EXPECT_TRUE(list.names.empty());
    EXPECT_EQ(-1, list.selected);

    const DeleteList failed = FillDeleteList(Path("empty.db"));
    EXPECT_EQ("Error: 1,no such table: vxnindicators. SQL: SELECT * FROM vxnindicators WHERE indcustom = 10",
              failed.error);
    // The SQL in the error shows the apostrophe already doubled, and that deletion matches the
    // description and not the call syntax.
    EXPECT_EQ(
        "Error: 1,no such table: vxnindicators. SQL: DELETE FROM vxnindicators WHERE indcustom = 10 AND "
        "inddescr = 'It''s'",
        DeleteCustomIndicator(Path("empty.db"), "It's").error);
}

// An empty catalogue is a normal state, not a failure: lists come back empty without an error, and
// the dialog offers only the fixed value.
TEST_F(IndicatorImportTest, EmptyTable) {
    const std::string path = Path("empty-table.db");
    vexan_test::CreateCatalogue(path, {});
    const DeleteList list = FillDeleteList(path);
    EXPECT_TRUE(list.names.empty());
    EXPECT_EQ(-1, list.selected);
    EXPECT_EQ("", list.error);
    ExpressionDialog dialog = NewExpressionDialog(false);
    EXPECT_EQ("", FillExpressionDialog(dialog, path, "iMA(NULL, PERIOD_H1,14,current)"));
    EXPECT_EQ(std::vector<std::string>{kFixedValueEntry}, dialog.expressions);

    const std::string source = WriteBytes("First.mq4", "extern int A=1;\n");
    EXPECT_EQ("First indicator imported.", ImportCustomIndicator(path, source, false).message);
    EXPECT_EQ(std::vector<std::string>{"First"}, FillDeleteList(path).names);
    // Row reads from database_, so this other file has to be queried directly. The id is 1 because
    // numbering starts from 0 when there are no rows.
    ktsl::Database database;
    database.Open(path);
    ktsl::Query query(database);
    query.Prepare("SELECT indid FROM vxnindicators");
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(1, query.GetInt(0));
}

// Only the last extension is cut, so my.osc.mq5 becomes my.osc, and a name without a dot stays
// whole.
TEST(IndicatorNameFromPath, FileNameWithoutFolderAndExtension) {
    EXPECT_EQ("MyOsc", IndicatorNameFromPath("/home/u/MQL4/Indicators/MyOsc.mq4"));
    EXPECT_EQ("my.osc", IndicatorNameFromPath("dir/my.osc.mq5"));
    EXPECT_EQ("NoExtension", IndicatorNameFromPath("NoExtension"));
}

}  // namespace
}  // namespace vexan
