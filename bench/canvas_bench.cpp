// The canvas with a large diagram: painting 1,000 blocks and 1,000 arrows into an off-screen
// bitmap (all of them, zoomed out to fit, and a screen-sized view at scale 1), and dragging a
// block in that diagram in a real window, each step a mouse move and a synchronous repaint.
// Run: xvfb-run -a ./build/bench/vexan_canvas_bench

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram/shape_geometry.h"
#include "diagram/ui/frame_canvas.h"
#include "diagram/ui/shape_painter.h"
#include "engine/block_schema.h"

namespace {

const ktfx::BlockSchema& Library() {
    static const ktfx::BlockSchema library = [] {
        ktfx::BlockSchema schema;
        schema.LoadFolder(std::string(VEXAN_SOURCE_DIR) + "/data/current_v7/ea4/defs");
        return schema;
    }();
    return library;
}

// Blocks of the shipped catalogue in rows of 25, each joined to the next, plus one arrow back
// to the first: as many arrows as blocks.
vexan::Diagram LargeDiagram(int blocks) {
    using namespace vexan;
    const std::vector<std::string> names = Library().ActionBlockNames();
    WxTextMeasurer measurer;
    Diagram diagram;
    std::vector<ShapeId> ids;
    for (int i = 0; i < blocks; ++i) {
        const std::string& name = names[size_t(i) % names.size()];
        const RealPoint at{20.0 + (i % 25) * 220, 20.0 + (i / 25) * 110};
        ids.push_back(
            diagram.AddShape(Shape::NewBlock(ShapeKind::Logic, name, Library().BlockText(name), at, &measurer)).Id());
    }
    for (int i = 0; i < blocks; ++i) diagram.AddShape(Shape::NewArrow(ids[size_t(i)], ids[size_t(i + 1) % ids.size()]));
    return diagram;
}

void Paint(benchmark::State& state, int width, int height, bool fitAll) {
    const vexan::Diagram diagram = LargeDiagram(1000);
    const vexan::RealPoint extent = vexan::DiagramExtent(diagram);
    const double scale = fitAll ? std::min(width / extent.x, height / extent.y) : 1.0;
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetUserScale(scale, scale);
    const vexan::Box area{0, 0, width / scale, height / scale};
    for (auto _ : state) {
        vexan::ShapePainter(dc).Draw(diagram, vexan::PaintView{}, area);
        benchmark::ClobberMemory();
    }
    dc.SelectObject(wxNullBitmap);
    state.counters["scale"] = scale;
}

void BM_PaintAllThousandBlocksAndArrows(benchmark::State& state) { Paint(state, 1600, 1200, true); }
BENCHMARK(BM_PaintAllThousandBlocksAndArrows)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PaintScreenAtScaleOne(benchmark::State& state) { Paint(state, 1920, 1080, false); }
BENCHMARK(BM_PaintScreenAtScaleOne)->Unit(benchmark::kMillisecond)->MinTime(2);

void Mouse(vexan::FrameCanvas& canvas, wxEventType type, vexan::RealPoint at) {
    wxMouseEvent event(type);
    const wxPoint p = canvas.ToDevice(at);
    event.SetPosition(p);
    event.m_x = p.x;
    event.m_y = p.y;
    event.SetEventObject(&canvas);
    canvas.GetEventHandler()->ProcessEvent(event);
}

// One step of a drag: the pointer moves a grid cell, the canvas repaints before the next.
void BM_DragInThousandBlockDiagram(benchmark::State& state) {
    vexan::DiagramDocument document;
    document.Reset(LargeDiagram(1000), "");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drag", wxDefaultPosition, wxSize(1280, 900));
    auto* canvas = new vexan::FrameCanvas(frame, document, Library());
    long paints = 0;
    canvas->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    frame->Show();
    canvas->DiagramReplaced();
    // Mapping the window is asynchronous: wait for its first paint.
    for (int i = 0; i < 500 && paints == 0; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    if (paints == 0) state.SkipWithError("the canvas was never painted");
    paints = 0;
    const vexan::Shape& shape = *document.Get().Shapes()[size_t(2 * 25 + 3)];
    const vexan::RealPoint grab = vexan::BoxCentre(vexan::ShapeBox(shape));
    Mouse(*canvas, wxEVT_LEFT_DOWN, grab);
    int step = 0;
    for (auto _ : state) {
        ++step;
        Mouse(*canvas, wxEVT_MOTION, {grab.x + 10.0 * (step % 7), grab.y + 10.0 * (step % 5)});
        canvas->Refresh(false);
        canvas->Update();
    }
    Mouse(*canvas, wxEVT_LEFT_UP, {grab.x, grab.y});
    state.SetItemsProcessed(state.iterations());  // steps per second
    state.counters["paints_per_step"] = double(paints) / double(state.iterations());
    frame->Destroy();
    wxTheApp->ProcessIdle();  // the canvas goes before the document it follows
}
BENCHMARK(BM_DragInThousandBlockDiagram)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

#include "wx_bench_main.h"
