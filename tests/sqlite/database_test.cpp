/*
 * Exercises the layer over SQLite: a Database holds the connection and runs statements, a Query
 * prepares a statement and steps through its rows. Failures surface as ExceptionSl with SQLite's
 * code, a message and the statement concerned. A Query has to be prepared before it is stepped,
 * and stepped before its fields are looked up by name. The tests use in-memory databases, or files
 * in a temporary folder where missing paths, locks or file contents matter.
 */
#include "sqlite/database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "test_support.h"

namespace ktsl {
namespace {

class DatabaseTest : public vexan_test::TempDirTest {};

TEST_F(DatabaseTest, MissingFileOpensEmptyAndSelectThrowsWithStatement) {
    Database database;
    // SQLite creates a missing file as an empty database, so the mistake only surfaces when a
    // statement names a table.
    database.Open(Path("missing.db"));
    Query query(database);
    try {
        query.Prepare("SELECT * FROM vxnindicators");
        // FAIL records the failure and returns from the test; it throws nothing that the handler
        // below could catch.
        FAIL() << "no exception";
    } catch (const ExceptionSl& e) {
        EXPECT_EQ(1, e.Code());
        EXPECT_EQ("no such table: vxnindicators", e.Message());
        EXPECT_EQ("SELECT * FROM vxnindicators", e.Sql());
        EXPECT_EQ("Error: 1,no such table: vxnindicators. SQL: SELECT * FROM vxnindicators", e.Text());
    }
}

TEST_F(DatabaseTest, OpenFailureNamesThePath) {
    // SQLite creates a missing file but not a missing folder, so this open does fail.
    const std::string path = Path("no/such/folder/x.db");
    Database database;
    try {
        database.Open(path);
        FAIL() << "no exception";
    } catch (const ExceptionSl& e) {
        EXPECT_EQ(14, e.Code());  // SQLITE_CANTOPEN
        // There is no statement yet, so the path takes its place in the text.
        EXPECT_EQ("Error: 14,Connection failed. unable to open database file. SQL: " + path, e.Text());
    }
    EXPECT_FALSE(database.IsOpen());
}

TEST_F(DatabaseTest, ClosedDatabaseThrowsInsteadOfCrashing) {
    Database database;
    EXPECT_THROW(database.Execute("CREATE TABLE t(a)"), ExceptionSl);
    Query query(database);
    EXPECT_THROW(query.Prepare("SELECT 1"), ExceptionSl);
    // The failed Prepare left no statement behind, and stepping without one has to raise as well.
    EXPECT_THROW(query.Step(), ExceptionSl);
}

TEST_F(DatabaseTest, QuotedTextIsStoredAndMatchedExactly) {
    Database database;
    database.Open(":memory:");
    database.Execute("CREATE TABLE t(name TEXT, n INTEGER)");
    // SQLite's %q doubles each apostrophe but adds no enclosing quotes, so the statements write
    // '%q'. Trader's becomes Trader''s in the SQL and is stored as Trader's again. The pair at the
    // end shows that text which already looks escaped is kept too.
    const std::string name = "Trader's 'MA' ''";
    EXPECT_EQ(0, database.Execute("INSERT INTO t VALUES('%q', %i)", name.c_str(), -7));

    Query query(database);
    EXPECT_TRUE(query.Exists("SELECT * FROM t WHERE name = '%q'", name.c_str()));
    Query read(database);
    read.Prepare("SELECT name, n FROM t WHERE name = '%q'", name.c_str());
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(name, read.GetText("name"));
    EXPECT_EQ(-7, read.GetInt("N"));
    // A second row would mean that the comparison matched more than the exact name.
    EXPECT_FALSE(read.Step());
}

TEST_F(DatabaseTest, FieldIndexIgnoresCaseAndWorksWithoutRows) {
    Database database;
    database.Open(":memory:");
    database.Execute("CREATE TABLE t(indid INTEGER, inddescr TEXT)");
    Query query(database);
    query.Prepare("SELECT * FROM t");
    // Before the first Step no names are known.
    EXPECT_THROW(query.FieldIndex("indid"), ExceptionSl);
    // Step returns false as there is no row, yet it makes the column names known. Field lookup
    // therefore works on an empty result.
    EXPECT_FALSE(query.Step());
    EXPECT_EQ(1, query.FieldIndex("INDDESCR"));
    EXPECT_EQ(0, query.FieldIndex("IndId"));
    try {
        query.FieldIndex("abc");
        FAIL() << "no exception";
    } catch (const ExceptionSl& e) {
        // Code 0 marks an error raised by the wrapper and not by SQLite. The field name stands in
        // the SQL part, and the double full stop comes from the message's own one plus that of the
        // format.
        EXPECT_EQ(0, e.Code());
        EXPECT_EQ("Error: 0,Field name does not exists.. SQL: abc", e.Text());
    }
    EXPECT_THROW(query.FieldIndex("inddesc"), ExceptionSl);  // a prefix is no match
}

TEST_F(DatabaseTest, NullReadsAsEmptyTextAndZero) {
    Database database;
    database.Open(":memory:");
    database.Execute("CREATE TABLE t(a TEXT, b INTEGER)");
    database.Execute("INSERT INTO t VALUES(NULL, NULL)");
    Query query(database);
    query.Prepare("SELECT * FROM t");
    ASSERT_TRUE(query.Step());
    // Through these getters a NULL cannot be told from an empty text or a stored 0.
    EXPECT_EQ("", query.GetText("a"));
    EXPECT_EQ(0, query.GetInt("b"));
}

TEST_F(DatabaseTest, ExecuteFailureCarriesSqliteTextAndWholeStatement) {
    Database database;
    database.Open(":memory:");
    try {
        database.Execute("INSERT INTO nowhere VALUES('%q')", "it's");
        FAIL() << "no exception";
    } catch (const ExceptionSl& e) {
        EXPECT_EQ(1, e.Code());
        EXPECT_EQ("no such table: nowhere", e.Message());
        // The exception carries the statement after formatting, with the apostrophe already
        // doubled, and not the format string.
        EXPECT_EQ("Error: 1,no such table: nowhere. SQL: INSERT INTO nowhere VALUES('it''s')", e.Text());
        const ExceptionSl copy = e;
        EXPECT_EQ(e.Text(), copy.Text());
    }
}

TEST_F(DatabaseTest, LockedDatabaseThrowsFromStepAndExecute) {
    const std::string path = Path("locked.db");
    Database holder;
    holder.Open(path);
    holder.Execute("CREATE TABLE t(a)");
    // An exclusive transaction keeps readers out as well as writers, so even the SELECT below
    // meets the lock.
    holder.Execute("BEGIN EXCLUSIVE");
    holder.Execute("INSERT INTO t VALUES(1)");

    Database other;
    other.Open(path);
    other.SetBusyTimeout(50);  // the lock is held throughout: fail soon
    Query query(other);
    // Both calls share one try block because SQLite may need to read the schema while preparing,
    // so the lock can show at either step.
    try {
        query.Prepare("SELECT * FROM t");
        query.Step();
        FAIL() << "no exception";
    } catch (const ExceptionSl& e) {
        EXPECT_EQ(5, e.Code());  // SQLITE_BUSY
        EXPECT_EQ("Error: 5,database is locked. SQL: SELECT * FROM t", e.Text());
    }
    try {
        other.Execute("INSERT INTO t VALUES(2)");
        FAIL() << "no exception";
    } catch (const ExceptionSl& e) {
        EXPECT_NE(std::string::npos, e.Text().find("database is locked")) << e.Text();
    }
    // Ends the lock, so that the same second connection can read afterwards.
    holder.Execute("COMMIT");

    Query count(other);
    count.Prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(count.Step());
    // Only the holder's row is there: the refused INSERT left nothing behind and was not carried
    // out later.
    EXPECT_EQ(1, count.GetInt(0));
}

// A lock another connection lets go of soon is waited for instead of failing at once.
TEST_F(DatabaseTest, BriefLockIsWaitedFor) {
    const std::string path = Path("busy.db");
    Database holder;
    holder.Open(path);
    holder.Execute("CREATE TABLE t(a)");
    holder.Execute("BEGIN EXCLUSIVE");
    // From here until the join, only this thread uses holder. It gives up the lock after 200 ms.
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder.Execute("COMMIT");
    });
    Database other;
    other.Open(path);
    // No timeout is set here, so the one Open leaves in force has to outlast the 200 ms. A failure
    // is recorded without leaving the test, so the join is still reached.
    EXPECT_NO_THROW(other.Execute("INSERT INTO t VALUES(1)"));
    // Destroying a thread that was not joined ends the program, and the thread still refers to
    // holder.
    release.join();
}

// What is not a database says so, in SQLite's words, once it is first read.
TEST_F(DatabaseTest, FileThatIsNotADatabaseSaysSo) {
    const std::string path = WriteBytes("garbage.db", std::string(4096, 'x'));
    Database database;
    // SQLite does not look at the contents on opening, so this succeeds. Preparing needs the
    // schema and is the first to read the file.
    database.Open(path);
    Query query(database);
    try {
        query.Prepare("SELECT * FROM vxnindicators");
        FAIL() << "no exception";
    } catch (const ExceptionSl& e) {
        EXPECT_EQ("Error: 26,file is not a database. SQL: SELECT * FROM vxnindicators", e.Text());
    }
}

}  // namespace
}  // namespace ktsl
