// Generation needs only the shapes' roles, the block texts and the arrows. A diagram in the usual
// form is read here in one pass through a small window of the file, without building an XML
// tree: for a large diagram the tree and a copy of the whole file were most of the generator's
// memory and a good part of its time. The XML accepted here is a strict subset of what the full
// load accepts, read the same way; anything else, and anything the load would warn about or
// repair, gives false so that the caller's full load gives its own result or message.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "diagram/diagram_file.h"
#include "diagram/property_tables.h"
#include "diagram/value_text.h"
#include "ktco/unicode.h"

namespace vexan {

namespace {

// Far below the full load's limit: deeper documents are left to it.
constexpr int kMaxDepth = 40;
constexpr size_t kWindow = 512 * 1024;

// Fills `into` with up to `most` bytes and returns how many; 0 at the end, SIZE_MAX on an error.
using ReadMore = std::function<size_t(char* into, size_t most)>;

enum : std::uint8_t {
    kSpace = 1,      // what the parser skips between tags
    kNameStart = 2,  // the ASCII letters that may start a name (others are left to the load)
    kName = 4,
    kTextSpecial = 8,    // a text character the parser converts, or NUL
    kValueSpecial = 16,  // an attribute character the parser converts, or NUL
};

struct CharacterTable {
    std::uint8_t classes[256] = {};
    constexpr CharacterTable() {
        for (int c : {' ', '\t', '\n', '\r'}) classes[c] |= kSpace;
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
            if (letter) classes[c] |= kNameStart | kName;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') classes[c] |= kName;
        }
        for (int c : {'&', '\r', '\0'}) classes[c] |= kTextSpecial;
        for (int c : {'&', '\t', '\n', '\r', '\0'}) classes[c] |= kValueSpecial;
    }
};
constexpr CharacterTable kCharacters;

inline bool Is(char c, std::uint8_t kind) { return (kCharacters.classes[static_cast<unsigned char>(c)] & kind) != 0; }

// A character reference the parser turns into a character a text can hold; 0 for anything else.
std::uint32_t CharacterReference(const char*& p, const char* end) {
    const bool hex = p + 2 < end && p[2] == 'x';
    const char* q = p + (hex ? 3 : 2);
    const char* digits = q;
    std::uint32_t code = 0;
    for (; q < end && q - digits < 8; ++q) {
        const char c = *q;
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = std::uint32_t(c - '0');
        else if (hex && (c | ' ') >= 'a' && (c | ' ') <= 'f')
            digit = std::uint32_t((c | ' ') - 'a' + 10);
        else
            break;
        code = code * (hex ? 16 : 10) + digit;
    }
    if (q == digits || q == end || *q != ';') return 0;
    const bool usual = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code < 0xD800) ||
                       (code >= 0xE000 && code <= 0x10FFFF);
    if (!usual) return 0;
    p = q + 1;
    return code;
}

// Whether [p, end) starts with the literal `text` (of constant size, so compared inline).
template <size_t N>
bool StartsWith(const char* p, const char* end, const char (&text)[N]) {
    return size_t(end - p) >= N - 1 && std::memcmp(p, text, N - 1) == 0;
}

#if defined(__SSE2__)
inline unsigned Equal(__m128i bytes, char c) {
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}
inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

// Copies plain text characters from p until the first the parser converts (or end).
const char* CopyPlain(const char* p, const char* end, char*& out) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i bytes = Load(p);
        const unsigned mask = Equal(bytes, '&') | Equal(bytes, '\r') | Equal(bytes, '\0');
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);  // the room is reserved
        if (mask) {
            const unsigned plain = unsigned(__builtin_ctz(mask));
            out += plain;
            return p + plain;
        }
        out += 16;
        p += 16;
    }
#endif
    while (p < end && !Is(*p, kTextSpecial)) *out++ = *p++;
    return p;
}

