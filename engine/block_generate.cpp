#include <algorithm>

#include "engine/block.h"
#include "engine/call_arguments.h"
#include "engine/code_emission.h"
#include "engine/indicator_calls.h"
#include "engine/output_source.h"
#include "engine/placeholders.h"
#include "ktco/exception_co.h"
#include "ktco/text.h"

namespace ktfx {

namespace {

const char* const kLineEnd = "\r\n";

std::string JoinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size + size / 4);  // room for substituted values
    for (const auto& line : lines) {
        text += line;
        text += kLineEnd;
    }
    return text;
}

// The index placeholders in replacement order; entry 2k is "~index(k+1)~", 2k+1 its "plus".
// Buffers are numbered by "~index", plots by "~plot" (an MQL5 plot may draw from several
// buffers); a block without plot placeholders has a plot for each buffer.
const char* const kIndexPlaceholders[] = {"~index1~", "~index1plus~", "~index2~", "~index2plus~",
                                          "~index3~", "~index3plus~", "~index4~", "~index4plus~"};
const char* const kPlotPlaceholders[] = {"~plot1~", "~plot1plus~", "~plot2~", "~plot2plus~",
                                         "~plot3~", "~plot3plus~", "~plot4~", "~plot4plus~"};

// Which index (or plot) placeholders occur in a text, as bits in replacement order. One scan
// for their common prefix instead of eight searches of the whole fragment.
unsigned IndexPlaceholdersIn(const std::string& text, const std::string& prefix = "~index") {
    unsigned found = 0;
    for (auto at = ktco::Find(text, prefix); at != std::string::npos; at = ktco::Find(text, prefix, at + 1)) {
        const auto digit = at + prefix.size();
        if (digit + 1 >= text.size() || text[digit] < '1' || text[digit] > '4') continue;
        const unsigned bit = 2u * static_cast<unsigned>(text[digit] - '1');
        if (text[digit + 1] == '~')
            found |= 1u << bit;
        else if (text.compare(digit + 1, 5, "plus~") == 0)
            found |= 2u << bit;
    }
    return found;
}

void RegisterExported(const std::string& name, VariableRegistry& registry) {
    if (!registry.insert(name).second)
        throw ktco::ExceptionCo("Variable with name '" + name +
                                "' is defined more than once. Check Technical Analysis and other blocks where you "
                                "have exported variables.");
}

// Calls nested deeper are refused: each level reads its arguments again, and no expression a
// trader writes comes near it.
constexpr int kMaxCallNesting = 64;

std::string ProcessCall(const std::string& text, std::vector<std::string>& declarations, VariableRegistry& registry,
                        int depth);

// One argument: "^d" + name + "=" + default becomes the name and a declaration; a plain
// argument gives its value part. An argument that is itself a call is processed as one.
std::string ProcessArgument(const std::string& argument, std::vector<std::string>& declarations,
                            VariableRegistry& registry, int depth) {
    // An argument that is itself a call with a marker inside is processed as a call.
    const auto caret = FindUnquoted(argument, '^');
    const auto open = FindUnquoted(argument, '(');
    if (open != std::string::npos && caret != std::string::npos && open < caret)
        return ProcessCall(argument, declarations, registry, depth + 1);

    const ExportedArgument read = ReadExportMarker(argument);
    if (read.name.empty()) return read.value;
    RegisterExported(read.name, registry);
    declarations.push_back((read.integer ? "int " : "double ") + read.name + " = " + read.value + ";");
    return read.name;
}

// The last position of a character outside quotes, or npos.
std::string::size_type LastUnquoted(const std::string& text, char character) {
    QuoteScanner scanner;
    std::string::size_type last = std::string::npos;
    for (std::string::size_type i = 0; i < text.size(); ++i)
        if (scanner.Outside(text, i) && text[i] == character) last = i;
    return last;
}

// Each call's head, its processed arguments and ")", one after the other, and the text after
// the last call with a marker as it is: all of it belongs to the expression the user wrote.
// Calls in a row are read in one pass, so a long value stays linear.
std::string ProcessCall(const std::string& text, std::vector<std::string>& declarations, VariableRegistry& registry,
                        int depth) {
    if (depth > kMaxCallNesting)
        throw ktco::ExceptionCo("A parameter value nests more than " + std::to_string(kMaxCallNesting) +
                                " calls inside one another; write the expression in steps.");
    CallArguments call;
    if (!SplitCallArguments(text, call)) return ProcessArgument(text, declarations, registry, depth);
    const auto lastCaret = LastUnquoted(text, '^');
    std::string result;
    for (;;) {
        result += call.head;
        for (std::size_t i = 0; i < call.arguments.size(); ++i) {
            if (i > 0) result += ',';
            result += ProcessArgument(call.arguments[i], declarations, registry, depth);
        }
        result += ')';
        const auto end = call.end;
        if (end >= text.size()) break;
        // The rest holds no marker, or no call: it stays as written.
        if (lastCaret == std::string::npos || lastCaret < end || !SplitCallArguments(text, call, end)) {
            result.append(text, end, std::string::npos);
            break;
        }
    }
    return result;
}

