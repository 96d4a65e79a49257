// Monte Carlo uncertainty of a backstripped well: realisations of the whole
// analysis whose inputs are drawn from their ranges and spreads, and the
// statistics of every result over the realisations.
//
// A realisation is a plain run: the run data of the well with the drawn
// values in place of the given ones (each horizon's paleo water depth and sea
// level range collapsed to the drawn value, the drawn ages, function
// parameters and grain densities), the parameter set with the drawn water and
// mantle densities, analysis::backstrip, and with a thermal file
// thermal::run_thermal on its burial history with the drawn heat flow and
// surface temperature. Its numbers are those of that plain run, bit for bit.
//
// Draws come from a counter-based generator (Philox4x32-10) keyed by the seed
// and counted by (realisation, variable, attempt): a realisation's inputs
// depend on nothing but the seed and its number, whatever the threads.
//
// Units: km (depths, water depths, sea levels), Ma, kg/m3, mW/m2, deg C,
// %Ro, ALPHA and BETA in the units of the run data (BETA per km for the
// linear, exponential and reciprocal functions). Format of the uncertainty
// file: docs/uncertainty.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "wellsuite/backstrip.hpp"
#include "wellsuite/fit.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/runfile.hpp"
#include "wellsuite/thermal.hpp"

namespace wellsuite::uncertainty {

// ---------------------------------------------------------------------------
// Random numbers

// Philox4x32-10 (Salmon, J.K., Moraes, M.A., Dror, R.O. and Shaw, D.E., 2011,
// Parallel random numbers: as easy as 1, 2, 3, Proceedings of SC11, ACM):
// the block of four 32-bit words for counter ctr and key.
std::array<uint32_t, 4> philox4x32_10(std::array<uint32_t, 4> ctr, std::array<uint32_t, 2> key);

// What one variable of one realisation gets on one attempt: two uniform
// numbers in [0, 1) with 53 random bits each, from the Philox block of
// counter (variable, attempt, low and high word of realisation) and key seed.
struct Uniforms {
    double u1, u2;
};
Uniforms uniforms(uint64_t seed, uint64_t realisation, uint32_t variable, uint32_t attempt);

// Two independent standard normal deviates from the same block
// (Box-Muller: Box, G.E.P. and Muller, M.E., 1958, A note on the generation
// of random normal deviates, Ann. Math. Statist. 29, 610-611).
std::array<double, 2> normals(uint64_t seed, uint64_t realisation, uint32_t variable, uint32_t attempt);

// ---------------------------------------------------------------------------
// The uncertainty file

// A spread: the standard deviation of a normal distribution around the
// given value, absolute (in the value's unit) or relative (a fraction of
// the magnitude of the value; the file writes it in per cent). A spread of
// kind none, or of 0, leaves the value as given.
struct Spread {
    enum class Kind { none, absolute, relative };
    Kind kind = Kind::none;
    double value = 0.0;   // standard deviation, or fraction for relative
    int record = 0;       // record of the file, 0 when not from a file

    bool given() const { return kind != Kind::none; }
    // The standard deviation around centre.
    double sd(double centre) const;
};

// The spreads of one depth-porosity function, or a draw from the fit.
struct FunctionSpread {
    bool fit = false;     // draw from the regression of the fit (FIT)
    Spread alpha, beta;
    int record = 0;
};

// Everything an uncertainty file gives; what it leaves out is not drawn,
// except the paleo water depths and sea levels, drawn from the run file's
// ranges unless the file says MEAN.
struct UncertaintySpec {
    std::string file_name;          // for messages
    bool water_depth_range = true;  // uniform in WMIN..WMAX; false: the mean
    bool sea_level_range = true;    // uniform in SLMIN..SLMAX; false: the mean
    // FUNCTION records: by the run file's function number 1..20; [0] is
    // FUNCTION *, for every function without a record of its own.
    std::array<std::optional<FunctionSpread>, 21> function;
    // DEFAULT-FUNCTION records: the default function of lithological type
    // 1..NLTMAX ([0] unused).
    std::array<std::optional<FunctionSpread>, NLTMAX + 1> default_function;
    // GRAIN-DENSITY records by lithological type; [0] is GRAIN-DENSITY *.
    std::array<Spread, NLTMAX + 1> grain_density;
    Spread water_density, mantle_density;
    // AGE records by horizon 0..WELSIZ; age_all is AGE *.
    std::array<Spread, analysis::WELSIZ + 1> age;
    Spread age_all;
    Spread heat_flow, surface_temperature;
    int max_redraws = 1000;   // attempts of one variable beyond the first

