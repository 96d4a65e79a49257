// Thermal history and maturity of a well: steady conductive geotherms through
// the burial history, the temperature and the vitrinite reflectance (Easy%Ro
// or Basin%Ro) of every horizon through time, the transformation ratio of
// its source rocks, the misfit to measured temperatures and reflectances,
// and the calibration of the basal heat flow.
//
// The model takes its burial history as plain data (BurialHistory), so it
// stands apart from the run data of the backstripping. Everything is double
// precision. Units: depth km (below the sediment surface), age Ma, temperature
// deg C, heat flow mW/m2, conductivity W/m/K, heat production uW/m3, porosity
// fraction, vitrinite reflectance %Ro.
//
// Errors in the data throw wellsuite::Error with its records; the first record
// is the message (carriage-control character "0", then the text and the tag).
#pragma once

#include <array>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace wellsuite::thermal {

// ---------------------------------------------------------------------------
// Constants

// Molar gas constant in kcal/mol/K: R = 8.314462618 J/mol/K (CODATA 2018
// exact value, Tiesinga et al. 2021, Rev. Mod. Phys. 93, 025010) over the
// thermochemical calorie, 4184 J/kcal (ISO 80000-5).
constexpr double GAS_CONSTANT_KCAL = 8.314462618 / 4184.0;
// 0 deg C in kelvin (ITS-90 / SI definition of the Celsius scale).
constexpr double KELVIN_AT_0C = 273.15;
// Seconds in 1 Ma of Julian years (365.25 d of 86400 s; IAU).
constexpr double SECONDS_PER_MA = 3.15576e13;

// Easy%Ro (Sweeney, J.J. and Burnham, A.K., 1990, Evaluation of a simple
// model of vitrinite reflectance based on chemical kinetics, AAPG Bulletin
// 74(10), 1559-1570): 20 parallel first-order reactions with one frequency
// factor, activation energies 34, 36, ..., 72 kcal/mol and the stoichiometric
// weights below (their table; also reproduced in Wangen, M., 2010, Physical
// Principles of Sedimentary Basin Analysis, Cambridge University Press,
// table 6.3). %Ro = exp(EASY_RO_LN_RO0 + EASY_RO_SLOPE * F).
constexpr int EASY_RO_REACTIONS = 20;
constexpr double EASY_RO_FREQUENCY_PER_S = 1.0e13;
constexpr double EASY_RO_FIRST_ENERGY_KCAL = 34.0;
constexpr double EASY_RO_ENERGY_STEP_KCAL = 2.0;
constexpr std::array<double, EASY_RO_REACTIONS> EASY_RO_WEIGHTS = {
    0.03, 0.03, 0.04, 0.04, 0.05, 0.05, 0.06, 0.04, 0.04, 0.07,
    0.06, 0.06, 0.06, 0.05, 0.05, 0.04, 0.03, 0.02, 0.02, 0.01};
constexpr double EASY_RO_LN_RO0 = -1.6;
constexpr double EASY_RO_SLOPE = 3.7;

// Activation energy of reaction i = 0..19 (kcal/mol).
constexpr double easy_ro_energy_kcal(int i) {
    return EASY_RO_FIRST_ENERGY_KCAL + EASY_RO_ENERGY_STEP_KCAL * i;
}

// %Ro of a weighted fraction reacted F (0 <= F <= 0.85; F is not divided by
// the sum of the weights): exp(-1.6 + 3.7 F).
double easy_ro_percent(double F);

// The state of the 20 Easy%Ro reactions of one sample of vitrinite.
class EasyRo {
public:
    // Advances the reactions over dt_Ma (Ma, >= 0) while the temperature goes
    // linearly in time from t0_C to t1_C (deg C, above -273.15). The Arrhenius
    // integral of each reaction is evaluated by Gauss-Legendre quadrature of
    // 2 to 4 points on sub-intervals chosen by the change of E/RT of the
    // slowest reaction (relative error about 1E-9 or below); a step at
    // constant temperature is integrated exactly and still reacts.
    void step(double t0_C, double t1_C, double dt_Ma);

    // Weighted fraction reacted F = sum of w_i (1 - exp(-x_i)), 0 to 0.85.
    double fraction_reacted() const;
    // %Ro of the current state.
    double reflectance_percent() const { return easy_ro_percent(fraction_reacted()); }
    // Unreacted fraction exp(-x_i) of reaction i = 0..19, where x_i is the
    // frequency factor times the time integral of exp(-E_i / R T).
    double unreacted(int i) const;

private:
    std::array<double, EASY_RO_REACTIONS> extent_{};   // x_i, dimensionless
};

// The vitrinite reflectance models (their reactions and constants in
// wellsuite/reactions.hpp); the names are those of the model option:
// "easy-ro", "basin-ro".
enum class MaturityModel {
    easy_ro,    // Sweeney and Burnham (1990); constants above
    basin_ro,   // Nielsen, Clausen and McGregor (2017)
};

