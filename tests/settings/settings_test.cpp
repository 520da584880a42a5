/*
 * Checks where the user directory lies, what a generator mode number maps to, and how config6.ini
 * is written and read back. The file tests put raw bytes or saved settings into a temporary folder
 * and load them again. Loading never raises in these cases: missing or odd values fall back to
 * usable ones. Saving, creating the directory and looking up an unknown mode's paths raise
 * ExceptionCo instead.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

#include "ktco/exception_co.h"
#include "settings/generator_mode.h"
#include "test_support.h"

namespace vexan {
namespace {

using vexan_test::Show;

using vexan_test::ScopedEnv;

// An absolute XDG_DATA_HOME wins and gets vexan appended, without a doubled slash: "/data/u/"
// gives "/data/u/vexan". Unset, empty and relative values all lead to .local/share under HOME.
TEST(UserDirectory, XdgDataHomeWhenAbsoluteElseHomeLocalShare) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/u", "/home/u", "/data/u/vexan"},
        {"/data/u/", "/home/u", "/data/u/vexan"},
        {nullptr, "/home/u", "/home/u/.local/share/vexan"},
        {"", "/home/u", "/home/u/.local/share/vexan"},
        {"relative/data", "/home/u", "/home/u/.local/share/vexan"},  // not absolute: ignored
    };
    for (const auto& row : cases) {
        // A std::string must not be built from a null pointer, so the unset case gets its own
        // text.
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (row.xdg ? row.xdg : "(unset)"));
        // Both variables return to their former values at the end of each pass, so no row sees the
        // settings of another. A null value unsets the variable.
        ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
        ScopedEnv home("HOME", row.home);
        EXPECT_EQ(UserDirectory(), row.expected);
    }
}

// Modes 0 and 1 are MQL4, 2 and 3 are MQL5. The two modes of a pair share one indicator database,
// kept in the ea folder: mode 1 has its definitions in ci4 but its database in ea4, and mode 3
// likewise uses ea5.
TEST(GeneratorModes, TokensPathsAndPlatformOfEachMode) {
    const struct {
        int mode;
        const char* token;
        bool mql5;
        const char* defs;
        const char* programTemplate;
        const char* database;
        const char* filter;
        const char* pattern;
    } cases[] = {
        {0, "ea4", false, "/u/current_v7/ea4/defs", "/u/current_v7/ea4/init_mq4.txt", "/u/current_v7/ea4/vexan.db",
         "EA Files (*.ea4)|*.ea4", "*.ea4"},
        {1, "ci4", false, "/u/current_v7/ci4/defs", "/u/current_v7/ci4/init_ci4.txt", "/u/current_v7/ea4/vexan.db",
         "CI Files (*.ci4)|*.ci4", "*.ci4"},
        {2, "ea5", true, "/u/current_v7/ea5/defs", "/u/current_v7/ea5/init_mq5.txt", "/u/current_v7/ea5/vexan.db",
         "EA Files (*.ea5)|*.ea5", "*.ea5"},
        {3, "ci5", true, "/u/current_v7/ci5/defs", "/u/current_v7/ci5/init_ci5.txt", "/u/current_v7/ea5/vexan.db",
         "CI Files (*.ci5)|*.ci5", "*.ci5"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(ModeToken(row.mode), row.token);
        // The way back from token to number has to give the same mode, or a path built from one
        // would not match the other.
        EXPECT_EQ(ModeFromToken(row.token), std::optional<GeneratorMode>(static_cast<GeneratorMode>(row.mode)));
        EXPECT_EQ(IsMql5(row.mode), row.mql5);
        const ModePaths paths = GetModePaths("/u", row.mode);
        EXPECT_EQ(paths.blockDefinitions, row.defs);
        EXPECT_EQ(paths.programTemplate, row.programTemplate);
        EXPECT_EQ(paths.indicatorDatabase, row.database);
        EXPECT_EQ(GetFilter(row.mode), row.filter);
        // Despite the name, the result is the whole pattern with its star, the same text that
        // follows the bar in the filter.
        EXPECT_EQ(GetDefaultExtension(row.mode), row.pattern);
    }
}

// Tokens match exactly: other case, a leading dot or a trailing blank is enough for a refusal,
// which comes as an empty optional and not as an exception.
TEST(GeneratorModes, OtherTokensAndModesAreRefused) {
    for (const char* token : {"", "EA4", "ea6", ".ea4", "ea4 ", "mq4"}) {
        SCOPED_TRACE(Show(token));
        EXPECT_EQ(ModeFromToken(token), std::nullopt);
    }
    for (int mode : {-1, 4, 100}) {
        SCOPED_TRACE(mode);
        // Unlike the other lookups, this one does not raise for an unknown mode but answers false,
        // so false alone does not prove an MQL4 mode.
        EXPECT_FALSE(IsMql5(mode));
        // Caught by hand because the message is compared as well. ADD_FAILURE records a missing
        // exception and lets the remaining checks run.
        try {
            GetFilter(mode);
            ADD_FAILURE() << "GetFilter accepted the mode";
        } catch (const ktco::ExceptionCo& e) {
            EXPECT_EQ(e.Message(), "Unknown mode in GetFilter");
        }
        try {
            GetDefaultExtension(mode);
            ADD_FAILURE() << "GetDefaultExtension accepted the mode";
        } catch (const ktco::ExceptionCo& e) {
            EXPECT_EQ(e.Message(), "Unknown mode in GetDefaultExtension");
        }
        EXPECT_THROW(GetModePaths("/u", mode), ktco::ExceptionCo);
        EXPECT_THROW(ModeToken(mode), ktco::ExceptionCo);
    }
}

class SettingsFile : public vexan_test::TempDirTest {};

TEST_F(SettingsFile, MissingFileGivesFirstStartValues) {
    // Path("") names the temporary folder itself, so a directory in place of the file must also
    // count as not read.
    for (const std::string& path : {Path("config6.ini"), Path("no/such/folder/config6.ini"), Path("")}) {
        SCOPED_TRACE(path);
        // Starts as true so that the false below can only come from LoadSettings.
        bool read = true;
        const Settings settings = LoadSettings(path, &read);
        EXPECT_FALSE(read);
        EXPECT_EQ(settings.mqCompiler4, "");
        EXPECT_EQ(settings.mqCompiler5, "");
#ifdef _WIN32
        // On Windows a first start gets a path with parts to fill in. An existing file that lacks
        // the key gives an empty text instead.
        EXPECT_EQ(settings.outputRootDir,
                  "C:\\Users\\~EDIT THIS~\\AppData\\Roaming\\MetaQuotes\\Terminal\\~EDIT THIS~\\MQL5");
#else
        EXPECT_EQ(settings.outputRootDir, "");  // the folder is inside a Wine prefix: Detect finds it
#endif
        EXPECT_EQ(settings.outputRootDir5, "");
        EXPECT_EQ(settings.sourceIndent, 4);
        EXPECT_EQ(settings.lastCodeLibSelected, "");
        EXPECT_EQ(settings.genMode, 0);
        EXPECT_FALSE(settings.treeBBSelected);
        EXPECT_FALSE(settings.frame.has_value());
        EXPECT_EQ(settings.auiPerspective, "");
    }
}

TEST_F(SettingsFile, SavesEveryKeyInOrderAndReadsItBack) {
    // The values differ from the defaults, so a key that was not saved or not loaded shows up in
    // the comparison.
    Settings settings;
    settings.mqCompiler4 = "C:\\MT4\\metaeditor.exe";
    settings.mqCompiler5 = "/opt/mt5/metaeditor64.exe";
    settings.outputRootDir = "/home/u/MQL4 Ä";
    settings.outputRootDir5 = "/home/u/MQL5";
    settings.sourceIndent = 2;
    settings.lastCodeLibSelected = "Buy Now";
    settings.genMode = 3;
    settings.treeBBSelected = true;
    settings.frame = FrameGeometry{10, -20, 1100, 740};
    // The value contains equals signs itself, so a line has to be split at its first one only.
    settings.auiPerspective = "layout2|name=Tree;caption=Blocks|";

    const std::string path = Path("config6.ini");
    // Saving replaces the whole file: a key that was there before and is not a setting does not
    // survive.
    WriteBytes("config6.ini", "oldKey=gone\r\n");
    SaveSettings(settings, path);
    // Comparing all bytes fixes the key order, the CRLF line ends and the unconverted non-ASCII
    // letter, and would reveal a byte order mark.
    EXPECT_EQ(ReadBytes(path),
              "mqCompiler4=C:\\MT4\\metaeditor.exe\r\n"
              "mqCompiler5=/opt/mt5/metaeditor64.exe\r\n"
              "outputRootDir=/home/u/MQL4 Ä\r\n"
              "outputRootDir5=/home/u/MQL5\r\n"
              "sourceIndent=2\r\n"
              "lastCodeLibSelected=Buy Now\r\n"
              "genMode=3\r\n"
              "treeBBSelected=true\r\n"
              "frame.posx=10\r\n"
              "frame.posy=-20\r\n"
              "frame.width=1100\r\n"
              "frame.height=740\r\n"
              "auiPerspective=layout2|name=Tree;caption=Blocks|\r\n");

    bool read = false;
    const Settings loaded = LoadSettings(path, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(loaded.mqCompiler4, settings.mqCompiler4);
    EXPECT_EQ(loaded.mqCompiler5, settings.mqCompiler5);
    EXPECT_EQ(loaded.outputRootDir, settings.outputRootDir);
    EXPECT_EQ(loaded.outputRootDir5, settings.outputRootDir5);
    EXPECT_EQ(loaded.sourceIndent, 2);
    EXPECT_EQ(loaded.lastCodeLibSelected, settings.lastCodeLibSelected);
    EXPECT_EQ(loaded.genMode, 3);
    EXPECT_TRUE(loaded.treeBBSelected);
    // Reading through an empty optional is undefined, so the test has to end here if no frame was
    // loaded.
    ASSERT_TRUE(loaded.frame.has_value());
    EXPECT_EQ(std::tie(loaded.frame->posx, loaded.frame->posy, loaded.frame->width, loaded.frame->height),
              std::make_tuple(10, -20, 1100, 740));
    EXPECT_EQ(loaded.auiPerspective, settings.auiPerspective);
}

TEST_F(SettingsFile, MinimisedWindowStoresNoFrameKeys) {
    Settings settings;
    // An empty frame is left out of the file and not written as zeros, so that loading yields no
    // frame again.
    SaveSettings(settings, Path("config6.ini"));
    const std::string text = ReadBytes(Path("config6.ini"));
    EXPECT_EQ(text.find("frame."), std::string::npos) << text;
    EXPECT_FALSE(LoadSettings(Path("config6.ini")).frame.has_value());
}

TEST_F(SettingsFile, MissingKeysOfAnExistingFile) {
    WriteBytes("config6.ini", "somethingElse=1\r\n");
    bool read = false;
    const Settings settings = LoadSettings(Path("config6.ini"), &read);
    // The flag tells whether the file could be read, not whether it held a known key.
    EXPECT_TRUE(read);
    EXPECT_EQ(settings.outputRootDir, "");  // a missing text key empties the setting
    EXPECT_EQ(settings.sourceIndent, 4);
    EXPECT_EQ(settings.genMode, 0);
    EXPECT_FALSE(settings.treeBBSelected);
    EXPECT_FALSE(settings.frame.has_value());
}

TEST_F(SettingsFile, NumbersAndFlagsAsStored) {
    // A row is a file with that single line; the columns it does not touch expect the defaults 4,
    // 0, false and no frame.
    const struct {
        const char* line;
        // Leading digits count and the rest is ignored, so "3 spaces" gives 3. Text without digits
        // gives 0, but an empty value gives the default 4. The result is held between 0 and
        // kMaxSourceIndent: -5 becomes 0.
        int sourceIndent;
        // A value outside 0 to 3 becomes 0 and is not clamped to the nearest mode: 4 gives 0, not
        // 3. The same holds for 99999999999, which does not fit a 32-bit int.
        int genMode;
        // Only the exact lower-case word true switches the flag on.
        bool treeBBSelected;
        // A positive width alone is enough for a frame, even with the other three keys missing;
        // width 0 gives none.
        bool frame;
    } cases[] = {
        {"sourceIndent=2", 2, 0, false, false},
        {"sourceIndent=", 4, 0, false, false},
        {"sourceIndent=3 spaces", 3, 0, false, false},
        {"sourceIndent=x", 0, 0, false, false},
        {"sourceIndent=-5", 0, 0, false, false},
        {"sourceIndent=2000000000", kMaxSourceIndent, 0, false, false},
        {"genMode=3", 4, 3, false, false},
        {"genMode=", 4, 0, false, false},
        {"genMode=4", 4, 0, false, false},
        {"genMode=-1", 4, 0, false, false},
        {"genMode=99999999999", 4, 0, false, false},
        {"treeBBSelected=true", 4, 0, true, false},
        {"treeBBSelected=TRUE", 4, 0, false, false},
        {"treeBBSelected=1", 4, 0, false, false},
        {"frame.width=0", 4, 0, false, false},
        {"frame.width=800", 4, 0, false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.line);
        // The file is truncated on each write, so nothing of the previous row remains.
        WriteBytes("config6.ini", std::string(row.line) + "\r\n");
        const Settings settings = LoadSettings(Path("config6.ini"));
        EXPECT_EQ(settings.sourceIndent, row.sourceIndent);
        EXPECT_EQ(settings.genMode, row.genMode);
        EXPECT_EQ(settings.treeBBSelected, row.treeBBSelected);
        EXPECT_EQ(settings.frame.has_value(), row.frame);
    }
}

TEST_F(SettingsFile, UnwritableLocationRaises) {
    // SaveSettings does not create the folder; EnsureUserDirectory has to be called before it on a
    // first start.
    EXPECT_THROW(SaveSettings(Settings(), Path("missing/config6.ini")), ktco::ExceptionCo);
    EXPECT_THROW(SaveSettings(Settings(), dir_.string()), ktco::ExceptionCo);  // a folder of that name
}

TEST_F(SettingsFile, EnsureUserDirectoryCreatesParentsOrRaises) {
    const std::string nested = Path("a/b/vexan");
    EnsureUserDirectory(nested);
    EnsureUserDirectory(nested);  // already there
    // Saving into the nested folder proves that it is usable, and the next check that
    // SettingsFilePath appends config6.ini.
    SaveSettings(Settings(), SettingsFilePath(nested));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "a/b/vexan/config6.ini"));

    WriteBytes("plainfile", "x");
    // A file in the folder's place, a file as its parent, and an empty path. The last is
    // std::string() and not Path(""), which would name the existing temporary folder and succeed.
    for (const std::string& path : {Path("plainfile"), Path("plainfile/vexan"), std::string()}) {
        SCOPED_TRACE(path);
        try {
            EnsureUserDirectory(path);
            ADD_FAILURE() << "no error";
        } catch (const ktco::ExceptionCo& e) {
            // The message is the same for all three causes and does not name the path.
            EXPECT_EQ(e.Message(), "Unable to open User directory to save configuration. Contact technical support.");
        }
    }
}

}  // namespace
}  // namespace vexan
