// Bodies of the MQL built-ins that are templates, for a program run. Included at the end of
// mql_common.h when MQ_RUN is set.
#pragma once

// ---- Printing.

template <class T>
string mq_text(const T& value) {
    // The type picks the branch at compile time. A pointer prints as its address in decimal and an
    // enum as its number, while names come from EnumToString. A string literal arrives as a char
    // array, not a pointer, so it reaches the last branch and keeps its text.
    if constexpr (std::is_same<T, string>::value)
        return value;
    else if constexpr (std::is_same<T, mq_null_t>::value)
        return string("null");
    else if constexpr (std::is_pointer<T>::value)
        return string(reinterpret_cast<unsigned long>(value));
    else if constexpr (std::is_enum<T>::value)
        return string(static_cast<long long>(value));
    else
        return string(value);
}
template <class... A>
string mq_join(const A&... args) {
    string text;
    ((text += mq_text(args)), ...);
    return text;
}
template <class... A>
void Print(const A&... args) {
    MQ_PRINTABLE(A);
    const string text = mq_join(args...);
    // The first argument tells the journal which call wrote the text: 0 here and in PrintFormat, 1
    // for Alert, 2 for Comment.
    mq_bridge::Journal(0, text.mq_data(), text.mq_size());
}
template <class... A>
void Alert(const A&... args) {
    MQ_PRINTABLE(A);
    const string text = mq_join(args...);
    mq_bridge::Journal(1, text.mq_data(), text.mq_size());
}
template <class... A>
void Comment(const A&... args) {
    MQ_PRINTABLE(A);
    const string text = mq_join(args...);
    mq_bridge::Journal(2, text.mq_data(), text.mq_size());
}

// Packs one value for Format: kind 0 is signed, 1 unsigned, 2 floating point, 3 text with its
// length. Text is borrowed, not copied, so the value must outlive the result.
template <class T>
mq_bridge::FormatArg mq_format_arg(const T& value) {
    mq_bridge::FormatArg arg{0, 0, 0, "", 0};
    if constexpr (std::is_same<T, string>::value) {
        arg.kind = 3, arg.s = value.mq_data(), arg.n = value.mq_size();
    } else if constexpr (std::is_same<T, mq_null_t>::value) {
        arg.kind = 3, arg.s = "null", arg.n = 4;
    } else if constexpr (std::is_pointer<T>::value) {
        arg.kind = 1, arg.i = static_cast<long long>(reinterpret_cast<unsigned long>(value));
    } else if constexpr (std::is_floating_point<T>::value) {
        // The floating-point and unsigned tests must come before the general arithmetic one, which
        // would accept both and mark them signed. A bool counts as unsigned here.
        arg.kind = 2, arg.d = value;
    } else if constexpr (std::is_unsigned<T>::value) {
        arg.kind = 1, arg.i = static_cast<long long>(value);
    } else if constexpr (std::is_arithmetic<T>::value || std::is_enum<T>::value) {
        arg.kind = 0, arg.i = static_cast<long long>(value);
    } else {
        // What is left is a class that converts to a number, so it travels as a double.
        arg.kind = 2, arg.d = static_cast<double>(value);
    }
    return arg;
}
template <class... A>
string StringFormat(string format, const A&... args) {
    MQ_PRINTABLE(A);
    // The extra last element keeps the array from having zero length when the format has no
    // arguments.
    const mq_bridge::FormatArg list[sizeof...(A) + 1] = {mq_format_arg(args)..., mq_bridge::FormatArg{}};
    char small[256];
    const int length = mq_bridge::Format(format.mq_data(), format.mq_size(), list, int(sizeof...(A)), small, 256);
    string text;
    // Format reports the length without the terminating zero. 255 bytes still fit the small
    // buffer; at 256 the text is formatted again into a buffer of 257.
    if (length < 256) {
        text.mq_set(small, length);
    } else {
        char* large = new char[length + 1];
        mq_bridge::Format(format.mq_data(), format.mq_size(), list, int(sizeof...(A)), large, length + 1);
        text.mq_set(large, length);
        delete[] large;
    }
    return text;
}
template <class... A>
void PrintFormat(string format, const A&... args) {
    const string text = StringFormat(format, args...);
    mq_bridge::Journal(0, text.mq_data(), text.mq_size());
}
// Files are not simulated: a program that writes them is reported as using a missing built-in.
template <class... A>
uint FileWrite(int handle, const A&... args);