    // The spread of the age of horizon k: its own record, else AGE *.
    const Spread& age_of(int k) const { return age[k].given() ? age[k] : age_all; }
};

// Reads an uncertainty file (format in docs/uncertainty.md) from in;
// file_name names it in messages; lithological types run 1..NLT. Every bad
// record is reported: throws Error whose records give, for each, the file
// name, the record number and the message, then the record's contents
// (" -- uncertainty file reader" on the first). A stream read failure
// throws Error too.
UncertaintySpec read_uncertainty_file(std::istream& in, const std::string& file_name, int NLT);

// ---------------------------------------------------------------------------
// The regression lines of a fit

// The straight line y = A + B x of one function type fitted to the pairs of
// one lithological type, with the estimated covariance of (A, B): the
// residual variance s2 = sum w (y - A - B x)^2 / (n - 2) of the weighted
// least squares times the inverse of the normal matrix [[W, X], [X, XX]]
// of the weighted sums. A and B are those of the fit (FITPAR transformed
// back to the line: A = ALPHA or ln ALPHA, B = -BETA or BETA as the type's
// linear form has them); the sums are recomputed in double precision from
// the pairs with the transforms and weights of fitting::WLSLIN.
struct LineFit {
    bool available = false;   // fitted, in the domain, and n >= 3
    int n = 0;                // pairs on the line
    double A = 0.0, B = 0.0;
    double var_A = 0.0, var_B = 0.0, cov_AB = 0.0;
};

// Lines [t][j] of every lithological type t = 1..NLT and function type
// j = 1..4 of a well that fitting::fit_well has fitted.
using LineFits = std::array<std::array<LineFit, 5>, NLTMAX + 1>;
LineFits line_fits(int NLT, const fitting::WellData& d, const fitting::FitResults& fit);

// (ALPHA, BETA) of function type j (1..4) from the line (A, B):
// linear (A, -B), exponential (exp A, -B), power law (exp A, B),
// reciprocal (A, B).
std::array<double, 2> parameters_of_line(int j, double A, double B);

// ---------------------------------------------------------------------------
// The ensemble

// How the parameters of one function of the resolved run data are drawn.
struct FunctionSource {
    enum class Kind { fixed, spread, fit };
    Kind kind = Kind::fixed;
    int file_number = 0;   // run file's function number, 0 for a default function
    int lith = 0;          // lithological type of a default function or of the fit
    int16_t type = 0;      // function type 1..4
    float alpha = 0.0f, beta = 0.0f;   // as given (after the defaults)
    Spread alpha_spread, beta_spread;
    LineFit line;          // kind fit
};

// The counts of redraws of one realisation (or summed over many).
struct Redraws {
    long functions = 0;   // parameters outside the function's domain (FPCHK)
    long ages = 0;        // an age not older than the horizon above
    long densities = 0;   // grain density not positive, water density not
                          // positive, mantle not denser than water
    long thermal = 0;     // heat flow not positive, surface temperature at or
                          // below absolute zero
    long total() const { return functions + ages + densities + thermal; }
    Redraws& operator+=(const Redraws& o);
};

// The drawn inputs of one realisation.
struct Draw {
    uint64_t realisation = 0;
    std::vector<float> water_depth;   // [k] km, k = 0..NU
    std::vector<float> sea_level;     // [k] km
    std::vector<float> age;           // [k] Ma
    std::vector<std::array<float, 2>> function;   // [f] ALPHA, BETA, f = 1..NF ([0] unused)
    std::vector<float> grain_density; // [i] kg/m3, i = 1..NU ([0] unused)
    float water_density = 0.0f, mantle_density = 0.0f;   // kg/m3
    // Thermal: the given histories times scale plus shift.
    double heat_flow_scale = 1.0, heat_flow_shift = 0.0;      // -, mW/m2
    double surface_scale = 1.0, surface_shift = 0.0;          // -, deg C
    Redraws redraws;
};

// The plain run of a draw: its run file (data in km, every default resolved
// and the drawn values in place), its parameter set and thermal data.
struct PlainInputs {
    analysis::RunFile file;
    Parameters parameters;
    std::optional<thermal::ThermalData> thermal;
};

// The results of one realisation.
struct Realisation {
    analysis::BurialHistory burial;
    std::optional<thermal::ThermalResult> thermal;
};

class Ensemble {
public:
    // The ensemble of a run file read with analysis::read_run_file and its
    // parameter set. unit_functions[i] (i = 1..NU, [0] unused) is the run
    // file's own function number of unit i (0 for the type's default), as
    // analysis::unit_function_numbers gives it; it may be empty when spec has no
    // FUNCTION record for a function number. fit: a well fitted by
    // fitting::fit_well (its lithological types those of prm), or null;
    // with a fit, every function without a record of its own whose units
    // are all of one lithological type with an available line of the
    // function's type is drawn from that line (FUNCTION * does not prevent
    // it). thermal: the thermal data, or null for the burial history only.
    // Throws the Error of the default resolution (as the plain run), and
    // Error (" -- uncertainty model", with the file and record) for a record
    // that names what the well does not have: a function number no unit
    // uses, a lithological type without a default function or without
    // units, a horizon beyond NU, FIT without a fit or without an available
    // line. Without thermal data HEAT-FLOW and SURFACE-TEMPERATURE are not
    // used.
    Ensemble(const analysis::RunFile& file, const Parameters& prm, const UncertaintySpec& spec,
             const std::vector<int>& unit_functions, const fitting::Well* fit,
             const thermal::ThermalData* thermal);