constexpr std::array<MaturityModel, 2> MATURITY_MODELS = {MaturityModel::easy_ro,
                                                          MaturityModel::basin_ro};

// A set of parallel first-order reactions (wellsuite/reactions.hpp).
class ReactionSet;

// ---------------------------------------------------------------------------
// Inputs

// The burial history of the section, as the backstripping gives it.
struct BurialHistory {
    // Level k = 0..n: horizon k is at the sediment surface at age_Ma[k]; ages
    // increase strictly with k (age_Ma[0], the youngest, is the present).
    std::vector<double> age_Ma;
    // depth_km[i][j], 0 <= j <= i <= n: depth of horizon i below the sediment
    // surface at level j (depth_km[i][i] = 0; depth_km[i][0] is today's).
    // Between two levels depths are linear in time; between age_Ma[j] and
    // age_Ma[j-1] unit j (horizons j-1 to j) is being deposited and its top
    // is the surface.
    std::vector<std::vector<double>> depth_km;
    // Unit i = 1..n (index 0 unused): lithological type code 1..20.
    std::vector<int> lith;
    // Porosity (fraction, 0..1) of unit i at depth z_km below the surface.
    std::function<double(int unit, double z_km)> porosity;
};

// A history of a quantity, piecewise linear in age between its points and
// constant before the oldest and after the youngest point. Points in
// increasing age, ages distinct; a single point is a constant.
struct AgePoint {
    double age_Ma;
    double value;
};
using AgeSeries = std::vector<AgePoint>;

// Value of series s at age_Ma. Throws std::invalid_argument when s is empty.
double value_at(const AgeSeries& s, double age_Ma);

// Thermal properties of a lithological type; NaN where not given.
struct LithologyThermal {
    double conductivity_W_mK = std::numeric_limits<double>::quiet_NaN();   // matrix
    double heat_production_uW_m3 = std::numeric_limits<double>::quiet_NaN();  // of the grains
    bool defined() const { return conductivity_W_mK == conductivity_W_mK &&
                                  heat_production_uW_m3 == heat_production_uW_m3; }
};

// Largest lithological type code.
constexpr int THERMAL_LITH_MAX = 20;

// Ranges of the model's inputs, checked by the thermal file reader (with the
// file and record) and again by run_thermal for values given directly.
// Conductivity (matrix and water, W/m/K): every rock-forming mineral and pore
// fluid lies inside (water 0.6, halite about 6, quartz about 8); air (0.026)
// and metals do not.
constexpr double CONDUCTIVITY_MIN_W_mK = 0.05;
constexpr double CONDUCTIVITY_MAX_W_mK = 20.0;
// Heat production of the grains (uW/m3): sediments give a few, granites up
// to about 10; 100 leaves room for uranium-rich beds.
constexpr double HEAT_PRODUCTION_MIN_uW_m3 = 0.0;
constexpr double HEAT_PRODUCTION_MAX_uW_m3 = 100.0;
// Longest time step (Ma): from 100 years to longer than any history.
constexpr double TIME_STEP_MIN_Ma = 1.0e-4;
constexpr double TIME_STEP_MAX_Ma = 1.0e4;

// Sizes of one well's run, counted from the burial history, the time step
// and the piece length before anything is held, so that a fine step or piece
// is refused at once instead of taking the machine's memory or hours.
// Time steps per well: 100-year steps over 100 Ma; each step solves a
// geotherm at every horizon, so this many steps already run for minutes.
constexpr long THERMAL_STEPS_MAX = 1'000'000;
// Horizon states of the history table (one per horizon and step, 40 bytes
// each): 400 MB.
constexpr long THERMAL_HISTORY_ROWS_MAX = 10'000'000;
// Quadrature pieces of one integral over one unit at one step: 1 m pieces
// through a 10 km section; the default 0.1 km pieces need a hundred.
constexpr long THERMAL_PIECES_MAX = 10'000;

// The model's parameters.
struct ThermalParameters {
    AgeSeries surface_temperature_C;   // at the sediment surface (deg C)
    AgeSeries heat_flow_mW_m2;         // basal heat flow at the base of the section
    // Indexed by type code 1..20 (index 0 unused).
    std::array<LithologyThermal, THERMAL_LITH_MAX + 1> lith{};
    std::array<std::string, THERMAL_LITH_MAX + 1> lith_name{};   // for messages
    double water_conductivity_W_mK = 0.6;
    double time_step_Ma = 1.0;         // longest time step
};

// Measured present-day temperature.
struct TemperatureSample {
    double depth_km;        // below the sediment surface
    double temperature_C;
    std::string kind;       // BHT, DST, RFT, LOG, ... (upper case)
    int record = 0;         // record number in its file, 0 if none
};

