#pragma once

// What the property panel shows of a block and how each edit changes the block, without any
// window: the panel copies the rows into its two grids and hands edits back as block changes.

#include <string>
#include <vector>

#include "engine/block.h"
#include "engine/shape_block_edit.h"

namespace vexan {

enum class EditorKind {
    Name,        // the block's name: a plain text
    Choice,      // one of the accepted values
    Integer,     // int and datetime
    Float,       // double
    Indicator,   // function: the indicator expression editor
    LongString,  // everything else: a text with a multi-line editor
};

struct PropertyRow {
    bool category = false;  // a category heading; only label is set
    std::string label;      // the category, "Name" or the parameter's name
    EditorKind editor = EditorKind::Name;
    int param = -1;                    // index into the block's parameters; -1 for "Name" and categories
    std::string text;                  // Name, Indicator, LongString
    std::vector<std::string> choices;  // Choice
    int choice = 0;
    long long integer = 0;
    double number = 0;
};

struct ExportedRow {
    bool category = false;
    std::string label;
    int param = -1;
    bool exported = false;
};

struct PropertySheet {
    std::vector<PropertyRow> parameters;  // " Common", Name, then " Parameter Values" and the editors
    std::vector<ExportedRow> exported;    // " Exported Parameters", then a check box a parameter
    std::string comments;                 // the Block Comments pane
};

// The sheet of a block text; an empty or unreadable text gives the Name row with an empty name.
PropertySheet PropertySheetOf(const std::string& blockText);

// A number as the block text stores it: shortest exact form, a point for the decimals, whatever
// the desktop's locale.
std::string NumberText(double value);

// The changes the panel's edits make; a parameter index outside the block changes nothing.
ktfx::BlockChange RenameBlock(const std::string& name);
ktfx::BlockChange SetParameter(int param, const std::string& value);
ktfx::BlockChange SetExported(int param, bool exported);

}  // namespace vexan