    // The inputs of realisation r for seed. A variable outside its domain is
    // drawn again (the next attempt), at most spec.max_redraws times; then
    // throws Error (" -- uncertainty model") naming the variable.
    Draw draw(uint64_t seed, uint64_t r) const;
    // The plain run of d.
    PlainInputs inputs(const Draw& d) const;
    // Runs the plain run of d: analysis::backstrip, then the thermal model.
    // Throws what they throw.
    Realisation realise(const Draw& d) const;

    // The run as given (no draw): backstrip of the file with the mean water
    // depths and sea levels, the given functions and densities.
    const analysis::BurialHistory& central() const { return central_; }
    const std::vector<FunctionSource>& functions() const { return functions_; }   // [f], f = 1..NF
    const analysis::RunData& resolved() const { return resolved_; }
    bool has_thermal() const { return thermal_.has_value(); }
    // The thermal data as given, or null.
    const thermal::ThermalData* thermal_data() const { return thermal_ ? &*thermal_ : nullptr; }
    int units() const { return resolved_.NU; }
    const UncertaintySpec& spec() const { return spec_; }

private:
    analysis::RunFileHeader header_;
    analysis::RunData resolved_;   // the run data after the default resolution
    Parameters prm_;
    UncertaintySpec spec_;
    std::vector<FunctionSource> functions_;
    std::optional<thermal::ThermalData> thermal_;
    analysis::BurialHistory central_;
};

// ---------------------------------------------------------------------------
// Statistics

// Mean, standard deviation (n - 1 in the divisor; 0 for n < 2) and the
// percentiles P10, P50, P90 of the finite values: for the sorted values
// x_1..x_n, P(p) = x_m + (h - m) (x_(m+1) - x_m) with h = (n - 1) p + 1 and
// m = floor(h) (definition 7 of Hyndman, R.J. and Fan, Y., 1996, Sample
// quantiles in statistical packages, The American Statistician 50, 361-365).
// n counts the finite values; all NaN when n = 0.
struct Summary {
    std::size_t n = 0;
    double mean = 0.0, sd = 0.0, p10 = 0.0, p50 = 0.0, p90 = 0.0;
};
// Sums in the order of values; values is reordered.
Summary summarise(std::vector<double>& values);

// What a result row is about.
enum class Group {
    input,      // a drawn input: index = horizon, function, unit or 0
    level,      // level quantity: index = level k
    interval,   // interval quantity: index = interval l
    horizon,    // of horizon `index` at level `level`
    window,     // age at which horizon `index` reaches a threshold
};

// One quantity of every realisation. name carries its unit and is the
// column name of the table that holds the same value (wellsuite/schema.hpp):
// inputs "age_Ma", "water_depth_km", "sea_level_km", "alpha", "beta",
// "grain_density_kg_m3", "water_density_kg_m3", "mantle_density_kg_m3",
// "heat_flow_mW_m2" and "surface_temperature_C" (present-day values of the
// drawn histories); levels "uncorrected_burial_depth_km",
// "decompacted_burial_depth_km", "water_loaded_subsidence_km",
// "tectonic_subsidence_km", "mean_sediment_density_kg_m3" (the max and min
// sea-level subsidence equal the mean in every realisation, since its sea
// level is one value); intervals "restored_thickness_km",
// "solid_thickness_km", "sedimentation_rate_cm_per_ka",
// "restored_sedimentation_rate_cm_per_ka",
// "solids_accumulation_rate_cm_per_ka", "uncorrected_burial_rate_cm_per_ka",
// "decompacted_burial_rate_cm_per_ka", "tectonic_subsidence_rate_cm_per_ka";
// horizons "depth_below_sea_level_km" (the drawn paleo water depth plus the
// decompacted depth below the sea floor), with a thermal file
// "temperature_C" and "ro_percent"; windows "oil", "peak_oil", "gas"
// (age_Ma; NaN in a realisation that never reaches it).
struct Quantity {
    Group group;
    int index;
    int level;              // horizons only, else 0
    std::string name;
    double threshold = 0;   // windows: %Ro
};

// Most realisations of one ensemble: the statistics of a few thousand are
// already steady to a fraction of their spread; a million of a well of a few
// units run for hours.
constexpr std::size_t REALISATIONS_MAX = 1'000'000;
// Most values an ensemble keeps (quantities x realisations, 4 bytes each):
// 400 MB.
constexpr std::size_t ENSEMBLE_VALUES_MAX = 100'000'000;

struct RunOptions {
    std::size_t realisations = 1000;
    uint64_t seed = 1;
    unsigned threads = 1;    // at least 1
    std::size_t chunk = 8;   // realisations a thread takes at once
};

// The outcome of run_ensemble.
struct EnsembleResult {
    std::size_t realisations = 0;
    uint64_t seed = 0;
    std::vector<Quantity> quantities;
    // values[q * realisations + r]: quantity q of realisation r, in single
    // precision (the burial results are single precision; thermal results
    // are rounded to it); NaN for a failed realisation.
    std::vector<float> values;
    std::vector<Summary> summaries;   // [q]
    Redraws redraws;                  // summed over the realisations
    std::size_t failed = 0;           // realisations that threw
    // The lowest failed realisation and its error records.
    std::size_t first_failed = 0;
    std::vector<std::string> first_failure;

    float value(std::size_t q, std::size_t r) const { return values[q * realisations + r]; }
    // The index of a quantity, or -1.
    long find(Group g, int index, int level, const std::string& name) const;
};

// The quantities of ensemble e in the order of the result.
std::vector<Quantity> quantities_of(const Ensemble& e);

// Draws and runs realisations 0..realisations-1 on o.threads threads
// (chunks of o.chunk taken in turn), keeps every quantity of each in its
// own slot and summarises them; the result does not depend on the threads.
// progress(done, failed) is called on the calling thread now and then and
// at the end. A realisation that throws Error is failed (NaN values) and
// counted; a failed draw (too many redraws) too. Throws Error, before
// anything is held, when realisations is 0 or above REALISATIONS_MAX, or the
// table of values would exceed ENSEMBLE_VALUES_MAX.
EnsembleResult run_ensemble(const Ensemble& e, const RunOptions& o,
                            const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace wellsuite::uncertainty
