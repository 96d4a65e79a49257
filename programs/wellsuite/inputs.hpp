// The files a subcommand reads, opened and read through the core.
#pragma once

#include <string>

#include "records/io.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/file_kind.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/runfile.hpp"
#include "wellsuite/thermal.hpp"

namespace wellsuite_cli {

// A reader's error with the hint record of wellsuite::files::with_kind_hint
// (the text reads as another of the suite's file kinds). hint() is that
// record without its leading blank, for the summary line.
class HintedError : public wellsuite::Error {
public:
    HintedError(const wellsuite::Error& e, std::string hint) : wellsuite::Error(e), hint_(std::move(hint)) {}
    const std::string& hint() const { return hint_; }

private:
    std::string hint_;
};

// Throws e, as a HintedError when text, given as a file of kind expected,
// reads as another kind.
[[noreturn]] void throw_with_hint(const wellsuite::Error& e, std::string_view text,
                                  wellsuite::files::FileKind expected);

// The whole file at path (the path as given, blanks included). Throws
// platform::RunTimeError when it cannot be opened or read.
std::string input_text(const std::string& path);

// The parameter file at path as sedhis or phidz reads it (no command run):
// a file that cannot be opened is a UsageError, an error in it a
// wellsuite::Error, nothing is written.
wellsuite::Parameters parameter_file(const std::string& path, wellsuite::ParameterFile kind);

// The same, an error in it written to standard error first.
// A file that cannot be opened is a UsageError; an error in it is written to
// standard error (the file name, then its error-log records) and thrown as
// platform::RunTimeError-free wellsuite::Error for the caller to end with 1.
wellsuite::Parameters parameters(const std::string& path, wellsuite::ParameterFile kind);

// The run file at path read and converted by the core; its listing is not
// kept, its warnings go to notes. Throws platform::RunTimeError when it
// cannot be opened, wellsuite::Error for an error in it (with the hint of
// throw_with_hint).
wellsuite::analysis::RunFile run_file(const std::string& path, const wellsuite::Lithology& lit,
                                      records::RecordWriter& notes);

// Reads the kinetics file of d's source rocks (wellsuite::thermal::
// kinetics_file_path) and gives each its set; nothing without a
// KINETICS-FILE record. Throws platform::RunTimeError when the file cannot
// be opened or read, wellsuite::Error for an error in it or a set it lacks.
void load_kinetics(wellsuite::thermal::ThermalData& d);

// The records of an error without their carriage-control character and
// trailing blanks, one line each, fit for standard error (printable).
std::string error_lines(const std::vector<std::string>& records);

}  // namespace wellsuite_cli
