/*
 * Checks conversions between numbers and text, searching, trimming, splitting, replacing, path
 * joining and line break escaping. Fixed tables give the named cases, and random input is compared
 * with an independent result: the C library for numbers and ReferenceReplaceAll for replacing. The
 * random number texts serve twice, once in the "C" locale and once under a locale with a decimal
 * comma. Generators have fixed seeds, so a failure can be repeated. Functions that change their
 * argument get a new copy of the row's text for each call.
 */
#include "ktco/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace ktco {
namespace {

using vexan_test::Show;

TEST(TextConversions, IntAndBoolToText) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-5), "-5");
    EXPECT_EQ(IntToText(1234567890123LL), "1234567890123");
    // The smallest value has no positive counterpart in 64 bits, so turning it positive before
    // taking digits would overflow.
    EXPECT_EQ(IntToText(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToText(LLONG_MAX), "9223372036854775807");
    EXPECT_EQ(BoolToText(true), "true");
    EXPECT_EQ(BoolToText(false), "false");
}

TEST(TextConversions, DoubleToTextIsPercentG) {
    // Six significant digits, without trailing zeros; exponent form starts below 0.0001 and at
    // 1e6. So 100000 stays plain while 1e6 becomes "1e+06". 123456.5 lies exactly between two
    // results and goes to the even one, 123456.
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {1.5, "1.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {3.14159265, "3.14159"},
        {100000.0, "100000"},
        {1e6, "1e+06"},
        {1234567.0, "1.23457e+06"},
        {1e-5, "1e-05"},
        {0.0001, "0.0001"},
        {123456.5, "123456"},
        {1e300, "1e+300"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DoubleToText(row.number), row.text);
    }

    // Agrees with the C library's %g in the "C" locale on many values of every magnitude.
    std::mt19937_64 random(20240611);
    // Values at the edges of the format. Rounding 999999.5 to six digits carries into a seventh,
    // which switches it to "1e+06"; 9999995 likewise becomes "1e+07". Infinity and negative zero
    // have spellings of their own.
    std::vector<double> numbers = {std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::infinity(),
                                   -0.0,
                                   999999.5,
                                   9999995.0,
                                   0.00001234565};
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // Scaling by a random power of ten spreads the values over some sixty magnitudes; a plain
    // uniform range would give hardly any small ones.
    for (int i = 0; i < 2000; ++i) numbers.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (double number : numbers) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", number);
        ASSERT_EQ(DoubleToText(number), expected);
    }
}

TEST(TextConversions, ToIntFollowsAtoiAndClamps) {
    // Leading white space and one sign are accepted, then digits up to the first other character.
    // "+-5" has no digit after its sign and gives 0, and "0x1A" stops at the x. The long runs of
    // nines exceed even 64 bits, so clamping a 64-bit sum at the end would not be enough.
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"", 0},
        {"42", 42},
        {"  -17xyz", -17},
        {" \t\n+5", 5},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"3.9", 3},
        {"1e5", 1},
        {"0x1A", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Show(row.text));
        EXPECT_EQ(ToInt(row.text), row.number);
    }
}

// Decimal texts of every shape strtod reads, many of them beyond the double range.
std::vector<std::string> RandomNumberTexts() {
    // The fixed seed makes each call return the same texts.
    std::mt19937 random(4711);
    // Returns 0 to maxCount random digits, so the part before or after the point can be empty.
    auto digits = [&random](int maxCount) {
        std::string text;
        for (int i = std::uniform_int_distribution<int>(0, maxCount)(random); i > 0; --i)
            text += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
        return text;
    };
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        // The remainders of i switch the parts on and off independently. For i = 55 the text has a
        // minus, a fraction, a capital E, a plus if the exponent is not negative, and a trailing
        // x, because 55 is odd, not divisible by 3, 7 or 4, but divisible by 5 and 11.
        std::string text = i % 2 ? "-" : "";
        text += std::string(std::uniform_int_distribution<int>(0, 3)(random), '0') + digits(4);
        // Up to 20 digits after the zeros, more than the 17 that identify a double, so rounding
        // has to take the excess digits into account.
        if (i % 3) text += "." + std::string(std::uniform_int_distribution<int>(0, 3)(random), '0') + digits(20);
        // Doubles end near 1.8e308 and 4.9e-324, so exponents up to 420 either way reach overflow
        // and underflow.
        int exponent = std::uniform_int_distribution<int>(-420, 420)(random);
        if (i % 7)
            text += (i % 5 ? "e" : "E") + std::string(exponent >= 0 && i % 4 ? "+" : "") + std::to_string(exponent);
        texts.push_back(text + (i % 11 ? "" : "x"));
    }
    // Overflow and underflow without an exponent: the digits alone make the number too large or
    // too small.
    texts.push_back("1" + std::string(400, '0'));
    texts.push_back("0." + std::string(400, '0') + "1");
    // Two pairs around rounding limits. 1.7976931348623158e308 still rounds to the largest double,
    // and the next text to infinity. 2.4703282292062327e-324 is just under half the smallest
    // double and becomes 0, while the one ending in 8 becomes that smallest double.
    texts.push_back("1.7976931348623158e308");
    texts.push_back("1.7976931348623159e308");
    texts.push_back("2.4703282292062327e-324");
    texts.push_back("2.4703282292062328e-324");
    return texts;
}

