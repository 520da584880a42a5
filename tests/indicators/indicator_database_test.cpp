/*
 * Tests the queries behind the indicator catalogue: listing, lookup, numbering, insertion and
 * deletion. The fixture keeps one connection open for the functions under test, while row counts
 * are taken through a second connection and so see only committed changes. Names with apostrophes
 * run through the tests, since they would break SQL text that was not quoted. Failures appear as
 * exceptions here, not as error texts, and a failed insert must leave both the table and the
 * connection usable.
 */
#include "indicators/indicator_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue.h"
#include "test_support.h"

namespace vexan {
namespace {

using vexan_test::CatalogueRow;

// The catalogue is written and closed by CreateCatalogue first; database_ then opens the finished
// file.
class IndicatorDatabaseTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        path_ = Path("vexan.db");
        vexan_test::CreateCatalogue(path_);
        database_.Open(path_);
    }

    std::string path_;
    ktsl::Database database_;
};

// The kinds sort in descending order: imported rows are 10, plain expressions 2 and built-in
// functions 0. That gives positions 0 and 1, then 2, then 3 and 4 for the default rows.
TEST_F(IndicatorDatabaseTest, ListsCustomThenExpressionsThenBuiltIns) {
    // Within one kind the order is SQLite's, so each group is compared sorted.
    auto sorted = [](std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
        std::vector<std::string> group(from, to);
        std::sort(group.begin(), group.end());
        return group;
    };
    const std::vector<std::string> all = ListIndicators(database_);
    ASSERT_EQ(5u, all.size());
    EXPECT_EQ((std::vector<std::string>{"Bill's MA", "MyOsc"}), sorted(all.begin(), all.begin() + 2));
    EXPECT_EQ("Bid price", all[2]);
    EXPECT_EQ((std::vector<std::string>{"Moving Average", "Relative Strength Index"}),
              sorted(all.begin() + 3, all.end()));
    const std::vector<std::string> imported = ListImportedIndicators(database_);
    EXPECT_EQ((std::vector<std::string>{"Bill's MA", "MyOsc"}), sorted(imported.begin(), imported.end()));
}

TEST_F(IndicatorDatabaseTest, LookupsMatchNamesWithApostrophesExactly) {
    // The fallback text makes a missing row show up as a readable mismatch instead of an exception
    // from an empty optional.
    EXPECT_EQ("Bill's MA", FindDescriptionByCallSyntax(database_, "Bill's MA").value_or("(none)"));
    EXPECT_EQ("Moving Average", FindDescriptionByCallSyntax(database_, "iMA").value_or("(none)"));
    // The match is case-sensitive. The doubled apostrophe in the next check must fail too:
    // doubling belongs to the SQL text and is not part of the stored name.
    EXPECT_FALSE(FindDescriptionByCallSyntax(database_, "ima"));
    EXPECT_FALSE(FindDescriptionByCallSyntax(database_, "Bill''s MA"));

    const auto row = FindIndicatorByDescription(database_, "Bill's MA");
    ASSERT_TRUE(row);
    EXPECT_EQ(kIndicatorCustom, row->kind);
    EXPECT_EQ("Bill's MA", row->callSyntax);
    EXPECT_EQ("Length", row->arguments[0]);
    EXPECT_EQ("mode - Line index. Can be from 0 to 7", row->arguments[1]);
    // Index 0 holds param3, so index 9 is param12, the last description column.
    EXPECT_EQ("", row->arguments[9]);
    EXPECT_FALSE(FindIndicatorByDescription(database_, "Nothing"));

    EXPECT_TRUE(CallSyntaxExists(database_, "Bid"));
    // Bid price is the description of that row, and this function looks at the call syntax alone.
    EXPECT_FALSE(CallSyntaxExists(database_, "Bid price"));
}

// Nothing prevents two rows with one description. The lookup must take one row whole, not mix in
// the second match.
TEST_F(IndicatorDatabaseTest, SameDisplayNameUsesTheFirstRow) {
    vexan_test::InsertRows(database_, {{6, "iFirst", "Twin", 0, {"A"}}, {7, "iSecond", "Twin", 0, {"B", "C"}}});
    const auto row = FindIndicatorByDescription(database_, "Twin");
    ASSERT_TRUE(row);
    EXPECT_EQ("iFirst", row->callSyntax);
}

