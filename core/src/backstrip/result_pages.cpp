// The result pages: depths, rates, decompacted burial depths.
#include "wellsuite/burtab.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "records/layout.hpp"
#include "records/text.hpp"
#include "wellsuite/levdat.hpp"
#include "wellsuite/parcom.hpp"

namespace wellsuite::analysis {
namespace {

// Characters 9 to 12 of every line are the key of its column.
constexpr std::array<std::string_view, 8> LEGEND1 = {
    "Legend: A   = Age of sediments",
    "        UDB = Uncorrected burial depth",
    "        ZT  = Decompacted burial depth",
    "        Y   = Subsidence with sediment load correction (water-filled)",
    "        YAX = Subsidence corrected for sediment load, average water depth and maximum sealevel",
    "        YAM = Subsidence corrected for sediment load, average water depth and minimum sealevel",
    "        YSS = Average subsidence (average water depth, average sealevel)",
    "        PSM = Mean sediment density (in kg/m**3)",
};
constexpr std::size_t LEGEND1_WIDTH = 94;

constexpr std::array<std::string_view, 11> LEGEND2 = {
    "Legend: T    = Time in Ma before present",
    "        S    = Sediment thickness (observed) in meters",
    "        RS   = Restored sediment thickness in meters",
    "        SR   = Uncorrected sedimentation rate in cm/1000 y",
    "        RSR  = Restored sedimentation rate in cm/1000 y",
    "        SAR  = Solids accumulation rate in cm/1000 y",
    "        UDBR = Uncorrected burial rate in cm/1000 y",
    "        ZTR  = Decompacted burial rate in cm/1000 y",
    "        YAXR = Subsidence rate (max. SL) in cm/1000 y",
    "        YAMR = Subsidence rate (min. SL) in cm/1000 y",
    "        YSSR = Average subsidence rate in cm/1000 y",
};
constexpr std::size_t LEGEND2_WIDTH = 58;

constexpr int PAGE3_LINE = 150;  // line buffer of page 3

std::string key(std::string_view line) { return records::pad(line.substr(8, 4), 4); }

// The key without its last non-blank character: "YAXR" names "YAX".
std::string rate_name(std::string_view line) {
    std::string k(records::trim_right(key(line)));
    if (!k.empty()) k.pop_back();
    return k;
}


// The pages of one well. An infinite or NaN result (a rate over ages that
// differ by 1.0E-30 Ma, a paleo water depth of 1E40 read as infinity) shows
// asterisks in its field; the writer notes it so that the caller can say why.
// Every record is built in one buffer, reused from record to record: the
// pages allocate nothing per record.
class Pages {
public:
    Pages(records::RecordWriter& out, const wellsuite::ReportContext& ctx,
          const wellsuite::Parameters& prm, const RunData& d)
        : out_(out), ctx_(ctx), prm_(prm), d_(d) {
        rec_.reserve(2 * PAGE3_LINE);
    }

    bool write() {
        page_head(out_, ctx_, prm_);
        page1();
        page_head(out_, ctx_, prm_);
        page2();
        page_head(out_, ctx_, prm_);
        page3();
        return overflow_;
    }

private:
    records::RecordWriter& out_;
    const wellsuite::ReportContext& ctx_;
    const wellsuite::Parameters& prm_;
    const RunData& d_;
    bool overflow_ = false;   // a value of the pages written is not finite
    std::string rec_;         // the record being built

    float noted(float x) {
        if (!std::isfinite(x)) overflow_ = true;
        return x;
    }

    void empty(int n) {
        for (int r = 0; r < n; ++r) out_.write("");
    }

    // Writes the one record of layout for values.
    void put(const records::Layout& layout, std::initializer_list<records::Value> values) {
        rec_.clear();
        records::append1(rec_, layout, values);
        out_.write(rec_);
    }

    // A legend line padded to width, from column col.
    void legend(std::size_t col, std::string_view line, std::size_t width) {
        rec_.assign(col - 1, ' ');
        rec_.append(line.substr(0, width));
        rec_.resize(col - 1 + width, ' ');
        out_.write(rec_);
    }

