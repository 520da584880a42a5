// Declarations shared by MQL4 and MQL5 for mqlcheck. Only declarations: nothing here runs.
// No C or C++ library header that could bring names such as ulong or time into scope.
#pragma once
#include <initializer_list>
#include <type_traits>

// Gives ordinary C++ the vocabulary of MQL, so that a C++ compiler can accept or reject an MQL
// program by type checking alone. The base aliases, NULL and the number traits come first, because
// the string, array and enumeration wrappers and the printing templates build on them. Without
// MQ_RUN those wrappers are bare declarations and a program is compiled against them. With MQ_RUN,
// mq_run_core.h is included in their place, and mq_run_templates.h at the end. The constants,
// enumerations and built-in functions after that rely on the wrappers' implicit conversions, and
// the traits at the end compare a program's event handlers with the permitted signatures.
typedef unsigned char uchar;
// Also the character type: string::operator[] returns it, and separators and fill symbols are
// passed as it.
typedef unsigned short ushort;
typedef unsigned int uint;
// Needs a platform where long has 64 bits; LONG_MAX and ULONG_MAX below would not fit otherwise.
typedef unsigned long ulong;
// An alias, not a type of its own. Overloads cannot tell datetime from long, a datetime variable
// binds to a long& parameter, and mq_array<datetime> is the same type as mq_array<long>.
typedef long datetime;
// The same type as uint, so a color counts as a plain number in every template below and prints or
// concatenates as one.
typedef unsigned int color;

// NULL is an empty string, a null pointer or 0, as MQL allows.
struct mq_null_t {
  // The pointer type is deduced from the target, so one conversion serves pointers to any class
  // without a cast.
  template <class T> operator T*() const { return nullptr; }
  // Numeric targets come through here: `int x = NULL` gives 0, and a double gets there by the
  // further standard step from int to double.
  operator int() const { return 0; }
};
// Declared extern, so including this header in several sources creates no extra object.
extern const mq_null_t mq_null;
#undef NULL
// NULL has a class type rather than being a literal, so overloads are chosen by mq_null_t's
// conversions and by the constructors that name it, string(mq_null_t) and mq_enum(mq_null_t).
#define NULL mq_null

// Declared ahead of its body because mq_is_number has to name it. is_same is content with the
// name, but is_convertible needs a complete class, so mq_is_number must not be instantiated for
// string before the body has been seen.
class string;
// Read-only for the program; the runtime of a program run updates them on every tick.
#ifdef MQ_RUN
#define MQ_RO
// Trade requests carry the MQL line they come from, for the faults a run reports.
#define MQ_AT , const char* mq_file = __builtin_FILE(), int mq_line = __builtin_LINE()
#else
// Const makes an assignment by the checked program to such a variable a compile error. In a run
// the macro is empty, since the runtime itself has to write them.
#define MQ_RO const
#define MQ_AT
#endif
// Numbers, enumerations and values that convert to numbers (Bars in MQL4, API enum wrappers).
template <class T> struct mq_is_number
    : std::integral_constant<bool, std::is_arithmetic<T>::value || std::is_enum<T>::value ||
                                       (std::is_class<T>::value && !std::is_same<T, string>::value &&
                                        std::is_convertible<T, double>::value)> {};
// Names int when T is a number and nothing otherwise. Used as a defaulted template parameter
// (`mq_if_number<T> = 0`), it takes a template out of the overload set quietly instead of raising
// an error.
template <class T> using mq_if_number = typename std::enable_if<mq_is_number<T>::value, int>::type;
// Narrower than mq_if_number: classes that convert to numbers are left out. The string operators
// use it, so with `s == NULL` the templates drop out and NULL becomes a string through
// string(mq_null_t).
template <class T>
using mq_if_plain_number = typename std::enable_if<std::is_arithmetic<T>::value || std::is_enum<T>::value, int>::type;

#ifdef MQ_RUN
#include "mq_run_core.h"
#else
// MQL strings. Numbers and strings convert into each other implicitly (MQL warns); the
// templates below keep `s + 1` a concatenation instead of an ambiguous call.
class string {
 public:
  string();
  string(const string&);
  // Accepts character arrays of known size, with N counting the closing zero: "abc" gives N = 4.
  // Literals need this constructor, because a pointer is not a number and so the numeric
  // constructor below refuses them.
  template <unsigned long N> string(const char (&literal)[N]);
  // mq_null_t converts to double through int, so mq_is_number holds for it and the numeric
  // constructor would accept NULL as well. This non-template overload wins the tie, and NULL is
  // taken as the null string instead of a number.
  string(mq_null_t);
  // Left implicit on purpose: passing 5, an enumeration value or a numeric wrapper where a string
  // is expected must compile. Structures with no conversion to double are rejected.
  template <class T, mq_if_number<T> = 0> string(T number);
  string& operator=(const string&);
  // Also serves `s += 1`: the number first turns into a string through the numeric constructor.
  string& operator+=(const string&);
  // Returns the character by value, so `s[0] = 'x'` does not compile; StringSetCharacter is the
  // way to change one.
  ushort operator[](int i) const;
  // Lets `double d = s` compile, and arithmetic such as `s * 2`, for which no string operator is
  // declared. It also makes string convertible to double, which is why mq_is_number has to exclude
  // string by name.
  operator double() const;
};
// Each use declares three overloads: string with string, string with number, number with string.
// For `s + 1` without the templates, converting 1 to a string and converting s to a double would
// be equally good, and the call would be ambiguous. The template matches both operands exactly and
// so wins.
#define MQ_STRING_OP(R, op)                                                 \
  R operator op(const string&, const string&);                              \
  template <class T, mq_if_plain_number<T> = 0> R operator op(const string&, T);  \
  template <class T, mq_if_plain_number<T> = 0> R operator op(T, const string&);
// Addition yields a string and the comparisons yield bool. The macro is undefined after the last
// use so that its name does not reach the checked program.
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
  // A zero stands for a dimension that is not there. `T a[10][3]` corresponds to mq_dims(10, 3)
  // and `T a[][3]` to mq_dims(-1, 3), with at most four dimensions.
  mq_dims(int first, int second = 0, int third = 0, int fourth = 0);
};

// Arrays: T a[], T a[N] and T &a[] all become mq_array<T>.
template <class T> class mq_array {
 public:
  mq_array();
  // Explicit, so an mq_dims value does not turn into an array by itself in a function call.
  explicit mq_array(mq_dims sizes);
  // Handles `T a[] = {1, 2, 3}`. The C++ narrowing rules apply to the list, so a constant such as
  // 1.5 in the list of an int array is an error.
  mq_array(std::initializer_list<T> values);
  // Returns a reference, so `a[i] = x` and `a[i] += x` work on the element itself.
  T& operator[](int i);
  // Chosen for arrays received by const reference, as in OnCalculate; writing to an element of
  // such an array then fails to compile.
  const T& operator[](int i) const;
};

// An API parameter of an enumeration: takes that enumeration or a number, never another
// enumeration (MQL accepts iMA(NULL,0,...) but PRICE_CLOSE is no ENUM_MA_METHOD).
template <class E> struct mq_enum {
  // The exact enumeration enters here. All constructors are implicit, so callers write the bare
  // enumerator or number.
  mq_enum(E value);
  // NULL needs its own constructor: mq_null_t is a class, so the arithmetic template below does
  // not take it.
  mq_enum(mq_null_t);
  // is_arithmetic is false for enumerations. A value of a foreign enumeration therefore finds no
  // constructor, although plain C++ would let it decay to int. Numbers of every arithmetic type
  // pass, including bool, double and color.
  template <class T, typename std::enable_if<std::is_arithmetic<T>::value, int>::type = 0> mq_enum(T value);
  // Lets code that received the wrapper use it as an ordinary E, for example in a comparison.
  operator E() const;
};
#endif  // MQ_RUN

// Decides whether one argument may be printed. Pointers are included because a literal decays to a
// character pointer, and object pointers pass by the same rule. A structure such as MqlTick has no
// numeric conversion and fails.
template <class T> struct mq_printable
    : std::integral_constant<bool, mq_is_number<T>::value ||
                                       std::is_same<T, string>::value || std::is_same<T, mq_null_t>::value ||
                                       std::is_pointer<T>::value> {};
// The end of the recursion: an empty argument list counts as printable, so a bare Print()
// compiles.
template <class... A> struct mq_all_printable : std::true_type {};
// Tests the first type and recurses on the rest. For Print("x", 1) the array decays to a pointer
// (true), int is a number (true) and the empty tail is true. One MqlTick among the arguments makes
// the whole result false. Decay must come first, since an array type is neither a number nor a
// pointer.
template <class T, class... A> struct mq_all_printable<T, A...>
    : std::integral_constant<bool, mq_printable<typename std::decay<T>::type>::value && mq_all_printable<A...>::value> {};

