/*
 * Builds a small template folder on disk, lists it through TemplateEntries with several patterns,
 * joins a listed name back to its full path, then removes the folder.
 */
#include "diagram/diagram_templates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vexan;

TEST(DiagramTemplatesTest, OnlyTheModesTemplatesAreListedByFileNameAndMapBackToTheirPaths) {
    const fs::path app = fs::temp_directory_path() / ("vexan-templates-" + std::to_string(::getpid()));
    fs::create_directories(app / "templates" / "sub");
    // The names are created out of order, so the first list shows that the result is sorted;
    // upper.EA4 stays out because the pattern is case-sensitive.
    for (const char* name : {"b cross.ea4", "a trend.ea4", "indicator.ci4", "upper.EA4"})
        std::ofstream(app / "templates" / name) << "<canvas/>";
    // Matches the pattern but lies one level down, and the listing does not recurse.
    std::ofstream(app / "templates" / "sub" / "deep.ea4") << "<canvas/>";

    EXPECT_EQ(TemplateEntries(app.string(), "*.ea4"), (std::vector<std::string>{"a trend.ea4", "b cross.ea4"}));
    EXPECT_EQ(TemplateEntries(app.string(), "*.ci4"), std::vector<std::string>{"indicator.ci4"});
    EXPECT_TRUE(TemplateEntries(app.string(), "*.ci5").empty());
    EXPECT_TRUE(TemplateEntries((app / "missing").string(), "*.ea4").empty());
    EXPECT_EQ(TemplatePathOf(TemplateFolder(app.string()), "a trend.ea4"),
              (app / "templates" / "a trend.ea4").string());
    EXPECT_EQ(TemplateFolder(app.string() + "/"), (app / "templates").string());
    fs::remove_all(app);
}