TEST(TextConversions, ToDoubleFollowsAtof) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Reading stops where the number can no longer continue: "1e+" has no exponent digits and
    // counts as 1, "1,5" ends at the comma, and a second sign leaves no number at all.
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"", 0.0},
        {"3.5", 3.5},
        {"  -2.25e2x", -225.0},
        {"+.5", 0.5},
        {"1,5", 1.0},
        {".", 0.0},
        {"abc", 0.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"--1", 0.0},
        {"+-1", 0.0},
        {"-+1", 0.0},
        {"- 1", 0.0},
        {"12abc", 12.0},
        {"inf", infinity},
        {"-Infinity", -infinity},
        {"1e400", infinity},
        {"-1.5e400", -infinity},
        {"1e-400", 0.0},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Show(row.text));
        EXPECT_EQ(ToDouble(row.text), row.number);
    }
    // NaN differs from itself and -0 equals 0, so neither can be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(ToDouble("nan")));
    EXPECT_TRUE(std::signbit(ToDouble("-0")));

    // The results must be equal exactly, not just close: both sides have to round to the same
    // double.
    for (const auto& text : RandomNumberTexts()) ASSERT_EQ(ToDouble(text), std::strtod(text.c_str(), nullptr)) << text;
}

TEST(TextConversions, NumbersIgnoreTheProcessLocale) {
    const std::vector<std::string> texts = RandomNumberTexts();
    std::vector<double> expected;
    // strtod follows the process locale, so the expected values have to be computed before it
    // changes. With a decimal comma it would stop at the point and read "1.5" as 1.
    for (const auto& text : texts) expected.push_back(std::strtod(text.c_str(), nullptr));  // still the "C" locale

    vexan_test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no German locale installed";
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(ToDouble(texts[i]), expected[i]) << texts[i];
    EXPECT_EQ(DoubleToText(1.5), "1.5");
    EXPECT_EQ(DoubleToText(-0.25), "-0.25");
    EXPECT_EQ(DoubleToText(1234567.0), "1.23457e+06");
    EXPECT_EQ(ToDouble("1.5"), 1.5);
    EXPECT_EQ(ToDouble(" +.5"), 0.5);
    // Even under the comma locale a comma ends the number.
    EXPECT_EQ(ToDouble("1,5"), 1.0);
    // Out of range goes through a different path than ordinary numbers.
    EXPECT_EQ(ToDouble("1.5e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ToDouble("-2.5e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(ToDouble("0.5e-400"), 0.0);
    // This lies below the smallest normal double, about 2.2e-308, but is still above zero, so it
    // must not be flushed to 0 as an underflow.
    EXPECT_EQ(ToDouble("2.5e-320"), 2.5e-320);
}

TEST(TextSearch, FindValuePartKeyPart) {
    EXPECT_EQ(Find("abcabc", "ca"), 2u);
    EXPECT_EQ(Find("abc", "x"), std::string::npos);
    EXPECT_EQ(Find("abc", ""), 0u);

    // Both functions cut at the first equals sign, so "a=b=c" gives the key "a" and the value
    // "b=c". Without one they return false and leave the text whole, which makes key and value the
    // same.
    const struct {
        const char* text;
        bool hasEquals;
        const char* value;
        const char* key;
    } cases[] = {
        {"a=b=c", true, "b=c", "a"},        {"=x", true, "x", ""}, {"x=", true, "", "x"}, {"=", true, "", ""},
        {"plain", false, "plain", "plain"}, {"", false, "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Show(row.text));
        // Two copies, because each function shortens the string it is given.
        std::string value = row.text;
        std::string key = row.text;
        EXPECT_EQ(ValuePart(value), row.hasEquals);
        EXPECT_EQ(KeyPart(key), row.hasEquals);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(key, row.key);
    }
}

TEST(TextTrim, RemovesOnlyTheCharacterAtTheEnds) {
    // A text made up wholly of the character stays as it is: three spaces remain three spaces and
    // "a" trimmed of 'a' remains "a". Other white space is not touched, so a tab stops the
    // trimming of spaces.
    const struct {
        const char* text;
        char character;
        const char* left;
        const char* right;
        const char* both;
    } cases[] = {
        {"  a b  ", ' ', "a b  ", "  a b", "a b"},
        {"   ", ' ', "   ", "   ", "   "},
        {"", ' ', "", "", ""},
        {"xxaxx", 'x', "axx", "xxa", "a"},
        {" \tab\t ", ' ', "\tab\t ", " \tab\t", "\tab\t"},
        {"abc", ' ', "abc", "abc", "abc"},
        {"a", 'a', "a", "a", "a"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Show(row.text));
        std::string left = row.text, right = row.text, both = row.text;
        TrimLeft(left, row.character);
        TrimRight(right, row.character);
        Trim(both, row.character);
        EXPECT_EQ(left, row.left);
        EXPECT_EQ(right, row.right);
        EXPECT_EQ(both, row.both);
    }
}

TEST(TextSplit, MaximalRunsWithoutEmptyPieces) {
    // The delimiters are a set of single characters, not one separator string: ";a,;b" is cut at
    // both kinds. An empty set never cuts, and a text of delimiters alone yields no pieces.
    const struct {
        const char* text;
        const char* delimiters;
        std::vector<std::string> pieces;
    } cases[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"abc", ",", {"abc"}},
        {"abc", "", {"abc"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {";a,;b", ",;", {"a", "b"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Show(row.text));
        // The entry already present shows that pieces are appended.
        std::vector<std::string> out = {"kept"};
        Split(row.text, row.delimiters, out);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), row.pieces.begin(), row.pieces.end());
        EXPECT_EQ(out, expected);
    }
}

// The resume rule written the obvious way: search again at p + |replacement| - |pattern| + 1.
std::string ReferenceReplaceAll(std::string text, const std::string& pattern, const std::string& replacement) {
    // An empty pattern would be found at each position, turning "abc" with "x" into "xaxbxcx"; the
    // rule is to leave the text alone.
    if (pattern.empty()) return text;
    std::string::size_type search = 0;
    for (;;) {
        auto p = text.find(pattern, search);
        if (p == std::string::npos) return text;
        text.replace(p, pattern.size(), replacement);
        // A match starting here reaches one character past the replacement, so matches lying
        // wholly inside it are passed over and the loop ends even if the replacement contains the
        // pattern. Matches formed across the seam are still found: removing "ab" from "aaabbb" at
        // 2 resumes at 1, then at 0, and leaves nothing. The sum is signed because it can fall
        // below zero: 0 + 0 - 6 + 1 is -5 for "~next~ab".
        long long next = static_cast<long long>(p) + static_cast<long long>(replacement.size()) -
                         static_cast<long long>(pattern.size()) + 1;
        search = next < 0 ? 0 : static_cast<std::string::size_type>(next);
    }
}

TEST(TextReplaceAll, NamedCasesMatchTheResumeRule) {
    // Checking the reference against the same rows guards the random test below, which relies on
    // it.
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"abc", "", "x", "abc"},
        {"", "a", "x", ""},
        {"abc", "x", "y", "abc"},
        {"~next~ab", "~next~", "", "ab"},
        {"ab~next~", "~next~", "", "ab"},
        {"~next~~next~x~next~", "~next~", "", "x"},
        {"a~next~b~next~c", "~next~", "LONGER TEXT", "aLONGER TEXTbLONGER TEXTc"},
        {"aaabbb", "ab", "", ""},
        {"aabb", "ab", "", ""},
        {"xabababy", "bab", "", "xaaby"},
        {"aaaaa", "aa", "b", "bba"},
        {"aaaaa", "aa", "", "a"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abab", "ab", "abab", "abababab"},
        {"xaab", "ab", "b", "xab"},
        {"abcabc", "abc", "c", "cc"},
        {"aXbXc", "X", "--", "a--b--c"},
        {"hello world", "o", "0", "hell0 w0rld"},
        {"a.b.c", ".", "\\.", "a\\.b\\.c"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.text) + " / " + row.pattern + " -> " + row.replacement);
        std::string text = row.text;
        ReplaceAll(text, row.pattern, row.replacement);
        EXPECT_EQ(text, row.expected);
        EXPECT_EQ(ReferenceReplaceAll(row.text, row.pattern, row.replacement), row.expected);
    }
}

TEST(TextReplaceAll, RandomTextsMatchTheResumeRule) {
    std::mt19937 random(7919);
    // Patterns use a minimum length of 1, while texts and replacements may be empty. The tiny
    // alphabet makes matches common, including ones formed at a seam.
    auto word = [&random](const std::string& alphabet, int minLength, int maxLength) {
        std::uniform_int_distribution<int> length(minLength, maxLength);
        std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
        std::string result;
        for (int i = length(random); i > 0; --i) result += alphabet[letter(random)];
        return result;
    };
    for (int i = 0; i < 5000; ++i) {
        const std::string alphabet = i % 3 == 0 ? "abc" : "ab";
        const std::string text = word(alphabet, 0, 24);
        const std::string pattern = word(alphabet, 1, 6);
        const std::string replacement = word(alphabet, 0, 7);
        std::string actual = text;
        ReplaceAll(actual, pattern, replacement);
        const std::string expected = ReferenceReplaceAll(text, pattern, replacement);
        ASSERT_EQ(actual, expected) << "text " << text << ", pattern " << pattern << ", replacement " << replacement;
        // A limit at the result's size lets it through, one byte less does not.
        for (std::size_t limit : {expected.size(), expected.size() - 1}) {
            // For an empty result, size minus one wraps around to npos, which is no limit one byte
            // below it.
            if (limit == std::string::npos) continue;
            // The call before may have changed the text, so each limit starts from the original.
            actual = text;
            ASSERT_EQ(limit == expected.size(), ReplaceAll(actual, pattern, replacement, limit))
                << "text " << text << ", pattern " << pattern << ", replacement " << replacement << ", limit " << limit;
        }
    }
}

// With a limit the result is the same as without one, or false when it would pass it.
TEST(TextReplaceAll, LimitStopsGrowthBeforeItHappens) {
    // The size changes by the same amount with each replacement. "a~x~b~x~c" goes from 9 to 11 to
    // 13. "~A~~~~~" holds one occurrence at first, but each "XX~A" meets the next tilde and forms
    // another, so five replacements take it from 7 to 12.
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        std::size_t maxSize;
        bool fits;
    } cases[] = {
        {"a~x~b~x~c", "~x~", "12345", 13, true},   // exactly at the limit
        {"a~x~b~x~c", "~x~", "12345", 12, false},  // one byte over
        {"~x~~x~~x~", "~x~", "", 0, true},         // shrinking always fits
        {"abc", "~x~", "long", 2, false},          // nothing to replace, yet already too long
        {"~A~~~~~", "~A~", "XX~A", 12, true},      // occurrences formed at the seam count as they are made
        {"~A~~~~~", "~A~", "XX~A", 11, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.text) + " / " + row.pattern + " -> " + row.replacement);
        std::string text = row.text;
        EXPECT_EQ(row.fits, ReplaceAll(text, row.pattern, row.replacement, row.maxSize));
        // After a refusal the content of the text is not checked; only the return value counts.
        if (row.fits) {
            EXPECT_EQ(ReferenceReplaceAll(row.text, row.pattern, row.replacement), text);
        }
    }
    // A million occurrences of a thousand-fold growth are refused without building anything.
    std::string huge(3'000'000, '~');
    // Puts an x into the middle of each group of three, which makes a million occurrences.
    // Replacing them would need 3,000,000,000 bytes against a limit of 67,108,864.
    for (std::size_t i = 0; i < huge.size(); i += 3) huge[i + 1] = 'x';
    EXPECT_FALSE(ReplaceAll(huge, "~x~", std::string(3000, 'y'), std::size_t(64) << 20));
}

