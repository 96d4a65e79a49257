// Transient heat flow through a well's sediments, and optionally through the
// lithosphere below them: rho c dT/dt = d/dz (k dT/dz) + A on a grid that
// moves with the sediment, implicit in time, with the same horizon and
// sample histories, Easy%Ro, windows, misfit and calibration as the steady
// model of thermal.hpp, and the heat flow at the surface and at the base of
// the sediments through time.
//
// Units as in thermal.hpp: depth km below the sediment surface, age Ma,
// temperature deg C, heat flow mW/m2, conductivity W/m/K, heat production
// uW/m3; volumetric heat capacity MJ/m3/K. Double precision throughout.
//
// Pore water does not flow in this model: the heat carried by water expelled
// by compaction is neglected (the water leaves the node's column at the
// node's temperature). Material points of a unit keep their fraction of the
// unit's solid, as the sample depths of the steady model do.
#pragma once

#include <array>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "wellsuite/thermal.hpp"

namespace wellsuite::thermal {

// ---------------------------------------------------------------------------
// Constants

// Volumetric heat capacity of water (MJ/m3/K): density 997.05 kg/m3 times
// isobaric specific heat 4181.3 J/kg/K, both at 25 deg C and 0.1 MPa
// (IAPWS-95 formulation: Wagner, W. and Pruss, A., 2002, J. Phys. Chem. Ref.
// Data 31, 387-535).
constexpr double WATER_HEAT_CAPACITY_MJ_m3K = 997.05 * 4181.3 * 1.0e-6;

// Volumetric heat capacity of alpha quartz (MJ/m3/K): molar heat capacity
// 44.6 J/mol/K at 298.15 K over molar volume 22.688 cm3/mol (Robie, R.A. and
// Hemingway, B.S., 1995, Thermodynamic properties of minerals and related
// substances at 298.15 K and 1 bar, U.S. Geological Survey Bulletin 2131).
// The default matrix heat capacity of every lithological type.
constexpr double QUARTZ_HEAT_CAPACITY_MJ_m3K = 44.6 / 22.688;

// The lithosphere of the uniform-stretching model (McKenzie, D., 1978, Some
// remarks on the development of sedimentary basins, Earth and Planetary
// Science Letters 40, 25-32): thickness 125 km and basal (asthenosphere)
// temperature 1333 deg C, from the plate model of Parsons, B. and Sclater,
// J.G. (1977, J. Geophys. Res. 82, 803-827), and thermal diffusivity
// 0.008 cm2/s.
constexpr double MCKENZIE_LITHOSPHERE_KM = 125.0;
constexpr double MCKENZIE_ASTHENOSPHERE_C = 1333.0;
constexpr double MCKENZIE_DIFFUSIVITY_M2_S = 0.8e-6;
// Conductivity of the plate, 0.0075 cal/cm/s/K (Parsons and Sclater 1977)
// in W/m/K (thermochemical calorie, 4.184 J).
constexpr double PARSONS_SCLATER_CONDUCTIVITY_W_mK = 0.0075 * 418.4;

// ---------------------------------------------------------------------------
// Inputs

// Crust and mantle lithosphere below the sediments, to a base held at the
// asthenosphere temperature. Defaults: McKenzie's lithosphere above, one
// conductivity and one heat capacity (conductivity over diffusivity) for
// crust and mantle as in his model; a crust of 35 km, inside the 30 to 50 km
// typical of continental crust (Tanimoto, T., 1995, Crustal structure of the
// Earth, in Global Earth Physics, AGU Reference Shelf 1, 214-224); no
// crustal heat production, as in McKenzie's model (a published mean of the
// continental crust could not be confirmed here: give the area's value).
struct Lithosphere {
    double thickness_km = MCKENZIE_LITHOSPHERE_KM;   // crust and mantle, below the sediments
    double crust_km = 35.0;                          // before stretching
    double crust_conductivity_W_mK = PARSONS_SCLATER_CONDUCTIVITY_W_mK;
    double mantle_conductivity_W_mK = PARSONS_SCLATER_CONDUCTIVITY_W_mK;
    double crust_heat_production_uW_m3 = 0.0;
    double crust_heat_capacity_MJ_m3K = PARSONS_SCLATER_CONDUCTIVITY_W_mK / MCKENZIE_DIFFUSIVITY_M2_S * 1.0e-6;
    double mantle_heat_capacity_MJ_m3K = PARSONS_SCLATER_CONDUCTIVITY_W_mK / MCKENZIE_DIFFUSIVITY_M2_S * 1.0e-6;
    double asthenosphere_C = MCKENZIE_ASTHENOSPHERE_C;
};

// Stretching of the lithosphere: the crust by delta, the mantle lithosphere
// by beta (delta = beta: uniform stretching), from start_Ma to end_Ma at a
// constant strain rate (equal ages: instantaneous at start_Ma). beta = delta
// = 1 is no rift. The sediments are not stretched.
struct Stretching {
    double beta = 1.0;
    double delta = 1.0;
    double start_Ma = 0.0;
    double end_Ma = 0.0;
};

enum class BaseBoundary {
    heat_flow,     // the data's basal heat-flow history at the base of the sediments
    lithosphere,   // crust and mantle below the sediments, base at the asthenosphere temperature
};

struct TransientOptions {
    BaseBoundary base = BaseBoundary::heat_flow;
    Lithosphere lithosphere;
    Stretching stretching;
    // Longest element inside a unit when it is complete at the surface (km);
    // every horizon is a node.
    double max_spacing_km = 0.1;
    double lithosphere_spacing_km = 2.0;   // element of the lithosphere (km)
    // Longest time step of the solver (Ma); the data's time step bounds it
    // too. The history (horizons, Easy%Ro, heat flow) is reported at the
    // steps of the steady model, each of which the solver divides into
    // equal steps.
    double max_time_step_Ma = 0.25;
    // Second order in time: the two-step backward differentiation formula
    // (BDF2) with variable steps, backward Euler where a node has no two
    // past values (just deposited, just after a stretching, the first step)
    // or the step grows more than twice. false: backward Euler throughout.
    bool bdf2 = true;
    // Every solver step and every element split into this many equal parts
    // (1 or more): refines the whole grid by one factor, for convergence
    // studies (halving the settings instead rounds each unit's and each
    // interval's count up on its own).
    int refinement = 1;
    // Matrix conductivity falling with temperature by the law of Sekiguchi
    // (1984) as Hantschel and Kauerauf (2009) give it, the given
    // conductivity being that at 20 deg C (sediments only).
    bool temperature_dependent_conductivity = false;
    // Matrix volumetric heat capacity by lithological type 1..20 (MJ/m3/K);
    // NaN takes matrix_heat_capacity_MJ_m3K.
    std::array<double, THERMAL_LITH_MAX + 1> lith_heat_capacity_MJ_m3K = nan_capacities();
    double matrix_heat_capacity_MJ_m3K = QUARTZ_HEAT_CAPACITY_MJ_m3K;
    double water_heat_capacity_MJ_m3K = WATER_HEAT_CAPACITY_MJ_m3K;
    ModelOptions quadrature;   // of the sample depths' solid fractions

