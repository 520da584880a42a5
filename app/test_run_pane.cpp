/*
 * Presents a test run as a one-line heading, a read-only report and a painted curve. ShowResult
 * turns the result into report text once and takes the heading and the summary from its last line,
 * while Clear and ShowProgress prepare the same widgets for a new run. The curve keeps its own
 * points and scales them afresh at each paint. A double-click in the report looks for a block
 * number in the clicked line and passes it to the registered callback.
 */
#include "app/test_run_pane.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

#include "app/output_panes.h"

namespace vexan {

// Balance (grey) and equity (blue) over the run, scaled to the window.
class EquityCurve : public wxWindow {
public:
    explicit EquityCurve(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(320, 80)) {
        // wxAutoBufferedPaintDC requires this style. It also keeps the system from erasing the
        // background before each paint, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &EquityCurve::OnPaint, this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            // The scale depends on the window's size, so a resize must repaint everything and not
            // just the newly exposed strip.
            Refresh();
            event.Skip();
        });
    }

    void SetPoints(std::vector<vxrun::EquityPoint> points) {
        points_ = std::move(points);
        Refresh();
    }

private:
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxSize size = GetClientSize();
        // One point makes no line, so the window then stays plain white. This is also the state
        // after Clear.
        if (points_.size() < 2 || size.x < 40 || size.y < 20) return;
        double low = points_.front().equity, high = low;
        // Both series go into one range, so the two lines share a scale and neither leaves the
        // frame.
        for (const auto& p : points_) {
            low = std::min({low, p.equity, p.balance});
            high = std::max({high, p.equity, p.balance});
        }
        // A run without any change in value would make y divide by zero. A balance constantly at
        // 10000 gets the range 10000 to 10001 and is drawn along the bottom.
        if (high - low < 1e-9) high = low + 1;
        const int left = 60, margin = 6;
        const double t0 = double(points_.front().time), t1 = double(points_.back().time);
        // Maps the time span onto the width right of the value labels. In a window 320 wide, 320 -
        // 60 - 6 = 254 pixels remain, so the middle of the run falls at 60 + 127 = 187. The lower
        // bound of 1 avoids a division by zero when all times are equal.
        auto x = [&](std::int64_t t) {
            return left + int((size.x - left - margin) * (double(t) - t0) / std::max(1.0, t1 - t0));
        };
        // Screen rows grow downwards, so the value is subtracted from the bottom. At a height of
        // 80, low lands on row 74 and high on row 80 - 6 - 68 = 6.
        auto y = [&](double v) { return size.y - margin - int((size.y - 2 * margin) * (v - low) / (high - low)); };
        dc.SetPen(wxPen(wxColour(200, 200, 200)));
        dc.DrawRectangle(left, margin, size.x - left - margin, size.y - 2 * margin);
        dc.SetTextForeground(wxColour(90, 90, 90));
        dc.DrawText(wxString::Format("%.0f", high), 2, margin);
        dc.DrawText(wxString::Format("%.0f", low), 2, size.y - margin - dc.GetCharHeight());
        // One point per pixel column is all a screen shows.
        const std::size_t step = std::max<std::size_t>(1, points_.size() / std::size_t(std::max(1, size.x)));
        // Balance is drawn first and equity second, so the thicker blue line stays visible where
        // the two coincide.
        for (int line = 0; line < 2; ++line) {
            std::vector<wxPoint> polyline;
            // With 1000 points in a window 320 wide the step is 1000 / 320 = 3, and every third
            // point is joined.
            for (std::size_t k = 0; k < points_.size(); k += step)
                polyline.emplace_back(x(points_[k].time), y(line == 0 ? points_[k].balance : points_[k].equity));
            dc.SetPen(wxPen(line == 0 ? wxColour(150, 150, 150) : wxColour(21, 101, 192), line == 0 ? 1 : 2));
            dc.DrawLines(int(polyline.size()), polyline.data());
        }
    }

    std::vector<vxrun::EquityPoint> points_;
};

TestRunPane::TestRunPane(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    heading_ = new wxStaticText(this, wxID_ANY, "Project > Test Run... runs the program over price bars here.");
    curve_ = new EquityCurve(this);
    report_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    report_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        long column = 0, line = 0;
        if (report_->HitTest(event.GetPosition(), &column, &line) != wxTE_HT_UNKNOWN) {
            const int id = OutputPanes::BlockOfLine(std::string(report_->GetLineText(line).utf8_str()));
            // Only a positive number counts as a block, and the callback may not have been set
            // yet.
            if (id > 0 && chosen_) chosen_(id);
        }
        // Lets the text control still do its own double-click handling, such as selecting a word.
        event.Skip();
    });
    // Side by side: the Output pane is wide and low.
    auto* text = new wxBoxSizer(wxVERTICAL);
    text->Add(heading_, 0, wxALL, 4);
    text->Add(report_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text, 3, wxEXPAND);
    sizer->Add(curve_, 2, wxEXPAND | wxALL, 4);
    SetSizer(sizer);
}

void TestRunPane::ShowResult(const vxrun::RunResult& result) {
    const std::string report = vxrun::ReportText(result);
    // The search starts one character before the end, to pass over a closing newline. In "a\nb\n"
    // it starts at index 2 and finds the newline at 1, so the summary becomes "b\n" and then "b".
    // Without an earlier newline the whole report is the summary.
    const auto lastLine = report.rfind('\n', report.size() >= 2 ? report.size() - 2 : 0);
    summary_ = report.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    if (!summary_.empty() && summary_.back() == '\n') summary_.pop_back();
    heading_->SetLabel(wxString::FromUTF8(summary_));
    curve_->SetPoints(result.equity);
    report_->SetValue(wxString::FromUTF8(report));
    // The heading's label has changed its length, so the sizers must place the widgets again.
    Layout();
}

void TestRunPane::ShowProgress(const std::string& text) {
    heading_->SetLabel(wxString::FromUTF8(text));
    Layout();
}

void TestRunPane::Clear() {
    // The heading is left alone here; TestRun::Start sets it right afterwards through
    // ShowProgress.
    summary_.clear();
    curve_->SetPoints({});
    report_->Clear();
    Layout();
}

}  // namespace vexan