TEST(TextPath, PathJoin) {
    // An empty folder adds no separator, since "/a.def" would point to the root instead of a
    // relative file. A separator already at the end is not doubled, which also covers the root
    // folder itself.
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"", "a.def", "a.def"},
#ifdef _WIN32
        {"C:\\blocks", "a.def", "C:\\blocks\\a.def"},
        {"C:\\blocks\\", "a.def", "C:\\blocks\\a.def"},
        {"C:/blocks/", "a.def", "C:/blocks/a.def"},
#else
        {"/data/blocks", "a.def", "/data/blocks/a.def"},
        {"/data/blocks/", "a.def", "/data/blocks/a.def"},
        {"/", "a.def", "/a.def"},
        {"blocks", "sub/a.def", "blocks/sub/a.def"},
#endif
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.folder) + " + " + row.name);
        EXPECT_EQ(PathJoin(row.folder, row.name), row.joined);
    }
}

TEST(TextLineBreaks, AreStoredAsBackslashNAndShownAgain) {
    // CR LF counts as one break and a lone CR as one too, so the three styles are stored alike.
    // Showing the text again gives LF, so the original style is not kept.
    const struct {
        const char* shown;
        const char* stored;
    } cases[] = {
        {"a\nb", "a\\nb"}, {"a\r\nb\r\n", "a\\nb\\n"}, {"a\rb", "a\\nb"}, {"", ""}, {"no break", "no break"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeLineBreaks(c.shown), c.stored) << c.shown;
    EXPECT_EQ(UnescapeLineBreaks("a\\nb\\n"), "a\nb\n");
    // A backslash at the very end has no character after it to form a pair and stays as it is.
    EXPECT_EQ(UnescapeLineBreaks("ends in \\"), "ends in \\");
    EXPECT_EQ(UnescapeLineBreaks(EscapeLineBreaks("x = 1;\ny = 2;")), "x = 1;\ny = 2;");
}

}  // namespace
}  // namespace ktco
