#pragma once

// Helpers shared by the unit tests: a private temporary folder and a comma-decimal locale.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// Expects the statement to throw that exception type with exactly that message.
#define EXPECT_THROW_MSG(statement, exception, message)                 \
    do {                                                                \
        try {                                                           \
            statement;                                                  \
            ADD_FAILURE() << "no exception from " #statement;           \
        } catch (const exception& error) {                              \
            EXPECT_EQ(std::string(message), std::string(error.what())); \
        }                                                               \
    } while (false)

namespace vexan_test {

// Sets or unsets an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};


// Makes control characters readable in failure traces.
inline std::string Show(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\0')
            shown += "\\0";
        else
            shown += c;
    }
    return "\"" + shown + "\"";
}


// Each test gets a fresh folder under the system temporary folder; TearDown removes it.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::random_device random;
        do {
            dir_ =
                fs::temp_directory_path() / ("vexan-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        } while (!fs::create_directory(dir_));
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes the bytes unchanged and returns the full path.
    std::string WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << name;
        return Path(name);
    }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Sorted names of everything directly inside the folder (temporary files included).
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir_;
};

// Switches LC_NUMERIC to a German locale (decimal comma) for its lifetime, if one is installed.
class CommaLocale {
public:
    CommaLocale() : old_(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = std::localeconv()->decimal_point[0] == ',';
                break;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, old_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    std::string old_;
    bool active_ = false;
};

}  // namespace vexan_test
