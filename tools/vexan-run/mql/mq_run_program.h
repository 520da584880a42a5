// Adapters from a program's event handlers, whatever they return, to the run's calls.
// Included by the lines the runner appends to a rewritten program.
#pragma once

template <auto F>
int mq_run_init() {
    if constexpr (std::is_void<decltype(F())>::value) {
        F();
        return 0;
    } else {
        return static_cast<int>(F());
    }
}

template <auto F>
void mq_run_start() {
    F();
}

template <auto F>
void mq_run_deinit(int reason) {
    // MQL4's old deinit() takes no reason.
    if constexpr (std::is_invocable<decltype(F), int>::value)
        F(reason);
    else
        F();
}

#include "mq_bridge_custom.h"

// An indicator's #property indicator_typeN and indicator_plots (MQL4: indicator_buffers).
void mq_custom_plot_default(int plot, int type);
void mq_custom_plot_count(int count);

// OnCalculate's price arrays, kept from call to call: only the bars since the last call are
// copied, and a series flag the program set stays.
struct mq_run_rates {
    mq_array<datetime> time;
    mq_array<double> open, high, low, close;
    mq_array<long> tickVolume, volume;
    mq_array<int> spread;
    int synced = 0;

    void sync(int bars) {
        if (synced == 0) {
#ifdef __MQL4__
            // MQL4 passes them as series (0 = the current bar), MQL5 in bar order.
            time.mq_set_series(true), open.mq_set_series(true), high.mq_set_series(true);
            low.mq_set_series(true), close.mq_set_series(true), tickVolume.mq_set_series(true);
            volume.mq_set_series(true), spread.mq_set_series(true);
#endif
        }
        const int count = bars < mq_bridge::BarCount() ? bars : mq_bridge::BarCount();
        if (count <= 0) return;
        time.mq_resize(count), open.mq_resize(count), high.mq_resize(count), low.mq_resize(count);
        close.mq_resize(count), tickVolume.mq_resize(count), volume.mq_resize(count), spread.mq_resize(count);
        // The last bar seen was still forming.
        for (int k = synced > 0 ? synced - 1 : 0; k < count; ++k) {
            const mq_bridge::BarData bar = mq_bridge::BarAt(k);
            time.mq_raw(k) = bar.time;
            open.mq_raw(k) = bar.open, high.mq_raw(k) = bar.high, low.mq_raw(k) = bar.low, close.mq_raw(k) = bar.close;
            tickVolume.mq_raw(k) = bar.tickVolume;
            volume.mq_raw(k) = 0;  // no real volumes in the simulation
            spread.mq_raw(k) = bar.spread;
        }
        synced = count;
    }
};

// Both forms of OnCalculate: the rates form and the one-price form (on the close).
template <auto F>
int mq_run_calculate(int ratesTotal, int prevCalculated) {
    static mq_run_rates rates;
    rates.sync(ratesTotal);
    mq_bridge::PrepareBuffers(ratesTotal);
    mq_bridge::SetCalculated(prevCalculated);
    if constexpr (std::is_invocable<decltype(F), int, int, int, const mq_array<double>&>::value) {
        return static_cast<int>(F(ratesTotal, prevCalculated, 0, rates.close));
    } else {
        return static_cast<int>(F(ratesTotal, prevCalculated, rates.time, rates.open, rates.high, rates.low,
                                  rates.close, rates.tickVolume, rates.volume, rates.spread));
    }
}

// An MQL4 indicator of the old form: start() with IndicatorCounted().
template <auto F>
int mq_run_start_calculate(int ratesTotal, int prevCalculated) {
    mq_bridge::PrepareBuffers(ratesTotal);
    mq_bridge::SetCalculated(prevCalculated);
    F();
    return ratesTotal;
}
