/*
 * Draws small diagrams in memory and compares the exact list of findings that CheckDesign reports
 * for each. A case's draw function fills a new Sketch with blocks and arrows, then Findings() runs
 * the check and turns the results into text. Ids come from the order of the Add calls and appear
 * in the expected texts, so that order is part of a case. Since the whole list is compared, a
 * diagram must not give rise to findings other than the ones it is about.
 */
#include "engine/design_checks.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using ktfx::Block;
using ktfx::BlockType;
using ktfx::DesignFinding;

namespace {

// A diagram made of block texts and arrows between their shape ids.
class Sketch {
public:
    // Returns the id for use in Arrow. It is the number of blocks so far, so the first block is
    // #1. The shape refers to the block's text by address, which is why the text is stored before
    // the shape is filled.
    int Add(const Block& block, bool start = false) {
        texts_.push_back(block.ToText());
        ktfx::GenerationShape shape;
        shape.role = start ? ktfx::GenerationShape::Role::Start : ktfx::GenerationShape::Role::Block;
        shape.id = static_cast<int>(texts_.size());
        shape.blockText = &texts_.back();
        input_.shapes.push_back(shape);
        return shape.id;
    }
    // Takes the ids as they come, so a case can draw loops, arrows into the start block or none at
    // all.
    void Arrow(int from, int to) { input_.arrows.push_back({from, to}); }
    // The template has a placeholder for each section, as some findings are about the generated
    // program and not the diagram, such as the one for ~Gone~. The findings keep the order in
    // which CheckDesign returns them.
    std::vector<std::string> Findings(bool script = false) const {
        std::vector<std::string> texts;
        for (const DesignFinding& finding : ktfx::CheckDesign(
                 input_, "~properties~~globals~~locals~~prebody~void OnTick(){~maincall~}~body~~postbody~", false,
                 script))
            texts.push_back(ktfx::FindingText(finding));
        return texts;
    }

private:
    std::deque<std::string> texts_;  // stable addresses
    // Its shapes point into texts_, so a Sketch must not be copied: the shapes of the copy would
    // still refer to the texts of the first one.
    ktfx::GenerationInput input_;
};

// The default body does nothing but pass control on through ~next~, so such a block adds no
// findings of its own.
Block MakeBlock(const std::string& name, const std::string& id, BlockType type,
                std::vector<std::string> body = {"~next~"}) {
    Block block;
    block.name = name;
    block.id = id;
    block.type = type;
    block.body = std::move(body);
    return block;
}

Block Start() { return MakeBlock("On Every Tick", "OnTick", BlockType::OnEvent); }

// The stop loss is given as text, and "0" counts as having none. The parameter's id has to match
// ~SL~ in the body, or the unfilled placeholder would add a finding.
Block Buy(const std::string& stopLoss) {
    Block buy = MakeBlock("Buy Now", "BuyNow", BlockType::OrderBuy, {"Buy(~SL~);", "~next~"});
    ktfx::Param sl;
    sl.id = "SL";
    sl.name = "Stop loss (pips)";
    sl.value = stopLoss;
    buy.params = {sl};
    return buy;
}

TEST(DesignChecks, EachFindingNamesItsBlock) {
    // Doubles as the once-per-bar guard: with it before the trade the clean chain has no findings,
    // and without it the tick case gets a warning.
    const Block bar = MakeBlock("Once Per Bar", "OncePerBar", BlockType::Filter);
    const struct {
        const char* what;
        // Gets the sketch by reference so that it can use the ids Add returns while drawing.
        std::function<void(Sketch&)> draw;
        std::vector<std::string> expected;
        bool script = false;
    } cases[] = {
        {"a clean chain",
         [&](Sketch& s) {
             // Declarators in one statement are evaluated from left to right, so the ids are 1, 2
             // and 3. The "30" keeps the stop-loss warning away.
             const int start = s.Add(Start(), true), once = s.Add(bar), buy = s.Add(Buy("30"));
             s.Arrow(start, once), s.Arrow(once, buy);
         },
         {}},
        {"a block no arrow reaches",
         [&](Sketch& s) { s.Add(Start(), true), s.Add(bar); },
         {"warning: block \"Once Per Bar\" (#2): no arrow from the start block reaches it, so it never runs."}},
        {"an arrow into the start block",
         [&](Sketch& s) {
             const int start = s.Add(Start(), true), once = s.Add(bar);
             // The one arrow from 2 to 1 breaks two rules, entering a start block and closing a
             // loop, so two errors are expected.
             s.Arrow(start, once), s.Arrow(once, start);
         },
         {"error: block \"On Every Tick\" (#1): an arrow from \"Once Per Bar\" (#2) leads into it; a start block "
          "only begins the run.",
          "error: block \"On Every Tick\" (#1): \"Once Per Bar\" (#2) leads back to it: the blocks would call each "
          "other without end."}},
        {"two start blocks",
         [&](Sketch& s) { s.Add(Start(), true), s.Add(Start(), true); },
         {"error: block \"On Every Tick\" (#2): a second start block: a diagram has one."}},
        {"a loop",
         [&](Sketch& s) {
             const int start = s.Add(Start(), true), a = s.Add(bar),
                       b = s.Add(MakeBlock("Pass", "Pass", BlockType::Filter));
             // The arrow from 3 back to 2 closes the loop. It is reported once, at the block where
             // the loop is entered, and not for each block in it.
             s.Arrow(start, a), s.Arrow(a, b), s.Arrow(b, a);
         },
         {"error: block \"Once Per Bar\" (#2): \"Pass\" (#3) leads back to it: the blocks would call each other "
          "without end."}},
        {"a value outside its list",
         [&](Sketch& s) {
             Block mode = MakeBlock("Mode", "Mode", BlockType::Filter, {"x = ~M~;", "~next~"});
             ktfx::Param m;
             m.id = "M", m.name = "Side", m.value = "up";
             // The message lists these values joined by commas, as "buy,sell".
             m.acceptedValues = {"buy", "sell"};
             mode.params = {m};
             // Added in a statement of its own so that it is sure to be #1: two Add calls as
             // arguments of one Arrow have no fixed order.
             const int start = s.Add(Start(), true);
             s.Arrow(start, s.Add(mode));
         },
         {"warning: block \"Mode\" (#2): parameter \"Side\": \"up\" is not one of buy,sell."}},
        {"trading on every tick without a stop or a guard",
         [&](Sketch& s) {
             const int start = s.Add(Start(), true);
             // With "0" and no block in between, this trade misses both the stop loss and the
             // guard, and each gives its own warning.
             s.Arrow(start, s.Add(Buy("0")));
         },
         {"warning: block \"Buy Now\" (#2): it opens trades without a stop loss.",
          "warning: block \"Buy Now\" (#2): it runs on every tick with no position, once-per-bar or count check "
          "before it, so it may open a trade on every tick."}},
        {"a script runs once",
         [&](Sketch& s) {
             const int start = s.Add(Start(), true);
             // No guard here either, but a script does not run on every tick, so nothing is
             // reported.
             s.Arrow(start, s.Add(Buy("30")));
         },
         {},
         true},
        {"a name exported twice",
         [&](Sketch& s) {
             Block a = MakeBlock("A", "A", BlockType::Filter, {"x = ~P~;", "~next~"});
             ktfx::Param p;
             // The value exports the name Limit. Block b copies it along with the parameter, so a
             // new block name and id do not prevent the clash.
             p.id = "P", p.name = "P", p.type = ktfx::ParamType::Function, p.value = "MathMax(^dLimit=3,1)";
             a.params = {p};
             Block b = a;
             b.name = b.id = "B";
             const int start = s.Add(Start(), true), first = s.Add(a), second = s.Add(b);
             s.Arrow(start, first), s.Arrow(first, second);
         },
         {"error: Variable with name 'Limit' is defined more than once. Check Technical Analysis and other blocks "
          "where you have exported variables."}},
        {"a placeholder no parameter fills",
         [&](Sketch& s) {
             // The expected text shows no id, so it does not depend on which of the two Add calls
             // runs first.
             s.Arrow(s.Add(Start(), true),
                     s.Add(MakeBlock("Odd", "Odd", BlockType::Filter, {"x = ~Gone~;", "~next~"})));
         },
         {"error: The program still holds ~Gone~: a block names a parameter it does not have."}},
        {"a martingale without a cap",
         [&](Sketch& s) {
             // Has no parameters at all, so there is no MaxSteps to limit it. The once-per-bar
             // block before it leaves the missing cap as the single finding.
             Block m = MakeBlock("Grid Martingale", "GridMartingale", BlockType::Martingale);
             const int start = s.Add(Start(), true), once = s.Add(bar), grid = s.Add(m);
             s.Arrow(start, once), s.Arrow(once, grid);
         },
         {"warning: block \"Grid Martingale\" (#3): a martingale without a cap on its steps (MaxSteps) can grow the "
          "lots without end."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sketch for each case, so ids start at 1 again and no block carries over.
        Sketch sketch;
        c.draw(sketch);
        EXPECT_EQ(c.expected, sketch.Findings(c.script));
    }
}

}  // namespace
