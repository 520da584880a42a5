/*
 * Checks how InstallMissingModeFolders fills a user directory from the application's data, and
 * where the running program looks for that data. The fixture lays out mode folders under app
 * inside a temporary folder; a test then prepares the user side, runs the copy and compares the
 * files on disk. The returned list holds a text per folder that could not be copied, so an empty
 * list means success.
 */
#include "settings/installed_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "test_support.h"

namespace vexan {
namespace {

namespace fs = std::filesystem;

class InstalledData : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        // The base class creates dir_ here, and the paths below are built on it.
        TempDirTest::SetUp();
        // Without ci5 here, a mode that has nothing to copy is covered too. The failure test's
        // count of three problems also rests on this list.
        for (const char* mode : {"ea4", "ci4", "ea5"}) {
            fs::create_directories(dir_ / "app" / "current_v7" / mode / "defs");
            WriteBytes(std::string("app/current_v7/") + mode + "/defs/Buy.def", "block.name.1=Buy\r\n");
            WriteBytes(std::string("app/current_v7/") + mode + "/init.txt", "~body~\r\n");
        }
    }
};

TEST_F(InstalledData, CopiesOnlyTheModeFoldersTheUserLacks) {
    // The user deleted a block of ea4 and edited the template: that folder stays as it is.
    fs::create_directories(dir_ / "user" / "current_v7" / "ea4" / "defs");
    WriteBytes("user/current_v7/ea4/init.txt", "mine\r\n");

    EXPECT_TRUE(InstallMissingModeFolders(Path("user"), Path("app")).empty());
    EXPECT_FALSE(fs::exists(dir_ / "user" / "current_v7" / "ea4" / "defs" / "Buy.def"));
    EXPECT_EQ("mine\r\n", ReadBytes(Path("user/current_v7/ea4/init.txt")));
    EXPECT_EQ("block.name.1=Buy\r\n", ReadBytes(Path("user/current_v7/ci4/defs/Buy.def")));
    EXPECT_EQ("~body~\r\n", ReadBytes(Path("user/current_v7/ea5/init.txt")));
    EXPECT_FALSE(fs::exists(dir_ / "user" / "current_v7" / "ci5"));  // nothing shipped for it

    // No temporary folder is left, and a second start copies nothing.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "user" / "current_v7"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"ci4", "ea4", "ea5"}), names);
    // With the shipped file gone, a repeated copy of ci4 would show: the user's Buy.def would be
    // missing if the folder were replaced.
    fs::remove(dir_ / "app" / "current_v7" / "ci4" / "defs" / "Buy.def");
    EXPECT_TRUE(InstallMissingModeFolders(Path("user"), Path("app")).empty());
    EXPECT_TRUE(fs::exists(dir_ / "user" / "current_v7" / "ci4" / "defs" / "Buy.def"));
}

TEST_F(InstalledData, AProblemIsReportedAndLeavesNoPartialFolder) {
    // A plain file in the place of the directory makes creating folders below it fail, whatever
    // rights the test runs with.
    WriteBytes("user", "a file where the user directory should be");
    const auto problems = InstallMissingModeFolders(Path("user"), Path("app"));
    ASSERT_EQ(3u, problems.size());
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves out the temporary path after the quote.
    EXPECT_EQ(0u, problems[0].rfind("Could not copy the data of mode ea4 into '", 0)) << problems[0];
    EXPECT_EQ("a file where the user directory should be", ReadBytes(Path("user")));
}

// Run from the build tree, the program finds its data in the build folder.
TEST(ApplicationDirectory, IsTheBuildFolderInTheBuildTree) {
    EXPECT_TRUE(fs::exists(fs::u8path(ApplicationDirectory()) / "CMakeCache.txt")) << ApplicationDirectory();
}

}  // namespace
}  // namespace vexan
