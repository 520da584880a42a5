// docs/catalogue.md must say what the shipped definitions say.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tools/catalogue-doc/catalogue_doc.h"

namespace {

// Compares the committed page byte for byte with one made from the data folder now. A missing page
// reads as empty and fails too. Comparing inside EXPECT_TRUE makes a failure print the command to
// run instead of both documents.
TEST(CatalogueReference, DocsCatalogueIsUpToDate) {
    const std::string path = std::string(VEXAN_SOURCE_DIR) + "/docs/catalogue.md";
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string current = vexan_catalogue::CatalogueMarkdown(std::string(VEXAN_SOURCE_DIR) + "/data");
    EXPECT_TRUE(written == current) << "docs/catalogue.md is out of date with data/current_v7/*/defs; run: "
                                    << vexan_catalogue::kRegenerateCommand;
}

}  // namespace
