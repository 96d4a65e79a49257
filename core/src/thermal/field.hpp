// Inside the thermal model: the history of horizons and samples through a
// temperature field given from outside, shared by the steady and the
// transient models, and the burial history's solid fractions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "wellsuite/thermal.hpp"

namespace wellsuite::thermal::detail {

// Temperatures of the column at age t (Ma): horizons top..n at depths hz[i]
// (km) into th[i], samples in units su at depths sz into ts (deg C). Called
// once for every step boundary, oldest first.
using Field = std::function<void(double t, int top, const std::vector<double>& hz,
                                 std::vector<double>& th, const std::vector<int>& su,
                                 const std::vector<double>& sz, std::vector<double>& ts)>;

// The history, present profile, windows and misfit of run_thermal, with the
// temperatures of field at the step boundaries step_age_Ma (from age_Ma[n]
// down to age_Ma[0], every level age among them). Throws as run_thermal.
ThermalResult run_with_field(const BurialHistory& h, const ThermalData& d, const ModelOptions& o,
                             std::vector<double> step_age_Ma, const Field& field);

// Step boundaries of run_thermal: every level age, none longer than dt (Ma).
std::vector<double> step_ages(const BurialHistory& h, double dt);

// Throws what run_thermal throws for a burial history and parameters it
// cannot run (sizes, ages, depths, missing thermal properties).
void check_model_input(const BurialHistory& h, const ThermalParameters& p, const ModelOptions& o);

// Depth (km) in [a, b] of unit u above which lies the fraction f (0..1) of
// the unit's solid between a and b.
double depth_at_solid_fraction(const BurialHistory& h, int u, double a, double b, double f,
                               const ModelOptions& o);

// Throws Error with the record "0" + message + tag, then the details.
[[noreturn]] void fail_with(const char* tag, const std::string& message, std::vector<std::string> details);

// A number in a message: 6 significant digits.
std::string message_number(double x);

// Porosity of unit u at z_km, checked to lie in 0..1 (throws Error).
double porosity_at(const BurialHistory& h, int u, double z_km);

// The calibration of calibrate with the model run: the same search over
// the heat flow of the data given to run.
using Runner = std::function<ThermalResult(const ThermalData&)>;
Calibration calibrate_with(const ThermalData& d, const CalibrationSettings& s, const Runner& run);

}  // namespace wellsuite::thermal::detail