// The first byte at or after p that is not a blank (or end).
const char* SkipSpace(const char* p, const char* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i bytes = Load(p);
        const unsigned blank = Equal(bytes, ' ') | Equal(bytes, '\n') | Equal(bytes, '\t') | Equal(bytes, '\r');
        if (blank != 0xFFFF) return p + __builtin_ctz(~blank);
        p += 16;
    }
#endif
    while (p < end && Is(*p, kSpace)) ++p;
    return p;
}

// The first '<' or NUL at or after p (or end).
const char* TextEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i bytes = Load(p);
        if (const unsigned stop = Equal(bytes, '<') | Equal(bytes, '\0')) return p + __builtin_ctz(stop);
        p += 16;
    }
#endif
    while (p < end && *p != '<' && *p != '\0') ++p;
    return p;
}

// The first `quote`, NUL or character the parser would convert in an attribute value.
const char* ValueStop(const char* p, const char* end, char quote) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i bytes = Load(p);
        const unsigned stop = Equal(bytes, quote) | Equal(bytes, '&') | Equal(bytes, '\t') | Equal(bytes, '\n') |
                              Equal(bytes, '\r') | Equal(bytes, '\0');
        if (stop) return p + __builtin_ctz(stop);
        p += 16;
    }
#endif
    while (p < end && *p != quote && !Is(*p, kValueSpecial)) ++p;
    return p;
}

// Appends a text run as the parser reads it: raw CR LF and lone CR become LF, the five named
// entities and character references are replaced. False for a NUL or any other '&'.
bool AppendText(const char* p, const char* end, std::string& text) {
    const size_t before = text.size();
    text.resize(before + size_t(end - p) + 16);  // the text only shrinks; 16 for whole-block copies
    char* out = text.data() + before;
    const auto finish = [&](bool read) {
        text.resize(size_t(out - text.data()));
        return read;
    };
    for (;;) {
        p = CopyPlain(p, end, out);
        if (p == end) return finish(true);
        if (*p == '\0') return finish(false);
        if (*p == '\r') {
            *out++ = '\n';
            p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
            continue;
        }
        if (StartsWith(p, end, "&#xD;")) {  // every line of a block text ends so
            *out++ = '\r';
            p += 5;
            continue;
        }
        if (p + 1 < end && p[1] == '#') {
            const std::uint32_t code = CharacterReference(p, end);
            if (code == 0) return finish(false);
            out = ktco::WriteUtf8(out, code);
            continue;
        }
        char named = 0;
        size_t size = 0;
        if (StartsWith(p, end, "&lt;"))
            named = '<', size = 4;
        else if (StartsWith(p, end, "&gt;"))
            named = '>', size = 4;
        else if (StartsWith(p, end, "&amp;"))
            named = '&', size = 5;
        else if (StartsWith(p, end, "&apos;"))
            named = '\'', size = 6;
        else if (StartsWith(p, end, "&quot;"))
            named = '"', size = 6;
        if (!named) return finish(false);
        *out++ = named;
        p += size;
    }
}

// The ids stored in the file, each with the shape it names (kArrow for an arrow). Files number
// their shapes from 1 up, so most ids index a table; others go to a hash map.
class StoredIds {
public:
    static constexpr ShapeId kNone = 0, kArrow = -2;

    // False when the id is taken already.
    bool Add(std::int64_t id, ShapeId shape) {
        ++count_;
        if (id >= 0 && id < std::int64_t(4 * count_ + 1024)) {
            if (size_t(id) >= dense_.size()) dense_.resize(std::max(size_t(id) + 1, dense_.size() * 2), kNone);
            if (dense_[size_t(id)] != kNone) return false;
            dense_[size_t(id)] = shape;
            return sparse_.count(id) == 0;
        }
        return sparse_.emplace(id, shape).second &&
               (id < 0 || size_t(id) >= dense_.size() || dense_[size_t(id)] == kNone);
    }
    ShapeId Find(std::int64_t id) const {
        if (id >= 0 && size_t(id) < dense_.size() && dense_[size_t(id)] != kNone) return dense_[size_t(id)];
        const auto found = sparse_.find(id);
        return found == sparse_.end() ? kNone : found->second;
    }

private:
    size_t count_ = 0;
    std::vector<ShapeId> dense_;
    std::unordered_map<std::int64_t, ShapeId> sparse_;
};

