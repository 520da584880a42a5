// Whole programs generated from realistic block sets, compared byte for byte.
//
// Each folder under tests/golden/ is one case:
//   defs/*.def     the block library (the .def form)
//   template.txt   the program template
//   case.ini       the run: mql5, script, indent, and the blocks in generation order:
//                    block.N.name   library block to copy
//                    block.N.shape  its shape id (call name = block id + shape id + "()")
//                    block.N.next   shape ids of its successors, comma-separated (optional)
//   expected.mq4 / expected.mq5   the program (by the mql5 flag), "\r\n" line ends, trailing blanks kept
//
// After a deliberate change of the output, regenerate every expected file and review the diff:
//   VEXAN_UPDATE_GOLDEN=1 ./build/tests/golden_tests

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/block.h"
#include "engine/block_schema.h"
#include "engine/output_source.h"
#include "ktco/config_file.h"
#include "ktco/text.h"

namespace {

namespace fs = std::filesystem;

fs::path GoldenRoot() { return fs::path(VEXAN_TEST_DATA) / "golden"; }

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(GoldenRoot(), error))
        // A case is a folder with its case.ini; the sample programs have a folder of their own here.
        if (entry.is_directory() && fs::exists(entry.path() / "case.ini"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool UpdateRequested() {
    const char* update = std::getenv("VEXAN_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

// Where two texts part, as line number and both lines, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::size_t line = 1, start = 0;
    const std::size_t common = std::min(expected.size(), actual.size());
    std::size_t i = 0;
    for (; i < common && expected[i] == actual[i]; ++i) {
        if (expected[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    auto lineAt = [start](const std::string& text) {
        auto end = text.find('\n', start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    };
    return "first difference in line " + std::to_string(line) + "\n  expected: [" + lineAt(expected) +
           "]\n  actual:   [" + lineAt(actual) + "]";
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, GeneratesTheExpectedProgram) {
    const fs::path folder = GoldenRoot() / GetParam();
    const ktco::ConfigFile run((folder / "case.ini").string());
    const bool mql5 = run.GetBool("mql5");
    const bool script = run.GetBool("script");

    ktfx::BlockSchema library;
    library.LoadFolder((folder / "defs").string());
    ASSERT_FALSE(library.Blocks().empty());

    ktfx::BlockList blocks;
    std::vector<std::string> successorShapes;
    for (int n = 1; run.Exists("block." + std::to_string(n) + ".name"); ++n) {
        const std::string key = "block." + std::to_string(n);
        const ktfx::Block* found = library.FindByName(run.GetString(key + ".name"));
        ASSERT_NE(nullptr, found) << run.GetString(key + ".name");
        ktfx::Block block = *found;
        block.shapeId = run.GetInt(key + ".shape");
        block.callName = block.id + ktco::IntToText(block.shapeId) + "()";
        blocks.push_back(block);
        successorShapes.push_back(run.GetString(key + ".next"));
    }
    ASSERT_FALSE(blocks.empty());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::vector<std::string> shapes;
        ktco::Split(successorShapes[i], ", ", shapes);
        for (const std::string& shape : shapes) {
            auto next = std::find_if(blocks.begin(), blocks.end(),
                                     [&](const ktfx::Block& b) { return b.shapeId == ktco::ToInt(shape); });
            ASSERT_NE(blocks.end(), next) << "no block with shape " << shape;
            blocks[i].successors.push_back(next->callName + ";");
        }
    }

    library.SetTemplatePath((folder / "template.txt").string());
    ktfx::OutputSource output;
    library.GenerateProgram(blocks, output, mql5, script);
    const std::string program = ktfx::BlockSchema::Indent(run.GetInt("indent", 3), output);

    const fs::path expectedPath = folder / (mql5 ? "expected.mq5" : "expected.mq4");
    if (UpdateRequested()) {
        std::ofstream out(expectedPath, std::ios::binary | std::ios::trunc);
        out.write(program.data(), static_cast<std::streamsize>(program.size()));
        ASSERT_TRUE(out.good()) << expectedPath;
        return;
    }
    ASSERT_TRUE(fs::exists(expectedPath)) << expectedPath << " is missing; run with VEXAN_UPDATE_GOLDEN=1";
    const std::string expected = ReadBytes(expectedPath);
    EXPECT_TRUE(expected == program) << expectedPath.string() << ": " << FirstDifference(expected, program);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(GoldenCases, ArePresent) { EXPECT_FALSE(CaseNames().empty()) << GoldenRoot(); }

}  // namespace
