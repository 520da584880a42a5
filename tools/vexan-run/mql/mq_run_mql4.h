// Bodies of the MQL4 built-ins that are templates, for a program run (end of mql4.h).
#pragma once

template <class T>
int ArrayMaximum(const mq_array<T>& array, int count, int start) {
    return mq_extreme(array, start, count, true);
}
template <class T>
int ArrayMinimum(const mq_array<T>& array, int count, int start) {
    return mq_extreme(array, start, count, false);
}
template <class T>
int ArraySort(mq_array<T>& array, int count, int start, int sort_dir) {
    // Storage order, as MetaTrader 4 sorts whatever the series flag.
    const int end = count < 0 || count > array.mq_size() - start ? array.mq_size() : start + count;
    mq_sort(array, start, end, sort_dir == MODE_DESCEND);
    return 1;
}