// Expects a parameter pack called A in the enclosing template. The functions accept any argument
// and fail inside the body, so the user reads this sentence instead of a list of rejected
// overloads.
#define MQ_PRINTABLE(A) static_assert(mq_all_printable<A...>::value, "this argument cannot be printed (only numbers, strings, enumerations)")
#ifndef MQ_RUN
// Outside a run the body is just the type test, made when a call instantiates the template.
template <class... A> void Print(const A&... args) { MQ_PRINTABLE(A); }
template <class... A> void Alert(const A&... args) { MQ_PRINTABLE(A); }
template <class... A> void Comment(const A&... args) { MQ_PRINTABLE(A); }
// The placeholders in format are not compared with the arguments; `PrintFormat("%d", "x")` passes
// the check because both types can be printed.
template <class... A> void PrintFormat(string format, const A&... args) { MQ_PRINTABLE(A); }
// Defined here rather than declared, because the assertion needs a body; the return value merely
// satisfies the return type.
template <class... A> string StringFormat(string format, const A&... args) { MQ_PRINTABLE(A); return string(); }
// The handle and the result carry no meaning in a check; the fields after the handle go through
// the same test as Print.
template <class... A> uint FileWrite(int handle, const A&... args) { MQ_PRINTABLE(A); return 0; }
#endif

// Predefined macros and constants.
#define __DATE__ ((datetime)0)
// A typed zero, so the macro has the type a datetime variable or parameter expects.
#define __DATETIME__ ((datetime)0)
// These macros replace the compiler's own and stay in force for whatever is included later. MQ_AT
// is unaffected because it uses __builtin_FILE and __builtin_LINE, which are not macros and, as
// default arguments, report the place of the call.
#define __LINE__ 0
// Built as a string object, so `__FILE__ + ": "` is a string concatenation. Two raw literals would
// be an attempt to add pointers.
#define __FILE__ string("")
#define __PATH__ string("")
#define __FUNCTION__ string("")
#define __FUNCSIG__ string("")
// Visible to the preprocessor, so a program's `#if __MQLBUILD__ >= 600` takes the branch for newer
// builds.
#define __MQLBUILD__ 1400
#define _RELEASE 1
// Has the same value as DBL_MAX, so a test against one cannot be told from a test against the
// other.
const double EMPTY_VALUE = 1.7976931348623158e308;
// EMPTY, WHOLE_ARRAY, INVALID_HANDLE and WRONG_VALUE all equal -1. The name tells the reader what
// is meant, while the compiler sees the same int.
const int EMPTY = -1;
const int WHOLE_ARRAY = -1;
const int INVALID_HANDLE = -1;
const int CHARTS_MAX = 100;
const int WRONG_VALUE = -1;
// This and the other limits are typed constants, not macros. Including <cfloat> or <climits>
// before this point would turn names such as DBL_MAX and INT_MAX into macros and break the
// declarations.
const double DBL_MAX = 1.7976931348623158e308;
// The smallest positive normal value, not the most negative one. A search for a maximum has to
// start from -DBL_MAX.
const double DBL_MIN = 2.2250738585072014e-308;
// The gap between 1.0 and the next larger double. It is a relative measure: for numbers far from 1
// it has to be scaled before it serves as a tolerance.
const double DBL_EPSILON = 2.2204460492503131e-016;
const int DBL_DIG = 15;
const float FLT_MAX = 3.402823466e+38f;
const float FLT_MIN = 1.175494351e-38f;
const float FLT_EPSILON = 1.192092896e-07f;
const int INT_MAX = 2147483647;
// Written as a subtraction because 2147483648 does not fit an int; with a minus sign in front, the
// literal would already have a wider type.
const int INT_MIN = -2147483647 - 1;
const uint UINT_MAX = 4294967295u;
const long LONG_MAX = 9223372036854775807L;
// The same construction as INT_MIN, and here it is essential: 9223372036854775808 fits no signed
// 64-bit literal.
const long LONG_MIN = -9223372036854775807L - 1;
const ulong ULONG_MAX = 18446744073709551615ul;
// Constants narrower than int are promoted in arithmetic: SHORT_MAX + 1 is the int 32768 and does
// not wrap.
const short SHORT_MAX = 32767;
const short SHORT_MIN = -32768;
const ushort USHORT_MAX = 65535;
const char CHAR_MAX = 127;
// Holds this value where plain char is signed.
const char CHAR_MIN = -128;
const uchar UCHAR_MAX = 255;
const double M_PI = 3.14159265358979323846;
const double M_PI_2 = 1.57079632679489661923;
const double M_PI_4 = 0.785398163397448309616;
const double M_E = 2.71828182845904523536;
const double M_LN2 = 0.693147180559945309417;
const double M_LN10 = 2.30258509299404568402;
const double M_SQRT2 = 1.41421356237309504880;
// The digit before PI is a numerator: M_1_PI is 1/pi and M_2_PI is 2/pi, whereas M_PI_2 is pi/2.
const double M_1_PI = 0.318309886183790671538;
const double M_2_PI = 0.636619772367581343076;
const double M_LOG2E = 1.44269504088896340736;
const double M_LOG10E = 0.434294481903251827651;

// Colours: the clr names and the older web names.
#define MQ_COLOR(name, value) const color clr##name = value; const color name = value;
// Each entry creates two constants, clrBlack and Black. The bytes run blue, green, red from high
// to low, the reverse of web notation: DarkOrange 0x008CFF has red FF, green 8C and blue 00. When
// adding a colour, swap the first and last byte of its web code.
MQ_COLOR(Black, 0x000000) MQ_COLOR(DarkGreen, 0x006400) MQ_COLOR(DarkSlateGray, 0x4F4F2F) MQ_COLOR(Olive, 0x008080)
MQ_COLOR(Green, 0x008000) MQ_COLOR(Teal, 0x808000) MQ_COLOR(Navy, 0x800000) MQ_COLOR(Purple, 0x800080)
MQ_COLOR(Maroon, 0x000080) MQ_COLOR(Indigo, 0x82004B) MQ_COLOR(MidnightBlue, 0x701919) MQ_COLOR(DarkBlue, 0x8B0000)
MQ_COLOR(DarkOliveGreen, 0x2F6B55) MQ_COLOR(SaddleBrown, 0x13458B) MQ_COLOR(ForestGreen, 0x228B22)
MQ_COLOR(OliveDrab, 0x238E6B) MQ_COLOR(SeaGreen, 0x578B2E) MQ_COLOR(DarkGoldenrod, 0x0B86B8)
MQ_COLOR(DarkSlateBlue, 0x8B3D48) MQ_COLOR(Sienna, 0x2D52A0) MQ_COLOR(MediumBlue, 0xCD0000) MQ_COLOR(Brown, 0x2A2AA5)
MQ_COLOR(DarkTurquoise, 0xD1CE00) MQ_COLOR(DimGray, 0x696969) MQ_COLOR(LightSeaGreen, 0xAAB220)
MQ_COLOR(DarkViolet, 0xD30094) MQ_COLOR(FireBrick, 0x2222B2) MQ_COLOR(MediumVioletRed, 0x8515C7)
MQ_COLOR(MediumSeaGreen, 0x71B33C) MQ_COLOR(Chocolate, 0x1E69D2) MQ_COLOR(Crimson, 0x3C14DC) MQ_COLOR(SteelBlue, 0xB48246)
MQ_COLOR(Goldenrod, 0x20A5DA) MQ_COLOR(MediumSpringGreen, 0x9AFA00) MQ_COLOR(LawnGreen, 0x00FC7C)
MQ_COLOR(CadetBlue, 0xA09E5F) MQ_COLOR(DarkOrchid, 0xCC3299) MQ_COLOR(YellowGreen, 0x32CD9A) MQ_COLOR(LimeGreen, 0x32CD32)
MQ_COLOR(OrangeRed, 0x0045FF) MQ_COLOR(DarkOrange, 0x008CFF) MQ_COLOR(Orange, 0x00A5FF) MQ_COLOR(Gold, 0x00D7FF)
MQ_COLOR(Yellow, 0x00FFFF) MQ_COLOR(Chartreuse, 0x00FF7F) MQ_COLOR(Lime, 0x00FF00) MQ_COLOR(SpringGreen, 0x7FFF00)
MQ_COLOR(Aqua, 0xFFFF00) MQ_COLOR(DeepSkyBlue, 0xFFBF00) MQ_COLOR(Blue, 0xFF0000) MQ_COLOR(Magenta, 0xFF00FF)
MQ_COLOR(Red, 0x0000FF) MQ_COLOR(Gray, 0x808080) MQ_COLOR(SlateGray, 0x908070) MQ_COLOR(Peru, 0x3F85CD)
MQ_COLOR(BlueViolet, 0xE22B8A) MQ_COLOR(LightSlateGray, 0x998877) MQ_COLOR(DeepPink, 0x9314FF)
MQ_COLOR(MediumTurquoise, 0xCCD148) MQ_COLOR(DodgerBlue, 0xFF901E) MQ_COLOR(Turquoise, 0xD0E040)
MQ_COLOR(RoyalBlue, 0xE16941) MQ_COLOR(SlateBlue, 0xCD5A6A) MQ_COLOR(DarkKhaki, 0x6BB7BD) MQ_COLOR(IndianRed, 0x5C5CCD)
MQ_COLOR(MediumOrchid, 0xD355BA) MQ_COLOR(GreenYellow, 0x2FFFAD) MQ_COLOR(MediumAquamarine, 0xAACD66)
MQ_COLOR(DarkSeaGreen, 0x8FBC8F) MQ_COLOR(Tomato, 0x4763FF) MQ_COLOR(RosyBrown, 0x8F8FBC) MQ_COLOR(Orchid, 0xD670DA)
MQ_COLOR(MediumPurple, 0xDB7093) MQ_COLOR(PaleVioletRed, 0x9370DB) MQ_COLOR(Coral, 0x507FFF)
MQ_COLOR(CornflowerBlue, 0xED9564) MQ_COLOR(DarkGray, 0xA9A9A9) MQ_COLOR(SandyBrown, 0x60A4F4)
MQ_COLOR(MediumSlateBlue, 0xEE687B) MQ_COLOR(Tan, 0x8CB4D2) MQ_COLOR(DarkSalmon, 0x7A96E9) MQ_COLOR(BurlyWood, 0x87B8DE)
MQ_COLOR(HotPink, 0xB469FF) MQ_COLOR(Salmon, 0x7280FA) MQ_COLOR(Violet, 0xEE82EE) MQ_COLOR(LightCoral, 0x8080F0)
MQ_COLOR(SkyBlue, 0xEBCE87) MQ_COLOR(LightSalmon, 0x7AA0FF) MQ_COLOR(Plum, 0xDDA0DD) MQ_COLOR(Khaki, 0x8CE6F0)
MQ_COLOR(LightGreen, 0x90EE90) MQ_COLOR(Aquamarine, 0xD4FF7F) MQ_COLOR(Silver, 0xC0C0C0) MQ_COLOR(LightSkyBlue, 0xFACE87)
MQ_COLOR(LightSteelBlue, 0xDEC4B0) MQ_COLOR(LightBlue, 0xE6D8AD) MQ_COLOR(PaleGreen, 0x98FB98) MQ_COLOR(Thistle, 0xD8BFD8)
MQ_COLOR(PowderBlue, 0xE6E0B0) MQ_COLOR(PaleGoldenrod, 0xAAE8EE) MQ_COLOR(PaleTurquoise, 0xEEEEAF)
MQ_COLOR(LightGray, 0xD3D3D3) MQ_COLOR(Wheat, 0xB3DEF5) MQ_COLOR(NavajoWhite, 0xADDEFF) MQ_COLOR(Moccasin, 0xB5E4FF)
MQ_COLOR(LightPink, 0xC1B6FF) MQ_COLOR(Gainsboro, 0xDCDCDC) MQ_COLOR(PeachPuff, 0xB9DAFF) MQ_COLOR(Pink, 0xCBC0FF)
MQ_COLOR(Bisque, 0xC4E4FF) MQ_COLOR(LightGoldenrod, 0xD2FAFA) MQ_COLOR(BlanchedAlmond, 0xCDEBFF)
MQ_COLOR(LemonChiffon, 0xCDFAFF) MQ_COLOR(Beige, 0xDCF5F5) MQ_COLOR(AntiqueWhite, 0xD7EBFA) MQ_COLOR(PapayaWhip, 0xD5EFFF)
MQ_COLOR(Cornsilk, 0xDCF8FF) MQ_COLOR(LightYellow, 0xE0FFFF) MQ_COLOR(LightCyan, 0xFFFFE0) MQ_COLOR(Linen, 0xE6F0FA)
MQ_COLOR(Lavender, 0xFAE6E6) MQ_COLOR(MistyRose, 0xE1E4FF) MQ_COLOR(OldLace, 0xE6F5FD) MQ_COLOR(WhiteSmoke, 0xF5F5F5)
MQ_COLOR(Seashell, 0xEEF5FF) MQ_COLOR(Ivory, 0xF0FFFF) MQ_COLOR(Honeydew, 0xF0FFF0) MQ_COLOR(AliceBlue, 0xFFF8F0)
MQ_COLOR(LavenderBlush, 0xF5F0FF) MQ_COLOR(MintCream, 0xFAFFF5) MQ_COLOR(Snow, 0xFAFAFF) MQ_COLOR(White, 0xFFFFFF)
MQ_COLOR(Cyan, 0xFFFF00) MQ_COLOR(Fuchsia, 0xFF00FF) MQ_COLOR(LightSlateBlue, 0xFF7084)
#undef MQ_COLOR
const color clrNONE = 0xFFFFFFFF;
// The top byte is set, so this differs from every colour in the table; White is 0x00FFFFFF. A
// color initialised with -1 gets the same bits.
const color CLR_NONE = 0xFFFFFFFF;

