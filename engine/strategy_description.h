#pragma once

// A strategy described for people: the blocks in the order the program runs them, with their
// descriptions and parameter values, and the inputs the program offers with their defaults.
// Traders keep it beside the diagram and share it.

#include <string>
#include <vector>

#include "engine/block_schema.h"

namespace ktfx {

enum class DescriptionFormat { Markdown, Html };

// One input of a generated program, as its declaration line reads.
struct ProgramInput {
    std::string name;
    std::string type;
    std::string value;  // the default as written
    std::string label;  // the comment the terminal's Inputs tab shows
};

// The inputs declared in a generated program (MQL4 "extern", MQL5 "input"/"sinput"), in order.
std::vector<ProgramInput> ProgramInputs(const std::string& program);

struct StrategyDescription {
    std::string title;                  // the diagram's name
    std::string mode;                   // e.g. "Expert Advisor for MetaTrader 4"
    const BlockList* blocks = nullptr;  // generated, in walk order
    std::string program;                // the generated program, for its inputs
    std::string picture;                // HTML: an inline SVG; Markdown: an image file name; may be empty
};

// "Expert Advisor for MetaTrader 4", "Script for MetaTrader 5", "Custom Indicator for ...".
std::string ProgramKindText(int mode, bool script);

std::string DescribeStrategy(const StrategyDescription& description, DescriptionFormat format);

}  // namespace ktfx
