/*
 * Keeps key=value lines in file order and answers typed lookups on them, either from owned strings
 * or from views into a text that the caller keeps alive. Parsing appends entries, the getters find
 * the first non-comment match and convert its text, and the setters turn values into text and
 * change or append an entry. Small stores are scanned; from kIndexFrom entries on, the first
 * lookup builds an index that later ones use. The suffixed variant only rewrites the key before
 * handing each call to its inner store.
 */
#include "ktco/config_file.h"

#include <algorithm>
#include <functional>

#include "ktco/exception_co.h"
#include "ktco/text.h"
#include "ktco/text_file.h"

namespace ktco {

ConfigFile::ConfigFile(const std::string& fileName) { LoadFile(fileName); }

namespace {
// Below this many entries a scan is cheaper than hashing every key of every block text.
constexpr std::size_t kIndexFrom = 48;
}  // namespace

// The index holds positions rather than pointers, so it stays valid when entries_ grows. The
// returned pointer does not: use it before the next Append. Although const, the first lookup in a
// large store writes the index, so threads sharing a store must not make that lookup at the same
// time.
const ConfigEntry* ConfigFile::FindEntry(const std::string& key) const {
    if (!indexed_ && entries_.size() >= kIndexFrom) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].comment) firstEntry_.emplace(entries_[i].key, i);  // keeps the first of duplicates
        indexed_ = true;
    }
    if (indexed_) {
        auto found = firstEntry_.find(key);
        return found == firstEntry_.end() ? nullptr : &entries_[found->second];
    }
    for (const auto& entry : entries_)
        if (!entry.comment && entry.key == key) return &entry;
    return nullptr;
}

// The index is updated before the push, while size() is still the position the new entry will get
// and its key has not been moved away. For a key already indexed emplace does nothing, so the
// first entry stays in force.
void ConfigFile::Append(ConfigEntry entry) {
    if (indexed_ && !entry.comment) firstEntry_.emplace(entry.key, entries_.size());
    entries_.push_back(std::move(entry));
}

std::string ConfigFile::Value(const std::string& key) const { return GetString(key); }

bool ConfigFile::Exists(const std::string& key) const { return FindEntry(key) != nullptr; }

std::string ConfigFile::GetString(const std::string& key, const std::string& defaultValue) const {
    const ConfigEntry* entry = FindEntry(key);
    return entry ? entry->value : defaultValue;
}

std::string ConfigFile::GetString(const std::string& key) const { return GetString(key, std::string()); }

// An empty value counts as missing here: for "n=" the result is defaultValue, whereas GetString
// returns the empty text.
int ConfigFile::GetInt(const std::string& key, int defaultValue) const {
    const ConfigEntry* entry = FindEntry(key);
    if (!entry || entry->value.empty()) return defaultValue;
    return ToInt(entry->value);
}

int ConfigFile::GetInt(const std::string& key) const { return GetInt(key, 0); }

bool ConfigFile::GetBool(const std::string& key, bool defaultValue) const {
    const ConfigEntry* entry = FindEntry(key);
    if (!entry || entry->value.empty()) return defaultValue;
    // Only the exact text "true" is true; "True" or "1" give false even when defaultValue is true.
    return entry->value == "true";
}

bool ConfigFile::GetBool(const std::string& key) const { return GetBool(key, false); }

double ConfigFile::GetDouble(const std::string& key, double defaultValue) const {
    const ConfigEntry* entry = FindEntry(key);
    if (!entry || entry->value.empty()) return defaultValue;
    return ToDouble(entry->value);
}

double ConfigFile::GetDouble(const std::string& key) const { return GetDouble(key, 0.0); }

void ConfigFile::SetDouble(const std::string& key, double number) { SetString(key, DoubleToText(number)); }

void ConfigFile::SetBool(const std::string& key, bool flag) { SetString(key, BoolToText(flag)); }

void ConfigFile::SetInt(const std::string& key, int number) { SetString(key, IntToText(number)); }

void ConfigFile::SetString(const std::string& key, const char* characters) {
    // A null pointer is stored as an empty value, since building a std::string from null is
    // undefined.
    SetString(key, std::string(characters ? characters : ""));
}

// Changes the entry that lookups see, in place, so its line keeps its position and the index needs
// no update. Later duplicates keep their old values.
void ConfigFile::SetString(const std::string& key, const std::string& text) {
    if (const ConfigEntry* entry = FindEntry(key))
        entries_[static_cast<std::size_t>(entry - entries_.data())].value = text;
    else
        Append(ConfigEntry{key, text, false});
}

// The views point into text, so they are copied into strings before being stored. Existing entries
// are not replaced: after "a=1", parsing "a=2" adds a second entry and lookups still give 1.
void ConfigFile::ParseText(const std::string& text) {
    ForEachConfigLine(text, [this](std::string_view line) {
        std::string_view key, value;
        bool comment = false;
        if (ParseConfigLine(line, key, value, comment))
            Append(ConfigEntry{std::string(key), std::string(value), comment});
    });
}

