// Every Expert Advisor sample, and each as a script, runs over two synthetic years of H1 bars
// without runtime faults: on both account kinds of MetaTrader 5, with and without injected
// transient errors. The samples that hold a buy or sell block trade. Every indicator sample
// fills its lines on every bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/diagram_file.h"
#include "engine/generation.h"
#include "engine/mode_generation.h"
#include "runner.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SamplesOf(const char* mql4, const char* mql5) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(VEXAN_SOURCE_DIR) / "data" / "templates")) {
        const std::string extension = entry.path().extension().u8string();
        if (extension == mql4 || extension == mql5) names.push_back(entry.path().filename().u8string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ExpertSamples() { return SamplesOf(".ea4", ".ea5"); }
std::vector<std::string> IndicatorSamples() { return SamplesOf(".ci4", ".ci5"); }

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// A diagram meant to be generated as a script says so in its source.
bool ScriptStyle(const std::string& name) {
    std::ifstream source(fs::u8path(VEXAN_SOURCE_DIR) / "samples" / (name + ".txt"));
    std::string first;
    std::getline(source, first);
    return first.find("Script-style diagram") != std::string::npos;
}

class SampleRun : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleRun, RunsWithoutFaults) {
    const std::string name = GetParam();
    const bool mql5 = name.substr(name.size() - 4) == ".ea5";
    const int mode = mql5 ? 2 : 0;
    const vexan::Diagram diagram =
        vexan::LoadDiagram((fs::u8path(VEXAN_SOURCE_DIR) / "data" / "templates" / name).u8string());
    ktfx::BlockSchema library;
    ktfx::LoadModeLibrary(library, VEXAN_USER_DIR, mode);
    const std::string stem = fs::u8path(name).stem().u8string();
    const std::string program = stem + (mql5 ? ".mq5" : ".mq4");

    struct Run {
        bool script;
        bool netting;
        double faults;
    };
    std::vector<Run> runs;
    if (!ScriptStyle(name)) {
        for (bool netting : mql5 ? std::vector<bool>{false, true} : std::vector<bool>{false})
            for (double faults : {0.0, 0.2}) runs.push_back({false, netting, faults});
    }
    runs.push_back({true, false, 0.0});
    for (const Run& run : runs) {
        SCOPED_TRACE(std::string(run.script ? "script" : "expert") + (run.netting ? ", netting" : ", hedging") +
                     (run.faults > 0 ? ", injected faults" : ""));
        ktfx::BlockList collected;
        const std::string text =
            ktfx::GenerateModeProgram(ktfx::GenerationInputOf(diagram), library, mode, run.script, 3, &collected);
        vxrun::RunOptions options;
        options.cacheDir = VEXAN_RUN_CACHE;
        options.netting = run.netting;
        options.faultRate = run.faults;
        const vxrun::RunResult result = vxrun::RunProgram(text, program, options);
        ASSERT_EQ(vxrun::RunResult::Status::Completed, result.status) << vxrun::ReportText(result);
        EXPECT_TRUE(result.faults.empty());
        // A diagram with a buy or sell block trades over two years of an Expert Advisor's run.
        const bool opens = std::any_of(collected.begin(), collected.end(), [](const ktfx::Block& block) {
            return block.type == ktfx::BlockType::OrderBuy || block.type == ktfx::BlockType::OrderSell;
        });
        if (opens && !run.script && run.faults == 0) {
            EXPECT_FALSE(result.trades.empty()) << vxrun::ReportText(result);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleRun, ::testing::ValuesIn(ExpertSamples()), TestName);

// Every indicator sample runs two synthetic years bar by bar without faults, and its labelled
// lines and histograms hold a value on every bar after their warm-up (arrows mark some bars;
// MQL4's unlabelled lines draw one colour of a line on some bars).
class IndicatorSampleRun : public ::testing::TestWithParam<std::string> {};

TEST_P(IndicatorSampleRun, FillsItsLinesOnEveryBar) {
    const std::string name = GetParam();
    const bool mql5 = name.substr(name.size() - 4) == ".ci5";
    const int mode = mql5 ? 3 : 1;
    const vexan::Diagram diagram =
        vexan::LoadDiagram((fs::u8path(VEXAN_SOURCE_DIR) / "data" / "templates" / name).u8string());
    ktfx::BlockSchema library;
    ktfx::LoadModeLibrary(library, VEXAN_USER_DIR, mode);
    const std::string program = fs::u8path(name).stem().u8string() + (mql5 ? ".mq5" : ".mq4");
    const std::string text = ktfx::GenerateModeProgram(ktfx::GenerationInputOf(diagram), library, mode, false, 3);
    vxrun::RunOptions options;
    options.cacheDir = VEXAN_RUN_CACHE;
    const vxrun::RunResult result = vxrun::RunProgram(text, program, options);
    const std::string report = vxrun::ReportText(result);
    ASSERT_EQ(vxrun::RunResult::Status::Completed, result.status) << result.error << report;
    EXPECT_TRUE(result.faults.empty()) << report;
    ASSERT_FALSE(result.buffers.empty()) << report;
    bool anyLine = false;
    for (const vxrun::RunBuffer& buffer : result.buffers) {
        SCOPED_TRACE("buffer " + std::to_string(buffer.index) + " " + buffer.label);
        EXPECT_EQ(result.bars.size(), std::size_t(buffer.bars));
        static const std::set<std::string> kContinuous = {"line", "color_line", "histogram", "color_histogram",
                                                          "filling"};
        if (buffer.kind != "data" || buffer.label.empty() || !kContinuous.count(buffer.drawType)) continue;
        anyLine = true;
        EXPECT_TRUE(buffer.Filled()) << report;
        EXPECT_LT(buffer.filledFrom, 500) << report;  // a warm-up of a few periods, not of the run
    }
    EXPECT_TRUE(anyLine) << report;
}

INSTANTIATE_TEST_SUITE_P(Samples, IndicatorSampleRun, ::testing::ValuesIn(IndicatorSamples()), TestName);

}  // namespace
