// vexan-gen as a whole process, as scripts run it: start, read the settings, load the block
// library and a diagram, generate, indent and write the program. Two kinds of diagram: a chain
// of synthetic blocks with heavy texts (about 30 lines, 4.3 KB of XML a block), and a chain of
// the shipped MetaTrader 4 blocks in catalogue order, as a trader's diagram holds them.
// Run: ./build/bench/vexan_cli_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "diagram/diagram_file.h"
#include "engine/block_schema.h"
#include "ktco/app_execute.h"
#include "synthetic_blocks.h"

namespace {

namespace fs = std::filesystem;

// A user directory with the MQL5 template and, per size, a chain diagram of that many blocks.
class Workspace {
public:
    Workspace() {
        std::random_device random;
        root_ = fs::temp_directory_path() / ("vexan-cli-bench-" + std::to_string(random()));
        const fs::path mode = root_ / "user" / "current_v7" / "ea5";
        fs::create_directories(mode / "defs");
        std::ofstream(mode / "init_mq5.txt", std::ios::binary) << vexan_bench::kMql5Template;
    }
    // VEXAN_BENCH_KEEP=1 keeps the diagrams for profiling a single run.
    ~Workspace() {
        if (std::getenv("VEXAN_BENCH_KEEP")) {
            std::fprintf(stderr, "kept %s\n", root_.string().c_str());
            return;
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string UserDir() const { return (root_ / "user").string(); }
    std::string Output() const { return (root_ / "out.mq5").string(); }

    // The shipped ea4 catalogue and template copied in; a chain that starts at the first start
    // block and then takes the other blocks in turn (free custom code left out).
    const std::string& CatalogueDiagram(int count) {
        const int key = -count;
        auto found = diagrams_.find(key);
        if (found != diagrams_.end()) return found->second;
        const fs::path shipped = fs::path(VEXAN_SOURCE_DIR) / "data" / "current_v7" / "ea4";
        const fs::path mode = root_ / "user" / "current_v7" / "ea4";
        fs::create_directories(mode);
        fs::copy(shipped, mode, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ktfx::BlockSchema library;
        library.LoadFolder((mode / "defs").string());
        const ktfx::Block* start = nullptr;
        std::vector<const ktfx::Block*> others;
        for (const ktfx::Block& block : library.Blocks()) {
            if (block.type == ktfx::BlockType::OnEvent) {
                if (!start) start = &block;
            } else if (block.type != ktfx::BlockType::CustomUtility && block.type != ktfx::BlockType::CustomUser) {
                others.push_back(&block);
            }
        }
        vexan::Diagram diagram;
        vexan::ShapeId previous = vexan::kNoShape;
        for (int i = 0; i < count && start && !others.empty(); ++i) {
            const ktfx::Block& block = i == 0 ? *start : *others[size_t(i - 1) % others.size()];
            const auto kind = i == 0 ? vexan::ShapeKind::RLogic : vexan::ShapeKind::Logic;
            const vexan::ShapeId id =
                diagram.AddShape(vexan::Shape::NewBlock(kind, block.name, block.ToText(), {40.0, 80.0 * i})).Id();
            if (previous != vexan::kNoShape) diagram.AddShape(vexan::Shape::NewArrow(previous, id));
            previous = id;
        }
        const std::string path = (root_ / ("catalogue" + std::to_string(count) + ".ea4")).string();
        vexan::SaveDiagram(diagram, path);
        return diagrams_.emplace(key, path).first->second;
    }

    const std::string& Diagram(int count) {
        auto found = diagrams_.find(count);
        if (found != diagrams_.end()) return found->second;
        vexan::Diagram diagram;
        vexan::ShapeId previous = vexan::kNoShape;
        int row = 0;
        for (const auto& block : vexan_bench::MakeBlocks(count)) {
            const auto kind = previous == vexan::kNoShape ? vexan::ShapeKind::RLogic : vexan::ShapeKind::Logic;
            const vexan::ShapeId id =
                diagram.AddShape(vexan::Shape::NewBlock(kind, block.id, block.ToText(), {40.0, 80.0 * row++})).Id();
            if (previous != vexan::kNoShape) diagram.AddShape(vexan::Shape::NewArrow(previous, id));
            previous = id;
        }
        const std::string path = (root_ / ("chain" + std::to_string(count) + ".ea5")).string();
        vexan::SaveDiagram(diagram, path);
        return diagrams_.emplace(count, path).first->second;
    }

private:
    fs::path root_;
    std::map<int, std::string> diagrams_;
};

Workspace& TheWorkspace() {
    static Workspace workspace;
    return workspace;
}

void RunVexanGen(benchmark::State& state, const std::string& diagram) {
    Workspace& workspace = TheWorkspace();
    const auto run = [&] {
        ktco::AppExecute process;
        std::string output;
        if (process.Run(VEXAN_GEN_PATH, {"--user-dir", workspace.UserDir(), "-o", workspace.Output(), diagram}, output))
            return true;
        state.SkipWithError(("vexan-gen failed: " + output).c_str());
        return false;
    };
    // One run untimed: right after a large diagram is written, the system is still writing it
    // out, and a first run would measure that too.
    if (!run()) return;
    for (auto _ : state)
        if (!run()) break;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    state.counters["diagram_MB"] = static_cast<double>(fs::file_size(diagram)) / 1e6;
}

void BM_VexanGenProcess(benchmark::State& state) {
    RunVexanGen(state, TheWorkspace().Diagram(static_cast<int>(state.range(0))));
}
void BM_VexanGenCatalogue(benchmark::State& state) {
    RunVexanGen(state, TheWorkspace().CatalogueDiagram(static_cast<int>(state.range(0))));
}

// The first step of a run alone, in the running process: the catalogue diagram read for
// generation (shapes, block texts, arrows) without the diagram's model.
void BM_ReadSkeletonCatalogue(benchmark::State& state) {
    const std::string& diagram = TheWorkspace().CatalogueDiagram(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vexan::DiagramSkeleton skeleton;
        if (!vexan::ReadDiagramSkeleton(diagram, skeleton)) {
            state.SkipWithError("the diagram did not read as plain");
            break;
        }
        benchmark::DoNotOptimize(skeleton.shapes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(diagram)));
}
BENCHMARK(BM_ReadSkeletonCatalogue)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_VexanGenCatalogue)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_VexanGenProcess)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
