/*
 * Runs the search for MetaTrader over Wine prefixes laid out in a temporary folder. WinePrefixes
 * turns a home folder and one additional prefix into a list of existing prefixes, and
 * FindMetaTrader goes through that list for compilers and MQL folders. Both results are compared
 * in order, so the order is part of what callers get.
 */
#include "settings/metatrader_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_wine.h"
#include "test_support.h"

namespace vexan {
namespace {

class MetaTraderSearch : public vexan_test::TempDirTest {};

TEST_F(MetaTraderSearch, FindsCompilersAndTheirDataFoldersInEveryPrefix) {
    const vexan_test::FakeWine wine = vexan_test::MakeFakeWine(dir_);
    const std::vector<std::string> prefixes = WinePrefixes(wine.home.string(), wine.otherPrefix.string());
    EXPECT_EQ(prefixes, (std::vector<std::string>{wine.In(".mt5").string(), wine.In(".wine").string(),
                                                  wine.otherPrefix.string()}));

    const std::string data4 = wine.In(".wine/drive_c/users/trader/AppData/Roaming/MetaQuotes/Terminal/").string();
    const std::string data5 = wine.In(".mt5/drive_c/users/trader/AppData/Roaming/MetaQuotes/Terminal/").string();
    const std::string portable = (wine.otherPrefix / "drive_c/Program Files (x86)/Broker/MetaTrader 4 Portable/").string();
    // The version 4 entries come first although the .mt5 prefix leads the list, so results do not
    // follow prefix order. A regular installation is paired with a data folder under AppData, a
    // portable one with the MQL4 folder beside its compiler.
    const std::vector<MetaTraderFound> expected = {
        {4, "", data4 + "OLD999/MQL4"},  // its installation is gone
        {4, wine.In(".wine/drive_c/Program Files/MetaTrader 4/metaeditor.exe").string(), data4 + "ABC123/MQL4"},
        {4, portable + "metaeditor.exe", portable + "MQL4"},
        {5, wine.In(".mt5/drive_c/Program Files/MetaTrader 5/MetaEditor64.exe").string(), data5 + "DEF456/MQL5"},
    };
    const std::vector<MetaTraderFound> found = FindMetaTrader(prefixes);
    // Must stop the test on a mismatch, since the loop indexes expected by the size of found.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].terminal, expected[i].terminal);
        EXPECT_EQ(found[i].compiler, expected[i].compiler);
        EXPECT_EQ(found[i].mqlFolder, expected[i].mqlFolder);
    }
}

TEST_F(MetaTraderSearch, NothingToFindIsNoError) {
    std::filesystem::create_directories(dir_ / "home/.wine/drive_c/Program Files/Notepad");
    EXPECT_EQ(WinePrefixes(Path("missing home"), ""), std::vector<std::string>{});
    // A .wine folder counts as a prefix even without MetaTrader in it, while an additional prefix
    // that does not exist is dropped.
    EXPECT_EQ(WinePrefixes(Path("home"), Path("no prefix")), std::vector<std::string>{Path("home/.wine")});
    EXPECT_TRUE(FindMetaTrader({Path("home/.wine"), Path("no prefix")}).empty());
}

}  // namespace
}  // namespace vexan
