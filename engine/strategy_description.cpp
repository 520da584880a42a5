/*
 * Turns a generated strategy into a readable document, as Markdown or as a complete HTML page. The
 * inputs are not passed in: they are read back from the declaration lines of the program text, so
 * they show what the program really declares. Both formats follow the same path of title, summary,
 * picture, blocks with their visible parameters, then inputs. They differ in how text is
 * protected, with table cells made fit for Markdown in one and HTML escaping in the other, so a
 * change to the content has to be made in both halves.
 */
#include "engine/strategy_description.h"

#include "ktco/text.h"
#include "settings/generator_mode.h"

namespace ktfx {

namespace {

std::string Trimmed(std::string text) {
    ktco::Trim(text, ' ');
    ktco::Trim(text, '\t');
    return text;
}

// A table cell of Markdown: one line, no column breaks.
std::string Cell(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // A bare "|" would start a new column, so "a|b" becomes "a\|b". Each line break character
        // becomes a space, so "\r\n" leaves two.
        if (c == '|')
            out += "\\|";
        else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

// A parameter's value as a reader wants it: code stored with escaped line breaks is shown by
// its size, not spread over the table.
std::string ShownValue(const Param& param) {
    const std::string value = ktco::UnescapeLineBreaks(param.value);
    if (value.find('\n') != std::string::npos) {
        // Counting starts at 1 because breaks separate lines: "a\nb\nc" has two breaks and is
        // shown as "(code, 3 lines)".
        int lines = 1;
        for (const char c : value) lines += c == '\n';
        return "(code, " + std::to_string(lines) + " lines)";
    }
    return value;
}

bool Shown(const Param& param) { return !param.hidden; }

// Where a line's comment starts, past any string literal; npos without one.
std::size_t CommentStart(const std::string& line) {
    // A quote toggles the state unless a backslash stands before it, so the slashes in "a//b" are
    // passed over. The loop stops one short of the end because it looks at pairs; an empty line or
    // a single character gives npos.
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
        if (!quoted && line[i] == '/' && line[i + 1] == '/') return i;
    }
    return std::string::npos;
}

}  // namespace

std::string ProgramKindText(int mode, bool script) {
    // The indicator test comes first, so script has no effect in an indicator mode.
    const char* kind = vexan::IsIndicatorMode(mode) ? "Custom Indicator" : script ? "Script" : "Expert Advisor";
    return std::string(kind) + " for " + (vexan::IsMql5(mode) ? "MetaTrader 5" : "MetaTrader 4");
}

std::vector<ProgramInput> ProgramInputs(const std::string& program) {
    // Each line is taken apart from the outside in: keyword, comment, semicolon, default, then
    // type and name. For example, "extern double Lots = 0.1; // Lot size" gives type "double",
    // name "Lots", value "0.1" and label "Lot size".
    std::vector<ProgramInput> inputs;
    std::size_t start = 0;
    while (start < program.size()) {
        std::size_t end = program.find('\n', start);
        if (end == std::string::npos) end = program.size();
        std::string line = program.substr(start, end - start);
        // Moved on before any of the continue statements below, so a skipped line cannot hold up
        // the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = Trimmed(line);
        std::string rest;
        // The space after each keyword keeps a longer word such as "inputs" from matching. No
        // keyword here begins with another, so at most one of them sets rest.
        for (const char* keyword : {"extern ", "input ", "sinput "})
            if (line.rfind(keyword, 0) == 0) rest = line.substr(std::string(keyword).size());
        // An MQL5 "input group" line is only a heading in the Inputs tab and declares no variable.
        if (rest.empty() || rest.rfind("group ", 0) == 0) continue;
        ProgramInput input;
        // The comment comes off before the semicolon and "=" are looked for, since a label may
        // hold either of them.
        const auto comment = CommentStart(rest);
        if (comment != std::string::npos) {
            input.label = Trimmed(rest.substr(comment + 2));
            rest = rest.substr(0, comment);
        }
        rest = Trimmed(rest);
        if (!rest.empty() && rest.back() == ';') rest.pop_back();
        // The first "=" ends the declaration, so a later one inside a default string stays in the
        // value. Without any, substr takes the whole text and the value stays empty.
        const auto equals = rest.find('=');
        std::string declared = Trimmed(rest.substr(0, equals));
        if (equals != std::string::npos) input.value = Trimmed(rest.substr(equals + 1));
        // The last space parts type from name, so a type of several words such as "const int"
        // stays whole. A declaration without a space has no type and is left out.
        const auto space = declared.rfind(' ');
        if (space == std::string::npos) continue;
        input.type = Trimmed(declared.substr(0, space));
        input.name = Trimmed(declared.substr(space + 1));
        inputs.push_back(std::move(input));
    }
    return inputs;
}

std::string DescribeStrategy(const StrategyDescription& description, DescriptionFormat format) {
    const BlockList empty;
    // A null block list is described as an empty one, giving "0 blocks" in the summary. This binds
    // a reference, so the caller's list is not copied.
    const BlockList& blocks = description.blocks ? *description.blocks : empty;
    const std::vector<ProgramInput> inputs = ProgramInputs(description.program);
    const std::string summary = description.mode + ", " + std::to_string(blocks.size()) + " block" +
                                (blocks.size() == 1 ? "" : "s") + " in the order the program runs them, and " +
                                std::to_string(inputs.size()) + " input" + (inputs.size() == 1 ? "" : "s") + ".";
    std::string out;
    if (format == DescriptionFormat::Markdown) {
        out += "# " + description.title + "\n\n" + summary + "\n\n";
        if (!description.picture.empty()) out += "![The diagram](" + description.picture + ")\n\n";
        out += "## How it runs\n\n";
        int number = 0;
        for (const Block& block : blocks) {
            // A table row ends with one line break, and Markdown needs a blank line before the
            // next heading. A block without a table already ends with one, so nothing is added
            // there.
            if (out.size() < 2 || out.compare(out.size() - 2, 2, "\n\n") != 0) out += "\n";
            out +=
                "### " + std::to_string(++number) + ". " + block.name + " (#" + std::to_string(block.shapeId) + ")\n\n";
            if (!block.desc.empty()) out += block.desc + "\n\n";
            bool any = false;
            for (const Param& param : block.params) {
                if (!Shown(param)) continue;
                // The header waits for the first visible parameter, so a block whose parameters
                // are all hidden gets no empty table.
                if (!any) out += "| Parameter | Value | Input |\n|---|---|---|\n";
                any = true;
                out += "| " + Cell(param.name) + " | `" + Cell(ShownValue(param)) + "` | " +
                       (param.scope == ParamScope::External ? "yes" : "") + " |\n";
            }
        }
        if (out.compare(out.size() - 2, 2, "\n\n") != 0) out += "\n";
        out += "## Inputs\n\n";
        if (inputs.empty()) {
            out += "The program has no inputs.\n";
        } else {
            out += "| Input | Type | Default | Shown as |\n|---|---|---|---|\n";
            for (const ProgramInput& input : inputs)
                out += "| `" + Cell(input.name) + "` | " + Cell(input.type) + " | `" + Cell(input.value) + "` | " +
                       Cell(input.label) + " |\n";
        }
        return out;
    }

    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           ktco::HtmlEscaped(description.title) +
           "</title>\n<style>\nbody { font-family: sans-serif; max-width: 60em; margin: 2em auto; color: #1a1a1a; }\n"
           "table { border-collapse: collapse; margin: 0.5em 0 1em; }\n"
           "th, td { border: 1px solid #aab; padding: 2px 6px; text-align: left; vertical-align: top; }\n"
           "th { background: #e8edf5; }\ncode { font-family: monospace; }\n"
           "figure svg { max-width: 100%; height: auto; }\n</style>\n</head>\n<body>\n";
    out += "<h1>" + ktco::HtmlEscaped(description.title) + "</h1>\n<p>" + ktco::HtmlEscaped(summary) + "</p>\n";
    // The picture is markup already, so it goes in as it stands; escaping it would show its source
    // instead of the drawing.
    if (!description.picture.empty()) out += "<figure>\n" + description.picture + "\n</figure>\n";
    out += "<h2>How it runs</h2>\n";
    int number = 0;
    for (const Block& block : blocks) {
        out += "<h3>" + std::to_string(++number) + ". " + ktco::HtmlEscaped(block.name) + " (#" +
               std::to_string(block.shapeId) + ")</h3>\n";
        if (!block.desc.empty()) out += "<p>" + ktco::HtmlEscaped(block.desc) + "</p>\n";
        // Besides holding back the header, this flag decides below whether there is a table to
        // close.
        bool any = false;
        for (const Param& param : block.params) {
            if (!Shown(param)) continue;
            if (!any) out += "<table>\n<tr><th>Parameter</th><th>Value</th><th>Input</th></tr>\n";
            any = true;
            out += "<tr><td>" + ktco::HtmlEscaped(param.name) + "</td><td><code>" +
                   ktco::HtmlEscaped(ShownValue(param)) + "</code></td><td>" +
                   (param.scope == ParamScope::External ? "yes" : "") + "</td></tr>\n";
        }
        if (any) out += "</table>\n";
    }
    out += "<h2>Inputs</h2>\n";
    if (inputs.empty()) {
        out += "<p>The program has no inputs.</p>\n";
    } else {
        out += "<table>\n<tr><th>Input</th><th>Type</th><th>Default</th><th>Shown as</th></tr>\n";
        for (const ProgramInput& input : inputs)
            out += "<tr><td><code>" + ktco::HtmlEscaped(input.name) + "</code></td><td>" +
                   ktco::HtmlEscaped(input.type) + "</td><td><code>" + ktco::HtmlEscaped(input.value) +
                   "</code></td><td>" + ktco::HtmlEscaped(input.label) + "</td></tr>\n";
        out += "</table>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace ktfx
