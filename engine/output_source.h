#pragma once

#include <map>
#include <string>
#include <vector>

namespace ktfx {

// Generation stops with an error beyond these sizes: parameter values that hold other
// parameters' placeholders may double a block's text with every substitution.
inline constexpr std::size_t kMaxBlockTextBytes = std::size_t(64) << 20;
inline constexpr std::size_t kMaxProgramBytes = std::size_t(512) << 20;

// The sections of one program being generated, filled block by block and then put into
// the template's placeholders.
class OutputSource {
public:
    virtual ~OutputSource() = default;

    void AddProperties(const std::string& text);  // always, with "\r\n"
    void AddBody(const std::string& text);        // always, with "\r\n"
    void AddGlobals(const std::string& text);     // the rest only when not empty
    void AddLocals(const std::string& text);
    void AddPrebody(const std::string& text);
    void AddPostbody(const std::string& text);
    void AddMainCall(const std::string& text);  // text + ";", no line break

    // Room for the sections a block list is expected to fill, so a large program grows
    // its sections once instead of by repeated doubling.
    void Reserve(std::size_t properties, std::size_t prebody, std::size_t body, std::size_t postbody);

    std::string IndexText(int k) const;  // index base + k
    std::string NextHandleNumber();      // advances the handle counter
    // MQL5: the handle of the indicator that the text creates, e.g. iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE).
    // The first time a text is seen, its handle is declared, created at initialisation and
    // released at de-initialisation; the same text again shares that handle.
    std::string IndicatorHandle(const std::string& creation);
    void AdvanceIndexBase(int count) { indexBase_ += count; }
    std::string PlotText(int k) const;  // plot base + k
    void AdvancePlotBase(int count) { plotBase_ += count; }

    // Smaller limits let the fuzzers reach them quickly.
    void SetLimits(std::size_t blockBytes, std::size_t programBytes) {
        maxBlockBytes_ = blockBytes;
        maxProgramBytes_ = programBytes;
    }
    std::size_t MaxBlockBytes() const { return maxBlockBytes_; }
    std::size_t MaxProgramBytes() const { return maxProgramBytes_; }

    const std::string& Globals() const { return globals_; }
    const std::string& Locals() const { return locals_; }
    const std::string& MainCall() const { return mainCall_; }
    const std::string& Body() const { return body_; }
    const std::string& Properties() const { return properties_; }
    const std::string& Prebody() const { return prebody_; }
    const std::string& Postbody() const { return postbody_; }
    std::size_t Size() const {
        return globals_.size() + locals_.size() + mainCall_.size() + body_.size() + properties_.size() +
               prebody_.size() + postbody_.size();
    }
    int IndexBase() const { return indexBase_; }
    int PlotBase() const { return plotBase_; }
    int HandleCounter() const { return handleCounter_; }

    // Where each block's lines went: the text a block added to a section, as offsets into
    // that section. The body is left out (a block's function is found by its name).
    enum class Section { Properties, Globals, Locals, Prebody, Postbody };
    struct Fragment {
        Section section;
        std::size_t begin;
        std::size_t end;
        int shapeId;
    };
    struct Mark {
        std::size_t sizes[5];
    };
    Mark MarkSections() const;
    void RecordFragments(const Mark& before, int shapeId);  // what was added since the mark
    const std::vector<Fragment>& Fragments() const { return fragments_; }
    const std::string& SectionText(Section section) const;

    const std::string& Text() const { return text_; }
    std::string& Text() { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

private:
    std::string globals_;
    std::string locals_;
    std::string mainCall_;
    std::string body_;
    std::string properties_;
    std::string prebody_;
    std::string postbody_;
    std::string text_;
    std::size_t maxBlockBytes_ = kMaxBlockTextBytes;
    std::size_t maxProgramBytes_ = kMaxProgramBytes;
    int indexBase_ = 0;
    int plotBase_ = 0;
    int handleCounter_ = 0;
    std::map<std::string, std::string> handles_;  // creation text -> handle name
    std::vector<Fragment> fragments_;
};

}  // namespace ktfx
