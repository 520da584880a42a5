/*
 * Checks SubstituteInOnePass against a plain reference that replaces one placeholder after the
 * other. InTurn is that reference and OnePassOn adapts a vector of strings to the pointers the
 * engine takes. A result of Done must leave exactly the texts the turns give, while NotPlain and
 * TooLarge must leave the input as it was. Fixed cases pin down which inputs are declined, random
 * ones look for disagreements, and the last test bounds the growth of the result.
 */
#include "engine/placeholders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ktco/text.h"

using ktfx::OnePass;
using ktfx::PlaceholderValue;
using ktfx::SubstituteInOnePass;

namespace {

// The rule as written: each placeholder everywhere in turn, the quoted form first.
std::vector<std::string> InTurn(std::vector<std::string> texts, const std::vector<PlaceholderValue>& values) {
    // The order of the values matters, because a replacement may name a later placeholder. With A
    // = "~B~*2" and then B = "7", "x = ~A~ + ~B~;" becomes "x = ~B~*2 + ~B~;" and then "x = 7*2 +
    // 7;".
    for (const auto& value : values) {
        const std::string placeholder = "~" + value.id + "~";
        for (auto& text : texts) {
            // The quotes belong to the match here. If the plain form ran first, Print("~S~") would
            // keep its quotes around Text1.
            if (value.quoted) ktco::ReplaceAll(text, "\"" + placeholder + "\"", value.replacement);
            ktco::ReplaceAll(text, placeholder, value.replacement);
        }
    }
    return texts;
}

// Changes the texts in place through pointers to them; the default limit is the largest size_t, so
// in effect there is none.
OnePass OnePassOn(std::vector<std::string>& texts, const std::vector<PlaceholderValue>& values,
                  std::size_t maxSize = std::string::npos) {
    std::vector<std::string*> pointers;
    for (auto& text : texts) pointers.push_back(&text);
    return SubstituteInOnePass(pointers, values, maxSize);
}

}  // namespace

TEST(Placeholders, OnePassGivesWhatTurnsGiveOrDeclines) {
    const struct {
        std::vector<std::string> texts;
        std::vector<PlaceholderValue> values;
        OnePass expected;
    } cases[] = {
        {{"x = ~A~ + ~B~;", "~B~"}, {{"A", "~B~*2"}, {"B", "7"}}, OnePass::Done},
        {{"~A~"}, {{"B", "~A~"}, {"A", "1"}}, OnePass::Done},  // an earlier one named later stays
        {{"Print(\"~S~\", ~S~);"}, {{"S", "Text1", true}}, OnePass::Done},
        {{"~next~ ~A~"}, {{"A", "1"}}, OnePass::Done},              // unknown placeholders stay
        {{"_~A~_"}, {{"A", "1"}}, OnePass::NotPlain},               // touches a word
        {{"~A~~B~"}, {{"A", "1"}, {"B", "2"}}, OnePass::NotPlain},  // shares a neighbour
        {{"~A~B~"}, {{"A", "1"}, {"B", "2"}}, OnePass::NotPlain},
        {{"a ~ b"}, {{"A", "1"}}, OnePass::NotPlain},
        {{"~A~"}, {{"A", "1"}, {"A", "2"}}, OnePass::NotPlain},  // the same id twice
        {{"~A~"}, {{"My A", "1"}}, OnePass::NotPlain},
        {{"\"~S~\"~T~\""}, {{"S", "s1", true}, {"T", "t1", true}}, OnePass::NotPlain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts[0]);
        std::vector<std::string> texts = c.texts;
        ASSERT_EQ(c.expected, OnePassOn(texts, c.values));
        // A declined case is compared with its own input: nothing may be half replaced.
        EXPECT_EQ(c.expected == OnePass::Done ? InTurn(c.texts, c.values) : c.texts, texts);
    }
}

// Random texts over a small alphabet that forms placeholders, word neighbours, shared
// tildes and quotes: whenever one pass answers, it answers what the turns give.
TEST(Placeholders, RandomTextsAgreeWithTurns) {
    std::mt19937 random(4242);
    const char* const pieces[] = {"~A~", "~B~", "~AB~", "~x~", "~", "A", "B", " ", "_", "\"", "x", "+"};
    auto word = [&](int maxPieces) {
        std::string text;
        for (int i = std::uniform_int_distribution<int>(0, maxPieces)(random); i > 0; --i)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        return text;
    };
    const char* const ids[] = {"A", "B", "AB", "x"};
    int replaced = 0;
    for (int i = 0; i < 100000; ++i) {
        std::vector<PlaceholderValue> values;
        // Each id is drawn at most once and left out about half of the time, so texts also hold
        // unknown placeholders. A replacement can name other placeholders, which makes the
        // shuffled order count.
        for (const char* id : ids)
            if (random() % 2) values.push_back({id, word(4), random() % 4 == 0});
        std::shuffle(values.begin(), values.end(), random);
        const std::vector<std::string> original = {word(8), word(3)};
        std::vector<std::string> texts = original;
        const OnePass result = OnePassOn(texts, values);
        if (result == OnePass::NotPlain) {
            ASSERT_EQ(original, texts);
            continue;
        }
        if (texts != original) ++replaced;
        // The lambda that describes the inputs runs only when the comparison fails, so it costs
        // nothing in the other rounds.
        ASSERT_EQ(InTurn(original, values), texts) << [&] {
            std::string shown = original[0] + " | " + original[1] + " with";
            for (const auto& v : values) shown += " " + v.id + (v.quoted ? "(q)" : "") + "=" + v.replacement;
            return shown;
        }();
    }
    EXPECT_GT(replaced, 2000);  // the comparison covered texts with placeholders replaced
}

TEST(Placeholders, GrowthPastTheLimitIsRefusedUntouched) {
    std::vector<PlaceholderValue> values;
    // Each value doubles the next placeholder: ~P0~ gives two ~P1~, those give four ~P2~, and
    // after 40 values there would be 2^40 copies of ~P40~. The limit passed below is 67,108,864,
    // so the refusal has to come long before the full text is built.
    for (int i = 0; i < 40; ++i) {
        const std::string next = "~P" + std::to_string(i + 1) + "~";
        values.push_back({"P" + std::to_string(i), next + "+" + next});
    }
    std::vector<std::string> texts = {"x = ~P0~;"};
    EXPECT_EQ(OnePass::TooLarge, OnePassOn(texts, values, std::size_t(64) << 20));
    EXPECT_EQ("x = ~P0~;", texts[0]);
}
