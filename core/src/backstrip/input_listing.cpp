// The input data listing.
#include "wellsuite/listing.hpp"

#include <string_view>

#include "records/layout.hpp"
#include "records/text.hpp"
#include "wellsuite/dpfunc.hpp"

namespace wellsuite::analysis {

namespace {

constexpr std::size_t ROW_WIDTH = 132;
constexpr std::string_view HEADING = "Age       Depth   WMIN  WMAX  SLMIN  SLMAX  L#  F#   |";
constexpr std::string_view DEPTH_NOTICE =
    "VALUES OF DEPTH, ROTARY TABLE HEIGHT AND WATER DEPTH WILL BE CONVERTED TO METRES FROM FEET";
constexpr std::string_view SEA_NOTICE =
    "EUSTATIC SEA LEVEL CHANGES AND PALEO WATER DEPTHS WILL BE CONVERTED TO METRES FROM FEET";

std::string_view unit_word(bool feet) { return feet ? "FEET  " : "METRES"; }

// Puts piece into row from column col (1-based).
void place(std::string& row, std::size_t col, std::string_view piece) {
    row.replace(col - 1, piece.size(), piece);
}

}  // namespace

void input_listing(records::RecordWriter& out, const wellsuite::ReportContext& ctx,
                   const wellsuite::Lithology& lit, const RunFile& f) {
    const RunData& d = f.data;
    const RunFileHeader& h = f.header;
    const std::string infil = records::pad(ctx.INFIL, 30);
    const std::string outfil = records::pad(ctx.OUTFIL, 30);
    const std::string wellnm = records::pad(h.WELLNM, 80);
    const std::string& DATE = ctx.DATE;
    const std::string& TIME = ctx.TIME;
    const int16_t NLT = lit.NLT;

    out.write("");
    out.write("");
    out.write(records::format1("T21,4A", {"Date: ", DATE, "    Input file:  ", infil}));
    out.write(records::format1("T21,4A", {"Time: ", TIME, "    Output file: ", outfil}));
    out.write("");
    out.write("");
    out.write(records::format1("T55,A", {"***** INPUT DATA *****"}));
    out.write("");
    out.write("");
    out.write("");
    out.write(records::format1("T21,2A", {"Well name - ", wellnm}));
    out.write(records::format1("T21,A,I2", {"Number of lithological units: ", d.NU}));
    out.write(records::format1("T21,2A", {"Section depths measured in ", unit_word(h.depth_feet)}));
    out.write(records::format1(
        "T21,2A", {"Sea levels and paleo water depths measured in ", unit_word(h.sea_feet)}));
    out.write(records::format1("T21,A,F8.3,7X,A,F8.3", {"Rotary table height =", h.RTH,
                                                        "Water depth = ", h.WDEPTH}));
    out.write("");
    out.write(records::format1("T22,A,T78,A,T108,A",
                               {HEADING, " Lithology codes", " Function codes"}));

    int last = d.NU;
    if (NLT > last) last = NLT;
    if (4 > last) last = 4;
    // One buffer for the rows and one for their pieces, reused from row to
    // row.
    std::string row, piece;
    row.reserve(ROW_WIDTH);
    piece.reserve(ROW_WIDTH);
    for (int k = 0; k <= last; ++k) {
        row.assign(ROW_WIDTH, ' ');
        piece.clear();
        if (k < d.NU) {
            records::append1(piece, "F5.1,F11.0,F7.0,F6.0,F7.0,F7.0,I4,I4,A",
                             {d.AGE[k], d.DEPTH[k], d.WMIN[k], d.WMAX[k], d.SLMIN[k], d.SLMAX[k],
                              d.LITH[k + 1], d.IFUNC[k + 1], "   |"});
            place(row, 21, piece);
        } else if (k == d.NU) {
            records::append1(piece, "F5.1,F11.0,F7.0,F6.0,F7.0,F7.0,A",
                             {d.AGE[k], d.DEPTH[k], d.WMIN[k], d.WMAX[k], d.SLMIN[k], d.SLMAX[k],
                              "  --  --   |"});
            place(row, 21, piece);
        } else {
            place(row, 75, "|");
        }
        if (k >= 1 && k <= NLT) {
            const std::string name = records::pad(lit.LITNAM[k], 20);
            place(row, 78, records::format1("I2,2A", {k, ": ", name}));
        }
        if (k >= 1 && k <= 4) {
            const std::string name = records::pad(wellsuite::FTNAME[k], 20);
            place(row, 108, records::format1("I2,2A", {k, ": ", name}));
        }
        out.write(row);
    }

    if (h.depth_feet) out.write(records::format1("T21,A", {DEPTH_NOTICE}));
    if (h.sea_feet) out.write(records::format1("T21,A", {SEA_NOTICE}));
}

}  // namespace wellsuite::analysis