    void page1() {
        const RunData& d = d_;
        empty(2);
        put("T32,A,A", {"***** BURIAL AND TECTONIC SUBSIDENCE", " DEPTHS *****"});
        put("T49,A", {"(IN KILOMETERS)"});
        empty(2);
        put("T23,A,8X,A,6X,A,8X,A,6X,A", {"A", "UDB", "ZT", "Y", " YAX      YAM      YSS      PSM"});
        std::array<std::string, 7> keys;
        for (int c = 0; c < 7; ++c) keys[c] = key(LEGEND1[c + 1]);
        for (int k = 0; k <= d.NU; ++k) {
            const auto level = static_cast<int16_t>(k);
            std::array<float, 7> v;
            for (int c = 0; c < 7; ++c) v[c] = noted(DEPDAT(d, keys[c], level));
            put("T21,F5.1,1X,6F9.4,F9.1", {d.AGE[k], v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
        }
        empty(3);
        for (std::string_view line : LEGEND1) legend(21, line, LEGEND1_WIDTH);
    }

    void page2() {
        const RunData& d = d_;
        empty(2);
        put("T40,A,A", {"***** SEDIMENTATION, BURIAL &", " TECTONIC SUBSIDENCE RATES *****"});
        empty(2);
        put("T27,A,12X,A,A",
            {"T", "S       RS       SR     RSR     SAR", "     UDBR    ZTR     YAXR    YAMR    YSSR"});
        const std::string thick_s = key(LEGEND2[1]);
        const std::string thick_rs = key(LEGEND2[2]);
        std::array<std::string, 8> rates;
        for (int c = 0; c < 8; ++c) rates[c] = rate_name(LEGEND2[c + 3]);
        for (int l = 1; l <= d.NU; ++l) {
            const auto level = static_cast<int16_t>(l);
            // Thicknesses in metres.
            const float s = noted(DIFDAT(d, thick_s, level, 0) * 1000.0f);
            const float rs = noted(DIFDAT(d, thick_rs, level, 0) * 1000.0f);
            std::array<float, 8> r;
            for (int c = 0; c < 8; ++c) r[c] = DIFDAT(d, rates[c], level, 1);
            for (float x : r) noted(x);
            put("T21,F5.1,\" - \",F5.1,F9.1,F9.2,8F8.2",
                {d.AGE[l - 1], d.AGE[l], s, rs, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]});
        }
        empty(4);
        for (std::string_view line : LEGEND2) legend(26, line, LEGEND2_WIDTH);
    }

    void page3() {
        const RunData& d = d_;
        empty(2);
        put("T39,A,A", {"***** DECOMPACTED BURIAL DEPTH ", "(IN KILOMETERS) FOR EACH AGE LEVEL *****"});
        empty(3);
        const int w = prm_.PAGEW;
        const int nc = std::min(w, PAGE3_LINE) / 9 - 1;
        // No width in the parameter file: no blocks. The reader keeps a given
        // width at 80 or more; a smaller one would give no whole column.
        if (nc <= 0) return;
        const std::size_t width = static_cast<std::size_t>(std::min(w, PAGE3_LINE));
        const int nu = d.NU;
        // The values of a row, at most nc <= 15 of them, as fields F9.4 in
        // one call of the writer.
        std::array<float, PAGE3_LINE / 9> values;
        for (int l1 = nu; l1 >= 0; l1 -= nc) {
            const int l2 = std::max(0, l1 - nc + 1);
            rec_.assign("  AGE    ");
            // Each age as the layout 3X,F5.1,1X writes it, without a layout
            // to read for each of them.
            for (int l = l1; l >= l2; --l) {
                rec_.append(3, ' ');
                records::append_fixed(rec_, &d.AGE[l], 1, 5, 1);
                rec_ += ' ';
            }
            out_.write(rec_);
            rec_.assign(" LEVEL --");
            for (int c = 0; c < nc; ++c) rec_ += "---------";
            out_.write(rec_);
            for (int lr = nu; lr >= l2; --lr) {
                // The row's age as the layout 1X,F5.1," |" writes it.
                rec_.assign(1, ' ');
                records::append_fixed(rec_, &d.AGE[lr], 1, 5, 1);
                rec_ += " |";
                // Column c of the block (1 for level l1) is characters
                // 10 + 9(c-1) to 18 + 9(c-1); a horizon younger than the
                // block's oldest level starts in the column of its own.
                const int first = std::min(l1, lr);
                rec_.append(static_cast<std::size_t>(1 + 9 * (l1 - first)), ' ');
                std::size_t n = 0;
                for (int l = first; l >= l2; --l) values[n++] = noted(burial_depth(d, lr, l));
                records::append_fixed(rec_, values.data(), n, 9, 4);
                // The record is the first `width` characters of a blank line
                // of PAGE3_LINE; the values never reach beyond width.
                rec_.resize(width, ' ');
                out_.write(rec_);
            }
            rec_.assign(" ========");
            for (int c = 0; c < nc; ++c) rec_ += "=========";
            out_.write(rec_);
        }
    }
};

}  // namespace

bool BURTAB(records::RecordWriter& out, const wellsuite::ReportContext& ctx,
            const wellsuite::Parameters& prm, const RunData& d) {
    return Pages(out, ctx, prm, d).write();
}

}  // namespace wellsuite::analysis
