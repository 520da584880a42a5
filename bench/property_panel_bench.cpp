// Selecting a block with 30 parameters until its property panel is filled: the time between the
// click and the grids showing every editor (run under xvfb-run).

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>

#include <string>

#include "app/property_panel.h"
#include "diagram/diagram_document.h"
#include "diagram/selection_model.h"
#include "indicators/ui/indicator_property.h"
#include "wx_bench_app.h"

namespace {

// Thirty parameters of every editor kind, in five categories.
std::string BlockWithThirtyParameters() {
    // The text is a run of "key=value" lines ended by CRLF, starting with the block's own fields.
    // The parameters follow with numbered keys, so parameter 3 is written as "param.3.name=",
    // "param.3.id=" and so on.
    std::string text = "block.name=Thirty\r\nblock.id=T\r\nblock.type=filter\r\nblock.desc=Thirty parameters.\r\n";
    const char* types[] = {"int", "double", "string", "bool", "function", "datetime"};
    for (int i = 1; i <= 30; ++i) {
        const std::string p = "param." + std::to_string(i) + ".";
        // The remainder walks through the six kinds in turn, so each kind comes up five times in
        // thirty: i = 1 is a double, i = 5 a datetime and i = 6 an int again.
        const std::string type = types[i % 6];
        text += p + "name=Parameter " + std::to_string(i) + "\r\n" + p + "id=P" + std::to_string(i) + "\r\n" + p +
                "type=" + type + "\r\n" + p + "scope=" + (i % 2 ? "external" : "fixed") + "\r\n" + p + "value=" +
                (type == "string" ? "text"
                 : type == "bool" ? "true"
                                  : "14") +
                "\r\n" + p + "category=Group " + std::to_string(i / 6) + "\r\n" + p +
                "accvalue.list=" + (type == "bool" ? "true,false" : "") + "\r\n";
    }
    return text;
}

// The library may call this function several times while it settles the iteration count, so the
// window, document and selection are built and torn down within each call, outside the timed loop.
void BM_ShowBlockWithThirtyParameters(benchmark::State& state) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "panel", wxDefaultPosition, wxSize(400, 800));
    vexan::DiagramDocument document;
    vexan::SelectionModel selection;
    vexan::ShapeId id = vexan::kNoShape;
    document.Edit([&](vexan::Diagram& diagram) {
        id = diagram
                 .AddShape(
                     vexan::Shape::NewBlock(vexan::ShapeKind::Logic, "Thirty", BlockWithThirtyParameters(), {10, 10}))
                 .Id();
    });
    {
        // The inner braces end the panel's life before the frame is destroyed. The panel is a
        // local object built on the frame, so it must not outlast it or be left for it to clean
        // up.
        vexan::PropertyPanel panel(frame, document, selection);
        vexan::PropertySync sync;
        panel.makeIndicatorProperty = [&sync](const std::string& label, const std::string& value) {
            return new vexan::IndicatorProperty(wxString::FromUTF8(label), wxString::FromUTF8(value), "", false, &sync);
        };
        frame->Show();
        // Pending events of the first showing are handled here, so their cost stays out of the
        // first measured selection.
        wxYield();
        for (auto _ : state) {
            selection.Set({id});
            panel.Parameters()->Update();  // painted, as the user sees it
            state.PauseTiming();
            // Clearing makes the next Set a real change from nothing to the block; it runs with
            // the clock stopped because only the filling is measured.
            selection.Clear();
            state.ResumeTiming();
        }
    }
    // Destroy on a top-level window only queues the deletion, and the yield after it gives the
    // toolkit a turn to act on it.
    frame->Destroy();
    wxYield();
}
BENCHMARK(BM_ShowBlockWithThirtyParameters)->Unit(benchmark::kMillisecond);

}  // namespace

// The toolkit has to be running before a benchmark creates its frame, so the benchmarks are
// started through RunWithToolkit.
int main(int argc, char** argv) { return vexan_bench::RunWithToolkit(argc, argv); }
