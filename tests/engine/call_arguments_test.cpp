/*
 * Checks how the text of a function call is taken apart. SplitCallArguments cuts a call into its
 * head and arguments, FindUnquoted looks for a character outside double quotes, and
 * ReadExportMarker splits an argument such as "^dName=value" into name and value. They share one
 * rule: what stands inside double quotes is plain text and does not separate anything.
 */
#include "engine/call_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ktfx::CallArguments;
using ktfx::FindUnquoted;
using ktfx::SplitCallArguments;

namespace {
const auto npos = std::string::npos;
}  // namespace

TEST(SplitCallArguments, Table) {
    struct Case {
        const char* text;
        const char* head;
        std::vector<std::string> arguments;
        std::vector<std::string::size_type> commas;
        bool closed;
        std::string::size_type end;
    };
    // The head runs through the first "(", commas holds offsets into the whole text, and end is
    // one past the matching ")". In "a(b(c,d),e)" the comma at 5 lies inside the inner call, so
    // only the one at 8 separates, and end is 11. Blanks around an argument are kept, and text
    // after the closing parenthesis is ignored.
    const Case cases[] = {
        {"iMA(NULL,0,14)", "iMA(", {"NULL", "0", "14"}, {8, 10}, true, 14},
        {"f(a)", "f(", {"a"}, {}, true, 4},
        {"f( a , b )", "f(", {" a ", " b "}, {5}, true, 10},
        {"x + f(a,b)", "x + f(", {"a", "b"}, {7}, true, 10},
        {"a(b(c,d),e)", "a(", {"b(c,d)", "e"}, {8}, true, 11},
        {"a(b(c(d,e)),f)", "a(", {"b(c(d,e))", "f"}, {11}, true, 14},
        {"iCustom(NULL,0,\"My,Ind\",3)", "iCustom(", {"NULL", "0", "\"My,Ind\"", "3"}, {12, 14, 23}, true, 26},
        {"f(\"a)b\",c)", "f(", {"\"a)b\"", "c"}, {7}, true, 10},
        {"f(\"(\",\")\")", "f(", {"\"(\"", "\")\""}, {5}, true, 10},
        {"f(a,b) + g(c,d)", "f(", {"a", "b"}, {3}, true, 6},
        {"f(a,b", "f(", {"a", "b"}, {3}, false, 5},
        {"f(a,g(b,c)", "f(", {"a", "g(b,c)"}, {3}, false, 10},
        {"f(a,g(b,c", "f(", {"a", "g(b,c"}, {3}, false, 9},
        {"f(\"a,b)", "f(", {"\"a,b)"}, {}, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CallArguments call;
        // A missing ")" is not a failure. The split still succeeds, closed is false and end is the
        // text length; an unclosed quote likewise swallows the rest, commas and ")" included.
        ASSERT_TRUE(SplitCallArguments(c.text, call));
        EXPECT_EQ(c.head, call.head);
        EXPECT_EQ(c.arguments, call.arguments);
        EXPECT_EQ(c.commas, call.commas);
        EXPECT_EQ(c.closed, call.closed);
        EXPECT_EQ(c.end, call.end);
    }
}

TEST(SplitCallArguments, TextWithoutParenthesisIsNoCall) {
    // What makes a call here is an opening parenthesis; commas or a lone ")" are not enough.
    for (const char* text : {"", "14", "Close", "a,b", "a)b"}) {
        SCOPED_TRACE(text);
        CallArguments call;
        EXPECT_FALSE(SplitCallArguments(text, call));
    }
}

TEST(SplitCallArguments, ArgumentsAndCommasRebuildTheList) {
    // The arguments joined at the recorded commas give back the text inside the parentheses.
    for (const char* text :
         {"iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,0,1)", "iCustom(NULL,0,\"a,(b\",g(1,2),3)", "f(,,)", "f( , )"}) {
        SCOPED_TRACE(text);
        const std::string source = text;
        CallArguments call;
        ASSERT_TRUE(SplitCallArguments(source, call));
        // There is one more argument than there are commas, so "f(,,)" has three empty ones. The
        // loop below relies on this when it indexes commas with i - 1.
        ASSERT_EQ(call.arguments.size(), call.commas.size() + 1);
        std::string joined;
        for (std::size_t i = 0; i < call.arguments.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(',', source[call.commas[i - 1]]);
                joined += ',';
            }
            joined += call.arguments[i];
        }
        // end lies one past the ")", hence the extra 1. For "f(,,)" the head is 2 long and end is
        // 5, which leaves the 2 characters ",,".
        EXPECT_EQ(source.substr(call.head.size(), call.end - 1 - call.head.size()), joined);
    }
}

TEST(FindUnquoted, Table) {
    struct Case {
        const char* text;
        char character;
        std::string::size_type from;
        std::string::size_type expected;
    };
    // Results are offsets from the start of the text even when the search begins later: in "a,b,c"
    // from 2 the answer is 3. An unclosed quote hides everything after it, and starting at the
    // text length finds nothing.
    const Case cases[] = {
        {"a,b", ',', 0, 1},    {"\"a,b\",c", ',', 0, 5}, {"\"a=b\"=c", '=', 0, 5}, {"^dX=\"a=b\"", '=', 0, 3},
        {"abc", ',', 0, npos}, {"", ',', 0, npos},       {"\"a,b", ',', 0, npos},  {"\"\",x", ',', 0, 2},
        {"a,b,c", ',', 2, 3},  {"a,b", ',', 3, npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " '" + c.character + "' from " + std::to_string(c.from));
        EXPECT_EQ(c.expected, FindUnquoted(c.text, c.character, c.from));
    }
}

// The one reader of "^dName=value" behind generation and the expression dialog.
TEST(ReadExportMarker, Table) {
    struct Case {
        const char* argument;
        const char* value;
        const char* name;
        bool integer;
    };
    // The marker may stand anywhere outside quotes, and what precedes it is dropped. The value
    // starts after the first unquoted "=", even when there is no marker. The integer flag needs
    // both "^i" and a name, so "^iMAPeriod=14" sets it and "^i=14" does not.
    const Case cases[] = {
        {"^dMAPeriod=14", "14", "MAPeriod", false},
        {"^iMAPeriod=14", "14", "MAPeriod", true},
        {"^i=14", "14", "", false},  // no name: nothing exported
        {"14", "14", "", false},
        {" ^dP=5", "5", "P", false},
        {"\"a^db=c\"", "\"a^db=c\"", "", false},  // inside quotes: a plain text
        {"^dS=\"x=y\"", "\"x=y\"", "S", false},   // the value keeps its quoted "="
        {"\"^dA=1\"=2", "2", "", false},          // the marker was quoted, the "=" outside is not
        {"^dX", "^dX", "", false},                // no "=": no name
        {"^dName=", "^dName=", "Name", false},    // nothing after "=": the whole argument
        {"2^3", "2^3", "", false},
        {"^x^dY=1", "1", "Y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const ktfx::ExportedArgument read = ktfx::ReadExportMarker(c.argument);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.name, c.name);
        EXPECT_EQ(read.integer, c.integer);
    }
}