class SkeletonScanner {
public:
    using OnShape = std::function<void(DiagramSkeleton::Shape&)>;
    SkeletonScanner(const ReadMore& read, size_t window, const OnShape& onShape = {}) : read_(read), onShape_(onShape) {
        buffer_.resize(std::max<size_t>(window, 1));
    }

    bool Read(DiagramSkeleton& skeleton);

private:
    enum class Context : std::uint8_t {
        Ignore,          // read for well-formedness only
        Canvas,          // the "canvas" root
        Chart,           // the shapes
        Settings,        // the "settings" element
        SettingsObject,  // the canvas settings' object
        AcceptedShapes,  // its "accepted_shapes" property
        Shape,           // a shape's object
        Text,            // an element whose text is gathered
    };
    enum class Field : std::uint8_t { None, Id, BlockText, Source, Target, Item };
    // The element names the reader acts on, told apart once per tag.
    enum class Known : std::uint8_t { Other, Property, Item, Object, Chart, Canvas, Settings };
    static Known KnownName(std::string_view name) {
        switch (name.size()) {
            case 4:
                return name == "item" ? Known::Item : Known::Other;
            case 5:
                return name == "chart" ? Known::Chart : Known::Other;
            case 6:
                return name == "object" ? Known::Object : name == "canvas" ? Known::Canvas : Known::Other;
            case 8:
                return name == "property" ? Known::Property : name == "settings" ? Known::Settings : Known::Other;
            default:
                return Known::Other;
        }
    }
    struct Element {
        static constexpr size_t kShort = 22;
        char shortName[kShort];
        std::uint8_t size = 0;  // kShort + 1: the name is in longName
        Known known = Known::Other;
        Context context = Context::Ignore;
        Field field = Field::None;
        bool sawChild = false;
        std::string longName;
        std::string_view Name() const {
            return size <= kShort ? std::string_view(shortName, size) : std::string_view(longName);
        }
        void SetName(std::string_view name) {
            if (name.size() <= kShort) {
                std::memcpy(shortName, name.data(), name.size());
                size = std::uint8_t(name.size());
            } else {
                longName.assign(name);
                size = kShort + 1;
            }
        }
    };
    struct Line {
        std::int64_t source = kNoShape, target = kNoShape;
    };
    enum class Step { Done, Failed, NeedMore };

    const char* Data() const { return buffer_.data(); }
    bool More();
    bool Declaration();
    Step Tag(size_t& next);
    Step StartTag(const char* p, const char* end, size_t& next);
    bool Start(std::string_view name, Known known);
    bool End();
    bool FinishShape();
    std::string* FieldText(Field field);

    const ReadMore& read_;
    const OnShape& onShape_;
    std::vector<char> buffer_;
    size_t pos_ = 0, end_ = 0;
    bool atEnd_ = false, failed_ = false;

    std::vector<Element> stack_;
    size_t depth_ = 0;
    bool sawRoot_ = false, sawChart_ = false;
    int items_ = 0;
    std::string scratch_;
    // The first "name" and "type" attributes of the tag being read (empty when absent), and
    // whether each holds no character the parser would convert.
    std::string_view attributeName_, attributeType_;
    bool plainName_ = true, plainType_ = true;

    DiagramSkeleton* skeleton_ = nullptr;
    DiagramSkeleton::Shape shape_;
    ShapeKind kind_ = ShapeKind::Other;
    Line line_;
    bool hasId_ = false;
    std::int64_t storedId_ = 0;
    std::vector<Line> lines_;
    StoredIds storedIds_;
};

