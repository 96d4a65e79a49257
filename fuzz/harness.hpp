// What every fuzz target shares: a work folder of its own, a scripted
// keyboard, a console held in memory, and the outcomes a run may have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace fuzzing {

enum class Outcome { returned, stopped, run_time_error };

struct Result {
    Outcome how = Outcome::returned;
    int code = -1;          // the stop code when stopped
    std::string message;    // the run-time error's text
};

// Starts one input: the work folder is emptied, the keyboard holds the
// typed lines, the console buffer is empty, and, for program "SEDHIS" or
// "PHIDZ", the file and device record is fresh and the error log is open.
// program "" (the converter) leaves the record alone.
void begin(const std::string& program, std::string_view keyboard);

// Closes every channel left open.
void end();

void write_file(const std::string& name, std::string_view bytes);
std::string read_file(const std::string& name);   // "" when there is none
bool exists(const std::string& name);
std::string console();

// Runs f. A stop through the termination routine and a run-time error are
// normal outcomes; any stop code other than 0, 100, 200, or a stop 100
// without a message in the error log (when log_name is given) is a finding.
Result guarded(const std::function<void()>& f, const std::string& log_name = "");

// Reports a finding and aborts, so that the fuzzer keeps the input.
[[noreturn]] void finding(const std::string& what);

// Splits bytes at the first NUL: (before, after); after is empty when there is no NUL.
std::pair<std::string, std::string> split_nul(const uint8_t* data, std::size_t size);

// The text of a file of the examples folder.
std::string example(const std::string& name);

}  // namespace fuzzing
