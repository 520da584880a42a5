// Rebuilding the block palette (tree and toolbar) for the largest mode, ea4, as the main
// window does after every mode change, library import or code-library edit. Target: 50 ms.
// Run: xvfb-run -a ./build/bench/vexan_palette_bench

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <string>

#include "app/block_palette.h"
#include "app/user_prompts.h"
#include "diagram/ui/frame_canvas.h"
#include "engine/block_schema.h"
#include "wx_bench_main.h"

namespace {

void BM_RebuildPaletteEa4(benchmark::State& state) {
    ktfx::BlockSchema library;
    library.LoadFolder(std::string(VEXAN_SOURCE_DIR) + "/data/current_v7/ea4/defs");
    vexan::DiagramDocument document;
    vexan::UserPrompts prompts;
    bool hintShown = true;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "palette", wxDefaultPosition, wxSize(1200, 800));
    auto* canvas = new vexan::FrameCanvas(frame, document, library);
    auto palette = std::make_unique<vexan::BlockPalette>(frame, *canvas, prompts, hintShown);
    frame->Show();
    for (auto _ : state) palette->Rebuild(library, 0);
    state.counters["blocks"] = static_cast<double>(palette->Buttons().size());
    palette.reset();
    frame->Destroy();
    wxTheApp->ProcessIdle();  // the canvas goes before the document it follows
}
BENCHMARK(BM_RebuildPaletteEa4)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
