// The run-file reader.
#include "wellsuite/runfile.hpp"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "records/layout.hpp"
#include "records/split.hpp"
#include "records/text.hpp"
#include "records/valuelist.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/listing.hpp"

namespace wellsuite::analysis {

namespace {

constexpr std::string_view TAG = " -- Subroutine RDDATA";

constexpr std::string_view EXCESS_HEADER = "0Warning:  following excess header record ignored:";
constexpr std::string_view REDUNDANT =
    "0Warning:  depth-porosity function in following record is redundant:";

constexpr std::string_view E_AFORMAT = "FORTRAN error reading input file in A format";
constexpr std::string_view E_HEADER =
    "FORTRAN error reading rotary table height, water depth and plot scales";
constexpr std::string_view E_SECTION = "FORTRAN error reading section data";
constexpr std::string_view E_FUNCTION = "FORTRAN error reading depth-porosity function data";
constexpr std::string_view E_UNITS = "Illegal specification of measurement units";
constexpr std::string_view E_WELSIZ = "Data exceed limits of parameter WELSIZ";
constexpr std::string_view E_AGE = "Non-increasing value of age";
constexpr std::string_view E_DEPTH = "Decreasing value of depth";
constexpr std::string_view E_NOT_GIVEN = "Age or depth not given";
constexpr std::string_view E_LITH = "Illegal lithological type";
constexpr std::string_view E_FNUMBER = "Illegal depth-porosity function number";
constexpr std::string_view E_DENSITY = "Illegal grain density";
constexpr std::string_view E_DEFINED = "Depth-porosity function number already defined";
constexpr std::string_view E_FTYPE = "Illegal depth-porosity function type";
constexpr std::string_view E_UNDEFINED = "Undefined depth-porosity function";
constexpr std::string_view E_TOO_FEW = "Less than 2 section data records";
constexpr std::string_view E_LAST = "Lithological data in last section data record";
constexpr std::string_view E_CONVERSION = "Illegal value of depth after conversion";
constexpr std::string_view CHECK_UNITS = " Please check units, rotary table height and water depth";

constexpr std::size_t WELLNM_LENGTH = 80;
constexpr std::size_t RECORD_WIDTH = 80;  // columns read of every record
constexpr int16_t MAXFUN = 20;            // run-file function numbers 1..20
constexpr int16_t DEFINED = 21;           // FNMAP of a defined function
constexpr float FEET = 0.3048f;           // metres per foot (the international foot)
// A converted depth nearer the sea floor than 1 mm is the sea floor itself:
// (DEPTH - RTH - WDEPTH) x factor is rarely exactly 0 in single precision.
constexpr float SEA_FLOOR = 1.0e-6f;

[[noreturn]] void fail(std::string_view message, std::initializer_list<std::string> details) {
    std::vector<std::string> recs;
    recs.push_back("0" + std::string(message) + std::string(TAG));
    recs.insert(recs.end(), details.begin(), details.end());
    throw wellsuite::Error(std::move(recs));
}

std::string number_with_status(int16_t nrec, int status) {
    return records::format1("A,I4,A,I6",
                            {"    Data record number:", nrec, "   FORTRAN error number:", status});
}

// Error with the record-number line and the record's contents.
[[noreturn]] void fail_contents(std::string_view message, int16_t nrec, const std::string& text) {
    fail(message, {records::format1("A,I4,A", {"    Data record number:", nrec,
                                               "   Contents of current record:"}),
                   " " + text});
}

// A read error of a free-format record.
[[noreturn]] void fail_read(std::string_view message, int16_t nrec, const std::string& text,
                            int status) {
    fail(message, {"    Contents of current record:", " " + text, number_with_status(nrec, status)});
}

std::string section_record(int16_t nrec, std::string_view what, int value) {
    return records::format1("A,I3,A,I3", {"    Section data record no.:", nrec, what, value});
}

// Values of one section data record that describe the unit below its
// horizon; they are stored when the next record is read.
struct Held {
    int16_t lith = wellsuite::IUNDEF;
    int16_t fnum = wellsuite::IUNDEF;
    float gdens = wellsuite::UNDEF;
    bool given() const {
        return lith < wellsuite::IUNDEF || fnum < wellsuite::IUNDEF || gdens < wellsuite::UNDEF;
    }
};

// The reading of one run file into f (the caller's result, so that the
// well is not copied on its way out) and what the reader keeps for itself
// while reading.
class Reader {
public:
    Reader(RunFile& f, int16_t nlt, records::RecordWriter& notes) : NLT_(nlt), notes_(notes), f_(f) { preset(); }