// Keeps the unread bytes [pos_, end_) at the front of the window and reads more after them,
// widening the window when they fill half of it. False when nothing more came.
bool SkeletonScanner::More() {
    if (atEnd_) return false;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ * 2 > buffer_.size()) buffer_.resize(buffer_.size() * 2);
    // Filled whole, so that a search started again over the kept bytes stays linear overall.
    const size_t before = end_;
    while (end_ < buffer_.size()) {
        const size_t read = read_(buffer_.data() + end_, buffer_.size() - end_);
        if (read == SIZE_MAX) failed_ = true;
        if (read == 0 || read == SIZE_MAX) {
            atEnd_ = true;
            break;
        }
        end_ += read;
    }
    return end_ > before;
}

// An XML declaration at the very start, when it names no encoding other than UTF-8 (the parser
// would convert a Latin-1 file).
bool SkeletonScanner::Declaration() {
    while (end_ - pos_ < 6 && More()) {
    }
    const char* p = Data() + pos_;
    if (end_ - pos_ < 6 || std::memcmp(p, "<?xml", 5) != 0 || !Is(p[5], kSpace)) return true;
    const char* close = nullptr;
    size_t searched = 0;
    while (!(close = static_cast<const char*>(std::memchr(Data() + pos_ + searched, '>', end_ - pos_ - searched)))) {
        searched = end_ - pos_;
        if (searched > 4096 || !More()) return false;
    }
    p = Data() + pos_;
    if (close == p + 5 || close[-1] != '?') return false;
    const char* end = close - 1;
    if (std::memchr(p, '\0', size_t(end - p))) return false;
    const std::string text(p + 6, end);
    const size_t en = text.find("en");
    if (en != std::string::npos) {
        size_t i = en;
        if (text.compare(i, 8, "encoding") != 0) return false;
        i += 8;
        while (i < text.size() && Is(text[i], kSpace)) ++i;
        if (i >= text.size() || text[i] != '=') return false;
        ++i;
        while (i < text.size() && Is(text[i], kSpace)) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
        const char quote = text[i++];
        const size_t closeQuote = text.find(quote, i);
        if (closeQuote == std::string::npos) return false;
        std::string name = text.substr(i, closeQuote - i);
        for (char& c : name) c = char(c | ' ');
        if (name != "utf-8") return false;
    }
    pos_ = size_t(close + 1 - Data());
    return true;
}

