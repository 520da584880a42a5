// vexan-gen as a whole process, as scripts run it: start, read the settings, load the block
// library and a synthetic diagram, generate, indent and write the program.
// Run: ./build/bench/vexan_cli_bench

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "diagram/diagram_file.h"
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
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string UserDir() const { return (root_ / "user").string(); }
    std::string Output() const { return (root_ / "out.mq5").string(); }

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

void BM_VexanGenProcess(benchmark::State& state) {
    Workspace& workspace = TheWorkspace();
    const std::string& diagram = workspace.Diagram(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ktco::AppExecute run;
        std::string output;
        if (!run.Run(VEXAN_GEN_PATH, {"--user-dir", workspace.UserDir(), "-o", workspace.Output(), diagram}, output)) {
            state.SkipWithError(("vexan-gen failed: " + output).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    state.counters["diagram_MB"] = static_cast<double>(fs::file_size(diagram)) / 1e6;
}
BENCHMARK(BM_VexanGenProcess)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