// Measured vitrinite reflectance.
struct ReflectanceSample {
    double depth_km;        // below the sediment surface
    double ro_percent;
    int record = 0;
};

// A source-rock horizon and its kerogen kinetics.
struct SourceRock {
    int horizon = 0;                                // horizon i of the well
    std::string kinetics_name;                      // as the thermal file names it
    std::shared_ptr<const ReactionSet> kinetics;    // null until the kinetics file is read
    int record = 0;                                 // record in its file, 0 if none
};

// Everything a thermal parameter file gives.
struct ThermalData {
    ThermalParameters parameters;
    std::vector<TemperatureSample> temperatures;
    std::vector<ReflectanceSample> reflectances;
    std::string file_name;   // for messages about the samples
    // The reflectance model of every reflectance the run gives (the
    // MATURITY-MODEL record; the model option of wellsuite thermal replaces
    // it).
    MaturityModel maturity_model = MaturityModel::easy_ro;
    // The KINETICS-FILE record: its path as written (relative to the
    // thermal file) and record number; empty and 0 without one.
    std::string kinetics_file;
    int kinetics_file_record = 0;
    // SOURCE-ROCK records, in the order of the file.
    std::vector<SourceRock> source_rocks;
};

// Published default thermal properties of a lithology name (case and blanks
// around it ignored): shale, sandstone, siltstone, limestone, chalk,
// dolomite, salt (also halite, rock salt). Sources in thermal_file.cpp and
// docs/thermal.md. Empty when the name has no default; the heat production
// is NaN where only the conductivity has one (salt), so that such a type
// needs a LITHOLOGY record with its heat production.
std::optional<LithologyThermal> published_lithology(std::string_view name);

// Reads a thermal parameter file (format in docs/thermal.md) from in;
// file_name names it in messages. lith_names[t - 1] is the name of
// lithological type t in the parameter file (types 1..lith_names.size());
// types without a LITHOLOGY record take the published defaults of their
// name, others stay undefined. Depths are converted to km. MATURITY-MODEL,
// KINETICS-FILE and SOURCE-ROCK records fill maturity_model, kinetics_file
// and source_rocks; the kinetics themselves are not read here (read the
// file with read_kinetics_file and give them with attach_kinetics, both in
// wellsuite/reactions.hpp). Every bad record
// is reported: throws Error whose records give, for each, the file name, the
// record number, the message and the record's contents; nothing is returned
// from a file with any bad record. A stream read failure throws Error too.
ThermalData read_thermal_file(std::istream& in, const std::string& file_name,
                              const std::vector<std::string>& lith_names);

// ---------------------------------------------------------------------------
// Results

struct ModelOptions {
    // Longest quadrature piece (km) of the thermal resistance and heat
    // production integrals; each piece gets a 5-point Gauss-Legendre rule.
    double max_piece_km = 0.1;
};

// One horizon at one time step.
struct HorizonState {
    int horizon;
    double age_Ma;
    double depth_km;
    double temperature_C;
    double ro_percent;   // vitrinite reflectance of the run's model
};

// One depth of the present-day profile: a horizon or a sample depth.
struct ProfileRow {
    double depth_km = 0.0;
    int horizon = -1;            // -1 for a sample depth
    double temperature_C = 0.0;  // modelled
    double ro_percent = 0.0;     // modelled, the run's reflectance model
    double measured_temperature_C = std::numeric_limits<double>::quiet_NaN();
    std::string temperature_kind;
    double measured_ro_percent = std::numeric_limits<double>::quiet_NaN();
};

// Maturity thresholds: oil window, peak oil, gas (%Ro).
constexpr std::array<double, 3> MATURITY_THRESHOLDS = {0.6, 1.0, 1.3};

// The age at which a horizon's %Ro reaches a threshold; NaN if never.
struct WindowEntry {
    int horizon;
    double ro_percent;   // threshold
    double age_Ma;
};

// One measurement against the model (residual = modelled - measured).
struct SampleFit {
    double depth_km;
    double measured;
    double modelled;
    double residual;
    std::string kind;    // temperature kind, or "RO"
};

struct Misfit {
    int temperature_samples = 0;
    double rms_temperature_C = std::numeric_limits<double>::quiet_NaN();
    int reflectance_samples = 0;
    double rms_ro_percent = std::numeric_limits<double>::quiet_NaN();
};

// The conversion of one source rock's kerogen through time.
struct SourceRockGeneration {
    int horizon = 0;
    std::string kinetics;                      // the name of its kinetics
    // At every step boundary from the horizon's deposition, oldest first.
    std::vector<double> age_Ma, temperature_C, transformation_ratio;
    // Ages (Ma) at which the transformation ratio reaches 0.1, 0.5 and 0.9
    // (GENERATION_THRESHOLDS of wellsuite/reactions.hpp); NaN if never.
    std::array<double, 3> window_age_Ma{};
};