    static constexpr std::array<double, THERMAL_LITH_MAX + 1> nan_capacities() {
        std::array<double, THERMAL_LITH_MAX + 1> a{};
        for (double& x : a) x = std::numeric_limits<double>::quiet_NaN();
        return a;
    }
};

// ---------------------------------------------------------------------------
// Results

struct HeatFlowState {
    double age_Ma;
    double surface_mW_m2;   // out of the sediment surface, heat stored near it counted
    double base_mW_m2;      // into the base of the sediments
    double sediment_km;     // thickness of the sediments
};

struct ColumnPoint {
    double depth_km;
    double temperature_C;
};

struct TransientResult {
    // As run_thermal gives it (step boundaries, horizon history, present
    // profile, windows, sample fits, misfit).
    ThermalResult thermal;
    // At every step boundary of thermal.step_age_Ma.
    std::vector<HeatFlowState> heat_flow;
    // Every node today from the surface down, lithosphere included.
    std::vector<ColumnPoint> present_column;
};

// Runs the transient thermal and maturity history of burial history h with
// data d (surface temperature, lithologies, samples; the basal heat flow in
// heat-flow mode, unused and not needed over the lithosphere). The run starts at the oldest level, or at the rift start
// when that is older (the lithosphere then evolves without sediments until
// the first is deposited); the lithosphere is in steady state when the run
// starts. Step boundaries of the history: those of run_thermal, and the rift
// start and end and the ages of the surface temperature and heat flow
// histories; the solver divides each into equal steps no longer than the
// shorter of the data's and the options' time step. Horizon histories,
// Easy%Ro, windows and fits as run_thermal, with this model's temperatures.
// Throws Error for what run_thermal rejects, and for options out of range
// (spacings, time step, capacities, lithosphere thicknesses or properties,
// stretching factors below 1, a rift that ends before it starts), and for a
// grid of more than 1,000,000 nodes or a run of more than 1E7 solver steps
// (checked before anything is allocated or run).
TransientResult run_transient(const BurialHistory& h, const ThermalData& d,
                              const TransientOptions& o = {});

// calibrate with the transient model (heat-flow base only: the search is
// over the basal heat flow). Throws Error in lithosphere mode, and what
// calibrate and run_transient throw.
Calibration calibrate_transient(const BurialHistory& h, const ThermalData& d,
                                const CalibrationSettings& s, const TransientOptions& o = {});

// Surface heat flow (mW/m2) t_Ma after instantaneous uniform stretching by
// beta of a lithosphere of thickness a_km, conductivity k_W_mK, diffusivity
// kappa_m2_s and temperature difference dT_C between base and surface, with
// no heat production (the series of McKenzie 1978):
// q = k dT / a (1 + 2 sum over n of (beta / (n pi)) sin(n pi / beta)
// exp(-n^2 t / tau)), tau = a^2 / (pi^2 kappa); at t = 0 the closed value
// beta k dT / a. Terms are added until they change q by less than 1E-12
// relative.
double uniform_stretching_heat_flow(double beta, double t_Ma, double a_km, double k_W_mK,
                                    double kappa_m2_s, double dT_C);

// Matrix conductivity (W/m/K) at temperature_C of a matrix whose
// conductivity at 20 deg C is k20_W_mK: Sekiguchi, K., 1984, A method for
// determining terrestrial heat flow in oil basinal areas, Tectonophysics
// 103, 67-79, as given by Hantschel, T. and Kauerauf, A.I., 2009,
// Fundamentals of Basin and Petroleum Systems Modeling, Springer:
// k(T) = 358 (1.0227 k20 - 1.882) (1/T - 0.00068) + 1.84, T in K.
double sekiguchi_conductivity(double k20_W_mK, double temperature_C);

}  // namespace wellsuite::thermal
