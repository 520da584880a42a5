#pragma once

// main() for a benchmark program that draws with wxWidgets: starts a hidden application, runs
// the registered benchmarks, shuts the toolkit down. Include it in exactly one source file.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace vexan_bench {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace vexan_bench

wxIMPLEMENT_APP_NO_MAIN(vexan_bench::BenchApp);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The window toolkit could not start (no display?)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
