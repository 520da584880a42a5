/*
 * Looks for mistakes in a diagram before it is used and returns them as findings, errors first.
 * CheckDesign builds a Checker, which turns shapes and arrows into an indexed graph, and its
 * passes append to one shared list of findings. Structure has to run before HasCycle is asked,
 * because it runs the cycle search. When generation is wanted and the graph has one start and no
 * cycle, the program is also generated as a trial and searched for leftover placeholders.
 */
#include "engine/design_checks.h"

#include <algorithm>
#include <map>
#include <set>

#include "ktco/exception_co.h"

namespace ktfx {

namespace {

using Severity = DesignFinding::Severity;

// A diagram shape reduced to what the checks need. It holds its own copy of the block, so blocks
// parsed from text and blocks already parsed are treated alike.
struct Node {
    int id = 0;
    bool start = false;
    Block block;
};

bool OpensTrades(BlockType type) {
    return type == BlockType::OrderBuy || type == BlockType::OrderSell || type == BlockType::RiskOrder ||
           type == BlockType::Martingale;
}

// Blocks that keep a chain from trading on every tick: a bar, a position or a count decides.
bool Guards(const Block& block) {
    static const std::set<std::string> ids = {"OncePerBar",   "NoPosition",   "PositionCount",
                                              "MaxTradesDay", "TradesToday",  "WaitBars",
                                              "NoPending",    "PendingCount", "NoTradeToday"};
    return ids.count(block.id) > 0;
}

// The whole text must be a number: "0" and "0.00" are zero, while "0 pips", an empty text or a
// variable's name is not. std::stod throws when it finds no number, and that counts as not zero.
bool IsZero(const std::string& value) {
    try {
        std::size_t used = 0;
        const double number = std::stod(value, &used);
        return used == value.size() && number == 0;
    } catch (...) {
        return false;
    }
}

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The passes work on positions in nodes_, not on shape ids; index_ is needed only while the arrows
// are translated. The findings vector belongs to the caller and must outlive the checker.
class Checker {
public:
    Checker(const GenerationInput& diagram, std::vector<DesignFinding>& findings) : findings_(findings) {
        for (const GenerationShape& shape : diagram.shapes) {
            // Shapes with no part in the program stay out of the graph, so an arrow that touches
            // one is dropped below.
            if (shape.role == GenerationShape::Role::Other || !shape.blockText) continue;
            Node node;
            node.id = shape.id;
            node.start = shape.role == GenerationShape::Role::Start;
            node.block = shape.block ? *shape.block : Block::FromText(*shape.blockText);
            // The size before push_back is the position this node is about to take.
            index_[node.id] = nodes_.size();
            nodes_.push_back(std::move(node));
        }
        // Sized once all nodes are in, so that each position has a list, even a block with no
        // outgoing arrow.
        successors_.resize(nodes_.size());
        for (const GenerationArrow& arrow : diagram.arrows) {
            const auto from = index_.find(arrow.source), to = index_.find(arrow.target);
            if (from != index_.end() && to != index_.end()) successors_[from->second].push_back(to->second);
        }
    }

    int Starts() const {
        return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(), [](const Node& n) { return n.start; }));
    }

