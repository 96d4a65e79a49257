// wellsuite map, the part without GDAL: its options, the wells' locations
// from a manifest, and the values of one column of a result table at each
// age of the time slices. The gridding and the files are drawn by the maps
// library (programs/wellsuite/maps/), which alone links GDAL.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "wellsuite/schema.hpp"

namespace CLI {
class App;
}

namespace wellsuite_cli {

// The options of `wellsuite map`, as the command line gives them.
struct MapOptions {
    std::string quantity;        // TABLE:COLUMN, e.g. levels:tectonic_subsidence_km
    std::string tables = ".";    // --tables DIR holding DIR/<table>.csv
    std::string manifest;        // --manifest FILE: well and its location
    std::string crs;             // --crs EPSG:N of the x and y columns
    std::optional<double> age;   // --age A (Ma)
    std::string ages;            // --ages LIST: A,B,C or FIRST:LAST:STEP (Ma)
    std::vector<std::string> where;   // --where COLUMN=VALUE
    std::optional<long long> horizon;  // --horizon N: --where horizon=N
    std::string method = "linear";     // invdist, linear, nearest, average
    double power = 2;                   // invdist
    double smoothing = 0;               // invdist
    std::optional<double> radius;       // invdist, nearest, average, linear
    unsigned max_points = 0;            // invdist (with radius), average
    unsigned min_points = 0;            // invdist (with radius), average
    std::optional<double> cell_size;    // --cell-size (units of the CRS)
    std::string extent;                 // --extent XMIN,YMIN,XMAX,YMAX
    std::optional<double> margin;       // --margin, around the wells' extent
    std::optional<double> max_distance;  // --max-distance from the nearest well
    std::optional<double> contour_interval;
    std::string name;                   // --name STEM of the files
    std::string output;                 // -o DIR
    unsigned jobs = 0;                  // -j N
    bool png = false;                   // --png: a PNG of each SVG map
    bool quiet = false;
};

// Adds the subcommand map with its options to app.
CLI::App* add_map_subcommand(CLI::App& app, MapOptions& o);

// One well of the map: its name and location in the map's coordinate system.
struct MapWell {
    std::string name;
    double x = 0, y = 0;
};

// The wells of a location manifest and their coordinate system.
struct MapLocations {
    std::vector<MapWell> wells;
    int epsg = 0;   // the code of the coordinate system (4326 for longitude, latitude)
};

// Reads the manifest: a CSV file with the column "well" and either "x" and
// "y" (in the system crs names, "EPSG:N") or "longitude" and "latitude"
// (degrees, EPSG:4326; crs must then be empty). Other columns (run_file,
// ...) are ignored. A missing column or file, a repeated well, an x and y
// without crs are UsageErrors; so are the wells without a location (a cell
// empty or not a number, a latitude beyond 90 degrees), named all in one
// line.
MapLocations read_locations(const std::string& manifest, const std::string& crs);

// The ages of the slices from --age or --ages (ascending as given); empty
// when neither is given. A list that is not numbers, a step that is not
// positive, more than MAX_SLICES ages are UsageErrors.
std::vector<double> slice_ages(const MapOptions& o);
constexpr std::size_t MAX_SLICES = 10000;

// The values of the map: for each slice and each well, a value or NaN.
struct MapValues {
    const wellsuite::schema::TableSpec* table = nullptr;
    const wellsuite::schema::Column* column = nullptr;
    std::string table_file;                    // the CSV file read
    std::vector<double> ages;                  // the slices; empty: one slice without an age
    std::vector<std::vector<double>> values;   // [slice][well]
    // Wells of the manifest without a row in the table (their run failed or
    // was not made): a line each, "well: no rows in FILE (FILE.err)".
    std::vector<std::string> left_out;
    std::vector<bool> absent;                  // [well]: one of left_out
};

// Reads DIR/<table>.csv once and takes the column of o.quantity for each
// well of the locations, filtered by o.where and o.horizon, at each slice
// age:
//  - a table with an age_Ma column (levels, horizons, thermal-history): the
//    rows of a well are a series in age; at an age between two of its rows
//    the value is linear in age between them, at a row's age it is that
//    row's, and outside the ages of its rows there is none (NaN).
//  - intervals (age_top_Ma, age_base_Ma): the value of the interval holding
//    the age (top <= age <= base; at a shared boundary the younger one).
//  - without an age: one row per well after the filters.
// An empty cell is no value. Usage errors (one line): a quantity not
// TABLE:COLUMN, an unknown table or column (listing the known ones), a text
// column, an age for a table without ages, a filter naming an unknown
// column, a well with two rows at one age or several rows without an age
// (naming the key columns that tell them apart), a missing table file.
MapValues read_values(const MapOptions& o, const MapLocations& loc);

// The CSV file of a table name in the folder dir.
std::string table_path(const std::string& dir, const std::string& table);

}  // namespace wellsuite_cli
