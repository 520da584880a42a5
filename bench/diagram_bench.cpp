// Diagram file speed against diagram size: loading and saving (as text) synthetic diagrams of
// 1,000 and 10,000 blocks, each carrying a block of about 30 lines, joined by arrows. Both are
// meant to grow linearly; the reported complexity (oN) makes a quadratic regression visible.
// Run: ./build/bench/vexan_diagram_bench

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "diagram/diagram_file.h"
#include "ktco/heap.h"

namespace {

// As the programs do: freed megabytes stay with the process, so the figures show the work,
// not the first touch of fresh pages (run before main, benchmark_main has its own).
const bool kHeapKept = (ktco::KeepFreedMemoryForReuse(), true);

using vexan::Diagram;
using vexan::Shape;
using vexan::ShapeKind;

std::string CarriedBlock(int n) {
    std::string text = "block.name=Block " + std::to_string(n) + "\r\nblock.id=Block" + std::to_string(n) +
                       "\r\nblock.desc=Opens a position when the <fast> average crosses & the filter agrees\r\n"
                       "block.developer=not set\r\nblock.version=1.0\r\nblock.genmode=0\r\nblock.builtin=1\r\n"
                       "block.type=orderbuy\r\n";
    for (int line = 1; line <= 12; ++line)
        text += "block." + std::to_string(line) + ".body=if (OrdersTotal() < ~MaxOrders~ && Bars > " +
                std::to_string(line) + ") ~next~\r\n";
    for (const char* field : {"name=Lots", "id=Lots", "type=double", "scope=external", "value=0.1", "hidden=0",
                              "category=Order", "accvalue.list="})
        text += std::string("param.1.") + field + "\r\n";
    return text;
}

// Blocks in a grid; each block leads to the next, every third also to the one after.
Diagram MakeDiagram(int blocks) {
    Diagram diagram;
    for (int i = 0; i < blocks; ++i) {
        const ShapeKind kind = i == 0 ? ShapeKind::RLogic : ShapeKind::Logic;
        diagram.AddShape(Shape::NewBlock(kind, "Block " + std::to_string(i), CarriedBlock(i),
                                         {double(40 + 160 * (i % 50)), double(40 + 120 * (i / 50))}));
    }
    for (int i = 1; i < blocks; ++i) {
        diagram.AddShape(Shape::NewArrow(i, i + 1));
        if (i % 3 == 0 && i + 2 <= blocks) diagram.AddShape(Shape::NewArrow(i, i + 2));
    }
    return diagram;
}

const std::string& DiagramText(int blocks) {
    static std::map<int, std::string> texts;
    auto found = texts.find(blocks);
    if (found == texts.end()) found = texts.emplace(blocks, vexan::SaveDiagramToText(MakeDiagram(blocks))).first;
    return found->second;
}

void BM_LoadDiagram(benchmark::State& state) {
    benchmark::DoNotOptimize(kHeapKept);
    const std::string& text = DiagramText(int(state.range(0)));
    for (auto _ : state) {
        Diagram diagram = vexan::LoadDiagramFromText(text);
        benchmark::DoNotOptimize(diagram.ShapeCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadDiagram)
    ->Arg(1000)
    ->Arg(10000)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SaveDiagram(benchmark::State& state) {
    const Diagram diagram = vexan::LoadDiagramFromText(DiagramText(int(state.range(0))));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = vexan::SaveDiagramToText(diagram);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveDiagram)
    ->Arg(1000)
    ->Arg(10000)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
