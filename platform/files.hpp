// The file system as the programs see it: DOS-style names, record files.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Finds an existing file the DOS way: the exact name first, then a
// case-insensitive match of the last component in its folder. Leading blanks
// of name are skipped and the name ends at the first blank after them.
// Returns the path found, or "" when there is none. A folder is not a file.
std::string find_file(const std::string& name);

// Existence query: true when find_file finds the name. status is set to 0,
// or to a positive errno value when the query itself fails (then the result
// is false).
bool file_exists(const std::string& name, int& status);

// The name as a program holds it, made usable: leading blanks skipped, cut at
// the first blank after them.
std::string file_name(const std::string& name);

enum class OpenStatus { old_file, new_file, unknown };
enum class ReadResult { ok, end, error };

// One connected channel ("unit"): a sequential text file of records.
// Records on disk end in CR LF; reading drops LF and a trailing CR, so files
// from DOS and Unix read alike. The bytes are written and read unchanged
// (code page 437).
class TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    // Connects the file. old_file: must exist (found by find_file), read and
    // written from its start. new_file: created with the name as given
    // (after file_name); an existing file of that name is replaced.
    // unknown: opened if it exists, created otherwise, positioned at its
    // start. A channel already connected is closed (kept) first.
    // Returns false with status = errno on failure.
    bool open(const std::string& name, OpenStatus how, int& status);

    bool is_open() const { return fp_ != nullptr; }
    const std::string& path() const { return path_; }

    // Reads the next record into rec. On error, status is a positive code.
    ReadResult read(std::string& rec, int& status);

    // Writes one record followed by CR LF. As in any sequential file, the
    // first write after open, read or rewind makes its record the last one:
    // the rest of the file is cut off. Throws RunTimeError on failure.
    void write(std::string_view rec);
    // Writes bytes with no record end (none of the programs needs this for
    // reports; kept for the converter's and tests' use).
    void write_raw(std::string_view bytes);

    // Pushes buffered output to disk. Throws RunTimeError on failure.
    void flush();
    // Back to the first record. Throws RunTimeError on failure.
    void rewind();
    // End-of-file mark: the file ends at the current position.
    // Throws RunTimeError on failure.
    void end_file();
    // Size in bytes of everything written so far. Throws on failure.
    long size();

    // Closes, keeping or deleting the file. Closing a channel that is not
    // connected does nothing. Throws RunTimeError on failure.
    void close_keep();
    void close_delete();

private:
    std::FILE* fp_ = nullptr;
    std::string path_;
    bool last_write_ = false;  // the last operation was a write
    std::unique_ptr<char[]> buffer_;  // the stream's buffer, kept from one open to the next
    char* line_ = nullptr;            // getdelim's line buffer (malloc'd), freed with the file
    std::size_t line_cap_ = 0;
};

}  // namespace platform