// The search for the largest id starts at 0, so 3, 7, 5 gives 8, while -4 and -1 stay below the
// start and give 1, the same as an empty table.
TEST(NextIndicatorId, LargestStartingFromZeroPlusOne) {
    const struct {
        std::vector<int> ids;
        int expected;
    } cases[] = {{{}, 1}, {{3, 7, 5}, 8}, {{-4, -1}, 1}, {{0}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        ktsl::Database database;
        // Each connection to :memory: gets a database of its own, so no ids carry over between
        // cases.
        database.Open(":memory:");
        database.Execute("%s", vexan_test::CatalogueSchema());
        std::vector<CatalogueRow> rows;
        for (int id : c.ids) rows.push_back({id, "f", "f", 0, {}});
        vexan_test::InsertRows(database, rows);
        EXPECT_EQ(c.expected, NextIndicatorId(database));
    }
}

TEST_F(IndicatorDatabaseTest, InsertWritesEveryColumnAndDeleteTouchesOnlyImported) {
    std::array<std::string, kIndicatorArguments> arguments;
    arguments[0] = "It's period";
    arguments[1] = "mode - Line index. Can be from 0 to 7";
    // The result is the new row's id: the largest existing one is 5, so this is 6.
    EXPECT_EQ(6, InsertImportedIndicator(database_, "O'Neil", arguments, "mq5"));

    ktsl::Query query(database_);
    query.Prepare("SELECT * FROM vxnindicators WHERE indid = 6");
    ASSERT_TRUE(query.Step());
    EXPECT_EQ("O'Neil", query.GetText("callsyntax"));
    // An import has one name, which fills both the call syntax and the description.
    EXPECT_EQ("O'Neil", query.GetText("inddescr"));
    EXPECT_EQ(10, query.GetInt("indcustom"));
    EXPECT_EQ("It's period", query.GetText("param3"));
    EXPECT_EQ("mode - Line index. Can be from 0 to 7", query.GetText("param4"));
    EXPECT_EQ("", query.GetText("param12"));
    EXPECT_EQ("mq5", query.GetText("dialect"));
    // One Step leaves the SELECT unfinished; the reset ends its read before the same connection
    // deletes the row.
    query.Reset();

    DeleteImportedIndicator(database_, "O'Neil");
    DeleteImportedIndicator(database_, "Moving Average");  // kind 0: never deleted
    EXPECT_EQ(0, vexan_test::CountRows(path_, "indid = 6"));
    EXPECT_EQ(5, vexan_test::CountRows(path_));
}

TEST_F(IndicatorDatabaseTest, FailingInsertLeavesTheTableAsItWas) {
    // RAISE(ABORT) undoes the failing statement but leaves an open transaction open, so the insert
    // has to roll back by itself.
    database_.Execute("CREATE TRIGGER refuse BEFORE INSERT ON vxnindicators BEGIN SELECT RAISE(ABORT, 'refused'); END");
    try {
        InsertImportedIndicator(database_, "New", {}, "mq4");
        FAIL() << "no exception";
    } catch (const ktsl::ExceptionSl& e) {
        EXPECT_NE(std::string::npos, e.Text().find("refused")) << e.Text();
        EXPECT_NE(std::string::npos, e.Text().find("INSERT INTO vxnindicators(indid")) << e.Text();
    }
    EXPECT_EQ(5, vexan_test::CountRows(path_));
    // The transaction was rolled back: the connection takes new statements.
    database_.Execute("DROP TRIGGER refuse");
    // This would fail if the earlier transaction were still open, since SQLite does not nest
    // BEGIN. The id is 6 again because the refused insert used none up.
    EXPECT_EQ(6, InsertImportedIndicator(database_, "New", {}, "mq4"));
}

TEST_F(IndicatorDatabaseTest, MissingColumnsThrow) {
    ktsl::Database database;
    database.Open(Path("narrow.db"));
    database.Execute("CREATE TABLE vxnindicators(indid INTEGER, callsyntax TEXT, inddescr TEXT, indcustom INTEGER)");
    // The lookup needs a matching row, or it would not get as far as reading the missing param3
    // column.
    database.Execute("INSERT INTO vxnindicators VALUES(1, 'iMA', 'Moving Average', 0)");
    try {
        FindIndicatorByDescription(database, "Moving Average");
        FAIL() << "no exception";
    } catch (const ktsl::ExceptionSl& e) {
        // Code 0 shows that this error is not from SQLite: the SELECT itself succeeds, and the
        // failure comes when a field is fetched by a name the result lacks.
        EXPECT_EQ("Error: 0,Field name does not exists.. SQL: param3", e.Text());
    }
    EXPECT_THROW(InsertImportedIndicator(database, "New", {}, "mq4"), ktsl::ExceptionSl);
    EXPECT_EQ(1, vexan_test::CountRows(Path("narrow.db")));
}

}  // namespace
}  // namespace vexan
