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
#include "engine/code_emission.h"
#include "engine/compiler_messages.h"
#include "engine/output_source.h"
#include "ktco/heap.h"
#include "ktco/text.h"
#include "synthetic_blocks.h"

namespace {

using ktfx::BlockList;
using ktfx::BlockSchema;
using ktfx::OutputSource;
using vexan_bench::MakeBlocks;

// An MQL5 EA template with every placeholder, written once to a temporary file.
class TemplateFile {
public:
    TemplateFile() {
        std::random_device random;
        path_ = (std::filesystem::temp_directory_path() / ("vexan-bench-template-" + std::to_string(random()) + ".txt"))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        out << vexan_bench::kMql5Template;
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
    ->Arg(200)  // what the Source Code pane regenerates after an edit of a large diagram
    ->MinWarmUpTime(0.5)
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The lines each block wrote, found again in its program: done with every regeneration of the
// Source Code pane, so it adds to BM_GenerateProgram's figure there.
void BM_BlockSpans(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const BlockList blocks = MakeBlocks(count);
    BlockSchema schema;
    schema.SetTemplatePath(TemplatePath());
    OutputSource out;
    schema.GenerateProgram(blocks, out, true, false);
    const std::string text = BlockSchema::Indent(3, out);
    std::size_t spans = 0;
    for (auto _ : state) {
        const auto found = ktfx::BlockSpans(text, blocks, &out);
        spans = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["spans"] = static_cast<double>(spans);
    state.SetComplexityN(count);
}
BENCHMARK(BM_BlockSpans)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);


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

// One block with range(0) parameters and as many body lines, each line naming one:
// read from its text, then generated. Both grow linearly with the block.
void BM_OneBlockWithManyParameters(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::string text = "block.name=Many\nblock.type=signal\n";
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        text += "param." + n + ".name=P" + n + "\nparam." + n + ".id=P" + n + "\nparam." + n + ".value=" + n + "\n";
        text += "block." + n + ".body=x = ~P" + n + "~;\n";
    }
    for (auto _ : state) {
        ktfx::Block block = ktfx::Block::FromText(text);
        block.shapeId = 1;
        block.callName = "Many1()";
        OutputSource out;
        ktfx::VariableRegistry registry;
        block.Generate(out, false, registry);
        benchmark::DoNotOptimize(out.Body().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(count);
}
BENCHMARK(BM_OneBlockWithManyParameters)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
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