// ---- Numbers.

template <typename A, typename B>
auto MathMax(A value1, B value2) -> decltype(value1 + value2) {
    // The result has the common type of both operands, so MathMax(3, 2.5) gives 3.0 as a double.
    return value1 > value2 ? value1 : value2;
}
template <typename A, typename B>
auto MathMin(A value1, B value2) -> decltype(value1 + value2) {
    return value1 < value2 ? value1 : value2;
}
template <typename A, typename B>
auto fmax(A a, B b) -> decltype(a + b) {
    return MathMax(a, b);
}
template <typename A, typename B>
auto fmin(A a, B b) -> decltype(a + b) {
    return MathMin(a, b);
}

// ---- Objects and pointers.

template <class T>
T& mq_deref(T& object) {
    return object;
}
template <class T>
T& mq_deref(T* pointer) {
    // For a pointer argument this overload is the more specialised one and wins, so generated code
    // can write the same call for objects and pointers. The pointer must not be null.
    return *pointer;
}
template <class T>
ENUM_POINTER_TYPE CheckPointer(T* pointer) {
    return pointer ? POINTER_DYNAMIC : POINTER_INVALID;
}
template <class T>
T* GetPointer(T& object) {
    return &object;
}
template <class T>
T* GetPointer(T* object) {
    return object;
}
template <class T>
void ZeroMemory(T& variable) {
    // Assigning a fresh value, instead of clearing bytes, lets a string member release the storage
    // it owns.
    variable = T();
}
// The runner appends a non-template mq_enum_name for every enum it can name (found by
// argument-dependent lookup at instantiation); the rest give their number.
template <class E>
const char* mq_enum_name(E, const char*& type) {
    // A null type together with a null name tells EnumToString to fall back to the bare number.
    type = nullptr;
    return nullptr;
}
template <class E, typename std::enable_if<std::is_enum<E>::value, int>::type>
string EnumToString(E value) {
    const char* type = nullptr;
    const char* name = mq_enum_name(value, type);
    string text;
    if (name) {
        text.mq_set(name, static_cast<int>(__builtin_strlen(name)));
        return text;
    }
    // MetaTrader writes a value outside the enum as "ENUM_ORDER_TYPE::-1".
    if (type) {
        text.mq_set(type, static_cast<int>(__builtin_strlen(type)));
        text += "::";
    }
    // The step through int restores the sign: an enum stored as unsigned 4294967295 prints as -1.
    return text + string(static_cast<long long>(static_cast<int>(value)));  // MQL enums are int
}

// ---- Arrays.