// A start tag from after its '<'; NeedMore when the window ends inside it.
SkeletonScanner::Step SkeletonScanner::StartTag(const char* p, const char* end, size_t& next) {
    // Most tags are `<property name="…" type="…">` or `<item>`: read without the general loop
    // when they are exactly so, with the same result.
    if (StartsWith(p, end, "property name=\"")) {
        const char* name = p + 15;
        const char* q = ValueStop(name, end, '"');
        if (q < end && *q == '"') {
            const std::string_view nameValue(name, size_t(q - name));
            std::string_view typeValue;
            ++q;
            if (StartsWith(q, end, " type=\"")) {
                const char* type = q + 7;
                q = ValueStop(type, end, '"');
                if (q < end && *q == '"')
                    typeValue = std::string_view(type, size_t(q++ - type));
                else
                    q = end;
            }
            if (q < end && *q == '>') {
                attributeName_ = nameValue;
                attributeType_ = typeValue;
                plainName_ = plainType_ = true;
                next = size_t(q + 1 - Data());
                return Start("property", Known::Property) ? Step::Done : Step::Failed;
            }
        }
    } else if (StartsWith(p, end, "item>")) {
        attributeName_ = attributeType_ = std::string_view();
        plainName_ = plainType_ = true;
        next = size_t(p + 5 - Data());
        return Start("item", Known::Item) ? Step::Done : Step::Failed;
    }

    if (!Is(*p, kNameStart)) return Step::Failed;
    const char* name = p;
    while (p < end && Is(*p, kName)) ++p;
    const std::string_view elementName(name, size_t(p - name));
    attributeName_ = attributeType_ = std::string_view();
    bool sawName = false, sawType = false;
    plainName_ = plainType_ = true;
    for (;;) {
        if (p == end) return Step::NeedMore;
        if (*p == '>' || *p == '/') break;
        if (!Is(*p, kSpace)) return Step::Failed;
        while (p < end && Is(*p, kSpace)) ++p;
        if (p == end) return Step::NeedMore;
        if (*p == '>' || *p == '/') break;
        if (!Is(*p, kNameStart)) return Step::Failed;
        const char* attribute = p;
        while (p < end && Is(*p, kName)) ++p;
        const size_t attributeSize = size_t(p - attribute);
        while (p < end && Is(*p, kSpace)) ++p;
        if (p == end) return Step::NeedMore;
        if (*p != '=') return Step::Failed;
        ++p;
        while (p < end && Is(*p, kSpace)) ++p;
        if (p == end) return Step::NeedMore;
        if (*p != '"' && *p != '\'') return Step::Failed;
        const char quote = *p++;
        const char* value = p;
        bool plain = true;
        for (;;) {
            p = ValueStop(p, end, quote);
            if (p == end) return Step::NeedMore;
            if (*p == quote) break;
            if (*p == '\0') return Step::Failed;
            plain = false;
            ++p;
        }
        const std::string_view text(value, size_t(p - value));
        ++p;
        if (attributeSize == 4 && std::memcmp(attribute, "name", 4) == 0 && !sawName) {
            sawName = true;
            plainName_ = plain;
            attributeName_ = text;
        } else if (attributeSize == 4 && std::memcmp(attribute, "type", 4) == 0 && !sawType) {
            sawType = true;
            plainType_ = plain;
            attributeType_ = text;
        }
        if (p == end) return Step::NeedMore;
        if (*p != '>' && *p != '/' && !Is(*p, kSpace)) return Step::Failed;
    }
    const bool selfClosing = *p == '/';
    if (selfClosing) {
        ++p;
        if (p == end) return Step::NeedMore;
        if (*p != '>') return Step::Failed;
    }
    next = size_t(p + 1 - Data());
    if (!Start(elementName, KnownName(elementName))) return Step::Failed;
    return !selfClosing || End() ? Step::Done : Step::Failed;
}

// The tag at pos_; `next` is the offset after it.
SkeletonScanner::Step SkeletonScanner::Tag(size_t& next) {
    const char* p = Data() + pos_ + 1;
    const char* end = Data() + end_;
    if (p == end) return Step::NeedMore;
    if (*p == '?' || *p == '!') return Step::Failed;  // instructions, comments, CDATA, DOCTYPE
    if (*p != '/') return StartTag(p, end, next);
    if (depth_ == 0) return Step::Failed;
    const Element& element = stack_[depth_ - 1];
    ++p;
    size_t usual = 0;  // the length of the usual end tag's rest, as it stands
    if (element.known == Known::Property && StartsWith(p, end, "property>"))
        usual = 9;
    else if (element.known == Known::Item && StartsWith(p, end, "item>"))
        usual = 5;
    if (usual) {
        next = size_t(p + usual - Data());
        return End() ? Step::Done : Step::Failed;
    }
    const std::string_view open = element.Name();
    if (size_t(end - p) <= open.size()) return Step::NeedMore;
    if (std::string_view(p, open.size()) != open) return Step::Failed;
    p += open.size();
    while (p < end && Is(*p, kSpace)) ++p;
    if (p == end) return Step::NeedMore;
    if (*p != '>') return Step::Failed;
    next = size_t(p + 1 - Data());
    return End() ? Step::Done : Step::Failed;
}

std::string* SkeletonScanner::FieldText(Field field) {
    switch (field) {
        case Field::BlockText:
            return &shape_.blockText;
        case Field::None:
            return nullptr;
        default:
            return &scratch_;
    }
}

