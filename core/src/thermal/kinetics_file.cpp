// The kinetics file: named sets of kerogen reactions in keyword records,
// "!" comments.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/fields.hpp"
#include "records/text.hpp"
#include "wellsuite/error.hpp"
#include "wellsuite/reactions.hpp"

namespace wellsuite::thermal {

namespace {

// Turns a text of kinetics records into checked reaction sets and hands them to the source rocks
// that name them. read_kinetics_file gathers one set at a time in an OpenSet, and the END record
// closes it, checks it as a whole and builds its ReactionSet, through gaussian_reactions when a
// distribution was given. Faults are collected over the whole text and thrown together as one
// Error, so sets are returned only when there is no fault at all. attach_kinetics then matches
// names without regard to case, and must run before the thermal model, which refuses a source rock
// whose kinetics pointer is null.
constexpr const char* TAG = " -- kinetics file reader";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct Bad {
    // Counted from 1, blank and comment records included; faults found at the end of the file
    // carry the number after the last record.
    int record;
    std::string message;
    std::string contents;
};

// The probability of a standard normal variable between a and b (a < b),
// from the tail on the side away from the mean so that far bins keep their
// digits.
double normal_probability(double a, double b) {
    // A normal probability is half an erfc of x/sqrt(2), hence the scaling. For a = 2, b = 3 the
    // upper tail gives 0.5 * (0.0455 - 0.0027) = 0.0214.
    const double s = 1.0 / std::sqrt(2.0);
    if (a >= 0.0) return 0.5 * (std::erfc(a * s) - std::erfc(b * s));
    if (b <= 0.0) return 0.5 * (std::erfc(-b * s) - std::erfc(-a * s));
    return 0.5 * (std::erf(b * s) - std::erf(a * s));
}

// Number of bins of a grid, or 0 when it is out of range.
long grid_bins(double width_sd, double half_width_sd) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(width_sd > 0.0) || !(half_width_sd > 0.0)) return 0;
    // The grid reaches half_width_sd to each side of the mean: width 0.5 and half-width 2.5 give
    // 10 bins. A ratio that is not whole is rounded, so 0.3 and 1 give 7 bins that cover 2.1
    // standard deviations instead of 2.
    const double q = 2.0 * half_width_sd / width_sd;
    // Tested before lround, whose result is unspecified for a value too large for a long.
    if (!(q < KINETICS_REACTIONS_MAX + 0.5)) return 0;
    const long n = std::lround(q);
    return n >= 1 ? n : 0;
}

// Lowest bin centre of a grid of n bins, in kcal/mol.
double lowest_centre(double mean, double sd, double width_sd, long n) {
    // The n centres lie symmetrically about the mean, n - 1 steps apart from first to last. Mean
    // 50, sd 2, width 0.5 and n = 10 give 50 - 0.5 * 9 * 0.5 * 2 = 45.5, and the highest centre is
    // 54.5.
    return mean - 0.5 * static_cast<double>(n - 1) * width_sd * sd;
}

// The set being read.
struct OpenSet {
    std::string name;
    int record = 0;
    // Set by any fault in the set's records; close then drops the set without further checks.
    bool bad = false;
    std::optional<double> frequency;
    // This and the other record numbers below stay 0 until a valid record of their kind is stored,
    // so they double as "seen" flags.
    int frequency_record = 0;
    std::vector<Reaction> listed;
    int first_reaction_record = 0;
    double mean = 0.0, sd = 0.0;
    int gaussian_record = 0;
    double width = 0.0, half_width = 0.0;
    int grid_record = 0;
};

std::string upper_words(const std::string& s) { return records::upper_case(s); }

}  // namespace