// Enumerations the two languages share by name.
enum ENUM_MA_METHOD { MODE_SMA = 0, MODE_EMA = 1, MODE_SMMA = 2, MODE_LWMA = 3 };
// All these enumerations are unscoped, so their members share the global scope and a name can
// occur just once among them. Values are spelled out here because programs may pass the bare
// number, which mq_enum accepts.
enum ENUM_STO_PRICE { STO_LOWHIGH = 0, STO_CLOSECLOSE = 1 };
enum ENUM_LINE_STYLE { STYLE_SOLID = 0, STYLE_DASH = 1, STYLE_DOT = 2, STYLE_DASHDOT = 3, STYLE_DASHDOTDOT = 4 };
// Unscoped values convert to int, so `return INIT_FAILED;` compiles in an OnInit that returns int.
enum ENUM_INIT_RETCODE { INIT_SUCCEEDED = 0, INIT_FAILED = 1, INIT_PARAMETERS_INCORRECT = 32767, INIT_AGENT_NOT_SUITABLE = 32768 };
// The invalid state comes first and is therefore 0, so the result of CheckPointer can be used
// directly as a condition.
enum ENUM_POINTER_TYPE { POINTER_INVALID, POINTER_DYNAMIC, POINTER_AUTOMATIC };
// Counts from Sunday = 0 to Saturday = 6.
enum ENUM_DAY_OF_WEEK { SUNDAY, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY };
// INDICATOR_DATA is what SetIndexBuffer assumes when no type is given.
enum ENUM_INDEXBUFFER_TYPE { INDICATOR_DATA, INDICATOR_COLOR_INDEX, INDICATOR_CALCULATIONS };
enum ENUM_ANCHOR_POINT { ANCHOR_LEFT_UPPER, ANCHOR_LEFT, ANCHOR_LEFT_LOWER, ANCHOR_LOWER, ANCHOR_RIGHT_LOWER, ANCHOR_RIGHT,
                         ANCHOR_RIGHT_UPPER, ANCHOR_UPPER, ANCHOR_CENTER };
