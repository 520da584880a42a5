// Generation speed against diagram size, and the global replace behind every substitution.
// Run: ./build/bench/vexan_bench   (add --benchmark_filter=Generate to run one group)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/block.h"
#include "engine/block_schema.h"
#include "engine/output_source.h"
#include "ktco/heap.h"
#include "ktco/text.h"

namespace {

using ktfx::Block;
using ktfx::BlockList;
using ktfx::BlockSchema;
using ktfx::BlockType;
using ktfx::OutputSource;
using ktfx::Param;
using ktfx::ParamScope;
using ktfx::ParamType;

// An MQL5 EA template with every placeholder, written once to a temporary file.
class TemplateFile {
public:
    TemplateFile() {
        std::random_device random;
        path_ = (std::filesystem::temp_directory_path() / ("vexan-bench-template-" + std::to_string(random()) + ".txt"))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        out << "#property copyright \"Vexan\"\n"
               "~properties~\n"
               "#include <Trade\\Trade.mqh>\n"
               "CTrade trade;\n"
               "int current = 0;\n"
               "#define VX_INDEX_COUNT ~globalindex~\n"
               "~globals~\n"
               "~locals~\n"
               "double GetIndicator(int handle, int buffer, int shift)\n"
               "{\n"
               "double value[1];\n"
               "if(CopyBuffer(handle, buffer, shift, 1, value) != 1) return(EMPTY_VALUE);\n"
               "return(value[0]);\n"
               "}\n"
               "int OnInit()\n"
               "{\n"
               "~prebody~\n"
               "return(INIT_SUCCEEDED);\n"
               "}\n"
               "void OnDeinit(const int reason)\n"
               "{\n"
               "~postbody~\n"
               "}\n"
               "void OnTick()\n"
               "{\n"
               "~maincall~\n"
               "}\n"
               "~body~\n";
    }
    ~TemplateFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const std::string& TemplatePath() {
    static TemplateFile file;
    return file.Path();
}

Param MakeParam(const std::string& id, ParamType type, ParamScope scope, const std::string& value) {
    Param param;
    param.id = id;
    param.name = id;
    param.type = type;
    param.scope = scope;
    param.value = value;
    return param;
}

// A start block followed by a chain of filter blocks, each with six parameters of mixed
// scopes, about twenty body lines, index placeholders and a uniquely named "^d" marker.
BlockList MakeBlocks(int count) {
    BlockList blocks;
    blocks.reserve(static_cast<std::size_t>(count));
    Block start;
    start.id = "Start";
    start.type = BlockType::OnEvent;
    start.body = {"if(Bars(_Symbol, _Period) < 100) return;", "~next~"};
    blocks.push_back(start);

    for (int i = 1; i < count; ++i) {
        const std::string n = std::to_string(i);
        Block block;
        block.id = "Check";
        block.type = BlockType::Filter;
        block.properties = {"// check ~index1~"};
        block.prebody = {"Print(\"init ~index1~\");"};
        block.postbody = {"Print(\"done ~index2~\");"};
        block.body = {
            "double value~index1~ = ~Rsi~;",
            "double limit~index1~ = ~Level~;",
            "double lots~index2~ = ~Lots~;",
            "int shift~index1~ = ~Shift~;",
            "if(value~index1~ == EMPTY_VALUE)",
            "{",
            "Print(\"no data for \", \"~Comment~\");",
            "return;",
            "}",
            "if(value~index1~ > limit~index1~ && shift~index1~ >= 0)",
            "{",
            "~Code~",
            "if(lots~index2~ > 0.0)",
            "{",
            "Comment(\"~Comment~\", \" \", DoubleToString(value~index1~, 2));",
            "}",
            "~next~",
            "}",
            "else",
            "{",
            "Comment(\"\");",
            "}",
        };
        block.params = {
            MakeParam("Rsi", ParamType::Function, ParamScope::Verbatim,
                      "iRSI(NULL,0,^dRsiPeriod" + n + "=14,PRICE_CLOSE,0,current)"),
            MakeParam("Level", ParamType::Double, ParamScope::External, "70"),
            MakeParam("Lots", ParamType::Double, ParamScope::Global, "0.1"),
            MakeParam("Comment", ParamType::String, ParamScope::External, "block " + n),
            MakeParam("Shift", ParamType::Int, ParamScope::Fixed, "1"),
            MakeParam("Code", ParamType::String, ParamScope::FixedCustom, "Print(\"up\");\\nPrint(\"again\");"),
        };
        blocks.push_back(block);
    }
    for (int i = 0; i < count; ++i) {
        Block& block = blocks[static_cast<std::size_t>(i)];
        block.shapeId = i + 1;
        block.callName = block.id + std::to_string(block.shapeId) + "()";
        if (i + 1 < count)
            block.successors = {blocks[static_cast<std::size_t>(i) + 1].id + std::to_string(i + 2) + "();"};
    }
    return blocks;
}

void BM_GenerateProgram(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Built once per size: the warm-up and the measured runs share it, so freeing and
    // rebuilding a large list between them does not disturb the heap being measured.
    static std::map<int, BlockList> lists;
    auto found = lists.find(count);
    if (found == lists.end()) found = lists.emplace(count, MakeBlocks(count)).first;
    const BlockList& blocks = found->second;
    BlockSchema schema;
    schema.SetTemplatePath(TemplatePath());
    std::size_t bytes = 0;
    for (auto _ : state) {
        OutputSource out;
        schema.GenerateProgram(blocks, out, true, false);
        const std::string& text = BlockSchema::Indent(3, out);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
    state.counters["program_MB"] = static_cast<double>(bytes) / 1e6;
}
// One generation in a process that never generated that much before: what the first F7
// on a large diagram costs.
BENCHMARK(BM_GenerateProgram)
    ->Name("BM_GenerateProgramCold")
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Registered first, so that it runs before anything has warmed the heap.

// Steady state of a process that generates repeatedly: a warm-up run first, so the figures
// do not include the first touch of fresh memory (BM_GenerateProgramCold has that).
BENCHMARK(BM_GenerateProgram)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->MinWarmUpTime(0.5)
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);


// Replaces every "~next~" of a text holding range(0) of them; range(1) selects a longer
// (1) or an empty (0) replacement.
void BM_ReplaceAll(benchmark::State& state) {
    const auto occurrences = static_cast<std::size_t>(state.range(0));
    const std::string replacement = state.range(1) ? "Check12345();" : "";
    std::string source;
    source.reserve(occurrences * 8);
    for (std::size_t i = 0; i < occurrences; ++i) source += "a;~next~";
    for (auto _ : state) {
        std::string text = source;
        ktco::ReplaceAll(text, "~next~", replacement);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(occurrences));
    state.SetComplexityN(static_cast<std::int64_t>(occurrences));
}
BENCHMARK(BM_ReplaceAll)
    ->ArgsProduct({{10000, 100000, 1000000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReplaceAll)
    ->ArgsProduct({{10000, 100000, 1000000}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

// As the programs do: freed megabytes stay with the process for the next generation.
int main(int argc, char** argv) {
    ktco::KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