// Both grid conditions are tested here for direct callers. The reader tests the same ones
// beforehand, so that a fault in the file is reported with its record and not as invalid_argument.
ReactionSet gaussian_reactions(double frequency_per_s, double mean_kcal, double sd_kcal, double width_sd,
                               double half_width_sd) {
    const long n = grid_bins(width_sd, half_width_sd);
    if (n < 1) throw std::invalid_argument("gaussian_reactions: grid out of range");
    if (!(sd_kcal > 0.0) || !(lowest_centre(mean_kcal, sd_kcal, width_sd, n) > 0.0))
        throw std::invalid_argument("gaussian_reactions: a bin at or below 0 kcal/mol");
    std::vector<double> f(static_cast<std::size_t>(n));
    double sum = 0.0;
    for (long k = 0; k < n; ++k) {
        // Bin k spans (k - n/2) to (k + 1 - n/2) bin widths from the mean.
        const double a = (static_cast<double>(k) - 0.5 * static_cast<double>(n)) * width_sd;
        f[static_cast<std::size_t>(k)] = normal_probability(a, a + width_sd);
        sum += f[static_cast<std::size_t>(k)];
    }
    // The grid cuts off both tails, so the bins sum to less than 1 (about 0.9876 for 2.5 standard
    // deviations each side); dividing by the sum makes the fractions total 1.
    for (double& x : f) x /= sum;
    return ReactionSet::ladder(frequency_per_s, lowest_centre(mean_kcal, sd_kcal, width_sd, n),
                               width_sd * sd_kcal, f);
}

