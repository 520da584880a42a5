// The window's start-up as a trader sees it: from constructing the main window (settings,
// mode, the full block catalogue of the mode, panes) to the canvas's first paint, under a
// virtual display. The settings exist, so no first-start dialog appears.
// Run: xvfb-run -a ./build/bench/vexan_startup_bench

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/main_frame.h"
#include "diagram/ui/frame_canvas.h"
#include "settings/installed_data.h"
#include "settings/settings.h"
#include "wx_bench_app.h"

namespace {

void BM_StartToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto* frame = new vexan::MainFrm(vexan::ApplicationDirectory(), vexan::UserDirectory());
        bool painted = false;
        frame->Canvas()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
            painted = true;
            event.Skip();
        });
        frame->Show();
        while (!painted && std::chrono::steady_clock::now() - begin < std::chrono::seconds(10)) wxTheApp->Yield(true);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!painted) {
            state.SkipWithError("the canvas was never painted");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["blocks"] = double(frame->Library().Blocks().size());
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // A user directory of its own with settings, so the window starts as on any later day.
    std::random_device random;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("vexan-startup-bench-" + std::to_string(random()));
    std::filesystem::create_directories(home / "vexan");
    setenv("XDG_DATA_HOME", home.string().c_str(), 1);
    vexan::SaveSettings(vexan::Settings(), vexan::SettingsFilePath(vexan::UserDirectory()));
    vexan::InstallMissingModeFolders(vexan::UserDirectory(), vexan::ApplicationDirectory());

    const int result = vexan_bench::RunWithToolkit(argc, argv);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
