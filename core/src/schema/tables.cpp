// The columns of every result table. One edit here adds a column to the CSV,
// the JSON, the Python data frames and the reference in docs/tables.md.
#include <array>
#include <stdexcept>
#include <string>

#include "wellsuite/schema.hpp"

namespace wellsuite::schema {

namespace {

using K = Kind;

// The two columns every table starts with.
#define WELL_COLUMNS                                                                              \
    Column{"well", K::text, "", "", "Identifier of the well: its manifest name or the stem of its file."}, \
    Column{"well_name", K::text, "", "", "Name of the well in the header of its file."}

constexpr std::array LEVELS = {
    WELL_COLUMNS,
    Column{"level", K::integer, "", "", "Level k: the state of the well when horizon k was the sea floor (0 is today)."},
    Column{"age_Ma", K::real32, "Ma", "", "Age of the level."},
    Column{"uncorrected_burial_depth_km", K::real32, "km", "UDB", "Uncorrected burial depth of the basement below the sea floor."},
    Column{"decompacted_burial_depth_km", K::real32, "km", "ZT", "Decompacted burial depth of the basement below the sea floor."},
    Column{"water_loaded_subsidence_km", K::real32, "km", "Y", "Subsidence of the basement corrected for the sediment load (Airy), water-filled."},
    Column{"tectonic_subsidence_max_sea_level_km", K::real32, "km", "YAX", "Tectonic subsidence at the maximum water depth and sea level."},
    Column{"tectonic_subsidence_min_sea_level_km", K::real32, "km", "YAM", "Tectonic subsidence at the minimum water depth and sea level."},
    Column{"tectonic_subsidence_km", K::real32, "km", "YSS", "Tectonic subsidence at the mean water depth and sea level."},
    Column{"mean_sediment_density_kg_m3", K::real32, "kg/m3", "PSM", "Mean bulk density of the sediment column."},
};

constexpr std::array INTERVALS = {
    WELL_COLUMNS,
    Column{"interval", K::integer, "", "", "Interval l between levels l - 1 and l (1 is the youngest)."},
    Column{"age_top_Ma", K::real32, "Ma", "", "Age of the top of the interval."},
    Column{"age_base_Ma", K::real32, "Ma", "", "Age of the base of the interval."},
    Column{"sediment_thickness_km", K::real32, "km", "S", "Observed (present) thickness of unit l."},
    Column{"restored_thickness_km", K::real32, "km", "RS", "Restored (decompacted) thickness of the unit at its deposition."},
    Column{"solid_thickness_km", K::real32, "km", "SA", "Thickness of the unit's solid grains (no porosity)."},
    Column{"sedimentation_rate_cm_per_ka", K::real32, "cm/ka", "SR", "Uncorrected sedimentation rate."},
    Column{"restored_sedimentation_rate_cm_per_ka", K::real32, "cm/ka", "RSR", "Restored sedimentation rate."},
    Column{"solids_accumulation_rate_cm_per_ka", K::real32, "cm/ka", "SAR", "Accumulation rate of the solid grains."},
    Column{"uncorrected_burial_rate_cm_per_ka", K::real32, "cm/ka", "UDBR", "Rate of uncorrected burial of the basement."},
    Column{"decompacted_burial_rate_cm_per_ka", K::real32, "cm/ka", "ZTR", "Rate of decompacted burial of the basement."},
    Column{"subsidence_rate_max_sea_level_cm_per_ka", K::real32, "cm/ka", "YAXR", "Tectonic subsidence rate at the maximum water depth and sea level."},
    Column{"subsidence_rate_min_sea_level_cm_per_ka", K::real32, "cm/ka", "YAMR", "Tectonic subsidence rate at the minimum water depth and sea level."},
    Column{"tectonic_subsidence_rate_cm_per_ka", K::real32, "cm/ka", "YSSR", "Tectonic subsidence rate at the mean water depth and sea level."},
};

constexpr std::array HORIZONS = {
    WELL_COLUMNS,
    Column{"horizon", K::integer, "", "", "Horizon i (0 is the sea floor today, the base of unit i)."},
    Column{"level", K::integer, "", "", "Level k <= i."},
    Column{"age_Ma", K::real32, "Ma", "", "Age of the level."},
    Column{"depth_below_sea_floor_km", K::real32, "km", "ZDEC", "Decompacted depth of the horizon below the sea floor at the level."},
    Column{"depth_below_sea_level_km", K::real32, "km", "", "Depth of the horizon below sea level at the level (mean water depth and sea level)."},
};

constexpr std::array CANDIDATES = {
    WELL_COLUMNS,
    Column{"lithology_type", K::integer, "", "", "Lithological type (1..NLT)."},
    Column{"lithology_name", K::text, "", "LITNAM", "Name of the lithological type."},
    Column{"set", K::text, "", "", "\"default\" (the parameter file's functions) or \"fitted\"."},
    Column{"function", K::text, "", "FTNAME", "null, mean, Linear, Exponential, Power-law or Reciprocal."},
    Column{"alpha", K::real32, "", "ALPHA", "First parameter of the function, as the function takes it (depth km, porosity fraction)."},
    Column{"beta", K::real32, "", "BETA", "Second parameter of the function."},
    Column{"residual_sum_of_squares", K::real32, "", "SOS", "Weighted sum of squared porosity residuals."},
};

constexpr std::array TYPES = {
    WELL_COLUMNS,
    Column{"lithology_type", K::integer, "", "", "Lithological type (1..NLT)."},
    Column{"lithology_name", K::text, "", "LITNAM", "Name of the lithological type."},
    Column{"observations", K::integer, "", "NOBS", "Depth-porosity pairs of the type."},
    Column{"best_default", K::text, "", "", "Best of the default functions."},
    Column{"best_fitted", K::text, "", "", "Best of the fitted functions."},
    Column{"f_statistic", K::real32, "", "F", "Fisher's F of the best fitted against the best default function."},
    Column{"f_df1", K::integer, "", "", "First degrees of freedom of F."},
    Column{"f_df2", K::integer, "", "", "Second degrees of freedom of F."},
};

constexpr std::array RUNS = {
    WELL_COLUMNS,
    Column{"above", K::integer, "", "", "Residuals above the fitted functions."},
    Column{"below", K::integer, "", "", "Residuals below the fitted functions."},
    Column{"runs", K::integer, "", "", "Runs of residuals of one sign."},
    Column{"normal_approximation", K::text, "", "", "\"true\" when the counts allow the normal approximation."},
    Column{"expected_runs", K::real32, "", "", "Expected number of runs."},
    Column{"sd_runs", K::real32, "", "", "Standard deviation of the number of runs."},
    Column{"normal_deviate", K::real32, "", "", "Standard normal deviate of the observed runs."},
};

constexpr std::array THERMAL_HISTORY = {
    WELL_COLUMNS,
    Column{"horizon", K::integer, "", "", "Horizon i."},
    Column{"age_Ma", K::real32, "Ma", "", "Age of the time step (a level's age or between two, from the float ages of the run file)."},
    Column{"depth_km", K::real32, "km", "", "Depth of the horizon below the sediment surface (from the float burial history)."},
    Column{"temperature_C", K::real64, "deg C", "", "Temperature of the horizon."},
    Column{"ro_percent", K::real64, "%Ro", "", "Vitrinite reflectance of the horizon (the run's reflectance model: thermal-misfit's maturity_model)."},
};

constexpr std::array THERMAL_PRESENT = {
    WELL_COLUMNS,
    Column{"depth_km", K::real64, "km", "", "Depth below the sediment surface today."},
    Column{"horizon", K::integer, "", "", "Horizon at that depth, empty for a sample depth."},
    Column{"temperature_C", K::real64, "deg C", "", "Modelled temperature today."},
    Column{"ro_percent", K::real64, "%Ro", "", "Modelled vitrinite reflectance today (the run's reflectance model)."},
    Column{"measured_temperature_C", K::real64, "deg C", "", "Measured temperature at the depth, if any."},
    Column{"temperature_kind", K::text, "", "", "Kind of the measured temperature (as the thermal file names it)."},
    Column{"measured_ro_percent", K::real64, "%Ro", "", "Measured vitrinite reflectance at the depth, if any."},
};

constexpr std::array THERMAL_WINDOWS = {
    WELL_COLUMNS,
    Column{"horizon", K::integer, "", "", "Horizon i."},
    Column{"window", K::text, "", "", "oil, peak_oil or gas: the reflectance threshold reached."},
    Column{"ro_percent", K::real64, "%Ro", "", "Threshold of the window."},
    Column{"age_Ma", K::real64, "Ma", "", "Age at which the horizon reached the threshold."},
};

constexpr std::array THERMAL_TEMPERATURES = {
    WELL_COLUMNS,
    Column{"depth_km", K::real64, "km", "", "Depth of the measurement below the sediment surface."},
    Column{"kind", K::text, "", "", "Kind of the measured temperature."},
    Column{"measured_temperature_C", K::real64, "deg C", "", "Measured temperature."},
    Column{"modelled_temperature_C", K::real64, "deg C", "", "Modelled temperature today at the depth."},
    Column{"residual_C", K::real64, "deg C", "", "Modelled minus measured temperature."},
};

constexpr std::array THERMAL_REFLECTANCES = {
    WELL_COLUMNS,
    Column{"depth_km", K::real64, "km", "", "Depth of the sample below the sediment surface."},
    Column{"measured_ro_percent", K::real64, "%Ro", "", "Measured vitrinite reflectance."},
    Column{"modelled_ro_percent", K::real64, "%Ro", "", "Modelled vitrinite reflectance today at the depth."},
    Column{"residual_ro_percent", K::real64, "%Ro", "", "Modelled minus measured reflectance."},
};

constexpr std::array THERMAL_MISFIT = {
    WELL_COLUMNS,
    Column{"temperature_samples", K::integer, "", "", "Measured temperatures compared."},
    Column{"rms_temperature_C", K::real64, "deg C", "", "Root mean square of the temperature residuals."},
    Column{"reflectance_samples", K::integer, "", "", "Measured reflectances compared."},
    Column{"rms_ro_percent", K::real64, "%Ro", "", "Root mean square of the reflectance residuals."},
    Column{"maturity_model", K::text, "", "", "Reflectance model of every %Ro of the run, as --maturity-model names it: easy-ro or basin-ro."},
};

constexpr std::array GENERATION = {
    WELL_COLUMNS,
    Column{"horizon", K::integer, "", "", "Horizon i of a source rock (its SOURCE-ROCK record in the thermal file)."},
    Column{"kinetics", K::text, "", "", "Name of the source rock's kerogen kinetics in the kinetics file."},
    Column{"age_Ma", K::real32, "Ma", "", "Age of the time step, from the horizon's deposition (as in thermal-history)."},
    Column{"temperature_C", K::real64, "deg C", "", "Temperature of the horizon."},
    Column{"transformation_ratio", K::real64, "", "", "Fraction of the reactive kerogen converted, 0 to 1: 1 - (remaining) / (initial)."},
};

constexpr std::array GENERATION_WINDOWS = {
    WELL_COLUMNS,
    Column{"horizon", K::integer, "", "", "Horizon i of a source rock."},
    Column{"kinetics", K::text, "", "", "Name of the source rock's kerogen kinetics."},
    Column{"window", K::text, "", "", "tr10, tr50 or tr90: the transformation ratio reached."},
    Column{"transformation_ratio", K::real64, "", "", "Threshold of the window: 0.1, 0.5 or 0.9."},
    Column{"age_Ma", K::real64, "Ma", "", "Age at which the source rock reached the threshold (found inside the time step), empty if never."},
};

constexpr std::array THERMAL_CALIBRATION = {
    WELL_COLUMNS,
    Column{"point", K::text, "", "", "curve (the scan), search (the refinement) or best."},
    Column{"parameter", K::text, "", "", "heat_flow_mW_m2 (a constant basal heat flow) or heat_flow_scale (a factor on the history)."},
    Column{"value", K::real64, "", "", "Value of the parameter at the point."},
    Column{"target", K::text, "", "", "What the misfit measures, as --target names it: ro (RMS of the %Ro residuals), temperature (RMS in deg C) or combined (RMS of the residuals over 0.1 %Ro and 5 deg C)."},
    Column{"misfit", K::real64, "", "", "Misfit at the point (%Ro for ro, deg C for temperature, dimensionless for combined)."},
};

constexpr std::array THERMAL_HEAT_FLOW = {
    WELL_COLUMNS,
    Column{"age_Ma", K::real32, "Ma", "", "Age of the time step (as in thermal-history)."},
    Column{"surface_heat_flow_mW_m2", K::real64, "mW/m2", "", "Heat flow out of the sediment surface (transient model; the heat stored near the surface counted)."},
    Column{"base_heat_flow_mW_m2", K::real64, "mW/m2", "", "Heat flow into the base of the sediments (the given history, or from the lithosphere below)."},
    Column{"sediment_thickness_km", K::real32, "km", "", "Thickness of the sediments at the time step (from the float burial history)."},
};

constexpr std::array THERMAL_COMPARISON = {
    WELL_COLUMNS,
    Column{"depth_km", K::real64, "km", "", "Depth below the sediment surface today."},
    Column{"horizon", K::integer, "", "", "Horizon at that depth, empty for a sample depth."},
    Column{"steady_temperature_C", K::real64, "deg C", "", "Temperature today by the steady model."},
    Column{"transient_temperature_C", K::real64, "deg C", "", "Temperature today by the transient model."},
    Column{"difference_C", K::real64, "deg C", "", "Transient minus steady temperature."},
    Column{"steady_ro_percent", K::real64, "%Ro", "", "Vitrinite reflectance today by the steady model (the run's reflectance model)."},
    Column{"transient_ro_percent", K::real64, "%Ro", "", "Vitrinite reflectance today by the transient model (the run's reflectance model)."},
};

// The summary statistics that follow the key columns of the uncertainty
// tables.
#define STAT_COLUMNS                                                                                   \
    Column{"realisations_used", K::integer, "", "", "Realisations that gave the quantity."},          \
    Column{"mean", K::real32, "", "", "Mean over the realisations (in the quantity's unit; computed in double from the single-precision values, written to their precision)."}, \
    Column{"sd", K::real32, "", "", "Standard deviation over the realisations."},                    \
    Column{"p10", K::real32, "", "", "10th percentile (pointwise)."},                                 \
    Column{"p50", K::real32, "", "", "Median (pointwise)."},                                          \
    Column{"p90", K::real32, "", "", "90th percentile (pointwise)."}

constexpr std::array UNCERTAINTY_SUMMARY = {
    WELL_COLUMNS,
    Column{"realisations", K::integer, "", "", "Realisations drawn."},
    Column{"seed", K::text, "", "", "Seed of the draws (0 to 2^64-1, as text: JSON numbers cannot hold it)."},
    Column{"failed", K::integer, "", "", "Realisations whose run failed."},
    Column{"redraws_functions", K::integer, "", "", "Draws of function parameters repeated because they left the function's domain."},
    Column{"redraws_ages", K::integer, "", "", "Draws of ages repeated to keep the ages in order."},
    Column{"redraws_densities", K::integer, "", "", "Draws of densities repeated because they left their range."},
    Column{"redraws_thermal", K::integer, "", "", "Draws of thermal inputs repeated because they left their range."},
    Column{"first_failed_realisation", K::integer, "", "", "Index of the first failed realisation, if any."},
    Column{"first_failure", K::text, "", "", "Message of the first failed realisation, if any."},
};

constexpr std::array UNCERTAINTY_FUNCTIONS = {
    WELL_COLUMNS,
    Column{"function", K::integer, "", "", "Depth-porosity function of the ensemble (1..NF): the index of the alpha and beta inputs."},
    Column{"file_function", K::integer, "", "", "Number of the function in the run file, 0 for a default function of the parameter file."},
    Column{"lithology_type", K::integer, "", "", "Lithological type of the function."},
    Column{"function_type", K::integer, "", "LITFUN", "1 Linear, 2 Exponential, 3 Power-law, 4 Reciprocal."},
    Column{"source", K::text, "", "", "fixed, spread (the uncertainty file's spreads) or fit (the well's regression line)."},
    Column{"alpha", K::real64, "", "ALPHA", "First parameter as given or fitted."},
    Column{"beta", K::real64, "", "BETA", "Second parameter as given or fitted."},
    Column{"alpha_sd", K::real64, "", "", "Standard deviation of ALPHA (spread)."},
    Column{"beta_sd", K::real64, "", "", "Standard deviation of BETA (spread)."},
    Column{"line_pairs", K::integer, "", "", "Pairs of the regression line (fit)."},
    Column{"line_intercept", K::real64, "", "A", "Intercept of the regression line (fit)."},
    Column{"line_slope", K::real64, "", "B", "Slope of the regression line (fit)."},
    Column{"line_intercept_variance", K::real64, "", "", "Variance of the intercept."},
    Column{"line_slope_variance", K::real64, "", "", "Variance of the slope."},
    Column{"line_covariance", K::real64, "", "", "Covariance of intercept and slope."},
};

constexpr std::array UNCERTAINTY_INPUTS = {
    WELL_COLUMNS,
    Column{"quantity", K::text, "", "", "The input drawn: age_Ma, water_depth_km, sea_level_km (of a horizon), alpha, beta (of a function), grain_density_kg_m3 (of a unit), water_density_kg_m3, mantle_density_kg_m3, heat_flow_mW_m2, surface_temperature_C (today)."},
    Column{"index", K::integer, "", "", "Horizon, function or unit of the input; 0 for an input of the whole well."},
    STAT_COLUMNS,
};

constexpr std::array UNCERTAINTY_LEVELS = {
    WELL_COLUMNS,
    Column{"level", K::integer, "", "", "Level k."},
    Column{"quantity", K::text, "", "", "A column of the levels table (e.g. tectonic_subsidence_km)."},
    STAT_COLUMNS,
};

constexpr std::array UNCERTAINTY_INTERVALS = {
    WELL_COLUMNS,
    Column{"interval", K::integer, "", "", "Interval l."},
    Column{"quantity", K::text, "", "", "A column of the intervals table (e.g. restored_sedimentation_rate_cm_per_ka)."},
    STAT_COLUMNS,
};

constexpr std::array UNCERTAINTY_HORIZONS = {
    WELL_COLUMNS,
    Column{"horizon", K::integer, "", "", "Horizon i."},
    Column{"level", K::integer, "", "", "Level k <= i."},
    Column{"quantity", K::text, "", "", "depth_below_sea_level_km (the drawn paleo water depth plus the decompacted depth below the sea floor), temperature_C or ro_percent (the thermal file's reflectance model)."},
    STAT_COLUMNS,
};

constexpr std::array UNCERTAINTY_WINDOWS = {
    WELL_COLUMNS,
    Column{"horizon", K::integer, "", "", "Horizon i."},
    Column{"window", K::text, "", "", "oil, peak_oil or gas."},
    Column{"ro_percent", K::real64, "%Ro", "", "Threshold of the window."},
    Column{"reached_fraction", K::real64, "", "", "Fraction of the realisations in which the horizon reached it."},
    STAT_COLUMNS,
};

#undef WELL_COLUMNS
#undef STAT_COLUMNS

constexpr std::array TABLES = {
    TableSpec{"levels", "backstrip", "one level of one well", LEVELS},
    TableSpec{"intervals", "backstrip", "one interval of one well", INTERVALS},
    TableSpec{"horizons", "backstrip", "one horizon of one well at one level", HORIZONS},
    TableSpec{"candidates", "fit", "one default or fitted function of one lithological type", CANDIDATES},
    TableSpec{"types", "fit", "one lithological type with observations", TYPES},
    TableSpec{"runs", "fit", "the runs test of one well", RUNS},
    TableSpec{"thermal-history", "thermal", "one horizon at one time step", THERMAL_HISTORY},
    TableSpec{"thermal-present", "thermal", "one depth of today's profile (a horizon or a sample)", THERMAL_PRESENT},
    TableSpec{"thermal-windows", "thermal", "one maturity threshold reached by one horizon", THERMAL_WINDOWS},
    TableSpec{"thermal-temperatures", "thermal", "one measured temperature", THERMAL_TEMPERATURES},
    TableSpec{"thermal-reflectances", "thermal", "one measured reflectance", THERMAL_REFLECTANCES},
    TableSpec{"thermal-misfit", "thermal", "the misfit of one well", THERMAL_MISFIT},
    TableSpec{"generation", "thermal", "one source rock at one time step", GENERATION},
    TableSpec{"generation-windows", "thermal", "one transformation ratio threshold of one source rock", GENERATION_WINDOWS},
    TableSpec{"thermal-calibration", "thermal", "one point of the calibration of one well", THERMAL_CALIBRATION},
    TableSpec{"thermal-heat-flow", "thermal", "one time step of the transient model", THERMAL_HEAT_FLOW},
    TableSpec{"thermal-comparison", "thermal", "one depth of today's profile by the steady and the transient model", THERMAL_COMPARISON},
    TableSpec{"uncertainty-summary", "uncertainty", "the ensemble of one well", UNCERTAINTY_SUMMARY},
    TableSpec{"uncertainty-functions", "uncertainty", "one depth-porosity function of the ensemble", UNCERTAINTY_FUNCTIONS},
    TableSpec{"uncertainty-inputs", "uncertainty", "one drawn input of one horizon", UNCERTAINTY_INPUTS},
    TableSpec{"uncertainty-levels", "uncertainty", "one quantity of one level", UNCERTAINTY_LEVELS},
    TableSpec{"uncertainty-intervals", "uncertainty", "one quantity of one interval", UNCERTAINTY_INTERVALS},
    TableSpec{"uncertainty-horizons", "uncertainty", "one quantity of one horizon at one level", UNCERTAINTY_HORIZONS},
    TableSpec{"uncertainty-windows", "uncertainty", "one maturity threshold of one horizon", UNCERTAINTY_WINDOWS},
};

}  // namespace

std::span<const TableSpec> tables() { return TABLES; }

const TableSpec& table(std::string_view name) {
    for (const TableSpec& t : TABLES)
        if (t.name == name) return t;
    throw std::out_of_range("no table named \"" + std::string(name) + "\"");
}

}  // namespace wellsuite::schema
