// The fit report: a page per lithological type and the runs test page.
#include "wellsuite/fitout.hpp"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "records/layout.hpp"
#include "records/text.hpp"
#include "wellsuite/dpfunc.hpp"

namespace wellsuite::fitting {

namespace {

// Source names of the candidates, [set - 1][candidate 0 or function].
const char* const SRCNAM[2][2] = {{"Null         ", "Default      "},
                                  {"Mean porosity", "Regression   "}};

const char* const NULL_BEST = "Null function better than all defaults";
const char* const MEAN_BEST = "No default function better than mean porosity";
const char* const BEST_DEFAULT = "Best default function is: ";
const char* const BEST_FITTED = "Best fitted function is:  ";
const char* const MEAN_POROSITY = "Mean porosity";
// Printed in place of a number that has no value.
const char* const F_UNDEFINED = "undefined: the best fitted function fits exactly";
const char* const Z_UNDEFINED = "undefined: all cases on one side";

// The head of every page: the printer code of a new page, then the records
// of the files and the instant, the same on every page and so made once.
class PageHeader {
public:
    PageHeader(const wellsuite::ReportContext& ctx, const wellsuite::Parameters& par,
               const std::string& LITFIL, const std::string& DPOFIL)
        : code_(par.printer_code(3)) {
        const std::string lit30 = records::pad(LITFIL, 30);
        const std::string dpo30 = records::pad(DPOFIL, 30);
        const std::string out30 = records::pad(ctx.OUTFIL, 30);
        recs_ = records::format("T21,4A", {"Date: ", ctx.DATE, "    Lithology file:      ", lit30,
                                           "Time: ", ctx.TIME, "    Depth-porosity file: ", dpo30});
        for (std::string& r : records::format("T35,2A,/,/,/", {"    Output file:         ", out30}))
            recs_.push_back(std::move(r));
    }
    void write(records::RecordWriter& out) const {
        out.write(code_);
        out.write(recs_);
    }

private:
    std::string code_;
    std::vector<std::string> recs_;
};

// A report writer with one buffer for its one-record layouts: a record
// allocates nothing once the buffer is large enough.
class Put {
public:
    explicit Put(records::RecordWriter& out) : out_(out) {}
    void operator()(const records::Layout& layout, std::initializer_list<records::Value> values) {
        rec_.clear();
        records::append1(rec_, layout, values);
        out_.write(rec_);
    }

private:
    records::RecordWriter& out_;
    std::string rec_;
};

}  // namespace

void FITOUT(records::RecordWriter& out, const wellsuite::ReportContext& ctx,
            const wellsuite::Parameters& par, const FitResults& fit, const FitTests& tests,
            const std::string& LITFIL, const std::string& DPOFIL) {
    const wellsuite::Lithology& lit = par.lit;
    const std::array<std::string, 5>& FTNAME = wellsuite::FTNAME;
    Put put(out);
    const PageHeader header(ctx, par, LITFIL, DPOFIL);
    // The function names as the rows print them, padded once.
    std::array<std::string, 5> fnames;
    for (std::size_t k = 0; k < fnames.size(); ++k) fnames[k] = records::pad(FTNAME[k], 20);
    for (int t = 1; t <= lit.NLT; ++t) {
        const int n = fit.NOBS[t];
        if (n < 1) continue;
        header.write(out);

        const std::string name = records::pad(lit.LITNAM[t], 20);
        put("T39,A,I3,2A", {"Lithological type", t, ": ", std::string_view(name)});
        const std::size_t underline = 22 + records::trim_right(name).size();
        put("T39,A", {std::string(underline, '=')});
        out.write(records::format("/,/,T21,A,I5,/,/", {"Number of observations:", n}));
        out.write(records::format(
            "T21,\"|------------ Function type ------------|  \",\"|---- Parameters ----|  Residual\",/,"
            "T21,\"Source         Code  Name\",T64,\"Alpha       Beta          SOS\",/,"
            "T21,\"======         ====  ====\",T64,\"=====       ====        ========\"",
            {}));

        for (int s = 1; s <= 2; ++s) {
            out.write(" ");
            for (int j = 0; j <= 4; ++j) {
                if (!fit.available(j, t, s)) continue;
                const int code = j < 1 ? 1 : j;
                float alpha = 0.0f, beta = 0.0f;
                if (s == 1 && j > 0) {
                    alpha = lit.LITPAR(1, j, t);
                    beta = lit.LITPAR(2, j, t);
                } else if (s == 2) {
                    alpha = fit.FITPAR(1, j, t);
                    beta = fit.FITPAR(2, j, t);
                }
                put("T21,A,I5,3X,A,3G12.4", {SRCNAM[s - 1][j < 1 ? 0 : 1], code, std::string_view(fnames[code]),
                                             alpha, beta, fit.SOS(j, t, s)});
            }
        }
        out.write(records::format("/,/", {}));

        const TypeTest& v = tests.type[t];
        if (v.best_default == 0)
            out.write(records::format("/,/,T21,A", {NULL_BEST}));
        else if (v.reference.mean)
            put("T21,A", {MEAN_BEST});
        else
            put("T21,2A", {BEST_DEFAULT, std::string_view(fnames[v.best_default])});

        if (n >= 3) {
            if (v.best_fitted == 0) {
                put("T21,2A", {BEST_FITTED, MEAN_POROSITY});
            } else {
                put("T21,2A", {BEST_FITTED, std::string_view(fnames[v.best_fitted])});
                const int q = v.reference.q;
                if (v.has_F)
                    put("T26,\"Fisher's F(\",I1,\",\",I3,\") = \",G11.4", {q, n - 2, v.F});
                else
                    put("T26,\"Fisher's F(\",I1,\",\",I3,\") = \",A", {q, n - 2, F_UNDEFINED});
            }
        }
    }

    const RunsTest& r = tests.runs;
    const RunsCount& c = r.count;
    header.write(out);
    put("T21,A,I4", {"Total number of runs for best fitting functions:", c.runs});
    put("T25,A,I4", {"Number of cases above predicted value:", c.above});
    put("T25,A,I4", {"Number of cases below predicted value:", c.below});
    if (!r.normal) {
        put("T21,A", {"Consult published tables for significance"});
        return;
    }
    if (r.has_deviate)
        put("T21,3(A,G12.4,5X)",
            {"Expected number:", r.mean, "Standard deviation:", r.sd, "Normal deviate:", r.deviate});
    else
        put("T21,2(A,G12.4,5X),2A",
            {"Expected number:", r.mean, "Standard deviation:", r.sd, "Normal deviate: ", Z_UNDEFINED});
}

}  // namespace wellsuite::fitting