// Kept apart from ENUM_ANCHOR_POINT. Both count from 0, so ANCHOR_TOP and ANCHOR_LEFT_UPPER are
// the same number but different types.
enum ENUM_ARROW_ANCHOR { ANCHOR_TOP, ANCHOR_BOTTOM };
enum ENUM_BASE_CORNER { CORNER_LEFT_UPPER, CORNER_LEFT_LOWER, CORNER_RIGHT_LOWER, CORNER_RIGHT_UPPER };
enum ENUM_BORDER_TYPE { BORDER_FLAT, BORDER_RAISED, BORDER_SUNKEN };
enum ENUM_ALIGN_MODE { ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT };
// Without explicit values the position gives the number: OBJ_VLINE 0, OBJ_HLINE 1, OBJ_TREND 2. A
// new member in the middle would shift all those behind it and change what numeric arguments mean.
enum ENUM_OBJECT {
  OBJ_VLINE, OBJ_HLINE, OBJ_TREND, OBJ_TRENDBYANGLE, OBJ_CYCLES, OBJ_ARROWED_LINE, OBJ_CHANNEL, OBJ_STDDEVCHANNEL,
  OBJ_REGRESSION, OBJ_PITCHFORK, OBJ_GANNLINE, OBJ_GANNFAN, OBJ_GANNGRID, OBJ_FIBO, OBJ_FIBOTIMES, OBJ_FIBOFAN,
  OBJ_FIBOARC, OBJ_FIBOCHANNEL, OBJ_EXPANSION, OBJ_ELLIOTWAVE5, OBJ_ELLIOTWAVE3, OBJ_RECTANGLE, OBJ_TRIANGLE,
  OBJ_ELLIPSE, OBJ_ARROW_THUMB_UP, OBJ_ARROW_THUMB_DOWN, OBJ_ARROW_UP, OBJ_ARROW_DOWN, OBJ_ARROW_STOP,
  OBJ_ARROW_CHECK, OBJ_ARROW_LEFT_PRICE, OBJ_ARROW_RIGHT_PRICE, OBJ_ARROW_BUY, OBJ_ARROW_SELL, OBJ_ARROW, OBJ_TEXT,
  OBJ_LABEL, OBJ_BUTTON, OBJ_CHART, OBJ_BITMAP, OBJ_BITMAP_LABEL, OBJ_EDIT, OBJ_EVENT, OBJ_RECTANGLE_LABEL
};
// The integer, double and string properties each count from 0, so OBJPROP_COLOR, OBJPROP_PRICE and
// OBJPROP_NAME are all 0. The enumeration type, not the number, keeps them apart.
enum ENUM_OBJECT_PROPERTY_INTEGER {
  OBJPROP_COLOR, OBJPROP_STYLE, OBJPROP_WIDTH, OBJPROP_BACK, OBJPROP_ZORDER, OBJPROP_FILL, OBJPROP_HIDDEN,
  OBJPROP_SELECTED, OBJPROP_READONLY, OBJPROP_TYPE, OBJPROP_TIME, OBJPROP_SELECTABLE, OBJPROP_CREATETIME,
  OBJPROP_LEVELS, OBJPROP_LEVELCOLOR, OBJPROP_LEVELSTYLE, OBJPROP_LEVELWIDTH, OBJPROP_ALIGN, OBJPROP_FONTSIZE,
  OBJPROP_RAY_LEFT, OBJPROP_RAY_RIGHT, OBJPROP_RAY, OBJPROP_ELLIPSE, OBJPROP_ARROWCODE, OBJPROP_TIMEFRAMES,
  OBJPROP_ANCHOR, OBJPROP_XDISTANCE, OBJPROP_YDISTANCE, OBJPROP_DIRECTION, OBJPROP_DRAWLINES, OBJPROP_STATE,
  OBJPROP_CHART_ID, OBJPROP_XSIZE, OBJPROP_YSIZE, OBJPROP_XOFFSET, OBJPROP_YOFFSET, OBJPROP_PERIOD,
  OBJPROP_DATE_SCALE, OBJPROP_PRICE_SCALE, OBJPROP_CHART_SCALE, OBJPROP_BGCOLOR, OBJPROP_CORNER,
  OBJPROP_BORDER_TYPE, OBJPROP_BORDER_COLOR
};
// ObjectSetDouble takes this enumeration through mq_enum, so passing it OBJPROP_COLOR is a compile
// error, while the bare number 0 is accepted and read as OBJPROP_PRICE.
enum ENUM_OBJECT_PROPERTY_DOUBLE { OBJPROP_PRICE, OBJPROP_LEVELVALUE, OBJPROP_SCALE, OBJPROP_ANGLE, OBJPROP_DEVIATION };
enum ENUM_OBJECT_PROPERTY_STRING {
  OBJPROP_NAME, OBJPROP_TEXT, OBJPROP_TOOLTIP, OBJPROP_LEVELTEXT, OBJPROP_FONT, OBJPROP_BMPFILE, OBJPROP_SYMBOL
};
// The same split by value type as for objects: this group goes with ChartSetInteger and
// ChartGetInteger, the next two with the Double and String functions.
enum ENUM_CHART_PROPERTY_INTEGER {
  CHART_SHOW, CHART_IS_OBJECT, CHART_BRING_TO_TOP, CHART_CONTEXT_MENU, CHART_CROSSHAIR_TOOL, CHART_MOUSE_SCROLL,
  CHART_EVENT_MOUSE_WHEEL, CHART_EVENT_MOUSE_MOVE, CHART_EVENT_OBJECT_CREATE, CHART_EVENT_OBJECT_DELETE, CHART_MODE,
  CHART_FOREGROUND, CHART_SHIFT, CHART_AUTOSCROLL, CHART_KEYBOARD_CONTROL, CHART_QUICK_NAVIGATION, CHART_SCALE,
  CHART_SCALEFIX, CHART_SCALEFIX_11, CHART_SCALE_PT_PER_BAR, CHART_SHOW_TICKER, CHART_SHOW_OHLC,
  CHART_SHOW_BID_LINE, CHART_SHOW_ASK_LINE, CHART_SHOW_LAST_LINE, CHART_SHOW_PERIOD_SEP, CHART_SHOW_GRID,
  CHART_SHOW_VOLUMES, CHART_SHOW_OBJECT_DESCR, CHART_SHOW_TRADE_LEVELS, CHART_VISIBLE_BARS, CHART_WINDOWS_TOTAL,
  CHART_WINDOW_IS_VISIBLE, CHART_WINDOW_HANDLE, CHART_WINDOW_YDISTANCE, CHART_FIRST_VISIBLE_BAR, CHART_WIDTH_IN_BARS,
  CHART_WIDTH_IN_PIXELS, CHART_HEIGHT_IN_PIXELS, CHART_COLOR_BACKGROUND, CHART_COLOR_FOREGROUND, CHART_COLOR_GRID,
  CHART_COLOR_VOLUME, CHART_COLOR_CHART_UP, CHART_COLOR_CHART_DOWN, CHART_COLOR_CHART_LINE, CHART_COLOR_CANDLE_BULL,
  CHART_COLOR_CANDLE_BEAR, CHART_COLOR_BID, CHART_COLOR_ASK, CHART_COLOR_LAST, CHART_COLOR_STOP_LEVEL,
  CHART_SHOW_ONE_CLICK, CHART_IS_MAXIMIZED, CHART_IS_MINIMIZED, CHART_IS_DOCKED, CHART_FLOAT_LEFT, CHART_FLOAT_TOP,
  CHART_FLOAT_RIGHT, CHART_FLOAT_BOTTOM, CHART_DRAG_TRADE_LEVELS, CHART_SHOW_DATE_SCALE,
  CHART_SHOW_PRICE_SCALE
};
enum ENUM_CHART_PROPERTY_DOUBLE { CHART_SHIFT_SIZE, CHART_FIXED_POSITION, CHART_FIXED_MAX, CHART_FIXED_MIN,
                                  CHART_POINTS_PER_BAR, CHART_PRICE_MIN, CHART_PRICE_MAX };
enum ENUM_CHART_PROPERTY_STRING { CHART_COMMENT, CHART_EXPERT_NAME, CHART_SCRIPT_NAME };
enum ENUM_CHART_MODE { CHART_BARS, CHART_CANDLES, CHART_LINE };
enum ENUM_CHART_POSITION { CHART_BEGIN, CHART_CURRENT_POS, CHART_END };
// Built-in events count from 0 and custom ones start at 1000. An event sent by EventChartCustom
// with id 5 arrives as CHARTEVENT_CUSTOM + 5 = 1005, so a handler subtracts the base to get the id
// back.
enum ENUM_CHART_EVENT {
  CHARTEVENT_KEYDOWN, CHARTEVENT_MOUSE_MOVE, CHARTEVENT_OBJECT_CREATE, CHARTEVENT_OBJECT_CHANGE,
  CHARTEVENT_OBJECT_DELETE, CHARTEVENT_CLICK, CHARTEVENT_OBJECT_CLICK, CHARTEVENT_OBJECT_DRAG,
  CHARTEVENT_OBJECT_ENDEDIT, CHARTEVENT_CHART_CHANGE, CHARTEVENT_MOUSE_WHEEL, CHARTEVENT_CUSTOM = 1000,
  CHARTEVENT_CUSTOM_LAST = 66534
};
enum ENUM_CUSTOMIND_PROPERTY_INTEGER { INDICATOR_DIGITS, INDICATOR_HEIGHT, INDICATOR_LEVELS, INDICATOR_LEVELCOLOR,
                                       INDICATOR_LEVELSTYLE, INDICATOR_LEVELWIDTH };
enum ENUM_CUSTOMIND_PROPERTY_DOUBLE { INDICATOR_MINIMUM, INDICATOR_MAXIMUM, INDICATOR_LEVELVALUE };
enum ENUM_CUSTOMIND_PROPERTY_STRING { INDICATOR_SHORTNAME, INDICATOR_LEVELTEXT };
enum ENUM_PLOT_PROPERTY_INTEGER { PLOT_ARROW, PLOT_ARROW_SHIFT, PLOT_DRAW_BEGIN, PLOT_DRAW_TYPE, PLOT_SHOW_DATA,
                                  PLOT_SHIFT, PLOT_LINE_STYLE, PLOT_LINE_WIDTH, PLOT_COLOR_INDEXES, PLOT_LINE_COLOR };
enum ENUM_PLOT_PROPERTY_DOUBLE { PLOT_EMPTY_VALUE };
enum ENUM_PLOT_PROPERTY_STRING { PLOT_LABEL };
// Read with TerminalInfoInteger; the double and string groups below have their own functions, and
// mixing them does not compile.
enum ENUM_TERMINAL_INFO_INTEGER {
  TERMINAL_BUILD, TERMINAL_COMMUNITY_ACCOUNT, TERMINAL_COMMUNITY_CONNECTION, TERMINAL_CONNECTED, TERMINAL_DLLS_ALLOWED,
  TERMINAL_TRADE_ALLOWED, TERMINAL_EMAIL_ENABLED, TERMINAL_FTP_ENABLED, TERMINAL_NOTIFICATIONS_ENABLED, TERMINAL_MAXBARS,
  TERMINAL_MQID, TERMINAL_CODEPAGE, TERMINAL_CPU_CORES, TERMINAL_DISK_SPACE, TERMINAL_MEMORY_PHYSICAL,
  TERMINAL_MEMORY_TOTAL, TERMINAL_MEMORY_AVAILABLE, TERMINAL_MEMORY_USED, TERMINAL_X64, TERMINAL_SCREEN_DPI,
  TERMINAL_PING_LAST, TERMINAL_KEYSTATE_LEFT, TERMINAL_KEYSTATE_UP, TERMINAL_KEYSTATE_RIGHT, TERMINAL_KEYSTATE_DOWN,
  TERMINAL_KEYSTATE_SHIFT, TERMINAL_KEYSTATE_CONTROL, TERMINAL_SCREEN_WIDTH, TERMINAL_SCREEN_HEIGHT
};
enum ENUM_TERMINAL_INFO_DOUBLE { TERMINAL_COMMUNITY_BALANCE, TERMINAL_RETRANSMISSION };
enum ENUM_TERMINAL_INFO_STRING { TERMINAL_LANGUAGE, TERMINAL_COMPANY, TERMINAL_NAME, TERMINAL_PATH, TERMINAL_DATA_PATH,
                                 TERMINAL_COMMONDATA_PATH };
