// The MQL value types of a program run: strings and arrays with storage, bounds checked.
// Included by mql_common.h in place of its declaration-only classes when MQ_RUN is set.
// No standard header here beyond <initializer_list>/<type_traits>: their macros and C
// functions would clash with the MQL names the program uses.
#pragma once

#include "mq_bridge.h"

// Where an index is used: the MQL file and line (#line directives) of the expression.
struct mq_index {
    long long i;
    const char* file;
    int line;
    template <class T, typename std::enable_if<std::is_arithmetic<T>::value || std::is_enum<T>::value, int>::type = 0>
    mq_index(T value, const char* f = __builtin_FILE(), int l = __builtin_LINE())
        : i(static_cast<long long>(value)), file(f), line(l) {}
    template <class T, typename std::enable_if<std::is_class<T>::value && std::is_convertible<T, long long>::value,
                                               int>::type = 0>
    mq_index(const T& value, const char* f = __builtin_FILE(), int l = __builtin_LINE())
        : i(static_cast<long long>(value)), file(f), line(l) {}
};

class string {
public:
    string() {}
    string(const string& other) { mq_set(other.p_, other.n_); }
    string(string&& other) noexcept : p_(other.p_), n_(other.n_) {
        other.p_ = nullptr;
        other.n_ = 0;
    }
    template <unsigned long N>
    string(const char (&literal)[N]) {
        int n = 0;
        while (n < static_cast<int>(N) && literal[n]) ++n;
        mq_set(literal, n);
    }
    string(mq_null_t) {}
    template <class T, mq_if_number<T> = 0>
    string(T number) {
        if (std::is_same<T, bool>::value)
            mq_set(number ? "true" : "false", number ? 4 : 5);
        else if (std::is_floating_point<T>::value || std::is_class<T>::value)
            mq_from_double(static_cast<double>(number));
        else if (std::is_unsigned<T>::value)
            mq_from_unsigned(static_cast<unsigned long long>(number));
        else
            mq_from_signed(static_cast<long long>(number));
    }
    ~string() { delete[] p_; }
    string& operator=(const string& other) {
        if (this != &other) mq_set(other.p_, other.n_);
        return *this;
    }
    string& operator=(string&& other) noexcept {
        if (this != &other) {
            delete[] p_;
            p_ = other.p_, n_ = other.n_;
            other.p_ = nullptr, other.n_ = 0;
        }
        return *this;
    }
    string& operator+=(const string& other);
    ushort operator[](int i) const { return i >= 0 && i < n_ ? static_cast<uchar>(p_[i]) : 0; }
    operator double() const;

    // For the runtime: the bytes (UTF-8) and their count.
    const char* mq_data() const { return p_ ? p_ : ""; }
    int mq_size() const { return n_; }
    void mq_set(const char* text, int size);

private:
    void mq_from_double(double value);
    void mq_from_signed(long long value);
    void mq_from_unsigned(unsigned long long value);
    char* p_ = nullptr;  // n_ bytes and a terminating zero
    int n_ = 0;
};

string operator+(const string& a, const string& b);
bool operator==(const string& a, const string& b);
bool operator<(const string& a, const string& b);
inline bool operator!=(const string& a, const string& b) { return !(a == b); }
inline bool operator>(const string& a, const string& b) { return b < a; }
inline bool operator<=(const string& a, const string& b) { return !(b < a); }
inline bool operator>=(const string& a, const string& b) { return !(a < b); }
#define MQ_STRING_OP(R, op)                       \
    template <class T, mq_if_plain_number<T> = 0> \
    R operator op(const string& a, T b) {         \
        return a op string(b);                    \
    }                                             \
    template <class T, mq_if_plain_number<T> = 0> \
    R operator op(T a, const string& b) {         \
        return string(a) op b;                    \
    }
MQ_STRING_OP(string, +)
MQ_STRING_OP(bool, ==)
MQ_STRING_OP(bool, !=)
MQ_STRING_OP(bool, <)
MQ_STRING_OP(bool, >)
MQ_STRING_OP(bool, <=)
MQ_STRING_OP(bool, >=)
#undef MQ_STRING_OP

