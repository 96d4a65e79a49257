// The rows of the result tables (wellsuite/schema.hpp) from the core's
// results: every writer of a table (wellsuite, sedplot, the Python module)
// takes its rows from here.
#pragma once

#include <string>
#include <string_view>

#include "wellsuite/backstrip.hpp"
#include "wellsuite/fit.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/schema.hpp"
#include "wellsuite/thermal.hpp"
#include "wellsuite/transient.hpp"
#include "wellsuite/uncertainty.hpp"

namespace wellsuite::schema {

// A well's identifier and the name its file gives it, the first two cells
// of every row.
struct WellId {
    std::string well;
    std::string well_name;
};

// The well name of a file's header record: blanks at either end removed.
std::string header_name(std::string_view record);

// Rows of the tables "levels", "intervals" and "horizons" of one backstripped
// well, appended to the given rows (of those tables).
void backstrip_rows(const WellId& id, const analysis::BurialHistory& b, Rows& levels, Rows& intervals,
                    Rows& horizons);

// Rows of "candidates", "types" and "runs" of one fitted well.
void fit_rows(const WellId& id, const Parameters& par, const fitting::Well& w, Rows& candidates, Rows& types,
              Rows& runs);

// The thermal tables of one well, in the order of ThermalTable.
// generation and generation_windows: the source rocks of the thermal file.
enum class ThermalTable {
    history, present, windows, temperatures, reflectances, misfit, generation, generation_windows, calibration
};
constexpr int THERMAL_TABLES = 9;
// The schema name of a thermal table ("thermal-history", ...).
std::string_view thermal_table_name(ThermalTable t);
// Rows of thermal table t of one well's result (calibration: c's points; c
// may be null for the other tables).
void thermal_rows(const WellId& id, ThermalTable t, const thermal::ThermalResult& r,
                  const thermal::Calibration* c, Rows& rows);

// The tables only the transient model writes: its heat flow through time,
// and today's profile by both models.
enum class TransientTable { heat_flow, comparison };
constexpr int TRANSIENT_TABLES = 2;
// The schema name of a transient table ("thermal-heat-flow", ...).
std::string_view transient_table_name(TransientTable t);
// Rows of transient table t of one well's transient result r (comparison:
// against steady, the steady model of the same burial history and data;
// may be null for heat_flow). Throws std::invalid_argument when the two
// profiles do not have the same depths.
void transient_rows(const WellId& id, TransientTable t, const thermal::TransientResult& r,
                    const thermal::ThermalResult* steady, Rows& rows);

// The uncertainty tables of one well, in the order of UncertaintyTable.
enum class UncertaintyTable { summary, functions, inputs, levels, intervals, horizons, windows };
constexpr int UNCERTAINTY_TABLES = 7;
// The schema name of an uncertainty table ("uncertainty-summary", ...).
std::string_view uncertainty_table_name(UncertaintyTable t);
// Rows of uncertainty table t of ensemble e's result r (the quantities of a
// group in the order of r; windows only with a thermal file).
void uncertainty_rows(const WellId& id, UncertaintyTable t, const uncertainty::Ensemble& e,
                      const uncertainty::EnsembleResult& r, Rows& rows);

// The window names of MATURITY_THRESHOLDS: "oil", "peak_oil", "gas".
std::string_view window_name(int k);
// The window names of GENERATION_THRESHOLDS: "tr10", "tr50", "tr90".
std::string_view generation_window_name(int k);

}  // namespace wellsuite::schema