bool SkeletonScanner::Start(std::string_view name, Known known) {
    if (int(depth_) >= kMaxDepth) return false;
    Element* parent = depth_ > 0 ? &stack_[depth_ - 1] : nullptr;
    Context context = Context::Ignore;
    Field field = Field::None;
    if (!parent) {
        if (sawRoot_) return false;  // a second root
        sawRoot_ = true;
        if (known == Known::Chart)
            context = Context::Chart;
        else if (known == Known::Canvas)
            context = Context::Canvas;
        else
            return false;
    } else {
        const bool first = !parent->sawChild;
        parent->sawChild = true;
        switch (parent->context) {
            case Context::Canvas:
                if (known == Known::Chart) {
                    if (sawChart_) return false;  // a second chart is reported
                    sawChart_ = true;
                    context = Context::Chart;
                } else if (known == Known::Settings) {
                    context = Context::Settings;
                }
                break;
            case Context::Settings:
                // Only the first element is the settings' object.
                if (first && known == Known::Object) context = Context::SettingsObject;
                break;
            case Context::SettingsObject:
                if (known == Known::Property) {
                    if (!plainName_) return false;
                    if (attributeName_ == "accepted_shapes") {
                        context = Context::AcceptedShapes;
                        items_ = 0;
                    }
                }
                break;
            case Context::AcceptedShapes:
                if (known == Known::Item) {
                    context = Context::Text;
                    field = Field::Item;
                }
                break;
            case Context::Chart: {
                if (known != Known::Object) break;
                if (!plainType_ || attributeType_.empty()) return false;
                const std::string className(attributeType_);
                if (IsNonShapeClass(className)) return false;
                const ClassTable* table = ShapeTable(className);
                kind_ = table ? table->kind : ShapeKind::Other;
                shape_ = DiagramSkeleton::Shape();
                shape_.id = ShapeId(skeleton_->shapes.size() + 1);
                shape_.role = kind_ == ShapeKind::RLogic  ? DiagramSkeleton::Role::Start
                              : kind_ == ShapeKind::Logic ? DiagramSkeleton::Role::Block
                                                          : DiagramSkeleton::Role::Other;
                line_ = Line();
                hasId_ = false;
                storedId_ = 0;
                context = Context::Shape;
                break;
            }
            case Context::Shape:
                if (known == Known::Object) return false;  // nested shapes
                if (known != Known::Property) break;
                if (!plainName_) return false;
                if (attributeName_ == "id")
                    field = Field::Id;
                else if (attributeName_ == "string" && shape_.role != DiagramSkeleton::Role::Other)
                    field = Field::BlockText;
                else if (attributeName_ == "source" && kind_ == ShapeKind::Line)
                    field = Field::Source;
                else if (attributeName_ == "target" && kind_ == ShapeKind::Line)
                    field = Field::Target;
                if (field != Field::None) context = Context::Text;
                break;
            default:
                break;
        }
    }
    if (std::string* text = FieldText(field)) text->clear();  // a repeated property counts once, the last
    if (stack_.size() <= depth_) stack_.emplace_back();
    Element& element = stack_[depth_++];
    element.SetName(name);
    element.known = known;
    element.context = context;
    element.field = field;
    element.sawChild = false;
    return true;
}

bool SkeletonScanner::End() {
    const Element& element = stack_[--depth_];
    switch (element.field) {
        case Field::Id:
            hasId_ = true;
            storedId_ = ParseLong(scratch_);
            break;
        case Field::Source:
            line_.source = ParseLong(scratch_);
            break;
        case Field::Target:
            line_.target = ParseLong(scratch_);
            break;
        case Field::Item:
            if (++items_ > 1 || scratch_ != "All") return false;  // anything else takes the class checks of a load
            break;
        default:
            break;
    }
    if (element.context == Context::Shape) return FinishShape();
    return true;
}

