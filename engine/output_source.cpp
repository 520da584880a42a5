/*
 * Gathers a program's text in separate sections that only grow by appending while blocks are
 * generated. It also hands out index, plot and handle numbers from running counters. Comparing
 * section sizes before and after a block tells which stretch that block wrote.
 */
#include "engine/output_source.h"

#include "ktco/text.h"

namespace ktfx {

namespace {

void AppendLine(std::string& section, const std::string& text) {
    section += text;
    section += "\r\n";
}

}  // namespace

void OutputSource::AddProperties(const std::string& text) { AppendLine(properties_, text); }
void OutputSource::AddBody(const std::string& text) { AppendLine(body_, text); }

void OutputSource::AddGlobals(const std::string& text) {
    if (!text.empty()) AppendLine(globals_, text);
}

void OutputSource::AddLocals(const std::string& text) {
    if (!text.empty()) AppendLine(locals_, text);
}

void OutputSource::AddPrebody(const std::string& text) {
    if (!text.empty()) AppendLine(prebody_, text);
}

void OutputSource::AddPostbody(const std::string& text) {
    if (!text.empty()) AppendLine(postbody_, text);
}

// Calls run together on one line: adding "A()" and then "B()" gives "A();B();".
void OutputSource::AddMainCall(const std::string& text) {
    if (text.empty()) return;
    mainCall_ += text;
    mainCall_ += ';';
}

// The arguments are the bytes expected on top of what each section already holds.
void OutputSource::Reserve(std::size_t properties, std::size_t prebody, std::size_t body, std::size_t postbody) {
    properties_.reserve(properties_.size() + properties);
    prebody_.reserve(prebody_.size() + prebody);
    body_.reserve(body_.size() + body);
    postbody_.reserve(postbody_.size() + postbody);
}

const std::string& OutputSource::SectionText(Section section) const {
    switch (section) {
        case Section::Properties: return properties_;
        case Section::Globals: return globals_;
        case Section::Locals: return locals_;
        case Section::Prebody: return prebody_;
        case Section::Postbody: break;
    }
    return postbody_;
}

namespace {

constexpr OutputSource::Section kMappedSections[] = {OutputSource::Section::Properties, OutputSource::Section::Globals,
                                                     OutputSource::Section::Locals, OutputSource::Section::Prebody,
                                                     OutputSource::Section::Postbody};

}  // namespace

OutputSource::Mark OutputSource::MarkSections() const {
    Mark mark{};
    // The enum value is the array index, so sizes needs one element for each mapped section.
    for (const Section section : kMappedSections) mark.sizes[int(section)] = SectionText(section).size();
    return mark;
}

// A section that grew from 120 to 150 bytes gives the fragment 120 to 150; one that did not grow
// gives none. The mark must come from this same output, taken before the block wrote.
void OutputSource::RecordFragments(const Mark& before, int shapeId) {
    for (const Section section : kMappedSections) {
        const std::size_t begin = before.sizes[int(section)], end = SectionText(section).size();
        if (end > begin) fragments_.push_back({section, begin, end, shapeId});
    }
}

// Widened before adding, so a large base plus k cannot overflow int.
std::string OutputSource::IndexText(int k) const { return ktco::IntToText(static_cast<long long>(indexBase_) + k); }

std::string OutputSource::PlotText(int k) const { return ktco::IntToText(static_cast<long long>(plotBase_) + k); }

std::string OutputSource::NextHandleNumber() { return ktco::IntToText(++handleCounter_); }

namespace {

// The same call however it is spaced: blanks outside string literals do not count.
std::string HandleKey(const std::string& creation) {
    std::string key;
    key.reserve(creation.size());
    bool quoted = false;
    for (std::size_t i = 0; i < creation.size(); ++i) {
        const char c = creation[i];
        if (c == '"' && (i == 0 || creation[i - 1] != '\\')) quoted = !quoted;
        if (quoted || (c != ' ' && c != '\t')) key += c;
    }
    return key;
}

}  // namespace

std::string OutputSource::IndicatorHandle(const std::string& creation) {
    const std::string key = HandleKey(creation);
    const auto known = handles_.find(key);
    // Reuse adds no lines, so the fragments of a shared handle belong to the block that asked for
    // it first.
    if (known != handles_.end()) return known->second;
    const std::string handle = "handle" + NextHandleNumber();
    AddLocals("int " + handle + " = 0;");
    // The program gets the first caller's wording, with its blanks; the key is used for lookup
    // only.
    AddPrebody(handle + " = " + creation + ";");
    AddPostbody("IndicatorRelease(" + handle + ");");
    handles_.emplace(key, handle);
    return handle;
}

}  // namespace ktfx