    // With startCount false only the two findings about the number of starts are held back; the
    // arrow, reachability and cycle checks still run.
    void Structure(bool startCount) {
        int starts = 0;
        for (const Node& node : nodes_)
            if (node.start && ++starts > 1 && startCount)
                Add(Severity::Error, node, "a second start block: a diagram has one.");
        // No single block is at fault, so the finding carries no block.
        if (starts == 0 && startCount)
            Add(Severity::Error, nullptr, "The diagram has no rounded start block, so nothing runs.");
        for (std::size_t from = 0; from < nodes_.size(); ++from)
            for (std::size_t to : successors_[from])
                if (nodes_[to].start)
                    Add(Severity::Error, nodes_[to],
                        "an arrow from \"" + nodes_[from].block.name + "\" (#" + std::to_string(nodes_[from].id) +
                            ") leads into it; a start block only begins the run.");

        // Reached along the arrows from a start; free code is called by name, never reached.
        std::vector<bool> reached(nodes_.size(), false);
        // Blocks still to be expanded. Each is marked as reached when it is pushed, so it enters
        // once and the loop ends even if arrows form a cycle.
        std::vector<std::size_t> pending;
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].start) reached[i] = true, pending.push_back(i);
        while (!pending.empty()) {
            const std::size_t at = pending.back();
            pending.pop_back();
            for (std::size_t next : successors_[at])
                if (!reached[next]) reached[next] = true, pending.push_back(next);
        }
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const BlockType type = nodes_[i].block.type;
            if (!reached[i] && type != BlockType::CustomUtility && type != BlockType::CustomUser)
                Add(Severity::Warning, nodes_[i], "no arrow from the start block reaches it, so it never runs.");
        }
        FindCycles();
    }

    // Stays false until Structure has run.
    bool HasCycle() const { return cycle_; }

    // Judges each block by its own parameters, except that a protective stop found anywhere in the
    // diagram silences the missing stop loss warning for all blocks.
    void Values() {
        // A hidden stop or a basket loss limit elsewhere in the diagram is a stop too.
        static const std::set<std::string> stops = {"VirtualSL", "BasketLoss", "LossBelow"};
        const bool otherStop =
            std::any_of(nodes_.begin(), nodes_.end(), [](const Node& n) { return stops.count(n.block.id) > 0; });
        for (const Node& node : nodes_) {
            for (const Param& param : node.block.params) {
                // An empty list of accepted values means that the parameter is not restricted;
                // otherwise the text must match one of them exactly.
                if (!param.acceptedValues.empty() && std::find(param.acceptedValues.begin(), param.acceptedValues.end(),
                                                               param.value) == param.acceptedValues.end())
                    Add(Severity::Warning, node,
                        "parameter \"" + param.name + "\": \"" + param.value + "\" is not one of " +
                            param.AcceptedValuesText() + ".");
            }
            if (!OpensTrades(node.block.type)) continue;
            for (const Param& param : node.block.params) {
                // Either a parameter whose name begins with "Stop loss" is zero, or SLMode is
                // "none". A value that is not a plain number, such as a variable's name, does not
                // count as a missing stop.
                const bool noStop = (param.name.rfind("Stop loss", 0) == 0 && IsZero(param.value)) ||
                                    (param.id == "SLMode" && param.value == "none");
                if (noStop && !otherStop) Add(Severity::Warning, node, "it opens trades without a stop loss.");
            }
            // The presence of the parameter is what counts as a cap.
            const auto capped = [](const Param& p) { return p.id == "MaxSteps"; };
            if (node.block.type == BlockType::Martingale &&
                std::none_of(node.block.params.begin(), node.block.params.end(), capped))
                Add(Severity::Warning, node,
                    "a martingale without a cap on its steps (MaxSteps) can grow the lots without end.");
        }
    }

    // A chain that starts on every tick and opens trades needs something in between that only
    // lets one through per bar, per position or per count.
    void EveryTickGuards() {
        // The key is a block together with whether a guard came before it, so a block is visited
        // at most twice and cycles end. One visit per block would not do: if a guarded path
        // arrived first, an unguarded path to the same order would be missed.
        std::set<std::pair<std::size_t, bool>> seen;
        // Blocks already warned about, so each gets one warning however many paths lead to it.
        std::set<std::size_t> told;
        std::vector<std::pair<std::size_t, bool>> pending;
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].start && nodes_[i].block.id == "OnTick") pending.push_back({i, false});
        while (!pending.empty()) {
            // A copy, not a reference, because the entry is popped next and guarded is changed
            // below.
            auto [at, guarded] = pending.back();
            pending.pop_back();
            if (!seen.insert({at, guarded}).second) continue;
            // Once set, the flag is handed on to all blocks further down this path. For OnTick to
            // OncePerBar to a buy order nothing is reported, but a second arrow from OnTick
            // straight to the order brings the warning.
            guarded = guarded || Guards(nodes_[at].block);
            if (!guarded && OpensTrades(nodes_[at].block.type) && told.insert(at).second)
                Add(Severity::Warning, nodes_[at],
                    "it runs on every tick with no position, once-per-bar or count check before it, so it may "
                    "open a trade on every tick.");
            for (std::size_t next : successors_[at]) pending.push_back({next, guarded});
        }
    }