// The sizes of a declared array, T a[N][M] (-1: the dynamic first dimension).
struct mq_dims {
    int size[4];
    mq_dims(int first, int second = 0, int third = 0, int fourth = 0) : size{first, second, third, fourth} {}
};

template <class T>
struct mq_array_traits {
    static void shape(T&, const int*) {}
};

// Arrays: dynamic or fixed, optionally indexed as a series (0 = newest), every access
// checked as MetaTrader does ("array out of range" stops the program).
template <class T>
class mq_array {
public:
    mq_array() {}
    // Explicit, so T a[N][M] never reads as a list of one element.
    explicit mq_array(mq_dims dims) {
        for (int k = 0; k < 3; ++k) inner_[k] = dims.size[k + 1];
        if (dims.size[0] >= 0) {
            mq_resize(dims.size[0]);
            fixed_ = true;
        }
    }
    mq_array(std::initializer_list<T> values) {
        mq_resize(static_cast<int>(values.size()));
        int k = 0;
        for (const T& value : values) data_[k++] = value;
        fixed_ = true;
    }
    mq_array(const mq_array& other) { *this = other; }
    mq_array& operator=(const mq_array& other) {
        if (this == &other) return *this;
        for (int k = 0; k < 3; ++k) inner_[k] = other.inner_[k];
        mq_resize(other.size_);
        for (int k = 0; k < size_; ++k) data_[k] = other.data_[k];
        series_ = other.series_;
        return *this;
    }
    ~mq_array() { delete[] data_; }

    T& operator[](mq_index at) { return data_[mq_at(at)]; }
    const T& operator[](mq_index at) const { return data_[mq_at(at)]; }

    // For the built-ins.
    int mq_size() const { return size_; }
    bool mq_fixed() const { return fixed_; }
    bool mq_series() const { return series_; }
    void mq_set_series(bool series) { series_ = series; }
    void mq_set_fixed(bool fixed) { fixed_ = fixed; }
    T& mq_raw(int k) { return data_[k]; }  // storage order, 0 = oldest
    const T& mq_raw(int k) const { return data_[k]; }
    // Keeps the first elements; new ones are value-initialised (and shaped for inner dimensions).
    bool mq_resize(int size, int reserve = 0) {
        if (size < 0) return false;
        if (size > capacity_) {
            int capacity = size + (reserve > 0 ? reserve : 0);
            T* data = new T[capacity]();
            for (int k = 0; k < size_; ++k) data[k] = data_[k];
            delete[] data_;
            data_ = data;
            capacity_ = capacity;
        }
        for (int k = size_; k < size; ++k) {
            data_[k] = T();
            mq_array_traits<T>::shape(data_[k], inner_);
        }
        size_ = size;
        return true;
    }
    void mq_shape(const int* dims) {
        for (int k = 0; k < 2; ++k) inner_[k] = dims[k + 1];
        inner_[2] = 0;
        if (dims[0] > 0) {
            mq_resize(dims[0]);
            fixed_ = true;
        }
    }

private:
    int mq_at(const mq_index& at) const {
        if (at.i < 0 || at.i >= size_) mq_bridge::ArrayOutOfRange(at.file, at.line, at.i, size_);
        const int k = static_cast<int>(at.i);
        return series_ ? size_ - 1 - k : k;
    }
    T* data_ = nullptr;
    int size_ = 0;
    int capacity_ = 0;
    bool fixed_ = false;
    bool series_ = false;
    int inner_[3] = {0, 0, 0};
};

template <class U>
struct mq_array_traits<mq_array<U>> {
    static void shape(mq_array<U>& element, const int* dims) {
        if (dims[0] > 0) element.mq_shape(dims);
    }
};

// An API parameter of an enumeration: takes that enumeration or a number.
template <class E>
struct mq_enum {
    E value;
    mq_enum(E v) : value(v) {}
    mq_enum(mq_null_t) : value(static_cast<E>(0)) {}
    template <class T, typename std::enable_if<std::is_arithmetic<T>::value, int>::type = 0>
    mq_enum(T v) : value(static_cast<E>(static_cast<long long>(v))) {}
    operator E() const { return value; }
};