std::vector<Kinetics> read_kinetics_file(std::istream& in, const std::string& file_name) {
    std::vector<Kinetics> sets;
    std::vector<Bad> bad;
    // Names of refused sets are entered as well, so a later set with the same name is still
    // reported as a duplicate.
    std::vector<std::pair<std::string, int>> names;   // upper-case name, record
    std::optional<OpenSet> open;

    std::string text;
    int record = 0;
    int kinetics_records = 0;

    // Closes the open set at record end_record (contents end_text): checks
    // what the set as a whole needs and keeps it when nothing in it was bad.
    auto close = [&](int end_record, const std::string& end_text) {
        OpenSet& s = *open;
        auto fail = [&](const std::string& m) {
            bad.push_back({end_record, m + " in set " + s.name, end_text});
            s.bad = true;
        };
        // A set with a bad record is not kept; what it lacks may be that
        // record, so it is not reported again.
        if (s.bad) {
            open.reset();
            return;
        }
        if (!s.frequency) fail("No FREQUENCY record");
        if (s.listed.empty() && !s.gaussian_record) fail("No REACTION or GAUSSIAN record");
        if (s.gaussian_record && !s.grid_record) fail("GAUSSIAN without GRID");
        if (s.grid_record && !s.gaussian_record) fail("GRID without GAUSSIAN");
        if (!s.listed.empty()) {
            double total = 0.0;
            for (const Reaction& r : s.listed) total += r.fraction;
            if (!(total > 0.0)) fail("All fractions are 0");
        }
        // Tested at the end of the set because GAUSSIAN and GRID may come in either order. Mean 5,
        // sd 2, width 1 and half-width 3 give 6 bins with the lowest centre at 5 - 0.5 * 5 * 2 =
        // 0, which is refused.
        if (s.gaussian_record && s.grid_record) {
            const long n = grid_bins(s.width, s.half_width);
            if (n >= 1 && !(lowest_centre(s.mean, s.sd, s.width, n) > 0.0))
                fail("The Gaussian grid reaches energies at or below 0 kcal/mol");
        }
        if (!s.bad) {
            if (s.gaussian_record) {
                sets.push_back({s.name, gaussian_reactions(*s.frequency, s.mean, s.sd, s.width, s.half_width),
                                s.record});
            } else {
                // FREQUENCY may follow the REACTION records, so the frequency is filled in only
                // now, over the 1.0 stored with each reaction.
                for (Reaction& r : s.listed) r.frequency_per_s = *s.frequency;
                sets.push_back({s.name, ReactionSet(std::move(s.listed)), s.record});
            }
        }
        open.reset();
    };

    while (std::getline(in, text)) {
        // Counted before anything is skipped, so that the numbers in messages agree with the lines
        // of the file.
        ++record;
        if (record == 1 && text.starts_with(BYTE_ORDER_MARK)) text.erase(0, BYTE_ORDER_MARK.size());
        // getline leaves the carriage return of a CR LF line end, which would otherwise stick to
        // the last field and to the contents shown in messages.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::vector<std::string_view> f = records::keyword_fields(text);
        if (f.empty()) continue;
        const std::string key = records::upper_case(f[0]);
        const std::size_t nv = f.size() - 1;
        bool failed = false;
        // Reports only the first fault of a record but marks the open set bad each time. It
        // returns false so that the checks below can return its result directly.
        auto fail = [&](std::string message) {
            if (!failed) bad.push_back({record, std::move(message), text});
            failed = true;
            if (open) open->bad = true;
            return false;
        };
        auto count = [&](std::size_t want, const char* layout) {
            if (nv == want) return true;
            return fail(key + " takes " + std::to_string(want) + (want == 1 ? " value: " : " values: ") + layout +
                        "; found " + std::to_string(nv));
        };
        auto number = [&](std::string_view field, const char* what, double& x) {
            if (records::parse_real(field, x)) return true;
            return fail(std::string(what) + " is not a number: " + std::string(field));
        };
        auto in_set = [&]() {
            if (open) return true;
            return fail(key + " outside a KINETICS set");
        };
        // True means a fault here, unlike count, number and in_set, where true means the record
        // may go on.
        auto second = [&](int first_record) {
            if (!first_record) return false;
            fail("Second " + key + " record in set " + open->name + " (first in record " +
                 std::to_string(first_record) + ")");
            return true;
        };

        if (key == "KINETICS") {
            ++kinetics_records;
            // A missing END: the old set is dropped and reading goes on with the new one. Setting
            // failed keeps this record to one message and makes the new set bad further down.
            if (open) {
                bad.push_back({record, "KINETICS before the END of set " + open->name + " (record " +
                                           std::to_string(open->record) + ")",
                               text});
                open->bad = true;
                open.reset();
                failed = true;
            }
            if (nv == 0) {
                // The records up to its END still belong to a set, not
                // kept, so that they are not reported as outside one.
                fail("KINETICS takes a name");
                open = OpenSet{};
                open->name = "(no name)";
                open->record = record;
                // Being bad, the nameless set is dropped at its END without complaints about what
                // it lacks.
                open->bad = true;
                continue;
            }
            std::string name(f[1]);
            for (std::size_t k = 2; k < f.size(); ++k) name += " " + std::string(f[k]);
            const std::string upper = upper_words(name);
            open = OpenSet{};
            open->name = name;
            open->record = record;
            for (const auto& [other, at] : names)
                if (other == upper) {
                    fail("Second set named " + name + " (first in record " + std::to_string(at) + ")");
                    break;
                }
            if (failed) open->bad = true;
            names.emplace_back(upper, record);
        } else if (key == "END") {
            if (!open) { fail("END without KINETICS"); continue; }
            if (!count(0, "none")) { open->bad = true; }
            close(record, text);
        } else if (key == "FREQUENCY") {
            // in_set has to come first: the last test reads open, which may be empty. The chain
            // stops at the first fault.
            if (!in_set() || !count(1, "frequency factor (1/s)") || second(open->frequency_record)) continue;
            double a = 0.0;
            if (!number(f[1], "Frequency factor", a)) continue;
            if (!(a > 0.0)) { fail("Frequency factor must be positive"); continue; }
            open->frequency = a;
            open->frequency_record = record;
        } else if (key == "REACTION") {
            if (!in_set() || !count(2, "activation energy (kcal/mol), initial fraction")) continue;
            if (open->gaussian_record) {
                fail("REACTION in a set with GAUSSIAN (record " + std::to_string(open->gaussian_record) + ")");
                continue;
            }
            // Tested before the reaction is added, so a set can hold exactly
            // KINETICS_REACTIONS_MAX of them.
            if (open->listed.size() >= static_cast<std::size_t>(KINETICS_REACTIONS_MAX)) {
                fail("More than " + std::to_string(KINETICS_REACTIONS_MAX) + " reactions in set " + open->name);
                continue;
            }
            double e = 0.0, x = 0.0;
            if (!number(f[1], "Activation energy", e) || !number(f[2], "Initial fraction", x)) continue;
            if (!(e > 0.0)) { fail("Activation energy must be positive"); continue; }
            // A fraction of 0 is accepted here; close requires only that the total of the set is
            // positive.
            if (x < 0.0) { fail("Initial fraction is negative"); continue; }
            if (open->listed.empty()) open->first_reaction_record = record;
            open->listed.push_back({1.0, e, x});
        } else if (key == "GAUSSIAN") {
            if (!in_set() || !count(2, "mean, standard deviation (kcal/mol)") || second(open->gaussian_record))
                continue;
            // With the opposite test under REACTION, this keeps a set to one kind of input, which
            // lets close choose by gaussian_record alone.
            if (!open->listed.empty()) {
                fail("GAUSSIAN in a set with REACTION (record " + std::to_string(open->first_reaction_record) + ")");
                continue;
            }
            double mean = 0.0, sd = 0.0;
            if (!number(f[1], "Mean", mean) || !number(f[2], "Standard deviation", sd)) continue;
            if (!(mean > 0.0)) { fail("Mean activation energy must be positive"); continue; }
            if (!(sd > 0.0)) { fail("Standard deviation must be positive"); continue; }
            open->mean = mean;
            open->sd = sd;
            open->gaussian_record = record;
        } else if (key == "GRID") {
            if (!in_set() || !count(2, "bin width, half-width (standard deviations)") || second(open->grid_record))
                continue;
            double w = 0.0, h = 0.0;
            if (!number(f[1], "Bin width", w) || !number(f[2], "Half-width", h)) continue;
            if (!(w > 0.0)) { fail("Bin width must be positive"); continue; }
            if (!(h > 0.0)) { fail("Half-width must be positive"); continue; }
            // Depends on this record alone, so it is reported here and not at END. Width 1 with
            // half-width 0.2 gives a ratio of 0.4, which rounds to no bins.
            if (grid_bins(w, h) < 1) {
                fail("The grid must have from 1 to " + std::to_string(KINETICS_REACTIONS_MAX) +
                     " bins (twice the half-width over the bin width)");
                continue;
            }
            open->width = w;
            open->half_width = h;
            open->grid_record = record;
        } else {
            fail("Unknown keyword " + std::string(f[0]));
        }
    }
    // The loop also ends on a failing stream; without this test a file cut short by a read error
    // would pass for a complete one. Faults collected so far are not reported then.
    if (in.bad())
        throw Error({"0Read error in kinetics file " + file_name + " after record " + std::to_string(record) + TAG});

    const int end = record + 1;
    if (open) {
        bad.push_back({end, "No END record for set " + open->name + " (record " + std::to_string(open->record) + ")",
                       "(end of file)"});
        open.reset();
    }
    if (kinetics_records == 0) bad.push_back({end, "No KINETICS set", "(end of file)"});

    if (!bad.empty()) {
        std::vector<std::string> recs;
        for (const Bad& b : bad) {
            // recs is still empty only for the first fault, which therefore gets the leading 0 and
            // the TAG; later ones start with a blank.
            recs.push_back((recs.empty() ? "0" : " ") + file_name + ", record " + std::to_string(b.record) + ": " +
                           b.message + (recs.empty() ? TAG : ""));
            recs.push_back("    Contents of record: " + b.contents);
        }
        throw Error(std::move(recs));
    }
    return sets;
}

