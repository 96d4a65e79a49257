// Parallel first-order reactions along a time-temperature path: the vitrinite
// reflectance models (Easy%Ro, Basin%Ro), the kinetics file of kerogen
// reactions and the transformation ratio of a source rock through time.
//
// One integrator serves them all: each reaction i (frequency factor A_i,
// activation energy E_i, initial fraction f_i) has the extent
// x_i = A_i * integral of exp(-E_i / R T(t)) dt, with the temperature linear
// in time within a step; what is left of it is f_i exp(-x_i). Units: age
// and time Ma, temperature deg C, energy kcal/mol, frequency factor 1/s.
//
// Errors in the data throw wellsuite::Error with its records (first record:
// carriage-control character "0", the message and the tag); a call with
// arguments that break the stated conditions throws std::invalid_argument.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wellsuite/thermal.hpp"

namespace wellsuite::thermal {

// ---------------------------------------------------------------------------
// Reactions and their integration

struct Reaction {
    double frequency_per_s;   // A, > 0
    double energy_kcal;       // E, > 0
    double fraction;          // initial fraction f, >= 0 (a weight)
};

// A set of parallel first-order reactions.
class ReactionSet {
public:
    // Any reactions. Throws std::invalid_argument when there are none, a
    // frequency factor or energy is not positive and finite, a fraction is
    // negative or not finite, or all fractions are 0.
    explicit ReactionSet(std::vector<Reaction> reactions);

    // n = fractions.size() reactions with one frequency factor and the
    // energies first + k step (k = 0..n-1, step > 0). At one temperature
    // their rates form a geometric sequence, so the integration takes one
    // or two exponentials per quadrature node however many reactions there
    // are. Throws std::invalid_argument as the constructor does, or for a
    // step that is not positive.
    static ReactionSet ladder(double frequency_per_s, double first_energy_kcal, double step_kcal,
                              const std::vector<double>& fractions);

    const std::vector<Reaction>& reactions() const { return reactions_; }
    std::size_t size() const { return reactions_.size(); }
    double total_fraction() const { return total_; }

    // Adds to extent[i] (size() values) the extent of reaction i over dt_Ma
    // (Ma; nothing happens unless dt_Ma > 0) while the temperature goes
    // linearly in time from t0_C to t1_C (deg C, above -273.15). The
    // Arrhenius integrals are Gauss-Legendre quadratures of 2 to 4 points on
    // sub-intervals chosen by the change of E/RT of the reaction of highest
    // energy (relative error about 1E-9 or below); a step at constant
    // temperature is integrated exactly. Throws std::invalid_argument when
    // extent has not size() values.
    void advance(double t0_C, double t1_C, double dt_Ma, std::span<double> extent) const;

    // Weighted fraction reacted, sum of f_i (1 - exp(-x_i)), 0 to
    // total_fraction() (not divided by it).
    double fraction_reacted(std::span<const double> extent) const;

private:
    ReactionSet() = default;
    void check_and_sum();

    std::vector<Reaction> reactions_;
    double total_ = 0.0;
    double max_energy_kcal_ = 0.0;
    std::vector<double> energy_over_r_;   // E_i / R (K)
    // Ladder form: one frequency factor, energies first + k step.
    bool ladder_ = false;
    double step_over_r_ = 0.0;           // step / R (K)
    double first_over_r_ = 0.0;          // first / R (K)
    int first_power_ = -1;               // first / step when a whole number, else -1
};

// The state of one set of reactions: their extents, from nothing reacted.
// Keeps a reference to its set, which must outlive it.
class ReactionState {
public:
    explicit ReactionState(const ReactionSet& set) : set_(&set), extent_(set.size(), 0.0) {}