enum ENUM_MQL_INFO_INTEGER {
  MQL_MEMORY_LIMIT, MQL_MEMORY_USED, MQL_PROGRAM_TYPE, MQL_DLLS_ALLOWED, MQL_TRADE_ALLOWED, MQL_SIGNALS_ALLOWED,
  MQL_DEBUG, MQL_PROFILER, MQL_TESTER, MQL_OPTIMIZATION, MQL_VISUAL_MODE, MQL_FRAME_MODE, MQL_LICENSE_TYPE,
  MQL_FORWARD
};
enum ENUM_MQL_INFO_STRING { MQL_PROGRAM_NAME, MQL_PROGRAM_PATH };
enum ENUM_PROGRAM_TYPE { PROGRAM_SCRIPT, PROGRAM_EXPERT, PROGRAM_INDICATOR, PROGRAM_SERVICE };
// SymbolInfoInteger reads these as long, including times and flag sets such as
// SYMBOL_FILLING_MODE, which are taken apart with the plain constants further down.
enum ENUM_SYMBOL_INFO_INTEGER {
  SYMBOL_SELECT, SYMBOL_VISIBLE, SYMBOL_SESSION_DEALS, SYMBOL_SESSION_BUY_ORDERS, SYMBOL_SESSION_SELL_ORDERS,
  SYMBOL_VOLUME, SYMBOL_VOLUMEHIGH, SYMBOL_VOLUMELOW, SYMBOL_TIME, SYMBOL_DIGITS, SYMBOL_SPREAD_FLOAT, SYMBOL_SPREAD,
  SYMBOL_TRADE_CALC_MODE, SYMBOL_TRADE_MODE, SYMBOL_START_TIME, SYMBOL_EXPIRATION_TIME, SYMBOL_TRADE_STOPS_LEVEL,
  SYMBOL_TRADE_FREEZE_LEVEL, SYMBOL_TRADE_EXEMODE, SYMBOL_SWAP_MODE, SYMBOL_SWAP_ROLLOVER3DAYS,
  SYMBOL_MARGIN_HEDGED_USE_LEG, SYMBOL_EXPIRATION_MODE, SYMBOL_FILLING_MODE, SYMBOL_ORDER_MODE, SYMBOL_ORDER_GTC_MODE,
  SYMBOL_OPTION_MODE, SYMBOL_OPTION_RIGHT, SYMBOL_CUSTOM, SYMBOL_BACKGROUND_COLOR, SYMBOL_CHART_MODE, SYMBOL_EXIST,
  SYMBOL_TIME_MSC, SYMBOL_TICKS_BOOKDEPTH
};
// Prices, volumes and margins that go with SymbolInfoDouble. SYMBOL_VOLUME itself belongs to the
// integer group, whereas the volume limits are here.
enum ENUM_SYMBOL_INFO_DOUBLE {
  SYMBOL_BID, SYMBOL_BIDHIGH, SYMBOL_BIDLOW, SYMBOL_ASK, SYMBOL_ASKHIGH, SYMBOL_ASKLOW, SYMBOL_LAST, SYMBOL_LASTHIGH,
  SYMBOL_LASTLOW, SYMBOL_POINT, SYMBOL_TRADE_TICK_VALUE, SYMBOL_TRADE_TICK_VALUE_PROFIT,
  SYMBOL_TRADE_TICK_VALUE_LOSS, SYMBOL_TRADE_TICK_SIZE, SYMBOL_TRADE_CONTRACT_SIZE, SYMBOL_VOLUME_MIN,
  SYMBOL_VOLUME_MAX, SYMBOL_VOLUME_STEP, SYMBOL_VOLUME_LIMIT, SYMBOL_SWAP_LONG, SYMBOL_SWAP_SHORT,
  SYMBOL_MARGIN_INITIAL, SYMBOL_MARGIN_MAINTENANCE, SYMBOL_MARGIN_LONG, SYMBOL_MARGIN_SHORT, SYMBOL_MARGIN_LIMIT,
  SYMBOL_MARGIN_STOP, SYMBOL_MARGIN_STOPLIMIT, SYMBOL_MARGIN_HEDGED, SYMBOL_SESSION_VOLUME, SYMBOL_SESSION_TURNOVER,
  SYMBOL_SESSION_INTEREST, SYMBOL_SESSION_OPEN, SYMBOL_SESSION_CLOSE, SYMBOL_SESSION_AW, SYMBOL_PRICE_CHANGE
};
enum ENUM_SYMBOL_INFO_STRING {
  SYMBOL_BASIS, SYMBOL_CURRENCY_BASE, SYMBOL_CURRENCY_PROFIT, SYMBOL_CURRENCY_MARGIN, SYMBOL_BANK,
  SYMBOL_DESCRIPTION, SYMBOL_FORMULA, SYMBOL_ISIN, SYMBOL_PAGE, SYMBOL_PATH, SYMBOL_NAME, SYMBOL_EXCHANGE,
  SYMBOL_CATEGORY, SYMBOL_COUNTRY, SYMBOL_SECTOR_NAME, SYMBOL_INDUSTRY_NAME
};
enum ENUM_SYMBOL_TRADE_MODE { SYMBOL_TRADE_MODE_DISABLED, SYMBOL_TRADE_MODE_LONGONLY, SYMBOL_TRADE_MODE_SHORTONLY,
                              SYMBOL_TRADE_MODE_CLOSEONLY, SYMBOL_TRADE_MODE_FULL };
enum ENUM_SYMBOL_TRADE_EXECUTION { SYMBOL_TRADE_EXECUTION_REQUEST, SYMBOL_TRADE_EXECUTION_INSTANT,
                                   SYMBOL_TRADE_EXECUTION_MARKET, SYMBOL_TRADE_EXECUTION_EXCHANGE };
enum ENUM_SYMBOL_SWAP_MODE { SYMBOL_SWAP_MODE_DISABLED, SYMBOL_SWAP_MODE_POINTS, SYMBOL_SWAP_MODE_CURRENCY_SYMBOL,
                             SYMBOL_SWAP_MODE_CURRENCY_MARGIN, SYMBOL_SWAP_MODE_CURRENCY_DEPOSIT,
                             SYMBOL_SWAP_MODE_INTEREST_CURRENT, SYMBOL_SWAP_MODE_INTEREST_OPEN,
                             SYMBOL_SWAP_MODE_REOPEN_CURRENT, SYMBOL_SWAP_MODE_REOPEN_BID };
enum ENUM_SYMBOL_CALC_MODE { SYMBOL_CALC_MODE_FOREX, SYMBOL_CALC_MODE_FOREX_NO_LEVERAGE, SYMBOL_CALC_MODE_FUTURES,
                             SYMBOL_CALC_MODE_CFD, SYMBOL_CALC_MODE_CFDINDEX, SYMBOL_CALC_MODE_CFDLEVERAGE,
                             SYMBOL_CALC_MODE_EXCH_STOCKS, SYMBOL_CALC_MODE_EXCH_FUTURES,
                             SYMBOL_CALC_MODE_SERV_COLLATERAL };
// The filling values are bits of a mask, not alternatives. A mode of 3 means FOK and IOC together,
// so test with `mode & SYMBOL_FILLING_IOC`; comparing with == would miss it.
const int SYMBOL_FILLING_FOK = 1;
const int SYMBOL_FILLING_IOC = 2;
const int SYMBOL_FILLING_BOC = 4;
// A second mask, for expiration modes. Its bits reuse the numbers of the filling flags, and since
// both sets are plain int the compiler does not notice when they are mixed up.
const int SYMBOL_EXPIRATION_GTC = 1;
const int SYMBOL_EXPIRATION_DAY = 2;
const int SYMBOL_EXPIRATION_SPECIFIED = 4;
const int SYMBOL_EXPIRATION_SPECIFIED_DAY = 8;
// Order types as a mask again; the seven flags run from 1 to 64, and a symbol permitting all of
// them gives 127.
const int SYMBOL_ORDER_MARKET = 1;
const int SYMBOL_ORDER_LIMIT = 2;
const int SYMBOL_ORDER_STOP = 4;
const int SYMBOL_ORDER_STOP_LIMIT = 8;
const int SYMBOL_ORDER_SL = 16;
const int SYMBOL_ORDER_TP = 32;
const int SYMBOL_ORDER_CLOSEBY = 64;
// Goes with AccountInfoInteger; ACCOUNT_BALANCE is in the double group, so asking for it through
// the integer function is a compile error.
enum ENUM_ACCOUNT_INFO_INTEGER { ACCOUNT_LOGIN, ACCOUNT_TRADE_MODE, ACCOUNT_LEVERAGE, ACCOUNT_LIMIT_ORDERS,
                                 ACCOUNT_MARGIN_SO_MODE, ACCOUNT_TRADE_ALLOWED, ACCOUNT_TRADE_EXPERT,
                                 ACCOUNT_MARGIN_MODE, ACCOUNT_CURRENCY_DIGITS, ACCOUNT_FIFO_CLOSE,
                                 ACCOUNT_HEDGE_ALLOWED };
enum ENUM_ACCOUNT_INFO_DOUBLE { ACCOUNT_BALANCE, ACCOUNT_CREDIT, ACCOUNT_PROFIT, ACCOUNT_EQUITY, ACCOUNT_MARGIN,
                                ACCOUNT_MARGIN_FREE, ACCOUNT_MARGIN_LEVEL, ACCOUNT_MARGIN_SO_CALL, ACCOUNT_MARGIN_SO_SO,
                                ACCOUNT_MARGIN_INITIAL, ACCOUNT_MARGIN_MAINTENANCE, ACCOUNT_ASSETS,
                                ACCOUNT_LIABILITIES, ACCOUNT_COMMISSION_BLOCKED };
