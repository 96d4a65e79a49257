// The maps of wellsuite map, drawn with GDAL: the gridding of the wells'
// values (GDALGridCreate), a GeoTIFF per slice, a GeoPackage with the wells
// and the contour lines (GDALContourGenerateEx), and an SVG map per slice.
// The only part of the suite that links GDAL.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "programs/wellsuite/map_data.hpp"

namespace wellsuite_maps {

// The grid of the maps: its origin at the top left corner, north up.
struct Grid {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;   // the outer edges of the cells
    double cell = 0;
    int nx = 0, ny = 0;
};

// The grid of o: --extent or the wells' extent with the margin (a tenth of
// its longer side by default), its edges on multiples of the cell size;
// --cell-size or 1/200 of the longer side (rounded to 1, 2 or 5 times a
// power of ten). More than MAX_CELLS cells is a UsageError.
Grid map_grid(const wellsuite_cli::MapOptions& o, const std::vector<wellsuite_cli::MapWell>& wells);
constexpr double MAX_CELLS = 1.0e8;

// The nodata value of the grids: the lowest float, which no quantity of the
// tables takes.
constexpr double NODATA = -std::numeric_limits<float>::max();

// The wells of one slice that have a value there.
struct SliceWells {
    std::vector<double> x, y, z;            // location (units of the CRS) and value
    std::vector<std::size_t> well;          // the index of each in the locations
    std::vector<std::string> without;       // the wells of the map without a value in the slice
};

// The wells of slice j of v (the wells left out of the map excluded).
SliceWells slice_wells(const wellsuite_cli::MapLocations& loc, const wellsuite_cli::MapValues& v, std::size_t j);

// Grids the wells s of one slice onto g with the method of o (--method and
// its parameters) and masks the cells farther than --max-distance from every
// well of s. cells becomes g.nx * g.ny values, row by row from the top left
// corner, NODATA where there is none. Returns an empty string, or why the
// slice has no grid ("no well has a value", or GDAL's message). GDAL's
// option GDAL_NUM_THREADS sets its threads. Throws a UsageError for
// --method average without --radius.
std::string grid_slice(const wellsuite_cli::MapOptions& o, const Grid& g, const SliceWells& s,
                       std::vector<float>& cells);

// The WKT of the coordinate system EPSG:epsg; a UsageError when GDAL does
// not know it.
std::string crs_wkt(int epsg);

// The method of o in words, e.g. "linear on the triangulation".
std::string method_description(const wellsuite_cli::MapOptions& o);

// Runs the map command on the values read: writes DIR/STEM[_AGEMa].tif and
// .svg per slice and DIR/STEM.gpkg (layers wells and contours), and the
// summary on standard error. Returns the exit status (0, or 1 when a well of
// the manifest was left out or a slice could not be gridded). Throws a
// UsageError for a coordinate system GDAL does not know, or an output that
// is an input; platform::RunTimeError when a file cannot be written.
int draw_maps(const wellsuite_cli::MapOptions& o, const wellsuite_cli::MapLocations& loc,
              const wellsuite_cli::MapValues& v);

// A round step (1, 2 or 5 times a power of ten) near span / parts.
double round_step(double span, double parts);

// x, a multiple of step, as the decimal with step's decimal places (at most
// 15), so that 7 steps of 0.2 read 1.4, not 1.4000000000000001; 0 for a
// multiple within rounding of zero.
double on_step(double x, double step);

}  // namespace wellsuite_maps