// Source rocks without a match are gathered into one Error thrown after the loop, so by then the
// others already have their kinetics.
void attach_kinetics(ThermalData& d, const std::vector<Kinetics>& sets, const std::string& kinetics_file_name) {
    std::vector<std::string> recs;
    for (SourceRock& r : d.source_rocks) {
        const std::string want = upper_words(r.kinetics_name);
        const auto it = std::find_if(sets.begin(), sets.end(),
                                     [&](const Kinetics& k) { return upper_words(k.name) == want; });
        if (it != sets.end()) {
            // Each source rock gets its own ReactionSet object, even when several name the same
            // set.
            r.kinetics = std::make_shared<const ReactionSet>(it->reactions);
            continue;
        }
        std::string held;
        for (const Kinetics& k : sets) held += (held.empty() ? "" : "; ") + k.name;
        recs.push_back((recs.empty() ? "0" : " ") + d.file_name + ", record " + std::to_string(r.record) +
                       ": Kinetics " + r.kinetics_name + " not in kinetics file " + kinetics_file_name +
                       (recs.empty() ? " -- thermal file reader" : ""));
        recs.push_back("    Sets of the kinetics file: " + (held.empty() ? std::string("(none)") : held));
    }
    if (!recs.empty()) throw Error(std::move(recs));
}

std::string kinetics_file_path(const ThermalData& d) {
    if (d.kinetics_file.empty()) return "";
    const std::filesystem::path k(d.kinetics_file);
    if (k.is_absolute()) return k.string();
    // A relative path is taken from the directory of the thermal file, not the working directory:
    // kin.dat named in runs/a.txt becomes runs/kin.dat. When file_name has no directory part, the
    // path stays as given.
    return (std::filesystem::path(d.file_name).parent_path() / k).string();
}

}  // namespace wellsuite::thermal