struct ThermalResult {
    MaturityModel maturity_model = MaturityModel::easy_ro;   // of every %Ro below
    std::vector<double> step_age_Ma;     // step boundaries, oldest first
    // Every existing horizon at every step boundary: by step (oldest first),
    // within a step by horizon from the deepest up.
    std::vector<HorizonState> history;
    std::vector<ProfileRow> present;     // by depth; a horizon before a sample
    std::vector<WindowEntry> windows;    // by horizon, then threshold
    std::vector<SampleFit> temperature_fit;
    std::vector<SampleFit> reflectance_fit;
    Misfit misfit;
    // The source rocks of the thermal data, in their order.
    std::vector<SourceRockGeneration> generation;
};

// Runs the thermal and maturity history of burial history h with data d:
// time steps from age_Ma[n] to the present, every level age a step boundary,
// none longer than the time step; at every boundary the steady conductive
// geotherm of the column (surface temperature and basal heat flow of that
// age, bulk conductivity the geometric mean of matrix and water with the
// unit's porosity at its depth, heat flow decreasing upward by the heat
// produced below); each horizon and sample depth reacts from its deposition,
// its reflectance that of d.maturity_model. Window ages are found inside the
// step to 1E-9 %Ro. Each source rock's transformation ratio follows its
// horizon's temperatures at the step boundaries (generation_along of
// wellsuite/reactions.hpp).
// Throws Error for a burial history that is not consistent (sizes, ages not
// increasing, depths decreasing downward), a unit whose type has no
// thermal properties, a porosity outside 0..1, a sample depth outside the
// section today, a temperature at or below absolute zero, or a source rock
// whose horizon is not in the well or whose kinetics were not read.
ThermalResult run_thermal(const BurialHistory& h, const ThermalData& d,
                          const ModelOptions& options = {});

// Present-day temperature (deg C) at depth z_km of burial history h with
// parameters p: the same geotherm as run_thermal at age_Ma[0].
double present_temperature(const BurialHistory& h, const ThermalParameters& p, double z_km,
                           const ModelOptions& options = {});

// ---------------------------------------------------------------------------
// Calibration

enum class CalibrationMode {
    constant_heat_flow,   // one basal heat flow for all time (mW/m2)
    heat_flow_scale,      // a factor on the given heat flow history
};
enum class MisfitTarget {
    reflectance,   // RMS of %Ro residuals (%Ro)
    temperature,   // RMS of temperature residuals (deg C)
    combined,      // RMS of all residuals, each over its sigma (dimensionless)
};

// Most points of a misfit curve: each is one run of the thermal model.
constexpr int CURVE_POINTS_MAX = 10000;

struct CalibrationSettings {
    CalibrationMode mode = CalibrationMode::constant_heat_flow;
    MisfitTarget target = MisfitTarget::reflectance;
    double lower = 20.0;             // search bounds: mW/m2, or scale factors
    double upper = 150.0;
    int curve_points = 27;           // misfit curve over [lower, upper], 3..CURVE_POINTS_MAX
    double tolerance = 1.0e-3;       // of the parameter, in its unit
    double sigma_ro_percent = 0.1;   // combined target only
    double sigma_temperature_C = 5.0;
};

struct CalibrationPoint {
    double value;     // heat flow (mW/m2) or scale
    double misfit;
};

struct Calibration {
    CalibrationSettings settings;
    double best;                          // the parameter at the minimum
    double misfit;                        // the misfit there
    std::vector<CalibrationPoint> curve;  // evenly spaced over the bounds
    std::vector<CalibrationPoint> search; // the golden-section evaluations
    ThermalResult result;                 // the model at best
};

// The misfit of result r for a target (NaN when the target has no samples);
// the combined misfit divides %Ro residuals by sigma_ro_percent and
// temperature residuals by sigma_temperature_C.
double misfit_of(const ThermalResult& r, MisfitTarget target, const CalibrationSettings& s);

// Finds the constant heat flow (or the scale of the heat flow history) in
// [lower, upper] that minimises the misfit: the misfit curve brackets the
// smallest of its points, then a golden-section search narrows it to the
// tolerance. Throws Error when the target has no samples, the bounds are
// not lower < upper (both positive) or the curve points not
// 3..CURVE_POINTS_MAX, and whatever run_thermal throws.
Calibration calibrate(const BurialHistory& h, const ThermalData& d,
                      const CalibrationSettings& s, const ModelOptions& options = {});

// ---------------------------------------------------------------------------
// Numbers in messages (the result tables are described in wellsuite/schema.hpp
// and built by wellsuite/result_tables.hpp)

// The shortest decimal text of x that reads back to the same double
// ("" for NaN).
std::string shortest_decimal(double x);

}  // namespace wellsuite::thermal