// The variable of a marker's declaration, "type name = value;".
std::string DeclaredName(const std::string& declaration) {
    const auto start = declaration.find(' ') + 1;
    return declaration.substr(start, declaration.find(' ', start) - start);
}

std::string Declaration(ParamType type, const std::string& name, const std::string& value) {
    switch (type) {
        case ParamType::Bool:
            return "bool " + name + " = " + value + ";";
        case ParamType::Int:
            return "int " + name + " = " + value + ";";
        case ParamType::Long:
            return "long " + name + " = " + value + ";";
        case ParamType::Double:
            return "double " + name + " = " + value + ";";
        case ParamType::DateTime:
            return "datetime " + name + " = " + value + ";";
        case ParamType::DoubleArray:
            return "double " + name + "[];";
        case ParamType::String:
            return "string " + name + " = \"" + value + "\";";
        case ParamType::Function:
            break;
    }
    return std::string();
}

}  // namespace

std::string ProcessValue(const std::string& value, std::vector<std::string>& declarations, VariableRegistry& registry) {
    if (value.find('^') == std::string::npos) return value;
    if (value.find('(') == std::string::npos) return ProcessArgument(value, declarations, registry, 0);
    return ProcessCall(value, declarations, registry, 0);
}

void Block::Generate(OutputSource& output, bool mql5, VariableRegistry& registry) const {
    std::string props = JoinLines(properties);
    std::string pre = JoinLines(prebody);
    std::string bodyText = JoinLines(body);
    std::string post = JoinLines(postbody);
    std::string* const fragments[] = {&props, &pre, &bodyText, &post};
    const std::string blockLabel = name + " #" + ktco::IntToText(shapeId);
    auto textSize = [&] {
        std::size_t total = 0;
        for (const std::string* fragment : fragments) total += fragment->size();
        return total;
    };
    auto tooLarge = [&](const std::string& what) {
        return ktco::ExceptionCo("Block \"" + name + "\" (#" + ktco::IntToText(shapeId) + "): " + what +
                                 ". Check parameter values that contain other parameters' placeholders (~...~).");
    };
    auto replaceIn = [&](std::string& fragment, const std::string& pattern, const std::string& replacement) {
        const std::size_t others = std::min(textSize() - fragment.size(), output.MaxBlockBytes());
        if (!ktco::ReplaceAll(fragment, pattern, replacement, output.MaxBlockBytes() - others))
            throw tooLarge("its code would pass " + ktco::MegabytesText(output.MaxBlockBytes()));
    };
    auto replaceAll = [&](const std::string& pattern, const std::string& replacement) {
        for (std::string* fragment : fragments) replaceIn(*fragment, pattern, replacement);
    };

    unsigned indexesUsed = 0, plotsUsed = 0;
    for (const std::string* fragment : fragments) {
        indexesUsed |= IndexPlaceholdersIn(*fragment);
        plotsUsed |= IndexPlaceholdersIn(*fragment, "~plot");
    }
    int indexCount = 0, plotCount = 0;
    for (unsigned k = 0; k < 4; ++k) {
        indexCount += (indexesUsed >> (2 * k)) & 1u;
        plotCount += (plotsUsed >> (2 * k)) & 1u;
    }
    if (plotsUsed == 0) plotCount = indexCount;

    if (type == BlockType::OnEvent) output.AddMainCall(callName);

    if (type != BlockType::CustomUtility && type != BlockType::CustomUser)
        bodyText = "void " + callName + kLineEnd + "{" + kLineEnd + bodyText + "}" + kLineEnd;
    if (ktco::Find(bodyText, "~next~") != std::string::npos) replaceIn(bodyText, "~next~", JoinLines(successors));

    // Inputs show in the terminal's Inputs tab by their comment, grouped under their block.
    const std::string exportPrefix = ExportPrefix(mql5);
    bool grouped = false;
    auto addInput = [&](const std::string& declaration, const std::string& label) {
        if (!grouped) {
            std::string group = blockLabel;
            ktco::ReplaceAll(group, "\\", "\\\\");
            ktco::ReplaceAll(group, "\"", "\\\"");
            output.AddGlobals(mql5 ? "input group \"" + group + "\"" : "// " + blockLabel);
            grouped = true;
        }
        output.AddGlobals(exportPrefix + declaration + " // " + label);
    };
    // The substitutions in parameter order; a value may hold a later parameter's placeholder.
    std::vector<PlaceholderValue> substitutions;
    substitutions.reserve(params.size());
    auto replaceEverywhere = [&](const std::string& id, std::string replacement, bool quoted = false) {
        substitutions.push_back({id, std::move(replacement), quoted});
    };
    for (const Param& param : params) {
        switch (param.scope) {
            case ParamScope::Fixed:
            case ParamScope::Verbatim: {
                std::vector<std::string> declarations;
                std::string replacement = ProcessValue(param.value, declarations, registry);
                for (const auto& declaration : declarations)
                    addInput(declaration, DeclaredName(declaration) + " (" + param.name + ", " + blockLabel + ")");
                // A string value is text for messages, not an expression.
                std::string failedCall;
                if (mql5 && param.type != ParamType::String && !ConvertIndicatorCalls(replacement, output, failedCall))
                    throw ktco::ExceptionCo("Block \"" + name + "\" (#" + ktco::IntToText(shapeId) + "), parameter \"" +
                                            param.name + "\": the indicator call \"" + failedCall +
                                            "\" cannot be converted for MetaTrader 5.");
                replaceEverywhere(param.id, std::move(replacement));
                break;
            }
            case ParamScope::Global:
            case ParamScope::External: {
                const std::string variable = param.id + ktco::IntToText(shapeId);
                replaceEverywhere(param.id, variable, param.type == ParamType::String);
                const std::string declaration = Declaration(param.type, variable, param.value);
                if (declaration.empty()) break;
                if (param.scope == ParamScope::External)
                    addInput(declaration, param.name + " (" + blockLabel + ")");
                else
                    output.AddLocals(declaration);
                break;
            }
            case ParamScope::FixedCustom:
            case ParamScope::GlobalCustom: {
                std::string code = param.value;
                ktco::ReplaceAll(code, "\\n", kLineEnd);
                if (param.scope == ParamScope::FixedCustom)
                    replaceEverywhere(param.id, code);
                else
                    output.AddLocals(code);
                break;
            }
        }
    }

    // One pass where the texts allow it, so a block with many parameters and lines stays
    // linear; otherwise each placeholder everywhere in turn.
    switch (SubstituteInOnePass({&props, &pre, &bodyText, &post}, substitutions, output.MaxBlockBytes())) {
        case OnePass::Done:
            break;
        case OnePass::TooLarge:
            throw tooLarge("its code would pass " + ktco::MegabytesText(output.MaxBlockBytes()));
        case OnePass::NotPlain:
            for (const PlaceholderValue& value : substitutions) {
                const std::string placeholder = "~" + value.id + "~";
                if (value.quoted) replaceAll("\"" + placeholder + "\"", value.replacement);
                replaceAll(placeholder, value.replacement);
            }
            break;
    }

    // Searched again after each replacement, since a replacement may form a new occurrence.
    for (std::string* fragment : fragments) {
        unsigned present = IndexPlaceholdersIn(*fragment);
        for (unsigned i = 0; i < 8 && present != 0; ++i) {
            if ((present & (1u << i)) == 0) continue;
            replaceIn(*fragment, kIndexPlaceholders[i], output.IndexText(static_cast<int>(i + 1) / 2));
            present = IndexPlaceholdersIn(*fragment) & ~((2u << i) - 1);
        }
        present = IndexPlaceholdersIn(*fragment, "~plot");
        for (unsigned i = 0; i < 8 && present != 0; ++i) {
            if ((present & (1u << i)) == 0) continue;
            replaceIn(*fragment, kPlotPlaceholders[i], output.PlotText(static_cast<int>(i + 1) / 2));
            present = IndexPlaceholdersIn(*fragment, "~plot") & ~((2u << i) - 1);
        }
    }

    if (output.Size() + textSize() > output.MaxProgramBytes())
        throw tooLarge("the program would pass " + ktco::MegabytesText(output.MaxProgramBytes()) + " with it");
    output.AddProperties(props);
    output.AddPrebody(pre);
    output.AddBody(bodyText);
    output.AddPostbody(post);
    output.AdvanceIndexBase(indexCount);
    output.AdvancePlotBase(plotCount);
}

}  // namespace ktfx
