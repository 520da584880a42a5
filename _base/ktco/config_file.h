#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ktco {

// One line of a key=value store; a comment keeps the whole line as its key.
struct ConfigEntry {
    std::string key;
    std::string value;
    bool comment = false;
};

// One line of key=value text, its line end removed: false for a line that holds no entry
// (empty, or no "=" after the first character). A line starting with "#" is a comment.
inline bool ParseConfigLine(std::string_view line, std::string_view& key, std::string_view& value, bool& comment) {
    if (line.empty()) return false;
    comment = line[0] == '#';
    if (comment) {
        key = line;
        value = std::string_view();
        return true;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return false;
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
    return true;
}

// Calls add(line) for every line of a text split at "\n", one trailing "\r" removed.
template <typename Add>
void ForEachConfigLine(std::string_view text, Add add) {
    std::string_view::size_type start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        add(line);
        start = end + 1;
    }
}

// An ordered key=value store: block definitions, settings and block texts. Keys are
// compared byte for byte; with duplicates the first non-comment entry wins.
class ConfigFile {
public:
    ConfigFile() = default;
    explicit ConfigFile(const std::string& fileName);  // LoadFile
    ConfigFile(const ConfigFile&) = default;
    ConfigFile(ConfigFile&&) noexcept = default;
    ConfigFile& operator=(const ConfigFile&) = default;
    ConfigFile& operator=(ConfigFile&&) noexcept = default;
    virtual ~ConfigFile() = default;

    virtual std::string Value(const std::string& key) const;
    virtual bool Exists(const std::string& key) const;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const;
    virtual std::string GetString(const std::string& key) const;
    virtual int GetInt(const std::string& key, int defaultValue) const;
    virtual int GetInt(const std::string& key) const;
    virtual bool GetBool(const std::string& key, bool defaultValue) const;
    virtual bool GetBool(const std::string& key) const;
    virtual double GetDouble(const std::string& key, double defaultValue) const;
    virtual double GetDouble(const std::string& key) const;
    virtual void SetDouble(const std::string& key, double number);
    virtual void SetBool(const std::string& key, bool flag);
    virtual void SetInt(const std::string& key, int number);
    virtual void SetString(const std::string& key, const char* characters);
    virtual void SetString(const std::string& key, const std::string& text);

    // Appends the entries of a file; ExceptionCo "File not found." when it cannot be read.
    void LoadFile(const std::string& fileName);
    // Appends the entries of a text ("\n" or "\r\n" line ends).
    void ParseText(const std::string& text);
    // Writes every entry with "\r\n" line ends, atomically.
    void SaveFile(const std::string& fileName);
    std::string ToText() const;

    const std::string& FileName() const { return fileName_; }
    const std::vector<ConfigEntry>& Entries() const { return entries_; }

private:
    const ConfigEntry* FindEntry(const std::string& key) const;
    void Append(ConfigEntry entry);

    std::vector<ConfigEntry> entries_;
    // Key -> first non-comment entry, built once a store is large enough for it to pay.
    mutable std::unordered_map<std::string, std::size_t> firstEntry_;
    mutable bool indexed_ = false;
    std::string fileName_;
};

// Read-only lookups in key=value text with the rules of ConfigFile, without copying its
// entries: for reading the block text of every shape quickly. The text must outlive it.
class ConfigView {
public:
    explicit ConfigView(std::string_view text);

    bool Exists(const std::string& key) const { return Find(key) != nullptr; }
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    std::string GetString(const std::string& key) const { return GetString(key, std::string()); }
    int GetInt(const std::string& key, int defaultValue) const;
    int GetInt(const std::string& key) const { return GetInt(key, 0); }

private:
    const std::string_view* Find(const std::string& key) const;

    std::vector<std::pair<std::string_view, std::string_view>> entries_;  // non-comment, in order
    // Open addressing over entries_ (entry index + 1, 0 = empty), built on first use when
    // large: one allocation instead of a node per key, as every shape builds one.
    mutable std::vector<std::uint32_t> slots_;
};

// A ConfigFile whose keys all carry a numbered suffix: after Next, "block.name" is
// stored as "block.name.1". Without Next the keys are used as they are.
class SerialConfigFile {
public:
    SerialConfigFile() = default;
    explicit SerialConfigFile(const std::string& fileName) : store_(fileName) {}
    virtual ~SerialConfigFile() = default;

    virtual std::string Value(const std::string& key) const;
    virtual bool Exists(const std::string& key) const;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const;
    virtual std::string GetString(const std::string& key) const;
    virtual int GetInt(const std::string& key, int defaultValue) const;
    virtual int GetInt(const std::string& key) const;
    virtual bool GetBool(const std::string& key, bool defaultValue) const;
    virtual bool GetBool(const std::string& key) const;
    virtual double GetDouble(const std::string& key, double defaultValue) const;
    virtual double GetDouble(const std::string& key) const;
    virtual void SetDouble(const std::string& key, double number);
    virtual void SetBool(const std::string& key, bool flag);
    virtual void SetInt(const std::string& key, int number);
    virtual void SetString(const std::string& key, const char* characters);
    virtual void SetString(const std::string& key, const std::string& text);

    void Next();
    std::string ToText() const { return store_.ToText(); }

    ConfigFile& Store() { return store_; }
    const ConfigFile& Store() const { return store_; }

private:
    std::string Key(const std::string& key) const { return key + suffix_; }

    int counter_ = 0;
    std::string suffix_;
    ConfigFile store_;
};

}  // namespace ktco
