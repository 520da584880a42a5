/*
 * Turns a block's text into the rows of the property panel and builds the functions that later
 * apply an edit to a block. PropertySheetOf() parses the text and lets EditorOf() choose an editor
 * for each visible parameter, with plain text as the fallback for values a number editor would
 * lose. A row carries its parameter's index in block.params, and SetParameter() and SetExported()
 * use that index on the block they are given, so the order of the parameters must be the same in
 * both. No state is kept between calls.
 */
#include "app/property_sheet.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "ktco/text.h"

namespace vexan {

namespace {

// The number a value holds, blanks around it allowed; nothing when the value is anything else
// (a named constant such as MagicNumber, an expression), which a number editor would lose.
template <typename Number>
std::optional<Number> WholeNumber(const std::string& value) {
    // For " +12 " the range shrinks to "+12", the sign is skipped and 12 is returned.
    std::size_t start = 0, end = value.size();
    while (start < end && std::isspace(static_cast<unsigned char>(value[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(value[end - 1]))) --end;
    if (start == end) return Number(0);  // empty: 0
    // std::from_chars does not accept a leading plus, so it is stepped over here.
    if (value[start] == '+') ++start;
    Number number = 0;
    const auto result = std::from_chars(value.data() + start, value.data() + end, number);
    // The parse must use up the whole range: "2.5" read as an integer stops at the point and gives
    // nothing. A number too large for the type gives nothing either.
    if (result.ec != std::errc() || result.ptr != value.data() + end) return std::nullopt;
    return number;
}

// Decides both which parameters get a check box and, in SetExported(), which may change scope, so
// the two cannot disagree.
bool Exportable(const ktfx::Param& param) {
    return param.type != ktfx::ParamType::Function &&
           (param.scope == ktfx::ParamScope::Fixed || param.scope == ktfx::ParamScope::External);
}

PropertyRow EditorOf(const ktfx::Param& param, int index) {
    PropertyRow row;
    row.label = param.name;
    row.param = index;
    // A list of accepted values takes precedence over the parameter's type.
    if (!param.acceptedValues.empty()) {
        row.editor = EditorKind::Choice;
        row.choices = param.acceptedValues;
        for (std::size_t i = 0; i < param.acceptedValues.size(); ++i)
            if (param.acceptedValues[i] == param.value) row.choice = static_cast<int>(i);
        return row;
    }
    const auto integer = WholeNumber<long long>(param.value);
    const auto number = WholeNumber<double>(param.value);
    switch (param.type) {
        case ktfx::ParamType::Int:
        case ktfx::ParamType::DateTime:
            // Leaving the switch leads to the text editor below, so an int parameter holding
            // MagicNumber keeps that text.
            if (!integer) break;
            row.editor = EditorKind::Integer;
            row.integer = *integer;
            return row;
        case ktfx::ParamType::Double:
            if (!number) break;
            row.editor = EditorKind::Float;
            row.number = *number;
            return row;
        case ktfx::ParamType::Function:
            row.editor = EditorKind::Indicator;
            row.text = param.value;
            return row;
        default:
            break;
    }
    row.editor = EditorKind::LongString;
    row.text = param.value;
    return row;
}

ktfx::Param* ParamAt(ktfx::Block& block, int index) {
    return index >= 0 && index < static_cast<int>(block.params.size()) ? &block.params[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

}  // namespace

PropertySheet PropertySheetOf(const std::string& blockText) {
    PropertySheet sheet;
    PropertyRow common;
    common.category = true;
    common.label = " Common";
    sheet.parameters.push_back(common);
    PropertyRow name;
    name.label = "Name";
    name.editor = EditorKind::Name;
    // Without a text there is nothing to parse, so the sheet ends after the common heading and an
    // empty name.
    if (blockText.empty()) {
        sheet.parameters.push_back(name);
        return sheet;
    }
    const ktfx::Block block = ktfx::Block::FromText(blockText);
    name.text = block.name;
    sheet.parameters.push_back(name);
    sheet.comments = block.desc + "\n\nBlock developer: " + block.developer + "\nVersion: " + block.version;
    if (block.params.empty()) return sheet;

    // The heading goes into both lists, even if no parameter under it turns out to be exportable.
    auto category = [&sheet](const std::string& label) {
        PropertyRow row;
        row.category = true;
        row.label = label;
        sheet.parameters.push_back(row);
        ExportedRow exported;
        exported.category = true;
        exported.label = label;
        sheet.exported.push_back(exported);
    };
    PropertyRow values;
    values.category = true;
    values.label = " Parameter Values";
    sheet.parameters.push_back(values);
    ExportedRow exportedHeading;
    exportedHeading.category = true;
    exportedHeading.label = " Exported Parameters";
    sheet.exported.push_back(exportedHeading);
    std::string lastCategory;
    for (std::size_t i = 0; i < block.params.size(); ++i) {
        const ktfx::Param& param = block.params[i];
        // Hidden parameters get no row but still count in i: if the first parameter is hidden, the
        // second one's row carries param 1.
        if (param.hidden) continue;
        // A parameter without a category stays under the current heading and does not reset
        // lastCategory, so the sequence Risk, none, Risk gives one heading. Risk, Time, Risk gives
        // three, and the grid joins the repeated one to the first.
        if (!param.category.empty() && param.category != lastCategory) {
            category(param.category);
            lastCategory = param.category;
        }
        sheet.parameters.push_back(EditorOf(param, static_cast<int>(i)));
        if (Exportable(param))
            sheet.exported.push_back(
                {false, param.name, static_cast<int>(i), param.scope == ktfx::ParamScope::External});
    }
    return sheet;
}

std::string NumberText(double value) {
    // The shortest form of a double is far below 64 characters, so the conversion cannot run out
    // of room. A whole value has no decimals: 5.0 becomes "5".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

ktfx::BlockChange RenameBlock(const std::string& name) {
    // The name is copied into the function, which may run after the caller's string is gone.
    return [name](ktfx::Block& block) { block.name = name; };
}

ktfx::BlockChange SetParameter(int param, const std::string& value) {
    // Line breaks are escaped once, when the change is built, so the block receives a value on a
    // single line.
    return [param, value = ktco::EscapeLineBreaks(value)](ktfx::Block& block) {
        if (ktfx::Param* target = ParamAt(block, param)) target->value = value;
    };
}

ktfx::BlockChange SetExported(int param, bool exported) {
    return [param, exported](ktfx::Block& block) {
        ktfx::Param* target = ParamAt(block, param);
        // Tested again on the block being changed, so a parameter with some other scope is not
        // overwritten.
        if (target && Exportable(*target))
            target->scope = exported ? ktfx::ParamScope::External : ktfx::ParamScope::Fixed;
    };
}

}  // namespace vexan
