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
    const int size = array.mq_size();
    const int end = count < 0 || count > size - start ? size : start + count;
    // Insertion sort: stable, and the arrays programs sort are short.
    for (int i = start + 1; i < end; ++i) {
        T value = array[i];
        int j = i - 1;
        while (j >= start && (sort_dir == MODE_DESCEND ? array[j] < value : value < array[j])) {
            array[j + 1] = array[j];
            --j;
        }
        array[j + 1] = value;
    }
    return 1;
}