bool SkeletonScanner::FinishShape() {
    if (hasId_ && !storedIds_.Add(storedId_, kind_ == ShapeKind::Line ? StoredIds::kArrow : shape_.id))
        return false;  // shared ids are reported
    if (kind_ == ShapeKind::Line) lines_.push_back(line_);
    if (onShape_) onShape_(shape_);
    skeleton_->shapes.push_back(std::move(shape_));
    return true;
}

bool SkeletonScanner::Read(DiagramSkeleton& skeleton) {
    skeleton.shapes.clear();
    skeleton.arrows.clear();
    skeleton_ = &skeleton;
    if (!More() || Data()[0] != '<' || !Declaration()) return false;
    for (;;) {
        // Blanks, then either a tag or a text up to the next tag.
        // Outside a gathered text nothing before the window's end is needed again.
        const bool gathering = depth_ > 0 && stack_[depth_ - 1].context == Context::Text;
        const char* data = Data();
        size_t at = size_t(SkipSpace(data + pos_, data + end_) - data);
        if (at == end_) {
            if (!gathering) pos_ = at;
            if (More()) continue;
            break;
        }
        if (data[at] != '<') {
            const char* open = gathering ? static_cast<const char*>(std::memchr(data + at, '<', end_ - at))
                                         : TextEnd(data + at, data + end_);
            if (!open || open == data + end_) {
                if (!gathering) {
                    if (depth_ == 0) return false;
                    pos_ = end_;
                }
                if (More()) continue;
                return false;  // text at the end
            }
            if (*open == '\0') return false;
            if (gathering && !AppendText(data + pos_, open, *FieldText(stack_[depth_ - 1].field))) return false;
            if (!gathering && depth_ == 0) return false;  // text before or after the root
            at = size_t(open - data);
        }
        pos_ = at;
        size_t next = 0;
        const Step step = Tag(next);
        if (step == Step::Failed) return false;
        if (step == Step::NeedMore) {
            if (!More()) return false;
            continue;
        }
        pos_ = next;
    }
    if (failed_ || !sawRoot_ || depth_ != 0) return false;

    for (const Line& line : lines_) {
        ShapeId ends[2] = {kNoShape, kNoShape};
        const std::int64_t stored[2] = {line.source, line.target};
        for (int i = 0; i < 2; ++i) {
            const ShapeId found = storedIds_.Find(stored[i]);
            if (found > 0)
                ends[i] = found;
            else if (stored[i] != kNoShape || found == StoredIds::kArrow)
                return false;  // the arrow would be dropped, with a warning
        }
        if (ends[0] != kNoShape && ends[1] != kNoShape) skeleton.arrows.emplace_back(ends[0], ends[1]);
    }
    return true;
}

}  // namespace

bool ReadDiagramSkeleton(const std::string& path, DiagramSkeleton& skeleton,
                         const std::function<void(DiagramSkeleton::Shape&)>& onShape) {
    // Only a regular file: when this read gives up, the full load reads the file again.
    std::error_code error;
    const std::filesystem::path name = std::filesystem::u8path(path);
    if (!std::filesystem::is_regular_file(name, error) || error) return false;
    const auto size = std::filesystem::file_size(name, error);
    if (error || size > kMaxDiagramBytes) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    const ReadMore read = [&file](char* into, size_t most) {
        const size_t read = std::fread(into, 1, most, file.get());
        return read == 0 && std::ferror(file.get()) ? SIZE_MAX : read;
    };
    return SkeletonScanner(read, kWindow, onShape).Read(skeleton);
}

bool ReadDiagramSkeletonFromText(const std::string& xml, DiagramSkeleton& skeleton, size_t piece) {
    size_t offset = 0;
    const ReadMore read = [&](char* into, size_t most) {
        const size_t count = std::min({most, xml.size() - offset, piece ? piece : xml.size()});
        std::memcpy(into, xml.data() + offset, count);
        offset += count;
        return count;
    };
    return SkeletonScanner(read, piece ? piece : std::max<size_t>(xml.size(), 1)).Read(skeleton);
}

}  // namespace vexan
