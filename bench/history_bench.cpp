// Memory of the editor's undo history: a 10,000-block diagram carrying the shipped MetaTrader 4
// catalogue's block texts, then 30 edits of the kinds the canvas makes, recorded by
// DiagramDocument, so its history is full. Reported as counters: resident memory after
// building the diagram and after the history, the process peak, and the time of one Edit on the
// full history (the cost of recording the state before it). A program of its own, so that
// nothing else shares its peak.
// Run: ./build/bench/vexan_history_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "diagram/diagram_clipboard.h"
#include "diagram/diagram_document.h"
#include "diagram/shape_geometry.h"
#include "engine/block_schema.h"
#include "process_memory.h"

namespace {

using vexan::Diagram;
using vexan::DiagramDocument;
using vexan::Shape;
using vexan::ShapeId;
using vexan::ShapeKind;
using vexan_bench::StatusMegabytes;

constexpr int kBlocks = 10000;
constexpr int kColumns = 100;

// Blocks in a grid taking the catalogue's blocks in turn; each leads to the next, every third
// also to the one after. Block i has the id i + 1.
Diagram MakeDiagram(const ktfx::BlockSchema& library, size_t& arrows) {
    Diagram diagram;
    const ktfx::BlockList& blocks = library.Blocks();
    for (int i = 0; i < kBlocks && !blocks.empty(); ++i) {
        const std::string& name = blocks[size_t(i) % blocks.size()].name;
        diagram.AddShape(Shape::NewBlock(i == 0 ? ShapeKind::RLogic : ShapeKind::Logic, name, library.BlockText(name),
                                         {double(40 + 200 * (i % kColumns)), double(40 + 120 * (i / kColumns))}));
    }
    arrows = 0;
    for (int i = 1; i < kBlocks; ++i) {
        diagram.AddShape(Shape::NewArrow(i, i + 1));
        ++arrows;
        if (i % 3 == 0 && i + 2 <= kBlocks) {
            diagram.AddShape(Shape::NewArrow(i, i + 2));
            ++arrows;
        }
    }
    return diagram;
}

std::vector<ShapeId> Run(ShapeId first, int count) {
    std::vector<ShapeId> ids;
    for (int i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

void Move(Diagram& diagram, const std::vector<ShapeId>& ids, double dx) {
    for (ShapeId id : ids)
        if (Shape* shape = diagram.FindShape(id)) shape->SetPosition({shape->Position().x + dx, shape->Position().y});
}

// The six kinds of edit in turn, each on other blocks.
void RecordEdit(DiagramDocument& document, const ktfx::BlockSchema& library, int n) {
    const ShapeId base = 100 + 300 * n;
    switch (n % 6) {
        case 0:
            document.Edit([&](Diagram& diagram) { Move(diagram, {base}, 10); });
            break;
        case 1:
            document.Edit([&](Diagram& diagram) { Move(diagram, Run(base, 50), 10); });
            break;
        case 2:
            document.Edit([&](Diagram& diagram) { diagram.RemoveShape(base); });
            break;
        case 3:
            document.Edit([&](Diagram& diagram) { AlignShapes(diagram, Run(base, 20), vexan::Alignment::Top); });
            break;
        case 4: {
            const std::string copied = vexan::CopyShapesToText(document.Get(), Run(base, 10));
            document.Edit([&](Diagram& diagram) { return vexan::PasteShapesFromText(diagram, copied); });
            break;
        }
        default: {
            const ktfx::Block& other = library.Blocks()[size_t(n) % library.Blocks().size()];
            const std::string text = library.BlockText(other.name);
            document.Edit([&](Diagram& diagram) {
                if (Shape* shape = diagram.FindShape(base)) shape->SetBlockText(text);
            });
        }
    }
}

// Built once for the whole run, so that the memory figures are those of one diagram.
struct Session {
    Session() {
        library.LoadFolder(VEXAN_SOURCE_DIR "/data/current_v7/ea4/defs");
        document.Reset(MakeDiagram(library, arrows), "");
        builtMegabytes = StatusMegabytes("VmRSS");
        for (int n = 0; n < 30; ++n) RecordEdit(document, library, n);
        historyMegabytes = StatusMegabytes("VmRSS");
    }

    ktfx::BlockSchema library;
    DiagramDocument document;
    size_t arrows = 0;
    double builtMegabytes = 0;
    double historyMegabytes = 0;
};

void BM_EditWithFullHistory(benchmark::State& state) {
    static Session session;
    if (session.library.Blocks().empty()) {
        state.SkipWithError("the shipped catalogue was not found");
        return;
    }
    double dx = 1;
    for (auto _ : state) {
        session.document.Edit([&](Diagram& diagram) { Move(diagram, {kBlocks / 2}, dx); });
        dx = -dx;
    }
    state.counters["blocks"] = kBlocks;
    state.counters["arrows"] = double(session.arrows);
    state.counters["rss_built_MB"] = session.builtMegabytes;
    state.counters["rss_history_MB"] = session.historyMegabytes;
    state.counters["peak_MB"] = StatusMegabytes("VmHWM");
}
BENCHMARK(BM_EditWithFullHistory)->Unit(benchmark::kMillisecond);

}  // namespace
