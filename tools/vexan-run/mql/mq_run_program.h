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
    F(reason);
}