enum ENUM_ACCOUNT_INFO_STRING { ACCOUNT_NAME, ACCOUNT_SERVER, ACCOUNT_CURRENCY, ACCOUNT_COMPANY };
enum ENUM_ACCOUNT_TRADE_MODE { ACCOUNT_TRADE_MODE_DEMO, ACCOUNT_TRADE_MODE_CONTEST, ACCOUNT_TRADE_MODE_REAL };
enum ENUM_ACCOUNT_STOPOUT_MODE { ACCOUNT_STOPOUT_MODE_PERCENT, ACCOUNT_STOPOUT_MODE_MONEY };
enum ENUM_ACCOUNT_MARGIN_MODE { ACCOUNT_MARGIN_MODE_RETAIL_NETTING, ACCOUNT_MARGIN_MODE_EXCHANGE,
                                ACCOUNT_MARGIN_MODE_RETAIL_HEDGING };
enum ENUM_SERIES_INFO_INTEGER { SERIES_BARS_COUNT, SERIES_FIRSTDATE, SERIES_LASTBAR_DATE, SERIES_SERVER_FIRSTDATE,
                                SERIES_TERMINAL_FIRSTDATE, SERIES_SYNCHRONIZED };
// Used as the tag of MqlParam, where it says which value field counts.
enum ENUM_DATATYPE { TYPE_BOOL, TYPE_CHAR, TYPE_UCHAR, TYPE_SHORT, TYPE_USHORT, TYPE_COLOR, TYPE_INT, TYPE_UINT,
                     TYPE_DATETIME, TYPE_LONG, TYPE_ULONG, TYPE_FLOAT, TYPE_DOUBLE, TYPE_STRING };
// Real enumerators, so including <cstdio>, which defines the same names as macros, would break
// this line.
enum ENUM_FILE_POSITION { SEEK_SET, SEEK_CUR, SEEK_END };

// Flags and codes that MQL keeps as plain numbers.
const int TIME_DATE = 1;
// The three time flags combine with |. TimeToString defaults to TIME_DATE | TIME_MINUTES = 3,
// which leaves the seconds out.
const int TIME_MINUTES = 2;
const int TIME_SECONDS = 4;
// Open flags are single bits to be joined: FILE_READ | FILE_WRITE | FILE_CSV is 1 + 2 + 8 = 11.
const int FILE_READ = 1;
const int FILE_WRITE = 2;
const int FILE_BIN = 4;
const int FILE_CSV = 8;
const int FILE_TXT = 16;
const int FILE_ANSI = 32;
const int FILE_UNICODE = 64;
const int FILE_SHARE_READ = 128;
const int FILE_SHARE_WRITE = 256;
const int FILE_REWRITE = 512;
// Can be joined with the open flags, and is also what the common_flag parameters of the file
// functions take.
const int FILE_COMMON = 4096;
const int MB_OK = 0;
// The button sets 0 to 5 are numbers, not bits, so two of them must not be joined. One set, one
// icon and one default button add up: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 4 + 32 + 256 =
// 292.
const int MB_OKCANCEL = 1;
const int MB_ABORTRETRYIGNORE = 2;
const int MB_YESNOCANCEL = 3;
const int MB_YESNO = 4;
const int MB_RETRYCANCEL = 5;
const int MB_ICONSTOP = 16;
const int MB_ICONERROR = 16;
const int MB_ICONQUESTION = 32;
// Equals 16 + 32, the stop and question icons together, so an icon cannot be recognised by testing
// one bit.
const int MB_ICONEXCLAMATION = 48;
const int MB_ICONWARNING = 48;
const int MB_ICONINFORMATION = 64;
const int MB_ICONASTERISK = 64;
const int MB_DEFBUTTON1 = 0;
const int MB_DEFBUTTON2 = 256;
const int MB_DEFBUTTON3 = 512;
// The answers MessageBox returns. They are numbered separately from the button sets: IDYES is 6
// while MB_YESNO is 4.
const int IDOK = 1;
const int IDCANCEL = 2;
const int IDABORT = 3;
const int IDRETRY = 4;
const int IDIGNORE = 5;
const int IDYES = 6;
const int IDNO = 7;
const int REASON_PROGRAM = 0;
// These codes reach a program as the argument of OnDeinit or from UninitializeReason. Both are
// plain int, so no enumeration guards them.
const int REASON_REMOVE = 1;
const int REASON_RECOMPILE = 2;
const int REASON_CHARTCHANGE = 3;
const int REASON_CHARTCLOSE = 4;
const int REASON_PARAMETERS = 5;
const int REASON_ACCOUNT = 6;
const int REASON_TEMPLATE = 7;
const int REASON_INITFAILED = 8;
const int REASON_CLOSE = 9;
// Default code page for opening files and for converting between strings and uchar arrays; text in
// UTF-8 needs CP_UTF8 passed explicitly.
const int CP_ACP = 0;
const int CP_OEMCP = 1;
const int CP_UTF7 = 65000;
const int CP_UTF8 = 65001;
const int ERR_SUCCESS = 0;
const int ERR_NO_ERROR = 0;

// Has no initialisers, so a local variable holds indeterminate values until something such as
// TimeToStruct or ZeroMemory fills it.
struct MqlDateTime {
  int year, mon, day, hour, min, sec, day_of_week, day_of_year;
};
// One price bar. Both volumes are long while the spread is int, matching the array types in the
// long OnCalculate signature.
struct MqlRates {
  datetime time;
  double open, high, low, close;
  long tick_volume;
  int spread;
  long real_volume;
};
// Carries the time twice, in seconds (time) and in milliseconds (time_msc), and the volume twice,
// as an integer and as a double.
struct MqlTick {
  datetime time;
  double bid, ask, last;
  ulong volume;
  long time_msc;
  uint flags;
  double volume_real;
};
// A tagged value in which the three value fields stand side by side instead of sharing storage.
// Set type first, then the field that suits it: double_value for TYPE_DOUBLE, string_value for
// TYPE_STRING, integer_value for the integer types.
struct MqlParam {
  ENUM_DATATYPE type;
  long integer_value;
  double double_value;
  string string_value;
};

// Common built-in functions.
int GetLastError();
// GetLastError can still hold the code of an earlier failure, so reset it before the call whose
// outcome is to be tested.
void ResetLastError();
void SetUserError(ushort code);
bool IsStopped();
int UninitializeReason();
void Sleep(int milliseconds);
// Counts milliseconds in 32 bits and wraps after about 49.7 days. Subtracting two readings as uint
// still gives the right interval across one wrap.
uint GetTickCount();
ulong GetMicrosecondCount();
void ExpertRemove();
void DebugBreak();
// The default caption reaches the string parameter through string(mq_null_t).
int MessageBox(string text, string caption = NULL, int flags = 0);
bool PlaySound(string filename);
bool SendNotification(string text);
bool SendMail(string subject, string text);
bool SendFTP(string filename, string ftp_path = NULL);
bool TerminalClose(int ret_code);
// The TerminalInfo functions differ in return type and property enumeration; mq_enum makes the
// compiler refuse a property of the wrong group.
int TerminalInfoInteger(mq_enum<ENUM_TERMINAL_INFO_INTEGER> property_id);
double TerminalInfoDouble(mq_enum<ENUM_TERMINAL_INFO_DOUBLE> property_id);
string TerminalInfoString(mq_enum<ENUM_TERMINAL_INFO_STRING> property_id);
int MQLInfoInteger(mq_enum<ENUM_MQL_INFO_INTEGER> property_id);
string MQLInfoString(mq_enum<ENUM_MQL_INFO_STRING> property_id);
// p.m in MQL works on objects and pointers alike.
template <class T> T& mq_deref(T& object);
// For a pointer both overloads fit, and C++ picks this one as the more specialised. Either way the
// result is a reference to the object, so a member access can be written with a dot without
// knowing which of the two it was given.
template <class T> T& mq_deref(T* pointer);
// Accepts pointers alone; an object given by value finds no match.
template <class T> ENUM_POINTER_TYPE CheckPointer(T* pointer);
template <class T> T* GetPointer(T& object);
// The more specialised overload for an argument that is already a pointer. Without it GetPointer
// would return a pointer to the pointer variable.
template <class T> T* GetPointer(T* object);
// Takes a non-const reference, so constants and temporaries are refused.
template <class T> void ZeroMemory(T& variable);
// For plain numbers. An enumeration would also convert to int, but the template below matches it
// exactly and is preferred, which keeps its type.
string EnumToString(int value);
template <class E, typename std::enable_if<std::is_enum<E>::value, int>::type = 0> string EnumToString(E value);

// Account.
double AccountInfoDouble(mq_enum<ENUM_ACCOUNT_INFO_DOUBLE> property_id);
long AccountInfoInteger(mq_enum<ENUM_ACCOUNT_INFO_INTEGER> property_id);
string AccountInfoString(mq_enum<ENUM_ACCOUNT_INFO_STRING> property_id);