    // As ReactionSet::advance.
    void step(double t0_C, double t1_C, double dt_Ma) { set_->advance(t0_C, t1_C, dt_Ma, extent_); }
    // Weighted fraction reacted (not divided by the total fraction).
    double fraction_reacted() const { return set_->fraction_reacted(extent_); }
    // The fraction reacted over the total fraction, 0 to 1: the
    // transformation ratio of kerogen.
    double conversion() const { return fraction_reacted() / set_->total_fraction(); }
    const std::vector<double>& extents() const { return extent_; }
    const ReactionSet& set() const { return *set_; }

private:
    const ReactionSet* set_;
    std::vector<double> extent_;
};

// ---------------------------------------------------------------------------
// Vitrinite reflectance models

// The reflectance models: MaturityModel and MATURITY_MODELS of thermal.hpp.

// Basin%Ro (Nielsen, S.B., Clausen, O.R. and McGregor, E., 2017, basin%Ro: a
// vitrinite reflectance model derived from basin and laboratory data, Basin
// Research 29, 515-536, doi:10.1111/bre.12160): 20 parallel first-order
// reactions with one frequency factor, ln A = 60.9856 (A in 1/Ma), the
// energies of Easy%Ro (34, 36, ..., 72 kcal/mol) and the fractions below,
// and %Ro = 0.2104 exp(3.7 F). The publication itself could not be read
// here: these numbers are those two openly licensed implementations agree on
// (Thermochron.jl, OpenThermochronology, src/vitrinite.jl; and calcRo.m of
// M. Al Ibrahim, 2018, which cites the publication; it writes the intercept
// as exp(-1.5) = 0.2231, Thermochron.jl as 0.2104). The fractions add up to
// 0.9215; F = sum f_i (1 - exp(-x_i)) is NOT divided by that sum, as for
// Easy%Ro, so %Ro goes from 0.2104 to 0.2104 exp(3.7 x 0.9215) = 6.36.
// Whether the authors divide by the sum could not be settled from the
// publication or its authors (see docs/kinetics.md).
constexpr int BASIN_RO_REACTIONS = 20;
constexpr double BASIN_RO_LN_FREQUENCY_PER_MA = 60.9856;
constexpr double BASIN_RO_FIRST_ENERGY_KCAL = 34.0;
constexpr double BASIN_RO_ENERGY_STEP_KCAL = 2.0;
constexpr std::array<double, BASIN_RO_REACTIONS> BASIN_RO_FRACTIONS = {
    0.0185, 0.0143, 0.0569, 0.0478, 0.0497, 0.0344, 0.0344, 0.0322, 0.0282, 0.0062,
    0.1155, 0.1041, 0.1023, 0.0760, 0.0593, 0.0512, 0.0477, 0.0086, 0.0246, 0.0096};
constexpr double BASIN_RO_RO0_PERCENT = 0.2104;
constexpr double BASIN_RO_SLOPE = 3.7;

// Easy%RoDL (Burnham 2019) is not among the models: its fractions could not
// be confirmed from the publication (the open implementations found read
// them from a figure or cite no paper).

// The model's name for the option ("easy-ro", "basin-ro").
std::string_view maturity_model_name(MaturityModel m);
// The model's name in titles and legends ("Easy%Ro", "Basin%Ro").
std::string_view maturity_model_title(MaturityModel m);
// The model of a name (case ignored); empty for any other name.
std::optional<MaturityModel> maturity_model_from_name(std::string_view name);

// The reactions of model m (built once; the same object at every call).
const ReactionSet& reflectance_reactions(MaturityModel m);
// %Ro of model m for a weighted fraction reacted F (0 to the total fraction).
double reflectance_percent(MaturityModel m, double F);

// ---------------------------------------------------------------------------
// Kerogen kinetics

// A named set of kerogen reactions from a kinetics file.
struct Kinetics {
    std::string name;
    ReactionSet reactions;
    int record = 0;   // record of its KINETICS line in its file
};

// Largest number of reactions of one set, listed or from a Gaussian grid.
constexpr int KINETICS_REACTIONS_MAX = 100000;

// The bins of a Gaussian distribution of activation energies (mean and
// standard deviation in kcal/mol, > 0), bin width and half-width of the grid
// in standard deviations (> 0): n = round(2 half_width / width) bins of
// width width x sd centred on the mean, each with the Gaussian's probability
// over its bin, divided by their sum; one frequency factor (1/s). Throws
// std::invalid_argument for n < 1 or n > KINETICS_REACTIONS_MAX, or a bin
// at or below 0 kcal/mol.
ReactionSet gaussian_reactions(double frequency_per_s, double mean_kcal, double sd_kcal,
                               double width_sd, double half_width_sd);

// Reads a kinetics file (format in docs/kinetics.md) from in; file_name
// names it in messages. A byte-order mark at the start and CR LF line ends
// are accepted. Every bad record is reported: throws Error whose records
// give, for each, the file name, the record (line) number, the message and
// the record's contents; nothing is returned from a file with any bad
// record. A stream read failure throws Error too.
std::vector<Kinetics> read_kinetics_file(std::istream& in, const std::string& file_name);

// Gives every source rock of d (SOURCE-ROCK records of its thermal file) the
// set of sets (read from the file kinetics_file_name) whose name is its
// kinetics name, case ignored. Throws Error naming d's thermal file, the
// record and the kinetics file, with the names the file holds, for every
// name that is not among sets.
void attach_kinetics(ThermalData& d, const std::vector<Kinetics>& sets, const std::string& kinetics_file_name);

// The path of d's kinetics file (its KINETICS-FILE record): as written when
// absolute, else relative to the folder of d.file_name (the thermal file's
// path as given to its reader). "" when d has none. Touches no file.
std::string kinetics_file_path(const ThermalData& d);

// ---------------------------------------------------------------------------
// Along a temperature history

struct PathPoint {
    double age_Ma;
    double temperature_C;
};
// A temperature history, oldest first (ages strictly decreasing),
// temperature linear in time between points.
using TemperaturePath = std::vector<PathPoint>;

// The temperature history of horizon i in r: its rows of r.history, oldest
// first (from its deposition). Empty when r has no row of horizon i.
TemperaturePath horizon_path(const ThermalResult& r, int horizon);

// %Ro of model m at every point of path, reacting from its first point.
// Throws Error for ages not strictly decreasing or a temperature at or
// below absolute zero.
std::vector<double> reflectance_along(MaturityModel m, const TemperaturePath& path);

// %Ro of every model of MATURITY_MODELS (in that order) at every point of
// path. The models share their activation energies, so one integration
// serves them all: the extents of Basin%Ro are those of Easy%Ro times the
// ratio of the frequency factors (equal to the separate integration to a
// few units in the last place). Throws as reflectance_along.
std::array<std::vector<double>, MATURITY_MODELS.size()> reflectances_along(const TemperaturePath& path);

// Transformation ratios whose ages the generation windows give.
constexpr std::array<double, 3> GENERATION_THRESHOLDS = {0.1, 0.5, 0.9};

struct Generation {
    std::vector<double> transformation_ratio;   // at every point of the path
    // Ages (Ma) at which TR reaches each threshold, found inside the step to
    // 1E-9 in TR; NaN if never.
    std::array<double, 3> window_age_Ma{};
};

// The transformation ratio TR = 1 - (remaining reactive kerogen) /
// (initial) of kinetics along path, from nothing converted at its first
// point. Throws as reflectance_along.
Generation generation_along(const ReactionSet& kinetics, const TemperaturePath& path);

}  // namespace wellsuite::thermal