private:
    void FindCycles() {
        // Iterative depth-first search: 0 new, 1 on the path, 2 done.
        std::vector<int> state(nodes_.size(), 0);
        // Each block still new serves as a root, so cycles that no start block reaches are found
        // too.
        for (std::size_t root = 0; root < nodes_.size(); ++root) {
            if (state[root] != 0) continue;
            std::vector<std::pair<std::size_t, std::size_t>> stack{{root, 0}};
            state[root] = 1;
            while (!stack.empty()) {
                // Both names refer into the stack, and push_back may move its storage. They must
                // not be used after the push below, which is why next is advanced before it.
                auto& [at, next] = stack.back();
                if (next == successors_[at].size()) {
                    // All successors are finished. Meeting this block again by another path is
                    // then a join, not a cycle.
                    state[at] = 2;
                    stack.pop_back();
                    continue;
                }
                const std::size_t to = successors_[at][next++];
                // The target is still on the current path, so this arrow closes a loop. With A to
                // B to A, the search from A finds it at B, and the finding is put on A and names
                // B. An arrow from a block to itself is caught the same way.
                if (state[to] == 1) {
                    cycle_ = true;
                    Add(Severity::Error, nodes_[to],
                        "\"" + nodes_[at].block.name + "\" (#" + std::to_string(nodes_[at].id) +
                            ") leads back to it: the blocks would call each other without end.");
                } else if (state[to] == 0) {
                    state[to] = 1;
                    stack.push_back({to, 0});
                }
            }
        }
    }

    // Without a node the finding keeps its default shapeId and block.
    void Add(Severity severity, const Node* node, const std::string& text) {
        DesignFinding finding;
        finding.severity = severity;
        if (node) {
            finding.shapeId = node->id;
            finding.block = node->block.name;
        }
        finding.text = text;
        findings_.push_back(std::move(finding));
    }
    void Add(Severity severity, const Node& node, const std::string& text) { Add(severity, &node, text); }

    std::vector<DesignFinding>& findings_;
    std::vector<Node> nodes_;
    std::map<int, std::size_t> index_;
    // Runs parallel to nodes_: entry i lists the positions that the arrows of node i lead to, in
    // arrow order.
    std::vector<std::vector<std::size_t>> successors_;
    bool cycle_ = false;
};

}  // namespace

std::vector<DesignFinding> CheckDesign(const GenerationInput& diagram, const std::string& templateText, bool mql5,
                                       bool script, bool generate) {
    std::vector<DesignFinding> findings;
    Checker checker(diagram, findings);
    checker.Structure(generate);  // else the generation says it, in its own words
    checker.Values();
    if (!script) checker.EveryTickGuards();  // a script runs once

    // What only generation knows: names exported twice, calls MQL5 cannot take, placeholders.
    if (generate && checker.Starts() == 1 && !checker.HasCycle()) {
        try {
            const std::string program = GenerateSource(diagram, templateText, mql5, script, 0);
            // A set, so a placeholder that occurs many times is reported once.
            std::set<std::string> left;
            for (std::size_t open = program.find('~'); open != std::string::npos; open = program.find('~', open + 1)) {
                std::size_t close = open + 1;
                while (close < program.size() && IsIdentifierChar(program[close])) ++close;
                // Only identifier characters may stand between the two tildes, and at least one:
                // "~Period~" is collected, while a lone "~" or "~~" is not.
                if (close > open + 1 && close < program.size() && program[close] == '~')
                    left.insert(program.substr(open, close - open + 1));
            }
            for (const std::string& placeholder : left) {
                DesignFinding finding;
                finding.severity = DesignFinding::Severity::Error;
                finding.text =
                    "The program still holds " + placeholder + ": a block names a parameter it does not have.";
                findings.push_back(std::move(finding));
            }
        } catch (const ktco::ExceptionCo& error) {
            DesignFinding finding;
            finding.severity = DesignFinding::Severity::Error;
            // A generation that fails becomes a finding with the exception's own text, so the
            // findings gathered before it are still returned.
            finding.text = error.what();
            findings.push_back(std::move(finding));
        }
    }
    // Being stable, the sort keeps the order of the passes within the errors and within the rest.
    std::stable_sort(findings.begin(), findings.end(), [](const DesignFinding& a, const DesignFinding& b) {
        return a.severity == DesignFinding::Severity::Error && b.severity != DesignFinding::Severity::Error;
    });
    return findings;
}

std::string FindingText(const DesignFinding& finding) {
    std::string text = finding.severity == DesignFinding::Severity::Error ? "error: " : "warning: ";
    // Findings about the diagram as a whole have shapeId 0 and get no block part. Otherwise the
    // text begins like: warning: block "Buy" (#4):
    if (finding.shapeId != 0) text += "block \"" + finding.block + "\" (#" + std::to_string(finding.shapeId) + "): ";
    return text + finding.text;
}

}  // namespace ktfx