    // Reads every record up to the end of the function section or the file,
    // then checks what can only be checked at the end.
    void read(records::RecordReader& in) {
        std::string rec;
        records::SplitRecord r;
        while (section_ <= 3) {
            int status = 0;
            const platform::ReadResult got = in.read(rec, status);
            if (got == platform::ReadResult::end) break;
            if (got == platform::ReadResult::error) fail(E_AFORMAT, {number_with_status(nrec_, status)});
            records::split_record(rec, RECORD_WIDTH, r);
            if (!r.blank) {
                ++nrec_;
                if (section_ == 1)
                    header_record(r.text);
                else if (section_ == 2)
                    section_data_record(r.text);
                else
                    function_record(r.text);
            }
            if (r.ends_section) ++section_;
        }
        RunData& d = f_.data;
        if (d.NU < 1) fail(E_TOO_FEW, {});
        if (held_.given()) fail(E_LAST, {});
        for (int n = 1; n <= MAXFUN; ++n)
            if (FNMAP_[n] >= 1 && FNMAP_[n] <= MAXFUN)
                fail(E_UNDEFINED, {records::format1("A,I4", {"    Function number:", n})});
    }

    // Depths to km below the sea floor, water depths and sea levels to km.
    void convert() {
        RunData& d = f_.data;
        const RunFileHeader& h = f_.header;
        float cd = 0.001f;
        if (h.depth_feet) cd = cd * FEET;
        float cs = 0.001f;
        if (h.sea_feet) cs = cs * FEET;
        for (int k = 0; k <= d.NU; ++k) {
            d.DEPTH[k] = (d.DEPTH[k] - h.RTH - h.WDEPTH) * cd;
            if (std::fabs(d.DEPTH[k]) < SEA_FLOOR) d.DEPTH[k] = 0.0f;
            if (d.DEPTH[k] < 0.0f) fail(E_CONVERSION, {std::string(CHECK_UNITS)});
            d.WMIN[k] = d.WMIN[k] * cs;
            d.WMAX[k] = d.WMAX[k] * cs;
            d.SLMIN[k] = d.SLMIN[k] * cs;
            d.SLMAX[k] = d.SLMAX[k] * cs;
        }
        if (d.DEPTH[0] != 0.0f) fail(E_CONVERSION, {std::string(CHECK_UNITS)});
    }

private:
    int16_t NLT_;
    records::RecordWriter& notes_;
    RunFile& f_;
    // Run-file function number (1..20) -> 0 not referenced, 1..20 internal
    // index of a referenced function not yet defined, 21 defined.
    std::array<int16_t, NFNMAX + 1> FNMAP_{};
    int16_t section_ = 1;   // 1 header, 2 section data, 3 functions
    int16_t nrec_ = 0;      // data records read so far
    std::string list_;      // the values of a section data record and a closing slash
    Held held_;

    void preset() {
        RunData& d = f_.data;
        for (int i = 1; i <= WELSIZ; ++i) {
            d.LITH[i] = wellsuite::IUNDEF;
            d.IFUNC[i] = wellsuite::IUNDEF;
            d.GDENS[i] = wellsuite::UNDEF;
        }
        for (int k = 1; k <= NFNMAX; ++k) {
            d.FPAR(1, k) = wellsuite::UNDEF;
            d.FPAR(2, k) = wellsuite::UNDEF;
        }
        d.NF = 0;
        d.NU = -1;
    }

    void header_record(const std::string& text) {
        RunFileHeader& h = f_.header;
        if (nrec_ == 1) {
            h.WELLNM = records::pad(text, WELLNM_LENGTH);
        } else if (nrec_ == 2) {
            std::string upper = text;
            records::to_upper(upper);
            int count = 0;
            for (char c : upper) {
                if (c != 'F' && c != 'M') continue;
                ++count;
                if (count > 2) fail_contents(E_UNITS, nrec_, upper);
                if (c == 'F') (count == 1 ? h.depth_feet : h.sea_feet) = true;
            }
            if (count < 2) fail_contents(E_UNITS, nrec_, upper);
        } else if (nrec_ == 3) {
            PlotScale& s = h.PSCALE;
            const int status = records::read_list(
                text + "/", {&h.RTH, &h.WDEPTH, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7]});
            if (status != records::READ_OK) fail_read(E_HEADER, nrec_, text, status);
        } else {
            notes_.write(EXCESS_HEADER);
            notes_.write(" " + text);
        }
    }

