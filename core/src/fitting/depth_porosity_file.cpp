// The depth-porosity data file reader.
#include <array>
#include <cmath>
#include <string>

#include "records/layout.hpp"
#include "records/text.hpp"
#include "records/valuelist.hpp"
#include "wellsuite/readers.hpp"
#include "wellsuite/wellfile.hpp"

namespace wellsuite::fitting {

namespace {

const char* const TAG = " -- Subroutine READDP";
const char* const MSG_READ_DATA = "FORTRAN error reading section data";
const char* const MSG_WELSIZ = "Data exceed limits of parameter WELSIZ";
const char* const MSG_DECREASING = "Decreasing value of depth";
const char* const MSG_POROSITY = "Illegal porosity";
const char* const MSG_FEW = "Less than 2 section data records";
const char* const MSG_CONVERSION = "Illegal value of depth after conversion";
const char* const MSG_INCONSISTENT = "Inconsistent rotary table height or water depth";

}  // namespace

void READDP(records::RecordReader& in, const wellsuite::Parameters& par,
            const wellsuite::ReportContext& ctx, records::RecordWriter& out,
            records::RecordWriter& notes, WellData& d) {
    d.NPAIR = 0;
    d.PZ.fill(0.0f);
    d.PPHI.fill(0.0f);
    // Record numbers of the detail records: two more than the pairs so far.
    const auto recno = [&d](int) { return d.NPAIR + 2; };
    WellHeader h;
    h.WELLNM = records::pad(d.WELLNM, 80);
    read_well_file(in, notes, TAG, recno, h, [&](const std::string& text, const std::string& list, int) {
        ++d.NPAIR;
        if (d.NPAIR > NPRMAX) well_fail(MSG_WELSIZ, TAG, well_r3(recno(0), text));
        const int k = d.NPAIR;
        const int st = records::read_list(list, {&d.PZ[k], &d.PPHI[k]});
        if (st != records::READ_OK) {
            std::vector<std::string> details = well_r2(text);
            details.push_back(well_r1(recno(0), st));
            well_fail(MSG_READ_DATA, TAG, details);
        }
        if (k > 1 && d.PZ[k - 1] > d.PZ[k]) well_fail(MSG_DECREASING, TAG, well_r3(recno(0), text));
        // Written so that a NaN porosity is illegal too.
        if (!(d.PPHI[k] >= 0.0f && d.PPHI[k] <= 100.0f))
            well_fail(MSG_POROSITY, TAG,
                      {records::format1("A,I10,A,F10.2", {"    Section data record no.:", k + 1,
                                                          "    Porosity:", d.PPHI[k]})});
    });
    d.WELLNM = h.WELLNM;
    if (d.NPAIR < 2) well_fail(MSG_FEW, TAG);

    out.write(par.printer_code(3));
    const std::string infil = records::pad(ctx.INFIL, 30);
    const std::string outfil = records::pad(ctx.OUTFIL, 30);
    const std::string wellnm = records::pad(d.WELLNM, 80);
    out.write(records::format("/,/,T21,4A", {"Date: ", ctx.DATE, "    Depth-porosity file: ", infil}));
    out.write(records::format("T21,4A", {"Time: ", ctx.TIME, "    Output file:         ", outfil}));
    out.write(records::format(
        "/,/,T36,\"***** DEPTH-POROSITY DATA *****\",/,/,/,/,"
        "T21,\"Well name - \",A,/,"
        "T21,\"Number of depth-porosity pairs:\",I4,/,"
        "T21,\"Depths measured in \",A,/,"
        "T21,\"Rotary table height =\",F8.3,7X,\"Water depth = \",F8.3,/,/,"
        "T21,\"Depth-porosity pairs  Lithological  \",\"|-- Lithological type ---|\",/,"
        "T21,\"  Depth     Porosity      unit      \",\"Code  Name\",/,"
        "T21,\"  =====     ========  ============  \",\"====  ====\"",
        {std::string_view(wellnm), static_cast<int>(d.NPAIR), unit_word(h.feet), h.rth,
         h.wdepth}));

    int16_t LU = 1;
    const float factor = km_factor(h.feet);
    // The rows of the listing are made in one buffer, each type's name
    // padded once: a row allocates nothing.
    std::array<std::string, NLTMAX + 1> names;
    std::string row;
    for (int k = 1; k <= d.NPAIR; ++k) {
        float z = (d.PZ[k] - h.rth - h.wdepth) * factor;
        // At the sea floor: assigned and listed, then rejected below.
        if (std::fabs(z) < SEA_FLOOR_TOL) z = 0.0f;
        const int16_t t = FINDLT(d, LU, z);
        std::string& name = names[t];
        if (name.empty()) name = records::pad(par.lit.LITNAM[t], 20);
        row.clear();
        records::append1(row, "T18,F10.2,F11.1,I11,I10,3X,A20",
                         {d.PZ[k], d.PPHI[k], static_cast<int>(LU), static_cast<int>(t), std::string_view(name)});
        out.write(row);
        d.PPHI[k] = d.PPHI[k] / 100.0f;
        d.PZ[k] = z;
        if (z <= 0.0f) well_fail(MSG_CONVERSION, TAG);
    }
    if (h.feet) out.write(records::format("T21,A", {FEET_NOTE}));
    if (h.rth != d.RTH || h.wdepth != d.WDEPTH) well_fail(MSG_INCONSISTENT, TAG);
}

}  // namespace wellsuite::fitting
