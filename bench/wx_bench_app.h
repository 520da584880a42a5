#pragma once

// A hidden wx application for benchmark programs that draw: RunWithToolkit starts the toolkit,
// runs the registered benchmarks and shuts it down. Include it in exactly one source file.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace vexan_bench {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

inline int RunWithToolkit(int argc, char** argv) {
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

}  // namespace vexan_bench

wxIMPLEMENT_APP_NO_MAIN(vexan_bench::BenchApp);
