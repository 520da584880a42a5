#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace ktco {

// A named file read line by line or written as bytes. Closing (or destruction) flushes.
class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Raises ExceptionCo naming the file when it cannot be opened.
    void OpenRead(const std::string& fileName);
    void OpenWrite(const std::string& fileName);

    // One line without its line end ("\n" or "\r\n"); false once the input is exhausted.
    // Lines have no length limit.
    bool ReadLine(std::string& line);
    void Write(const std::string& text);
    void Close();

private:
    std::unique_ptr<std::ifstream> in_;
    std::unique_ptr<std::ofstream> out_;
    std::string outName_;
};

bool FileExists(const std::string& fileName);
bool FolderExists(const std::string& folder);

// Before a file is read whole into memory: raises ExceptionCo when it is missing ("File not
// found."), a folder, not a regular file (a device, pipe or socket would never end or never
// answer), unreadable, or longer than maxBytes. Symbolic links are followed.
void CheckFileToRead(const std::string& fileName, std::uintmax_t maxBytes);

// Whole file as bytes; raises ExceptionCo "File not found." when there is none, else what
// CheckFileToRead says is wrong with it.
std::string ReadWholeFile(const std::string& fileName);

// Writes through a temporary file in the same folder and renames it over the target, so
// a failure never leaves a half-written file. Raises ExceptionCo naming the file.
// Follows a symbolic link to the file it names, keeps the old file's permission bits (and owner
// where allowed), refuses a target that is not a regular file, and first removes what a killed
// save of the same target left (temporaries older than a minute).
void WriteFileAtomic(const std::string& fileName, const std::string& content);
// The start of the temporary names a save of fileName uses (".~vx-" and a hash of the name).
std::string TemporaryNamePrefix(const std::string& fileName);

}  // namespace ktco
