/*
 * Turns the result of a run into one HTML page that needs no other file. ReportHtml appends its
 * sections to a single stream in reading order and leaves out the buffers, charts, faults and
 * journal when they have no data. Each chart is inline SVG: a Frame is first fitted to the range
 * of the data, then Axes, Polyline and the trade markers place everything through that same Frame,
 * which is what keeps them aligned. Text that comes from the run or its caller is passed through
 * HtmlEscaped before it enters the page.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "ktco/text.h"
#include "runner.h"

namespace vxrun {

// Reads t as seconds since 1970 and formats it in UTC, so the local time zone never shifts a bar:
// 0 gives 1970.01.01 00:00.
std::string TimeText(std::int64_t t) {
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm parts{};
#ifdef _WIN32
    // The Windows function takes the same two arguments in the opposite order.
    gmtime_s(&parts, &value);
#else
    gmtime_r(&value, &parts);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y.%m.%d %H:%M", &parts);
    return buffer;
}

namespace {

// Fixed notation with the given decimals: 1.5 with 2 gives 1.50. Output beyond 63 characters is
// cut.
std::string Number(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Maps times and values onto a drawing area.
struct Frame {
    // The margin is kept free on all four sides and holds the axis labels.
    double width = 960, height = 300, margin = 50;
    std::int64_t t0 = 0, t1 = 1;
    double v0 = 0, v1 = 1;
    // With the default size the plot is 860 wide, so a time halfway between t0 and t1 lands at 50
    // + 430 = 480. The lower limit of 1 avoids dividing by zero when all points share one time.
    double X(std::int64_t t) const {
        return margin + (width - 2 * margin) * double(t - t0) / double(std::max<std::int64_t>(1, t1 - t0));
    }
    // SVG counts y downwards, so the factor is negative: at height 300, v0 lands at 250 and v1 at
    // 50. A flat series divides by 1 instead of 0 and is drawn along the bottom edge.
    double Y(double v) const { return height - margin + (2 * margin - height) * (v - v0) / (v1 > v0 ? v1 - v0 : 1); }
};

std::string Axes(const Frame& f, int decimals) {
    std::ostringstream svg;
    svg << "<rect x='" << f.margin << "' y='" << f.margin << "' width='" << f.width - 2 * f.margin << "' height='"
        << f.height - 2 * f.margin << "' fill='none' stroke='#999'/>";
    // Five labels on each axis, both ends included.
    for (int k = 0; k <= 4; ++k) {
        const double v = f.v0 + (f.v1 - f.v0) * k / 4;
        svg << "<text x='" << f.margin - 4 << "' y='" << f.Y(v) + 4 << "' font-size='10' text-anchor='end'>"
            << Number(v, decimals) << "</text>";
        // Multiplying before the integer division keeps the labels evenly spread: a span of 10 at
        // k = 3 gives 7, where dividing first would give 6.
        const std::int64_t t = f.t0 + (f.t1 - f.t0) * k / 4;
        // The first ten characters of TimeText are the date; the time of day is dropped.
        svg << "<text x='" << f.X(t) << "' y='" << f.height - f.margin + 14 << "' font-size='10' text-anchor='middle'>"
            << TimeText(t).substr(0, 10) << "</text>";
    }
    return svg.str();
}

// At most about two points per pixel: a long run has tens of thousands of bars.
template <class T, class V>
std::string Polyline(const std::vector<T>& items, const Frame& f, V value, const char* colour) {
    std::ostringstream points;
    // 50000 items give a step of 25 and 2000 points. Below 4000 items the division gives at most
    // 1, so every item is drawn.
    const std::size_t step = std::max<std::size_t>(1, items.size() / 2000);
    for (std::size_t k = 0; k < items.size(); k += step)
        points << f.X(items[k].time) << "," << f.Y(value(items[k])) << " ";
    // The stepping can jump over the last item, so it is added here and the line reaches the end
    // of the data. If the loop already wrote it, the repeated point adds no length.
    if (!items.empty()) points << f.X(items.back().time) << "," << f.Y(value(items.back()));
    return "<polyline fill='none' stroke='" + std::string(colour) + "' stroke-width='1' points='" + points.str() +
           "'/>";
}

}  // namespace

// Returns the page as text and leaves saving it to the caller. An empty result still gives a page
// with heading, totals and an empty trades table.
std::string ReportHtml(const RunResult& result, const std::string& title) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html><head><meta charset='utf-8'><title>" << ktco::HtmlEscaped(title)
         << "</title><style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
            "td,th{border:1px solid #ccc;padding:2px 6px;font-size:13px}td.n{text-align:right}"
            ".fault{color:#b00}</style></head><body>\n";
    html << "<h1>" << ktco::HtmlEscaped(title) << "</h1>\n";
    if (!result.error.empty()) html << "<p class='fault'>" << ktco::HtmlEscaped(result.error) << "</p>\n";
    for (const std::string& name : result.missingBuiltins)
        html << "<p class='fault'>Missing built-in: " << ktco::HtmlEscaped(name) << "</p>\n";

    double net = 0;
    int count = 0;
    // Open trades count too, so net includes the profit they show at the end of the run.
    for (const RunTrade& trade : result.trades) net += trade.profit, ++count;
    html << "<p>trades=" << count << " faults=" << result.faults.size() << " net=" << Number(net, 2) << "</p>\n";

    if (!result.buffers.empty()) {
        html << "<h2>Indicator buffers</h2>\n<table><tr><th>Buffer</th><th>Label</th><th>Drawn as</th><th>Bars</th>"
                "<th>Filled from bar</th><th>Empty bars after it</th></tr>\n";
        for (const RunBuffer& buffer : result.buffers) {
            // The empty bars before the first filled one are taken off, as an indicator needs some
            // bars to start. With 100 bars, filled from bar 14 and 16 empty, 2 gaps remain. A
            // buffer that was never filled counts all its bars. Any gap marks the row as a fault.
            const int gaps = buffer.filledFrom >= buffer.bars ? buffer.bars : buffer.empty - buffer.filledFrom;
            html << "<tr" << (gaps > 0 ? " class='fault'" : "") << "><td class='n'>" << buffer.index << "</td><td>"
                 << ktco::HtmlEscaped(buffer.label) << "</td><td>"
                 << ktco::HtmlEscaped(buffer.kind == "data" ? buffer.drawType : buffer.kind) << "</td><td class='n'>"
                 << buffer.bars << "</td><td class='n'>"
                 << (buffer.filledFrom >= buffer.bars ? std::string("never") : std::to_string(buffer.filledFrom))
                 << "</td><td class='n'>" << gaps << "</td></tr>\n";
        }
        html << "</table>\n";
    }

    if (!result.equity.empty()) {
        Frame f;
        // Takes the first and last points as the time range, so the points must be in time order.
        f.t0 = result.equity.front().time, f.t1 = result.equity.back().time;
        f.v0 = f.v1 = result.equity.front().equity;
        for (const EquityPoint& p : result.equity) {
            // Balance and equity share one scale, so the range has to cover both.
            f.v0 = std::min({f.v0, p.equity, p.balance});
            f.v1 = std::max({f.v1, p.equity, p.balance});
        }
        html << "<h2>Equity</h2>\n<svg xmlns='http://www.w3.org/2000/svg' width='" << f.width << "' height='"
             << f.height << "'>" << Axes(f, 2)
             << Polyline(
                    result.equity, f, [](const EquityPoint& p) { return p.balance; }, "#888")
             << Polyline(
                    result.equity, f, [](const EquityPoint& p) { return p.equity; }, "#1565c0")
             << "</svg>\n";
    }
    if (!result.bars.empty()) {
        Frame f;
        f.height = 400;
        // The chart shows the bars the run replayed (after the history a chart starts with).
        std::vector<RunBar> shown;
        // The first equity point marks where the replay began; without one, all bars are shown.
        const std::int64_t from = result.equity.empty() ? result.bars.front().time : result.equity.front().time;
        for (const RunBar& bar : result.bars)
            if (bar.time >= from) shown.push_back(bar);
        // Keeps shown from being empty, which the front and back calls below rely on.
        if (shown.empty()) shown = result.bars;
        f.t0 = shown.front().time, f.t1 = shown.back().time;
        f.v0 = shown.front().low, f.v1 = shown.front().high;
        // The scale follows lows and highs although only closes are drawn, so a trade filled
        // within a bar's range still falls inside the chart.
        for (const RunBar& bar : shown) f.v0 = std::min(f.v0, bar.low), f.v1 = std::max(f.v1, bar.high);
        html << "<h2>Price and trades</h2>\n<svg xmlns='http://www.w3.org/2000/svg' width='" << f.width << "' height='"
             << f.height << "'>" << Axes(f, 5)
             << Polyline(
                    shown, f, [](const RunBar& b) { return b.close; }, "#555");
        for (const RunTrade& trade : result.trades) {
            // Even types are buys and odd ones sells.
            const bool buy = trade.type % 2 == 0;
            const char* colour = buy ? "#2e7d32" : "#c62828";
            const double x = f.X(trade.openTime), y = f.Y(trade.openPrice);
            // A buy points up, its tip 6 above the open price and its base 2 below; a sell is the
            // mirror image. The title element shows as a tooltip.
            html << "<polygon fill='" << colour << "' points='" << x << "," << y + (buy ? -6 : 6) << " " << x - 4 << ","
                 << y + (buy ? 2 : -2) << " " << x + 4 << "," << y + (buy ? 2 : -2) << "'><title>"
                 << (buy ? "buy " : "sell ") << Number(trade.lots, 2) << " at " << Number(trade.openPrice, 5) << " "
                 << TimeText(trade.openTime) << "</title></polygon>";
            // An open trade has no closing point to draw to.
            if (!trade.open)
                html << "<line x1='" << x << "' y1='" << y << "' x2='" << f.X(trade.closeTime) << "' y2='"
                     << f.Y(trade.closePrice) << "' stroke='" << colour << "' stroke-dasharray='2,2'/>";
        }
        html << "</svg>\n";
    }
    if (!result.faults.empty()) {
        html << "<h2>Runtime faults</h2>\n<table><tr><th>Fault</th><th>Where</th><th>Time</th><th>What</th></tr>\n";
        for (const RunFault& fault : result.faults)
            html << "<tr class='fault'><td>" << ktco::HtmlEscaped(fault.kind) << "</td><td>"
                 << ktco::HtmlEscaped(fault.file) << ":" << fault.line << "</td><td>" << TimeText(fault.time)
                 << "</td><td>" << ktco::HtmlEscaped(fault.message) << "</td></tr>\n";
        html << "</table>\n";
    }
    // Unlike the other tables this one is written even when there is nothing to list. An open
    // trade shows "open" and no closing price, but does show its profit.
    html << "<h2>Trades</h2>\n<table><tr><th>Type</th><th>Lots</th><th>Open time</th><th>Open</th>"
            "<th>Close time</th><th>Close</th><th>Profit</th></tr>\n";
    for (const RunTrade& trade : result.trades)
        html << "<tr><td>" << (trade.type % 2 == 0 ? "buy" : "sell") << "</td><td class='n'>" << Number(trade.lots, 2)
             << "</td><td>" << TimeText(trade.openTime) << "</td><td class='n'>" << Number(trade.openPrice, 5)
             << "</td><td>" << (trade.open ? "open" : TimeText(trade.closeTime)) << "</td><td class='n'>"
             << (trade.open ? "" : Number(trade.closePrice, 5)) << "</td><td class='n'>" << Number(trade.profit, 2)
             << "</td></tr>\n";
    html << "</table>\n";
    if (!result.journal.empty()) {
        html << "<h2>Journal</h2>\n<table>\n";
        std::size_t shown = 0;
        for (const JournalLine& line : result.journal) {
            // The 1001st line ends the loop, so a program that prints on every tick cannot swell
            // the page without limit.
            if (++shown > 1000) break;
            html << "<tr><td>" << ktco::HtmlEscaped(line.kind) << "</td><td>" << TimeText(line.time) << "</td><td>"
                 << ktco::HtmlEscaped(line.text) << "</td></tr>\n";
        }
        html << "</table>\n";
    }
    html << "</body></html>\n";
    return html.str();
}

}  // namespace vxrun