ConfigView::ConfigView(std::string_view text) {
    // The number of line breaks plus one is the most entries the text can hold, so the vector is
    // allocated once.
    entries_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    ForEachConfigLine(text, [this](std::string_view line) {
        std::string_view key, value;
        bool comment = false;
        if (ParseConfigLine(line, key, value, comment) && !comment) entries_.emplace_back(key, value);
    });
}

const std::string_view* ConfigView::Find(const std::string& key) const {
    if (entries_.size() < kIndexFrom) {
        for (const auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    const std::hash<std::string_view> hash;
    if (slots_.empty()) {
        // A power of two lets a bit mask replace the division, and twice the entry count leaves at
        // least half the slots empty, so every probe ends. For 48 entries the size doubles up to
        // 128.
        std::size_t size = 1;
        while (size < 2 * entries_.size()) size *= 2;
        slots_.assign(size, 0);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            for (std::size_t slot = hash(entries_[i].first) & (size - 1);; slot = (slot + 1) & (size - 1)) {
                if (slots_[slot] == 0) {
                    slots_[slot] = static_cast<std::uint32_t>(i + 1);
                    break;
                }
                if (entries_[slots_[slot] - 1].first == entries_[i].first) break;  // the first one wins
            }
        }
    }
    const std::size_t mask = slots_.size() - 1;
    const std::string_view wanted(key);
    // Follows the same probe sequence as the build. Nothing is ever removed from the table, so an
    // empty slot proves that the key is absent.
    for (std::size_t slot = hash(wanted) & mask; slots_[slot] != 0; slot = (slot + 1) & mask)
        if (entries_[slots_[slot] - 1].first == wanted) return &entries_[slots_[slot] - 1].second;
    return nullptr;
}

std::string ConfigView::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::string_view* value = Find(key);
    return value ? std::string(*value) : defaultValue;
}

int ConfigView::GetInt(const std::string& key, int defaultValue) const {
    const std::string_view* value = Find(key);
    if (!value || value->empty()) return defaultValue;
    return ToInt(std::string(*value));
}

void ConfigFile::LoadFile(const std::string& fileName) {
    // Set before reading, so the name is kept even when the read throws.
    fileName_ = fileName;
    ParseText(ReadWholeFile(fileName));
}

// Escaping keeps a line break inside a key or value from splitting the entry in two when the text
// is parsed again. A comment is written without "=", as its key is the whole line.
std::string ConfigFile::ToText() const {
    std::string text;
    for (const auto& entry : entries_) {
        text += EscapeLineBreaks(entry.key);
        if (!entry.comment) {
            text += '=';
            text += EscapeLineBreaks(entry.value);
        }
        text += "\r\n";
    }
    return text;
}

void ConfigFile::SaveFile(const std::string& fileName) {
    fileName_ = fileName;
    WriteFileAtomic(fileName, ToText());
}

// SerialConfigFile forwards every operation with the suffixed key.

std::string SerialConfigFile::Value(const std::string& key) const { return store_.Value(Key(key)); }
bool SerialConfigFile::Exists(const std::string& key) const { return store_.Exists(Key(key)); }
std::string SerialConfigFile::GetString(const std::string& key, const std::string& defaultValue) const {
    return store_.GetString(Key(key), defaultValue);
}
std::string SerialConfigFile::GetString(const std::string& key) const { return store_.GetString(Key(key)); }
int SerialConfigFile::GetInt(const std::string& key, int defaultValue) const {
    return store_.GetInt(Key(key), defaultValue);
}
int SerialConfigFile::GetInt(const std::string& key) const { return store_.GetInt(Key(key)); }
bool SerialConfigFile::GetBool(const std::string& key, bool defaultValue) const {
    return store_.GetBool(Key(key), defaultValue);
}
bool SerialConfigFile::GetBool(const std::string& key) const { return store_.GetBool(Key(key)); }
double SerialConfigFile::GetDouble(const std::string& key, double defaultValue) const {
    return store_.GetDouble(Key(key), defaultValue);
}
double SerialConfigFile::GetDouble(const std::string& key) const { return store_.GetDouble(Key(key)); }
void SerialConfigFile::SetDouble(const std::string& key, double number) { store_.SetDouble(Key(key), number); }
void SerialConfigFile::SetBool(const std::string& key, bool flag) { store_.SetBool(Key(key), flag); }
void SerialConfigFile::SetInt(const std::string& key, int number) { store_.SetInt(Key(key), number); }
void SerialConfigFile::SetString(const std::string& key, const char* characters) {
    store_.SetString(Key(key), characters);
}
void SerialConfigFile::SetString(const std::string& key, const std::string& text) { store_.SetString(Key(key), text); }

// The suffix is replaced, not extended: the first call gives ".1", the second ".2". Entries
// written under an earlier suffix stay in the store, and ToText still writes them.
void SerialConfigFile::Next() {
    ++counter_;
    suffix_ = "." + IntToText(counter_);
}

}  // namespace ktco
