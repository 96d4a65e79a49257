// The burial history of a well.
#include "wellsuite/backstrip.hpp"

#include <cstdint>
#include <utility>

#include "wellsuite/burtab.hpp"
#include "wellsuite/defaults.hpp"
#include "wellsuite/parcom.hpp"

namespace wellsuite::analysis {

namespace {

// The level and interval data of a history whose well is computed.
void fill_history(BurialHistory& h) {
    const int nu = h.well.NU;
    h.levels.resize(static_cast<std::size_t>(nu + 1));
    h.intervals.resize(static_cast<std::size_t>(nu + 1));
    for (int k = 0; k <= nu; ++k) h.levels[k] = level_data(h.well, static_cast<int16_t>(k));
    for (int l = 1; l <= nu; ++l) h.intervals[l] = interval_data(h.well, static_cast<int16_t>(l));
}

}  // namespace

void backstrip_in_place(BurialHistory& h, const wellsuite::Parameters& prm, float tol) {
    resolve_defaults(prm, h.well);
    decompact(h.well, tol);
    load_correction(h.well);
    fill_history(h);
}

BurialHistory backstrip(const RunFile& file, const wellsuite::Parameters& prm, float tol) {
    // The well computed where the history keeps it: one copy of the file's
    // data, none of the results.
    BurialHistory h{file.header, file.data, {}, {}};
    backstrip_in_place(h, prm, tol);
    return h;
}

RunFile write_report(records::RecordReader& in, const wellsuite::Parameters& prm,
                     const wellsuite::ReportContext& ctx, records::RecordWriter& report,
                     records::RecordWriter& notes) {
    RunFile f = read_run_file(in, prm.lit, ctx, report, notes);
    RunData& d = f.data;
    resolve_defaults(prm, d);
    // The parameters page comes before the decompaction, whose errors leave
    // it in the report.
    PARCOM(report, ctx, prm, d);
    DECOMP(d, DECOMP_TOL);
    load_correction(d);
    if (BURTAB(report, ctx, prm, d)) notes.write(OVERFLOW_WARNING);
    return f;
}

BurialHistory read_and_backstrip(records::RecordReader& in, const wellsuite::Parameters& prm,
                                 const wellsuite::ReportContext& ctx,
                                 records::RecordWriter& report, records::RecordWriter& notes) {
    RunFile f = write_report(in, prm, ctx, report, notes);
    BurialHistory h{std::move(f.header), std::move(f.data), {}, {}};
    fill_history(h);
    return h;
}

}  // namespace wellsuite::analysis