// Symbols and market information.
int SymbolsTotal(bool selected);
// Positions depend on selected, so a loop must pass the same flag here as to SymbolsTotal.
string SymbolName(int pos, bool selected);
bool SymbolSelect(string name, bool select);
bool SymbolIsSynchronized(string name);
// This form has no way to signal failure except through the last error; the next one returns
// success and writes the value through its reference.
double SymbolInfoDouble(string name, mq_enum<ENUM_SYMBOL_INFO_DOUBLE> prop_id);
bool SymbolInfoDouble(string name, mq_enum<ENUM_SYMBOL_INFO_DOUBLE> prop_id, double& value);
long SymbolInfoInteger(string name, mq_enum<ENUM_SYMBOL_INFO_INTEGER> prop_id);
// A reference to long binds to long and datetime variables but not to int, so a program has to
// declare the right type.
bool SymbolInfoInteger(string name, mq_enum<ENUM_SYMBOL_INFO_INTEGER> prop_id, long& value);
string SymbolInfoString(string name, mq_enum<ENUM_SYMBOL_INFO_STRING> prop_id);
bool SymbolInfoString(string name, mq_enum<ENUM_SYMBOL_INFO_STRING> prop_id, string& value);
bool SymbolInfoTick(string symbol, MqlTick& tick);
// Both ends of the session come back through references, so they must be datetime variables.
bool SymbolInfoSessionQuote(string name, mq_enum<ENUM_DAY_OF_WEEK> day, uint index, datetime& from, datetime& to);
bool SymbolInfoSessionTrade(string name, mq_enum<ENUM_DAY_OF_WEEK> day, uint index, datetime& from, datetime& to);
bool MarketBookAdd(string symbol);
bool MarketBookRelease(string symbol);

// Conversion.
string CharToString(uchar char_code);
string DoubleToString(double value, int digits = 8);
// Pads on the left up to str_len: IntegerToString(7, 3, '0') gives "007".
string IntegerToString(long number, int str_len = 0, ushort fill_symbol = ' ');
string TimeToString(datetime value, int mode = TIME_DATE | TIME_MINUTES);
string ColorToString(color color_value, bool color_name = false);
color StringToColor(string color_string);
double NormalizeDouble(double value, int digits);
double StringToDouble(string value);
long StringToInteger(string value);
datetime StringToTime(string value);
string ShortToString(ushort symbol_code);
// A count of -1 stands for the rest of the array here and in the conversions below. The element
// type must be exactly ushort; an mq_array<short> does not convert.
string ShortArrayToString(const mq_array<ushort>& array, int start = 0, int count = -1);
int StringToShortArray(string text_string, mq_array<ushort>& array, int start = 0, int count = -1);
string CharArrayToString(const mq_array<uchar>& array, int start = 0, int count = -1, uint codepage = CP_ACP);
int StringToCharArray(string text_string, mq_array<uchar>& array, int start = 0, int count = -1, uint codepage = CP_ACP);

// Math.
double MathAbs(double value);
// The argument becomes a double, so an integer argument also yields a double result.
double MathArccos(double val);
double MathArcsin(double val);
double MathArctan(double value);
double MathCeil(double val);
double MathCos(double value);
double MathExp(double value);
double MathFloor(double val);
double MathLog(double val);
double MathLog10(double val);
// These four take integer types without a cast to double and give the larger argument type.
template <typename A, typename B>
auto MathMax(A value1, B value2) -> decltype(value1 + value2);
// The result has the type of value1 + value2: int with double gives double, int with uint gives
// uint, and two shorts give int by promotion. With int and uint mixed, a negative value therefore
// turns into a large positive one.
template <typename A, typename B>
auto MathMin(A value1, B value2) -> decltype(value1 + value2);
double MathMod(double value, double value2);
double MathPow(double base, double exponent);
int MathRand();
double MathRound(double value);
double MathSin(double value);
double MathSqrt(double value);
void MathSrand(int seed);
double MathTan(double rad);
bool MathIsValidNumber(double number);
// The short names are declared here because <cmath>, their usual source, is deliberately not
// included.
double fabs(double value);
template <typename A, typename B>
auto fmax(A a, B b) -> decltype(a + b);
// Same result type rule as MathMin.
template <typename A, typename B>
auto fmin(A a, B b) -> decltype(a + b);
double fmod(double a, double b);
double pow(double base, double exponent);
double sqrt(double value);
double exp(double value);
double log(double value);
double log10(double value);
double ceil(double value);
double floor(double value);
double round(double value);
double sin(double value);
double cos(double value);
double tan(double value);
double asin(double value);
double acos(double value);
double atan(double value);
int rand();
void srand(int seed);

// Strings.
bool StringAdd(string& string_var, string add_substring);
int StringBufferLen(string string_var);
int StringCompare(string string1, string string2, bool case_sensitive = true);
// Returns the position counted from 0, or -1 when nothing is found, so a test for success is `>=
// 0`; a hit at the very start yields 0.
int StringFind(string string_value, string match_substring, int start_pos = 0);
ushort StringGetCharacter(string string_value, int pos);
bool StringInit(string& string_var, int new_len = 0, ushort character = 0);
int StringLen(string string_value);
// A non-const reference, here and in StringReplace, needs a string variable; a literal does not
// compile.
bool StringSetCharacter(string& string_var, int pos, ushort character);
int StringReplace(string& str, string find, string replacement);
// The separator is one character code: ',' works, whereas "," is an array and does not convert to
// ushort.
int StringSplit(string string_value, ushort separator, mq_array<string>& result);
// A length of -1 takes everything up to the end: StringSubstr("EURUSD", 3) is "USD".
string StringSubstr(string string_value, int start_pos, int length = -1);
// Changes the variable in place and returns success. Writing `s = StringToLower(s)` still
// compiles, because a bool converts to string, but it replaces the text by that flag.
bool StringToLower(string& string_var);
bool StringToUpper(string& string_var);

// Time.
datetime TimeCurrent();
datetime TimeCurrent(MqlDateTime& dt_struct);
datetime TimeLocal();
datetime TimeLocal(MqlDateTime& dt_struct);
datetime TimeGMT();
datetime TimeGMT(MqlDateTime& dt_struct);
int TimeDaylightSavings();
int TimeGMTOffset();
bool TimeToStruct(datetime dt, MqlDateTime& dt_struct);
// Takes a non-const reference, so the structure has to be a variable.
datetime StructToTime(MqlDateTime& dt_struct);

// Arrays.
template <class T> int ArraySize(const mq_array<T>& array);
template <class T> int ArrayResize(mq_array<T>& array, int new_size, int reserve_size = 0);
// Takes the array by const reference although it sets the indexing direction. That is what allows
// a program to call it on the const arrays OnCalculate receives.
template <class T> bool ArraySetAsSeries(const mq_array<T>& array, bool flag);
template <class T> bool ArrayGetAsSeries(const mq_array<T>& array);
template <class T> bool ArrayIsSeries(const mq_array<T>& array);
template <class T> bool ArrayIsDynamic(const mq_array<T>& array);
// The value is a double whatever T is, so T is deduced from the array alone.
template <class T> int ArrayInitialize(mq_array<T>& array, double value);
// Naming a type through this structure stops C++ from deducing T from that parameter.
template <class T> struct mq_same { typedef T type; };
// With a plain T, filling a double array with 0 would deduce T as double from the array and as int
// from the value, and fail. Here the array decides and the 0 is converted.
template <class T> void ArrayFill(mq_array<T>& array, int start, int count, typename mq_same<T>::type value);
template <class T> void ArrayFree(mq_array<T>& array);
template <class T> int ArrayRange(const mq_array<T>& array, int rank_index);
template <class T> int ArrayDimension(const mq_array<T>& array);
// A binary search, so the array must be sorted beforehand.
template <class T> int ArrayBsearch(const mq_array<T>& array, double value);
template <class T> int ArrayCompare(const mq_array<T>& array1, const mq_array<T>& array2, int start1 = 0,
                                    int start2 = 0, int count = WHOLE_ARRAY);
// Both arrays share one T, so copying between arrays of different element types does not compile.
// The default count, WHOLE_ARRAY, is -1.
template <class T> int ArrayCopy(mq_array<T>& dst_array, const mq_array<T>& src_array, int dst_start = 0,
                                 int src_start = 0, int count = WHOLE_ARRAY);

// Series.

// Global variables of the terminal.
bool GlobalVariableCheck(string name);
datetime GlobalVariableTime(string name);
bool GlobalVariableDel(string name);
double GlobalVariableGet(string name);
bool GlobalVariableGet(string name, double& double_var);
string GlobalVariableName(int index);
datetime GlobalVariableSet(string name, double value);
void GlobalVariablesFlush();
bool GlobalVariableTemp(string name);
// Writes when the current value equals check_value and reports whether it did, which lets programs
// use a global variable as a lock.
bool GlobalVariableSetOnCondition(string name, double value, double check_value);
int GlobalVariablesDeleteAll(string prefix_name = NULL, datetime limit_data = 0);
int GlobalVariablesTotal();

// Files.
int FileOpen(string file_name, int open_flags, short delimiter = '\t', uint codepage = CP_ACP);
void FileClose(int file_handle);
bool FileIsExist(string file_name, int common_flag = 0);
bool FileDelete(string file_name, int common_flag = 0);
void FileFlush(int file_handle);
bool FileIsEnding(int file_handle);
bool FileIsLineEnding(int file_handle);
string FileReadString(int file_handle, int length = -1);
double FileReadNumber(int file_handle);
double FileReadDouble(int file_handle, int size = 8);
int FileReadInteger(int file_handle, int size = 4);
bool FileReadBool(int file_handle);
datetime FileReadDatetime(int file_handle);
uint FileWriteString(int file_handle, string text_string, int length = -1);
uint FileWriteDouble(int file_handle, double value);
uint FileWriteInteger(int file_handle, int value, int size = 4);
// Takes one of the three SEEK names or a bare number; an unrelated enumeration is refused by
// mq_enum.
bool FileSeek(int file_handle, long offset, mq_enum<ENUM_FILE_POSITION> origin);
ulong FileSize(int file_handle);
ulong FileTell(int file_handle);
bool FileCopy(string src_file_name, int common_flag, string dst_file_name, int mode_flags);
bool FileMove(string src_file_name, int common_flag, string dst_file_name, int mode_flags);
bool FolderCreate(string folder_name, int common_flag = 0);
bool FolderDelete(string folder_name, int common_flag = 0);

