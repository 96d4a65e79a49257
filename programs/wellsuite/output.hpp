// What wellsuite writes: numbers as the shortest decimal that reads back to
// the same value, tidy CSV tables with their JSON twin, files that appear
// under their final name only when complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wellsuite_cli {

// The shortest decimal that reads back to x as a float (2.6f gives "2.6",
// not "2.5999999"); "nan", "inf", "-inf" for the values that have no digits.
std::string shortest(float x);
// The same for a double.
std::string shortest(double x);

// x rounded to the given significant digits for a message to people
// ("55.16" for 55.15696347909582 and 4), trailing zeros dropped; "nan",
// "inf", "-inf" as shortest() writes them.
std::string rounded(double x, int digits);

// A JSON number for x: the shortest decimal, or null for NaN and infinities,
// which JSON cannot hold.
std::string json_number(float x);
std::string json_number(double x);
// A JSON string literal: UTF-8 characters as they are, any other byte as
// the Latin-1 character of its number.
std::string json_string(std::string_view s);

// s fit for a line of standard error: control characters (C0, DEL, C1) and
// bytes that are no part of a UTF-8 character written as \xNN, the rest as
// it is. Texts of a user's files may hold anything.
std::string printable(std::string_view s);
// Writes "wellsuite: " and printable(text) as one line to standard error.
void message(std::string_view text);

// Installs the handler of SIGINT, SIGTERM and SIGHUP (each unless ignored,
// as under nohup) that removes the temporary files of every AtomicFile not
// yet committed or dropped, then ends the process by the signal's default
// action. Called once, by main.
void remove_temporaries_on_signal();

// While alive, SIGINT, SIGTERM and SIGHUP are held back in this thread (and
// in the threads it starts, which inherit the mask): a temporary file is
// created and registered for the handler without a signal in between, and
// the workers of a batch leave the handler to the thread that waits for
// them.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// One table: its columns (the first is "well"), and rows appended as text.
// Each cell is a number already formatted or a text; CSV quotes texts that
// need it, JSON writes numbers as numbers and texts as strings.
class Table {
public:
    explicit Table(std::vector<std::string> columns) : columns_(std::move(columns)) {}

    const std::vector<std::string>& columns() const { return columns_; }

    // Starts a row; cells follow with text() and number().
    Table& row();
    Table& text(std::string_view s);
    Table& number(float x);
    Table& number(double x);
    Table& number(int x);
    // A count, always in digits (100000, not 1e+05).
    Table& integer(long long x);

    // The header line of the CSV form.
    std::string csv_header() const;
    // The rows in CSV form (each ending in LF), and as JSON objects (each
    // ",\n"-separated; first says whether a row was written before).
    const std::string& csv_rows() const { return csv_; }
    std::string json_rows(bool& first) const;
    bool empty() const { return rows_ == 0; }

private:
    struct Cell {
        bool is_text;
        std::string value;
    };
    void cell(Cell c);

    std::vector<std::string> columns_;
    std::vector<Cell> cells_;   // row by row
    std::string csv_;
    std::size_t rows_ = 0;
    std::size_t in_row_ = 0;
};

// A file written under a temporary name in its folder and renamed to its
// final name by commit(); dropped when not committed, and removed by a
// signal (remove_temporaries_on_signal) while in flight. "-" is standard
// output, written as it comes.
class AtomicFile {
public:
    // buffer_bytes: the size of the write buffer when not 0 (the C
    // library's otherwise); a large one turns many writes into few.
    // positioned: the file is written by place (reserve, write_at), not
    // through the buffer; not for standard output.
    explicit AtomicFile(std::string path, std::size_t buffer_bytes = 0, bool positioned = false);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& path() const { return path_; }
    // Throws platform::RunTimeError on a failed write.
    void write(std::string_view bytes);

    // Writing by place, for several threads: the file grows by reserve, in
    // the order of its bytes, on one thread; write_at writes reserved bytes
    // from any thread, several at once, each byte once (positioned writes,
    // not through the stream's buffer). The system's work of taking in the
    // new pages is then done on the threads that write them.
    bool positioned() const { return positioned_; }
    // The offset of the next n bytes, allocated on the disk. Throws
    // platform::RunTimeError ("writing", the file, errno) when the disk or
    // a limit has no room for them.
    std::uint64_t reserve(std::size_t n);
    // Writes bytes at offset. Throws platform::RunTimeError ("writing", the
    // file, errno) on a failed write (a full disk).
    void write_at(std::uint64_t offset, std::string_view bytes) const;
    // The same for parts that follow each other from offset on, in as few
    // writes as the system takes.
    void write_at(std::uint64_t offset, std::span<const std::string_view> parts) const;

    // Flushes, closes and renames. Throws platform::RunTimeError on failure.
    void commit();
    // The same with the mode the file takes (0666 less the process's umask,
    // read once by the caller: umask cannot be read without setting it, so
    // files committed on several threads at once take it from here).
    void commit(mode_t mode);
    // 0666 less the process's umask; not to be called while another thread
    // may create a file.
    static mode_t file_mode();

private:
    std::string path_;
    std::string temp_;
    std::FILE* fp_ = nullptr;
    bool stdout_ = false;
    bool done_ = false;
    int slot_ = -1;   // the temporary's slot for the signal handler
    std::unique_ptr<char[]> buffer_;
    bool positioned_ = false;
    // Positioned: the bytes reserved, and allocated on the disk (while the
    // file system allows allocation ahead).
    std::uint64_t end_ = 0, allocated_ = 0;
    bool allocate_ = true;
};

}  // namespace wellsuite_cli
