// The record loop of the two well file readers.
#include "wellsuite/wellfile.hpp"

#include <string>

#include "records/layout.hpp"
#include "records/split.hpp"
#include "records/text.hpp"
#include "records/valuelist.hpp"
#include "wellsuite/error.hpp"

namespace wellsuite::fitting {

namespace {

const char* const MSG_READ_A = "FORTRAN error reading input file in A format";
const char* const MSG_READ_RTH = "FORTRAN error reading rotary table height  and water depth";
const char* const MSG_UNITS = "Illegal specification of measurement units";
const char* const WARN_HEADER = "0Warning:  following excess header record ignored:";

constexpr std::size_t SIGLEN = 80;   // significant columns of a record

}  // namespace

std::string well_message(std::string_view msg, std::string_view tag) {
    std::string rec = "0";
    rec.append(msg);
    rec.append(tag);
    return rec;
}

std::string well_r1(int recno, int status) {
    return records::format1("A,I4,A,I6",
                            {"    Data record number:", recno, "   FORTRAN error number:", status});
}

std::vector<std::string> well_r2(std::string_view text) {
    return records::format("A,/,1X,A", {"    Contents of current record:", text});
}

std::vector<std::string> well_r3(int recno, std::string_view text) {
    return records::format("A,I4,A,/,1X,A", {"    Data record number:", recno,
                                              "   Contents of current record:", text});
}

void well_fail(std::string_view msg, std::string_view tag, const std::vector<std::string>& details) {
    std::vector<std::string> recs{well_message(msg, tag)};
    recs.insert(recs.end(), details.begin(), details.end());
    throw Error(std::move(recs));
}

void read_well_file(records::RecordReader& in, records::RecordWriter& notes, std::string_view tag,
                    const std::function<int(int)>& recno, WellHeader& h, const DataRecord& data) {
    int section = 1;
    int n = 0;   // records with data, both sections
    // Metres and no datum until the header says otherwise; the well name
    // only changes when the header gives one.
    h.feet = false;
    h.rth = 0.0f;
    h.wdepth = 0.0f;
    // The record, its split and its value list in buffers reused from
    // record to record.
    std::string rec, list;
    records::SplitRecord r;
    for (;;) {
        int status = 0;
        const records::ReadResult got = in.read(rec, status);
        if (got == records::ReadResult::end) break;
        if (got == records::ReadResult::error) well_fail(MSG_READ_A, tag, {well_r1(recno(n), status)});

        records::split_record(rec, SIGLEN, r);
        if (r.blank) {
            if (r.ends_section && ++section > 2) break;
            continue;
        }
        ++n;
        const std::string& text = r.text;
        // The slash ends the value list at the end of the significant text.
        list.assign(text);
        list += '/';

        if (section == 1) {
            if (n == 1) {
                h.WELLNM = records::pad(text, 80);
            } else if (n == 2) {
                std::string units = text;
                records::to_upper(units);
                const bool f = units.find('F') != std::string::npos;
                const bool m = units.find('M') != std::string::npos;
                if (f == m) well_fail(MSG_UNITS, tag, well_r3(recno(n), units));
                h.feet = f;
            } else if (n == 3) {
                const int st = records::read_list(list, {&h.rth, &h.wdepth});
                if (st != records::READ_OK) {
                    std::vector<std::string> details = well_r2(text);
                    details.push_back(well_r1(recno(n), st));
                    well_fail(MSG_READ_RTH, tag, details);
                }
            } else {
                notes.write(WARN_HEADER);
                notes.write(" " + text);
            }
        } else {
            data(text, list, n);
        }
        if (r.ends_section && ++section > 2) break;
    }
}

const char* unit_word(bool feet) { return feet ? "FEET  " : "METRES"; }

float km_factor(bool feet) {
    // Both constants in single precision, as the conversion always was.
    return feet ? 0.001f * 0.3048f : 0.001f;
}

}  // namespace wellsuite::fitting