// Charts.
long ChartID();
long ChartFirst();
// Continues an enumeration begun with ChartFirst; the id just received is passed in to get the
// following one, and -1 marks the end.
long ChartNext(long chart_id);
// As in the other chart functions, an id of 0 means the chart the program runs on.
bool ChartClose(long chart_id = 0);
string ChartSymbol(long chart_id = 0);
bool ChartRedraw(long chart_id = 0);
bool ChartSetDouble(long chart_id, mq_enum<ENUM_CHART_PROPERTY_DOUBLE> prop_id, double value);
bool ChartSetInteger(long chart_id, mq_enum<ENUM_CHART_PROPERTY_INTEGER> prop_id, long value);
// Told apart from the form above by the number of arguments: with four, the third is a subwindow
// and the value moves to the end.
bool ChartSetInteger(long chart_id, mq_enum<ENUM_CHART_PROPERTY_INTEGER> prop_id, int sub_window, long value);
bool ChartSetString(long chart_id, mq_enum<ENUM_CHART_PROPERTY_STRING> prop_id, string str_value);
double ChartGetDouble(long chart_id, mq_enum<ENUM_CHART_PROPERTY_DOUBLE> prop_id, int sub_window = 0);
long ChartGetInteger(long chart_id, mq_enum<ENUM_CHART_PROPERTY_INTEGER> prop_id, int sub_window = 0);
string ChartGetString(long chart_id, mq_enum<ENUM_CHART_PROPERTY_STRING> prop_id);
bool ChartNavigate(long chart_id, mq_enum<ENUM_CHART_POSITION> position, int shift = 0);
int ChartWindowFind();
int ChartWindowFind(long chart_id, string indicator_shortname);
// The results are written to int variables through references; the bool tells whether they can be
// used.
bool ChartTimePriceToXY(long chart_id, int sub_window, datetime time, double price, int& x, int& y);
bool ChartXYToTimePrice(long chart_id, int x, int y, int& sub_window, datetime& time, double& price);
bool ChartApplyTemplate(long chart_id, string filename);
bool ChartSaveTemplate(long chart_id, string filename);
bool ChartScreenShot(long chart_id, string filename, int width, int height, mq_enum<ENUM_ALIGN_MODE> align_mode = ALIGN_RIGHT);
bool ChartIndicatorDelete(long chart_id, int sub_window, string indicator_shortname);
string ChartIndicatorName(long chart_id, int sub_window, int index);
int ChartIndicatorsTotal(long chart_id, int sub_window);
bool EventChartCustom(long chart_id, ushort custom_event_id, long lparam, double dparam, string sparam);
bool EventSetTimer(int seconds);
bool EventSetMillisecondTimer(int milliseconds);
// The counterpart of EventSetTimer and EventSetMillisecondTimer; it takes no argument because a
// program has one timer.
void EventKillTimer();

// Objects shared by both languages (by chart id).
bool ObjectSetDouble(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_DOUBLE> prop_id, double prop_value);
// The extra prop_modifier selects one of several values of a property, such as a level or an
// anchor point. Put it before the value: swapped numbers would still compile.
bool ObjectSetDouble(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_DOUBLE> prop_id, int prop_modifier, double prop_value);
bool ObjectSetInteger(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_INTEGER> prop_id, long prop_value);
bool ObjectSetInteger(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_INTEGER> prop_id, int prop_modifier, long prop_value);
bool ObjectSetString(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_STRING> prop_id, string prop_value);
bool ObjectSetString(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_STRING> prop_id, int prop_modifier, string prop_value);
double ObjectGetDouble(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_DOUBLE> prop_id, int prop_modifier = 0);
// The reference makes the fourth argument compulsory here, while the form returning the value
// defaults it to 0.
bool ObjectGetDouble(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_DOUBLE> prop_id, int prop_modifier, double& double_var);
long ObjectGetInteger(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_INTEGER> prop_id, int prop_modifier = 0);
bool ObjectGetInteger(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_INTEGER> prop_id, int prop_modifier, long& long_var);
string ObjectGetString(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_STRING> prop_id, int prop_modifier = 0);
bool ObjectGetString(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_STRING> prop_id, int prop_modifier, string& string_var);
bool ObjectMove(long chart_id, string name, int point_index, datetime time, double price);
double ObjectGetValueByTime(long chart_id, string name, datetime time, int line_id = 0);
datetime ObjectGetTimeByValue(long chart_id, string name, double value, int line_id = 0);
bool TextSetFont(string name, int size, uint flags = 0, int orientation = 0);
bool TextGetSize(string text, uint& width, uint& height);

// Custom indicators, by property.
bool IndicatorSetDouble(mq_enum<ENUM_CUSTOMIND_PROPERTY_DOUBLE> prop_id, double prop_value);
// As with objects, the longer form addresses one entry of a list, for instance a single level.
bool IndicatorSetDouble(mq_enum<ENUM_CUSTOMIND_PROPERTY_DOUBLE> prop_id, int prop_modifier, double prop_value);
bool IndicatorSetInteger(mq_enum<ENUM_CUSTOMIND_PROPERTY_INTEGER> prop_id, int prop_value);
bool IndicatorSetInteger(mq_enum<ENUM_CUSTOMIND_PROPERTY_INTEGER> prop_id, int prop_modifier, int prop_value);
bool IndicatorSetString(mq_enum<ENUM_CUSTOMIND_PROPERTY_STRING> prop_id, string prop_value);
bool IndicatorSetString(mq_enum<ENUM_CUSTOMIND_PROPERTY_STRING> prop_id, int prop_modifier, string prop_value);
bool PlotIndexSetDouble(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_DOUBLE> prop_id, double prop_value);
bool PlotIndexSetInteger(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_INTEGER> prop_id, int prop_value);
bool PlotIndexSetInteger(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_INTEGER> prop_id, int prop_modifier, int prop_value);
bool PlotIndexSetString(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_STRING> prop_id, string prop_value);
int PlotIndexGetInteger(int plot_index, mq_enum<ENUM_PLOT_PROPERTY_INTEGER> prop_id, int prop_modifier = 0);
// Binds to a non-const mq_array<double>, so buffers of another element type are rejected at
// compile time.
bool SetIndexBuffer(int index, mq_array<double>& buffer, mq_enum<ENUM_INDEXBUFFER_TYPE> data_type = INDICATOR_DATA);

// Signatures of the event handlers (checked on the handlers a program defines).
template <class F, class... Allowed> struct mq_one_of : std::false_type {};
// Compares F with the first permitted type, then recurses on the rest until the empty list yields
// false. An OnInit of type void (*)() fails against int (*)(), then matches the second entry. The
// comparison is exact, so no parameter or return conversion is tolerated.
template <class F, class A, class... Rest> struct mq_one_of<F, A, Rest...>
    : std::integral_constant<bool, std::is_same<F, A>::value || mq_one_of<F, Rest...>::value> {};
template <class F> using mq_handler_OnInit = mq_one_of<F, int (*)(), void (*)()>;
// The reason argument is compulsory: an OnDeinit without parameters has another type and gives
// false.
template <class F> using mq_handler_OnDeinit = mq_one_of<F, void (*)(int)>;
template <class F> using mq_handler_OnTick = mq_one_of<F, void (*)()>;
template <class F> using mq_handler_OnStart = mq_one_of<F, void (*)(), int (*)()>;
template <class F> using mq_handler_OnTimer = mq_one_of<F, void (*)()>;
template <class F> using mq_handler_OnTrade = mq_one_of<F, void (*)()>;
// The result has to be a double; an OnTester returning int or void does not match.
template <class F> using mq_handler_OnTester = mq_one_of<F, double (*)()>;
template <class F> using mq_handler_OnTesterInit = mq_one_of<F, void (*)(), int (*)()>;
template <class F> using mq_handler_OnTesterDeinit = mq_one_of<F, void (*)()>;
template <class F> using mq_handler_OnTesterPass = mq_one_of<F, void (*)()>;
// The parameter must be a const reference; a handler taking the string by value is a different
// function type.
template <class F> using mq_handler_OnBookEvent = mq_one_of<F, void (*)(const string&)>;
// The event id comes by value and the other three by const reference. A const on the id makes no
// difference, since C++ drops it from the function type.
template <class F>
using mq_handler_OnChartEvent = mq_one_of<F, void (*)(int, const long&, const double&, const string&)>;
// Two forms are permitted: ten parameters with separate arrays for time, prices, volumes and
// spread, or four with a single price array. Since datetime is long, the time array and the volume
// arrays have one type, so confusing them goes unnoticed here. Writing `const int` for the leading
// counts is accepted.
template <class F>
using mq_handler_OnCalculate =
    mq_one_of<F,
              int (*)(int, int, const mq_array<datetime>&, const mq_array<double>&, const mq_array<double>&,
                      const mq_array<double>&, const mq_array<double>&, const mq_array<long>&, const mq_array<long>&,
                      const mq_array<int>&),
              int (*)(int, int, int, const mq_array<double>&)>;

#ifdef MQ_RUN
#include "mq_run_templates.h"
#endif
