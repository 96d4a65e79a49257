// The burial history of a well: the step sedhis repeats for every well, and
// the same computation for a library caller.
#pragma once

#include <vector>

#include "records/io.hpp"
#include "wellsuite/decomp.hpp"
#include "wellsuite/levdat.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/report.hpp"
#include "wellsuite/runfile.hpp"

namespace wellsuite::analysis {

// Everything the result pages show of one well.
struct BurialHistory {
    RunFileHeader header;   // the run file's header values, in its units
    // The well after default resolution, decompaction and load correction:
    // SOLID, ZDEC and YLOAD hold the results (km).
    RunData well;
    std::vector<LevelData> levels;         // [k], k = 0..NU
    std::vector<IntervalData> intervals;   // [l], l = 1..NU; [0] all 0
};

// The whole computation for a run file read with read_run_file: resolves
// the defaults from prm (resolve_defaults), decompacts with tolerance tol
// (decompact), corrects for the sediment load and fetches the level data of
// every level and the interval data of every interval. Throws the
// wellsuite::Error of the step that fails.
BurialHistory backstrip(const RunFile& file, const wellsuite::Parameters& prm,
                        float tol = DECOMP_TOL);

// The same computation in place, for a caller that keeps the history where
// it is made (no copy of the well's arrays on the way): h.header and h.well
// hold the run file as read_run_file gives it (BurialHistory{file.header,
// file.data, {}, {}}); on return h is what backstrip returns. Throws as
// backstrip does, h.well then holding the results computed so far.
void backstrip_in_place(BurialHistory& h, const wellsuite::Parameters& prm, float tol = DECOMP_TOL);

// One well of sedhis, from its open run file to its last result page: reads
// the run file from in (its listing to report, its warnings to notes),
// resolves the defaults, writes the computational parameters page
// (PARCOM), decompacts with DECOMP_TOL, corrects for the sediment load and
// writes the result pages (BURTAB), all with the page heads of ctx and the
// printer codes and page width of prm; after result pages that show
// asterisks it writes OVERFLOW_WARNING to notes. Returns the well's burial
// history, as backstrip gives it. Throws the wellsuite::Error of the step
// that fails, after the pages written before it.
BurialHistory read_and_backstrip(records::RecordReader& in, const wellsuite::Parameters& prm,
                                 const wellsuite::ReportContext& ctx,
                                 records::RecordWriter& report, records::RecordWriter& notes);

// The same step for a caller that wants only the report (sedhis, wellsuite
// report): returns the run file as read, its data with the results, without
// fetching the level data again.
RunFile write_report(records::RecordReader& in, const wellsuite::Parameters& prm,
                     const wellsuite::ReportContext& ctx, records::RecordWriter& report,
                     records::RecordWriter& notes);

}  // namespace wellsuite::analysis
