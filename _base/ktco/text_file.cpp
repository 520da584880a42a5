/*
 * Reads and writes files, either through a stream object or whole in one call. Both ways of
 * reading first pass the same check, which turns a missing, unsuitable or unreadable file into an
 * exception with the reason. A whole-file save resolves links to the real target, clears old
 * temporaries, writes a new temporary beside the target and renames it over the target as the last
 * step. Until that rename the old content stays in place, and the failures handled on the way
 * remove the temporary.
 */
#include "ktco/text_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "ktco/exception_co.h"

namespace fs = std::filesystem;

namespace ktco {

TextFile::~TextFile() { Close(); }

void TextFile::OpenRead(const std::string& fileName) {
    Close();
    try {
        // The largest possible limit switches the size test off; the call is made for its precise
        // reason, which is put after the file's name.
        CheckFileToRead(fileName, std::numeric_limits<std::uintmax_t>::max());
    } catch (const ExceptionCo& e) {
        throw ExceptionCo("Cannot open the file '" + fileName + "' for reading. " + e.Message());
    }
    in_ = std::make_unique<std::ifstream>(fs::u8path(fileName), std::ios::binary);
    if (!*in_) {
        // Dropping the failed stream makes a later ReadLine return false as if nothing were open.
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

// A last line without a line end still counts, while a final "\n" adds no empty line: "a\nb" and
// "a\nb\n" both give two lines. The argument is cleared even when the result is false.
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

// Does nothing when no file is open, so both open calls and the destructor run it unconditionally.
void TextFile::Close() {
    in_.reset();
    if (out_) {
        out_->close();
        out_.reset();
    }
}

// The error-code overload makes an unreadable path count as false instead of throwing.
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
    // A dangling link counts as not found. A link that leads back to itself makes status fail
    // although the link exists, so it gets the system's reason below instead.
    if (status.type() == fs::file_type::not_found || (error && !fs::exists(fs::symlink_status(path, linkError))))
        throw ExceptionCo("File not found.");
    if (error) throw ExceptionCo("The file cannot be read: " + error.message() + ".");
    if (status.type() == fs::file_type::directory) throw ExceptionCo("This is a folder, not a file.");
    if (status.type() != fs::file_type::regular)
        throw ExceptionCo("This is not a regular file (a device, a pipe or a socket); only files are read.");
    const std::uintmax_t size = fs::file_size(path, error);
    // A file of exactly maxBytes passes, and so does one whose size cannot be obtained. Both
    // figures in the message are rounded down to whole megabytes.
    if (!error && size > maxBytes)
        throw ExceptionCo("The file is " + std::to_string(size / (1024 * 1024)) + " MB; files larger than " +
                          std::to_string(maxBytes / (1024 * 1024)) + " MB are not read.");
    // Opening is the actual test of read access. The stream closes on return, so callers open the
    // file again for themselves.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExceptionCo("The file cannot be read: " + std::string(std::strerror(errno)) + ".");
}

std::string ReadWholeFile(const std::string& fileName) {
    // Says what is wrong: missing, a folder, not a regular file (a pipe would never end), unreadable.
    CheckFileToRead(fileName, std::numeric_limits<std::uintmax_t>::max());
    std::ifstream in(fs::u8path(fileName), std::ios::binary);
    if (!in) throw ExceptionCo("The file cannot be read: " + std::string(std::strerror(errno)) + ".");
    // One read of the whole size; files that do not report a size are read in chunks.
    std::string content;
    std::error_code error;
    const auto size = fs::file_size(fs::u8path(fileName), error);
    if (!error && size > 0) {
        content.resize(static_cast<std::size_t>(size));
        in.read(&content[0], static_cast<std::streamsize>(size));
        // Cuts the zero bytes resize added if the file turned out shorter than its reported size.
        content.resize(static_cast<std::size_t>(in.gcount()));
    }
    char chunk[65536];
    // The last chunk is usually partial: read then reports failure, but gcount still holds its
    // bytes. After a full first read this loop picks up what was appended meanwhile; after a short
    // one it ends at once with a count of zero.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        content.append(chunk, static_cast<std::size_t>(in.gcount()));
    return content;
}

namespace {

// Temporary files of a save: ".~vx-" + a hash of the target's name + a random part, short
// whatever the target's name, so that a save leaves room in the name limit and the next save
// of the same target can find what a killed one left behind.
std::string TemporaryPrefixOf(const fs::path& target) {
    // FNV-1a over the name without its folder, which is enough because temporaries are searched
    // for only beside the target. The unsigned char cast gives bytes above 0x7F the same hash
    // whether char is signed or not.
    std::uint32_t hash = 2166136261u;
    for (const char c : target.filename().u8string()) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return ".~vx-" + std::string(text) + "-";
}

// Cleaning up is best effort: a folder that cannot be listed or a file that cannot be removed does
// not stop the save.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    // The parent path of a bare file name is empty, which the iterator cannot open, hence ".".
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().u8string();
        if (name.rfind(prefix, 0) != 0 || name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        std::error_code ignored;
        // A save running in another process right now is younger than this.
        if (now - fs::last_write_time(it->path(), ignored) < std::chrono::minutes(1)) continue;
        fs::remove(it->path(), ignored);
    }
}

// The file a save replaces: a symbolic link is followed to the file it names, so the link stays.
fs::path SaveTarget(const fs::path& given) {
    fs::path target = given;
    // The bound ends a cycle such as a -> b -> a. A path that does not exist is no link and is
    // returned as it is, so a new file can be created, also through a dangling link.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)) || error) return target;
        const fs::path next = fs::read_symlink(target, error);
        if (error) return target;
        // A relative link counts from the link's own folder, not the working one: /data/a -> ../b
        // becomes /data/../b.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw ExceptionCo("Cannot write the file '" + given.u8string() + "': too many levels of symbolic links.");
}

}  // namespace

std::string TemporaryNamePrefix(const std::string& fileName) {
    // Links are resolved first, as in WriteFileAtomic; otherwise a link's own name would give a
    // different hash from the one the save uses.
    return TemporaryPrefixOf(SaveTarget(fs::u8path(fileName)));
}

void WriteFileAtomic(const std::string& fileName, const std::string& content) {
    const fs::path target = SaveTarget(fs::u8path(fileName));
    const std::string failure = "Cannot write the file '" + fileName + "'.";
    std::error_code statusError;
    const fs::file_status existing = fs::status(target, statusError);
    const bool replaces = fs::exists(existing);
    if (replaces && !fs::is_regular_file(existing))
        throw ExceptionCo("Cannot write the file '" + fileName +
                          "': it is not a regular file, and it is left as it is.");
    const std::string prefix = TemporaryPrefixOf(target);
    RemoveStaleTemporaries(target.parent_path(), prefix);
    std::random_device random;
    char part[16];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    // The temporary must share the target's folder: a rename between file systems would fail. The
    // random part keeps simultaneous saves of one target apart.
    const fs::path temporary = target.parent_path() / fs::u8path(prefix + part + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw ExceptionCo(failure);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Small contents may still sit in the stream's buffer; flushing brings a full disk to
        // light before the test below. The enclosing block then closes the file before it is
        // renamed, which Windows needs.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw ExceptionCo(failure);
        }
    }
    std::error_code error;
    if (replaces) {
        // The new file keeps what the old one allowed, and its owner where this process may.
        fs::permissions(temporary, existing.permissions(), fs::perm_options::replace, error);
#ifndef _WIN32
        struct stat old {};
        // Changing the owner commonly needs privileges, so its failure is ignored and the save
        // goes on.
        if (::stat(target.c_str(), &old) == 0) (void)!::chown(temporary.c_str(), old.st_uid, old.st_gid);
#endif
    }
    // This call sets error anew, so a failed permission change above does not count as a failed
    // save.
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw ExceptionCo(failure);
    }
}

}  // namespace ktco
