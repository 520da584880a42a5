#include "ktco/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "ktco/exception_co.h"

namespace fs = std::filesystem;

namespace ktco {

TextFile::~TextFile() { Close(); }

void TextFile::OpenRead(const std::string& fileName) {
    Close();
    in_ = std::make_unique<std::ifstream>(fileName, std::ios::binary);
    if (!*in_ || FolderExists(fileName)) {
        in_.reset();
        throw ExceptionCo("Cannot open the file '" + fileName + "' for reading.");
    }
}

void TextFile::OpenWrite(const std::string& fileName) {
    Close();
    out_ = std::make_unique<std::ofstream>(fileName, std::ios::binary | std::ios::trunc);
    if (!*out_) {
        out_.reset();
        throw ExceptionCo("Cannot write the file '" + fileName + "'.");
    }
    outName_ = fileName;
}

bool TextFile::ReadLine(std::string& line) {
    line.clear();
    if (!in_ || !std::getline(*in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void TextFile::Write(const std::string& text) {
    if (!out_) throw ExceptionCo("Cannot write the file '" + outName_ + "'.");
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!*out_) throw ExceptionCo("Cannot write the file '" + outName_ + "'.");
}

void TextFile::Close() {
    in_.reset();
    if (out_) {
        out_->close();
        out_.reset();
    }
}

bool FileExists(const std::string& fileName) {
    std::error_code error;
    return fs::is_regular_file(fs::u8path(fileName), error);
}

bool FolderExists(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(fs::u8path(folder), error);
}

void CheckFileToRead(const std::string& fileName, std::uintmax_t maxBytes) {
    std::error_code error;
    const fs::path path = fs::u8path(fileName);
    const fs::file_status status = fs::status(path, error);
    std::error_code linkError;
    if (status.type() == fs::file_type::not_found || (error && !fs::exists(fs::symlink_status(path, linkError))))
        throw ExceptionCo("File not found.");
    if (error) throw ExceptionCo("The file cannot be read: " + error.message() + ".");
    if (status.type() == fs::file_type::directory) throw ExceptionCo("This is a folder, not a file.");
    if (status.type() != fs::file_type::regular)
        throw ExceptionCo("This is not a regular file (a device, a pipe or a socket); only files are read.");
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > maxBytes)
        throw ExceptionCo("The file is " + std::to_string(size / (1024 * 1024)) + " MB; files larger than " +
                          std::to_string(maxBytes / (1024 * 1024)) + " MB are not read.");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExceptionCo("The file cannot be read: " + std::string(std::strerror(errno)) + ".");
}

std::string ReadWholeFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in || FolderExists(fileName)) throw ExceptionCo("File not found.");
    // One read of the whole size; files that do not report a size are read in chunks.
    std::string content;
    std::error_code error;
    const auto size = fs::file_size(fs::u8path(fileName), error);
    if (!error && size > 0) {
        content.resize(static_cast<std::size_t>(size));
        in.read(&content[0], static_cast<std::streamsize>(size));
        content.resize(static_cast<std::size_t>(in.gcount()));
    }
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) content.append(chunk, static_cast<std::size_t>(in.gcount()));
    return content;
}

void WriteFileAtomic(const std::string& fileName, const std::string& content) {
    const fs::path target = fs::u8path(fileName);
    std::random_device random;
    const fs::path temporary =
        target.parent_path() / fs::u8path("." + target.filename().u8string() + "." + std::to_string(random()) + ".tmp");
    const std::string failure = "Cannot write the file '" + fileName + "'.";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw ExceptionCo(failure);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw ExceptionCo(failure);
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw ExceptionCo(failure);
    }
}

}  // namespace ktco
