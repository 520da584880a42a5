// Export of a 10,000-block diagram (9,999 arrows) as a picture: drawing it in bands into one
// image, and writing it as BMP through the temporary file. Counters give the picture's own
// bytes (3 a pixel) beside how much the process peak grew while drawing, so memory beyond the
// picture shows. A program of its own, so that nothing else shares its peak.
// Run: xvfb-run -a ./build/bench/vexan_picture_bench

#include <benchmark/benchmark.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <string>

#include "diagram/picture_layout.h"
#include "diagram/ui/canvas_output.h"
#include "process_memory.h"

namespace {

constexpr int kBlocks = 10000;
constexpr double kScale = 0.5;

// Blocks in rows of 100, each joined to the next: 16,000 x 9,000 logical pixels.
const vexan::Diagram& LargeDiagram() {
    static const vexan::Diagram diagram = [] {
        using namespace vexan;
        Diagram made;
        for (int i = 0; i < kBlocks; ++i) {
            Shape block(ShapeKind::Logic);
            block.SetPosition({20.0 + (i % 100) * 160, 20.0 + (i / 100) * 90});
            block.SetSize({120, 50});
            block.SetText("Block " + std::to_string(i + 1));
            made.AddShape(std::move(block));
        }
        for (int i = 1; i < kBlocks; ++i) made.AddShape(Shape::NewArrow(i, i + 1));
        return made;
    }();
    return diagram;
}

void PictureCounters(benchmark::State& state, double before) {
    vexan::PictureProblem problem = vexan::PictureProblem::None;
    const vexan::PictureLayout layout = vexan::LayoutPicture(LargeDiagram(), kScale, problem);
    state.counters["width"] = layout.width;
    state.counters["height"] = layout.height;
    state.counters["picture_MB"] = double(layout.width) * layout.height * 3 / (1024 * 1024);
    state.counters["peak_growth_MB"] = vexan_bench::StatusMegabytes("VmHWM") - before;
}

void BM_DrawTenThousandBlocks(benchmark::State& state) {
    LargeDiagram();
    const double before = vexan_bench::StatusMegabytes("VmRSS");
    for (auto _ : state) {
        const wxImage picture = vexan::DrawPicture(LargeDiagram(), kScale);
        if (!picture.IsOk()) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(picture.GetData());
    }
    PictureCounters(state, before);
}
BENCHMARK(BM_DrawTenThousandBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteTenThousandBlocksAsBmp(benchmark::State& state) {
    const wxString path = wxFileName::GetTempDir() + "/vexan-picture-bench.bmp";
    for (auto _ : state)
        if (!vexan::WritePicture(LargeDiagram(), kScale, path.utf8_string(), vexan::PictureType::Bmp))
            state.SkipWithError("not written");
    wxRemoveFile(path);
}
BENCHMARK(BM_WriteTenThousandBlocksAsBmp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "wx_bench_main.h"
