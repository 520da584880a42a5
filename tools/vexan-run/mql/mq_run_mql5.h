// Bodies of the MQL5 built-ins that are templates, for a program run (end of mql5.h).
#pragma once

// MQL5 takes start before count, unlike MQL4.
template <class T>
int ArrayMaximum(const mq_array<T>& array, int start, int count) {
    return mq_extreme(array, start, count, true);
}
template <class T>
int ArrayMinimum(const mq_array<T>& array, int start, int count) {
    return mq_extreme(array, start, count, false);
}

// Ascending in storage order whatever the series flag, as MetaTrader 5 sorts.
template <class T>
bool ArraySort(mq_array<T>& array) {
    mq_sort(array, 0, array.mq_size(), false);
    return true;
}

// The elements [start, start + count) that exist; count WHOLE_ARRAY (as uint) reaches the end.
template <class T>
int mq_span(const mq_array<T>& array, unsigned int start, unsigned int count) {
    const unsigned int size = static_cast<unsigned int>(array.mq_size());
    if (start >= size) return -1;
    return static_cast<int>(count > size - start ? size - start : count);
}

template <class T>
bool ArrayReverse(mq_array<T>& array, uint start, uint count) {
    const int n = mq_span(array, start, count);
    if (n < 0) return false;
    for (int a = int(start), b = int(start) + n - 1; a < b; ++a, --b) {
        T value = array[a];
        array[a] = array[b];
        array[b] = value;
    }
    return true;
}

// A fixed array keeps its size: the tail moves up and the freed end keeps its old values.
template <class T>
bool ArrayRemove(mq_array<T>& array, uint start, uint count) {
    const int n = mq_span(array, start, count);
    if (n < 0) return false;
    const int size = array.mq_size();
    for (int k = int(start); k + n < size; ++k) array[k] = array[k + n];
    if (!array.mq_fixed()) array.mq_resize(size - n);
    return true;
}

template <class T>
bool ArrayInsert(mq_array<T>& dst, const mq_array<T>& src, uint dst_start, uint src_start, uint count) {
    if (&dst == &src) return false;
    const int size = dst.mq_size();
    if (dst_start > static_cast<unsigned int>(size)) return false;
    const int n = mq_span(src, src_start, count);
    if (n < 0) return false;
    // A fixed array keeps its size: what moves past its end is lost.
    const int newSize = dst.mq_fixed() ? size : size + n;
    if (!dst.mq_fixed()) dst.mq_resize(newSize);
    for (int k = newSize - 1; k >= int(dst_start) + n; --k) dst[k] = dst[k - n];
    for (int k = 0; k < n && int(dst_start) + k < newSize; ++k) dst[int(dst_start) + k] = src[int(src_start) + k];
    return true;
}

template <class T>
bool ArraySwap(mq_array<T>& array1, mq_array<T>& array2) {
    if (array1.mq_fixed() || array2.mq_fixed()) return false;
    mq_array<T> held = array1;
    array1 = array2;
    array2 = held;
    return true;
}