template <class T>
int ArraySize(const mq_array<T>& array) {
    return array.mq_size();
}
template <class T>
int ArrayResize(mq_array<T>& array, int new_size, int reserve_size) {
    // The reserve counts only when storage has to grow: size 10 with reserve 90 allocates 100, and
    // later resizes up to 100 move nothing. A fixed array or a negative size gives -1.
    if (array.mq_fixed() || !array.mq_resize(new_size, reserve_size)) return -1;
    return new_size;
}
template <class T>
bool ArraySetAsSeries(const mq_array<T>& array, bool flag) {
    // A fixed array keeps its order, as in MetaTrader.
    if (array.mq_fixed()) return false;
    // Programs set the flag on the const price arrays OnCalculate receives. It changes how an
    // index maps to storage, not the stored values.
    const_cast<mq_array<T>&>(array).mq_set_series(flag);
    return true;
}
template <class T>
bool ArrayGetAsSeries(const mq_array<T>& array) {
    return array.mq_series();
}
template <class T>
bool ArrayIsSeries(const mq_array<T>& array) {
    return array.mq_series();
}
template <class T>
bool ArrayIsDynamic(const mq_array<T>& array) {
    return !array.mq_fixed();
}
template <class T>
int ArrayInitialize(mq_array<T>& array, double value) {
    for (int k = 0; k < array.mq_size(); ++k) array.mq_raw(k) = static_cast<T>(value);
    return array.mq_size();
}
// The value's type takes no part in deduction, so an int can fill an array of double.
template <class T>
void ArrayFill(mq_array<T>& array, int start, int count, typename mq_same<T>::type value) {
    if (start < 0 || count <= 0) return;
    // With start 3 and count 4, a dynamic array of 5 grows to 7, while a fixed one gets elements 3
    // and 4 and stops.
    if (start + count > array.mq_size() && !array.mq_fixed()) array.mq_resize(start + count);
    for (int k = start; k < start + count && k < array.mq_size(); ++k) array[k] = value;
}
template <class T>
void ArrayFree(mq_array<T>& array) {
    // The size drops to zero but the capacity stays for the next resize.
    if (!array.mq_fixed()) array.mq_resize(0);
}
template <class T>
int ArrayRange(const mq_array<T>& array, int rank_index) {
    return rank_index == 0 ? array.mq_size() : (array.mq_size() > 0 ? ArraySize(array.mq_raw(0)) : 0);
}
template <class T>
int ArrayDimension(const mq_array<T>&) {
    return 1;
}
// Sorting: a multi-dimensional array sorts by the first value of each element, as MetaTrader does.
template <class T>
const T& mq_sort_key(const T& value) {
    return value;
}
template <class U>
auto mq_sort_key(const mq_array<U>& value) -> decltype(mq_sort_key(value.mq_raw(0))) {
    // Stands in for the key of an empty element; static because a reference to it is returned.
    static const U none{};
    return value.mq_size() > 0 ? mq_sort_key(value.mq_raw(0)) : mq_sort_key(none);
}
// Stable merge sort of storage positions [start, end).
template <class T>
void mq_sort(mq_array<T>& array, int start, int end, bool descending) {
    if (start < 0) start = 0;
    if (end > array.mq_size()) end = array.mq_size();
    const int n = end - start;
    if (n < 2) return;
    T* buffer = new T[n];
    // Runs of 1, 2, 4 and so on are merged in pairs; 5 elements take three passes, the last
    // joining 4 with 1.
    for (int width = 1; width < n; width *= 2) {
        for (int left = 0; left < n; left += 2 * width) {
            const int middle = left + width < n ? left + width : n;
            const int right = left + 2 * width < n ? left + 2 * width : n;
            int a = left, b = middle, k = left;
            while (a < middle || b < right) {
                bool takeA = b >= right;
                if (a < middle && b < right) {
                    const auto& x = mq_sort_key(array.mq_raw(start + a));
                    const auto& y = mq_sort_key(array.mq_raw(start + b));
                    // On equal keys the left run goes first in both directions, which keeps the
                    // sort stable.
                    takeA = descending ? !(x < y) : !(y < x);
                }
                buffer[k++] = takeA ? array.mq_raw(start + a++) : array.mq_raw(start + b++);
            }
        }
        // The array is rewritten after the whole pass, since the merges still read from it.
        for (int k = 0; k < n; ++k) array.mq_raw(start + k) = buffer[k];
    }
    delete[] buffer;
}

// The first index of the largest / smallest element in [start, start + count) of storage order.
template <class T>
int mq_extreme(const mq_array<T>& array, int start, int count, bool largest) {
    // Stays -1 when the range is empty. The strict comparisons below keep the first of equal
    // elements, and a negative count runs to the end.
    int best = -1;
    const int size = array.mq_size();
    const int end = count < 0 || count > size - start ? size : start + count;
    for (int k = start < 0 ? 0 : start; k < end; ++k)
        if (best < 0 || (largest ? array[k] > array[best] : array[k] < array[best])) best = k;
    return best;
}
template <class T>
int ArrayCopy(mq_array<T>& dst_array, const mq_array<T>& src_array, int dst_start, int src_start, int count) {
    if (dst_start < 0 || src_start < 0 || src_start > src_array.mq_size()) return 0;
    int n = src_array.mq_size() - src_start;
    // A negative count, or one larger than what the source has left, copies up to the source's
    // end.
    if (count >= 0 && count < n) n = count;
    if (n <= 0) return 0;
    if (dst_start + n > dst_array.mq_size()) {
        if (dst_array.mq_fixed())
            n = dst_array.mq_size() - dst_start;
        else
            dst_array.mq_resize(dst_start + n);
    }
    for (int k = 0; k < n; ++k) dst_array[dst_start + k] = src_array[src_start + k];
    return n;
}