    void section_data_record(const std::string& text) {
        RunData& d = f_.data;
        ++d.NU;
        if (d.NU > WELSIZ) fail_contents(E_WELSIZ, nrec_, text);
        const int16_t nu = d.NU;
        if (nu > 0) {
            // The held values describe unit NU, read from section record NU.
            if (held_.lith < 1 || held_.lith > NLT_)
                fail(E_LITH, {section_record(nu, "    Type:", held_.lith)});
            d.LITH[nu] = held_.lith;
            if (held_.fnum < 0 || held_.fnum > MAXFUN)
                fail(E_FNUMBER, {section_record(nu, "    Function no.:", held_.fnum)});
            if (held_.fnum > 0) {
                if (FNMAP_[held_.fnum] == 0) {
                    ++d.NF;
                    FNMAP_[held_.fnum] = d.NF;
                    f_.function_number[d.NF] = held_.fnum;
                }
                d.IFUNC[nu] = FNMAP_[held_.fnum];
            }
            if (held_.gdens < 0.0f)
                fail(E_DENSITY, {records::format1("A,I3,A,G12.6", {"    Section data record no.:", nu,
                                                                   "    Density:", held_.gdens})});
            if (held_.gdens < wellsuite::UNDEF) d.GDENS[nu] = held_.gdens;
        }
        held_ = Held{};
        // Age and depth have no preset of their own: the markers show a
        // record that leaves them out.
        d.AGE[nu] = wellsuite::UNDEF;
        d.DEPTH[nu] = wellsuite::UNDEF;
        // The values up to the last non-blank and the closing slash, in one
        // buffer for every record: trailing blanks only separate.
        list_.assign(records::trim_right(text));
        list_ += '/';
        const int status = records::read_list(
            list_, {&d.AGE[nu], &d.DEPTH[nu], &d.WMIN[nu], &d.WMAX[nu], &d.SLMIN[nu],
                         &d.SLMAX[nu], &held_.lith, &held_.fnum, &held_.gdens});
        if (status != records::READ_OK) fail_read(E_SECTION, nrec_, text, status);
        if (wellsuite::undefined(d.AGE[nu]) || wellsuite::undefined(d.DEPTH[nu]))
            fail_contents(E_NOT_GIVEN, nrec_, text);
        if (nu > 0) {
            if (!(d.AGE[nu - 1] < d.AGE[nu])) fail_contents(E_AGE, nrec_, text);
            if (d.DEPTH[nu - 1] > d.DEPTH[nu]) fail_contents(E_DEPTH, nrec_, text);
        }
    }

    void function_record(const std::string& text) {
        RunData& d = f_.data;
        int16_t number = wellsuite::IUNDEF;
        int16_t type = wellsuite::IUNDEF;
        float alpha = wellsuite::UNDEF;
        float beta = wellsuite::UNDEF;
        const int status = records::read_list(text + "/", {&number, &type, &alpha, &beta});
        if (status != records::READ_OK) fail_read(E_FUNCTION, nrec_, text, status);
        if (number < 1 || number > MAXFUN)
            fail(E_FNUMBER, {section_record(d.NU, "    Function no.:", number)});
        const int16_t m = FNMAP_[number];
        if (m > MAXFUN) fail_contents(E_DEFINED, nrec_, text);
        if (m < 1) {
            notes_.write(REDUNDANT);
            notes_.write(" " + text);
            return;
        }
        if (type < 1 || type > 4) fail_contents(E_FTYPE, nrec_, text);
        d.FTYPE[m] = type;
        d.FPAR(1, m) = alpha;
        d.FPAR(2, m) = beta;
        FNMAP_[number] = DEFINED;
    }
};

}  // namespace

RunFile read_run_file(records::RecordReader& in, const wellsuite::Lithology& lit,
                      const wellsuite::ReportContext& ctx, records::RecordWriter& listing,
                      records::RecordWriter& notes) {
    RunFile f;
    Reader reader(f, lit.NLT, notes);
    reader.read(in);
    if (!listing.discards()) input_listing(listing, ctx, lit, f);
    reader.convert();
    return f;
}

RunFile read_run_file(records::RecordReader& in, const wellsuite::Lithology& lit, records::RecordWriter& notes) {
    RunFile f;
    Reader reader(f, lit.NLT, notes);
    reader.read(in);
    reader.convert();
    return f;
}

RunFile read_run_file(records::RecordReader& in, const wellsuite::Lithology& lit) {
    records::NullWriter notes;
    return read_run_file(in, lit, notes);
}

std::vector<int> unit_function_numbers(const RunFile& f) {
    std::vector<int> n(static_cast<std::size_t>(f.data.NU) + 1, 0);
    for (int i = 1; i <= f.data.NU; ++i) {
        const int16_t k = f.data.IFUNC[i];
        if (k >= 1 && k <= NFNMAX) n[i] = f.function_number[k];
    }
    return n;
}

}  // namespace wellsuite::analysis
