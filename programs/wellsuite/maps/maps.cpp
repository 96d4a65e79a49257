#include "programs/wellsuite/maps/maps.hpp"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

#include "programs/wellsuite/maps/map_png.hpp"
#include "programs/wellsuite/maps/map_svg.hpp"
#include "programs/wellsuite/output.hpp"
#include "programs/wellsuite/command.hpp"
#include "wellsuite/schema.hpp"

namespace wellsuite_maps {

namespace wc = wellsuite_cli;

namespace {

std::string gdal_message(const std::string& what) {
    const char* m = CPLGetLastErrorMsg();
    return what + (m && *m ? std::string(": ") + m : std::string());
}

// A GDAL handle closed at the end of its scope.
struct Dataset {
    GDALDatasetH h = nullptr;
    explicit Dataset(GDALDatasetH d) : h(d) {}
    ~Dataset() {
        if (h) GDALClose(h);
    }
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;
    void close() {
        if (h) GDALClose(h);
        h = nullptr;
    }
};

// Moves the file GDAL wrote at the memory path mem into path, under a
// temporary name first (AtomicFile), so that no half-written file appears.
void commit_memory_file(const std::string& mem, const std::string& path) {
    vsi_l_offset size = 0;
    GByte* data = VSIGetMemFileBuffer(mem.c_str(), &size, TRUE);
    if (!data) throw std::runtime_error(gdal_message("writing " + path));
    std::unique_ptr<GByte, void (*)(void*)> own(data, VSIFree);
    wc::AtomicFile f(path);
    f.write(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)));
    f.commit();
}

std::string memory_bytes(const std::string& mem) {
    vsi_l_offset size = 0;
    GByte* data = VSIGetMemFileBuffer(mem.c_str(), &size, TRUE);
    if (!data) return {};
    std::string s(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    VSIFree(data);
    return s;
}

// The grid options of o for GDALGridCreate; the struct outlives the call.
struct Algorithm {
    GDALGridAlgorithm kind{};
    GDALGridInverseDistanceToAPowerOptions invdist{};
    GDALGridInverseDistanceToAPowerNearestNeighborOptions invdist_nn{};
    GDALGridLinearOptions linear{};
    GDALGridNearestNeighborOptions nearest{};
    GDALGridMovingAverageOptions average{};
    const void* options = nullptr;
    std::string description;
};

Algorithm algorithm(const wc::MapOptions& o) {
    Algorithm a;
    const double r = o.radius.value_or(0);
    if (o.method == "invdist" && !o.radius) {
        a.kind = GGA_InverseDistanceToAPower;
        a.invdist = {sizeof(a.invdist), o.power, o.smoothing, 1.0, 0.0, 0.0, 0.0, 0.0, 0, 0, NODATA};
        a.options = &a.invdist;
        a.description = "inverse distance to the power " + wc::shortest(o.power);
    } else if (o.method == "invdist") {
        a.kind = GGA_InverseDistanceToAPowerNearestNeighbor;
        a.invdist_nn = {sizeof(a.invdist_nn), o.power, r, o.smoothing, o.max_points, o.min_points, NODATA, 0, 0};
        a.options = &a.invdist_nn;
        a.description = "inverse distance to the power " + wc::shortest(o.power) + " within " + wc::shortest(r);
    } else if (o.method == "linear") {
        a.kind = GGA_Linear;
        a.linear = {sizeof(a.linear), r, NODATA};
        a.options = &a.linear;
        a.description = "linear on the triangulation";
    } else if (o.method == "nearest") {
        a.kind = GGA_NearestNeighbor;
        a.nearest = {sizeof(a.nearest), r, r, 0.0, NODATA};
        a.options = &a.nearest;
        a.description = "nearest neighbour";
    } else {
        if (!o.radius) throw wc::UsageError("--method average needs --radius (the search radius)");
        a.kind = GGA_MovingAverage;
        a.average = {sizeof(a.average), r, r, 0.0, o.max_points, o.min_points, NODATA, 0, 0};
        a.options = &a.average;
        a.description = "moving average within " + wc::shortest(r);
    }
    return a;
}

// The file name of a slice: STEM, and _AGEMa for an age.
std::string slice_stem(const std::string& stem, const wc::MapValues& v, std::size_t j) {
    return v.ages.empty() ? stem : stem + "_" + wc::shortest(v.ages[j]) + "Ma";
}

std::string joined(const std::vector<std::string>& names, std::size_t most = 20) {
    std::string s;
    for (std::size_t k = 0; k < names.size() && k < most; ++k) s += (k ? ", " : "") + names[k];
    if (names.size() > most) s += " and " + std::to_string(names.size() - most) + " more";
    return s;
}

// Adds a field to a layer; throws when GDAL refuses.
void add_field(OGRLayerH layer, const char* name, OGRFieldType type) {
    OGRFieldDefnH f = OGR_Fld_Create(name, type);
    const OGRErr e = OGR_L_CreateField(layer, f, TRUE);
    OGR_Fld_Destroy(f);
    if (e != OGRERR_NONE) throw std::runtime_error(gdal_message(std::string("creating the field ") + name));
}

using SpatialReference = std::unique_ptr<void, void (*)(OGRSpatialReferenceH)>;

// The coordinate system EPSG:epsg, x east (or longitude) first, as the
// manifest gives them.
SpatialReference spatial_reference(int epsg) {
    SpatialReference srs(OSRNewSpatialReference(nullptr), OSRRelease);
    if (OSRImportFromEPSG(srs.get(), epsg) != OGRERR_NONE)
        throw wc::UsageError("EPSG:" + std::to_string(epsg) + " is not a coordinate system GDAL knows");
    OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

}  // namespace

std::string crs_wkt(int epsg) {
    const SpatialReference srs = spatial_reference(epsg);
    char* wkt_c = nullptr;
    OSRExportToWkt(srs.get(), &wkt_c);
    const std::string wkt = wkt_c ? wkt_c : "";
    CPLFree(wkt_c);
    return wkt;
}

double round_step(double span, double parts) {
    if (!(span > 0) || !(parts > 0)) return 1;
    const double raw = span / parts;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p * (1 + 1e-9)) return m * p;
    return 10 * p;
}

double on_step(double x, double step) {
    if (!(step > 0) || !std::isfinite(x)) return x;
    if (std::fabs(x) < step * 1e-9) return 0;
    int places = 0;
    for (double p = 1; places < 15; ++places, p *= 10) {
        const double scaled = step * p;
        if (std::fabs(scaled - std::round(scaled)) <= scaled * 1e-9) break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, x);
    return std::strtod(text, nullptr);
}

Grid map_grid(const wc::MapOptions& o, const std::vector<wc::MapWell>& wells) {
    Grid g;
    if (!o.extent.empty()) {
        const std::vector<std::string> f = wc::csv_fields(o.extent);
        std::vector<double> e;
        for (const std::string& s : f) {
            char* end = nullptr;
            const double d = std::strtod(s.c_str(), &end);
            if (s.empty() || *end != '\0' || !std::isfinite(d)) break;
            e.push_back(d);
        }
        if (f.size() != 4 || e.size() != 4 || !(e[0] < e[2]) || !(e[1] < e[3]))
            throw wc::UsageError("--extent: " + o.extent + " is not XMIN,YMIN,XMAX,YMAX with XMIN < XMAX, YMIN < YMAX");
        g.xmin = e[0], g.ymin = e[1], g.xmax = e[2], g.ymax = e[3];
    } else {
        double x0 = wells[0].x, x1 = x0, y0 = wells[0].y, y1 = y0;
        for (const wc::MapWell& w : wells) {
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x);
            y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
        }
        const double side = std::max(x1 - x0, y1 - y0);
        const double margin = o.margin.value_or(side > 0 ? side / 10 : 1.0);
        g.xmin = x0 - margin, g.xmax = x1 + margin, g.ymin = y0 - margin, g.ymax = y1 + margin;
        if (!(g.xmin < g.xmax) || !(g.ymin < g.ymax))
            throw wc::UsageError("the wells and the margin give an empty extent: give --margin or --extent");
    }
    g.cell = o.cell_size.value_or(round_step(std::max(g.xmax - g.xmin, g.ymax - g.ymin), 200));
    if (o.extent.empty()) {
        // The edges on multiples of the cell, so that maps of one basin align.
        g.xmin = std::floor(g.xmin / g.cell) * g.cell, g.xmax = std::ceil(g.xmax / g.cell) * g.cell;
        g.ymin = std::floor(g.ymin / g.cell) * g.cell, g.ymax = std::ceil(g.ymax / g.cell) * g.cell;
    }
    const double nx = std::ceil((g.xmax - g.xmin) / g.cell - 1e-9), ny = std::ceil((g.ymax - g.ymin) / g.cell - 1e-9);
    if (nx * ny > MAX_CELLS)
        throw wc::UsageError("the grid of " + wc::shortest(nx) + " x " + wc::shortest(ny) + " cells exceeds " +
                             wc::shortest(MAX_CELLS) + ": give a larger --cell-size or a smaller --extent");
    g.nx = static_cast<int>(std::max(1.0, nx));
    g.ny = static_cast<int>(std::max(1.0, ny));
    // The grid covers whole cells from the top left corner.
    g.xmax = g.xmin + g.nx * g.cell;
    g.ymin = g.ymax - g.ny * g.cell;
    return g;
}

std::string method_description(const wc::MapOptions& o) { return algorithm(o).description; }

SliceWells slice_wells(const wc::MapLocations& loc, const wc::MapValues& v, std::size_t j) {
    SliceWells s;
    for (std::size_t w = 0; w < loc.wells.size(); ++w) {
        if (v.absent[w]) continue;
        const double z = v.values[j][w];
        if (!std::isfinite(z)) {
            s.without.push_back(loc.wells[w].name);
            continue;
        }
        s.x.push_back(loc.wells[w].x), s.y.push_back(loc.wells[w].y), s.z.push_back(z);
        s.well.push_back(w);
    }
    return s;
}

std::string grid_slice(const wc::MapOptions& o, const Grid& g, const SliceWells& s, std::vector<float>& cells) {
    const Algorithm alg = algorithm(o);
    const auto n = static_cast<GUInt32>(s.x.size());
    cells.resize(static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny));
    if (n == 0) return "no well has a value";
    CPLErrorReset();
    // The rows from the top edge down: y from ymax to ymin.
    if (GDALGridCreate(alg.kind, alg.options, n, s.x.data(), s.y.data(), s.z.data(), g.xmin, g.xmax, g.ymax, g.ymin,
                       static_cast<GUInt32>(g.nx), static_cast<GUInt32>(g.ny), GDT_Float32, cells.data(), nullptr,
                       nullptr) != CE_None)
        return gdal_message("not gridded");
    if (!o.max_distance) return {};
    // The nearest well of each cell, by GDAL's nearest-neighbour search on
    // the wells' positions in s, then its distance.
    std::vector<double> index(n);
    for (GUInt32 k = 0; k < n; ++k) index[k] = k;
    std::vector<float> nearest(cells.size());
    const GDALGridNearestNeighborOptions nn{sizeof(GDALGridNearestNeighborOptions), 0, 0, 0, NODATA};
    if (GDALGridCreate(GGA_NearestNeighbor, &nn, n, s.x.data(), s.y.data(), index.data(), g.xmin, g.xmax, g.ymax,
                       g.ymin, static_cast<GUInt32>(g.nx), static_cast<GUInt32>(g.ny), GDT_Float32, nearest.data(),
                       nullptr, nullptr) != CE_None)
        throw std::runtime_error(gdal_message("finding the nearest wells"));
    const double d2 = *o.max_distance * *o.max_distance;
    for (int r = 0; r < g.ny; ++r)
        for (int c = 0; c < g.nx; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * static_cast<std::size_t>(g.nx) + c;
            if (nearest[k] == static_cast<float>(NODATA)) continue;
            const auto w = static_cast<std::size_t>(nearest[k]);
            const double dx = g.xmin + (c + 0.5) * g.cell - s.x[w], dy = g.ymax - (r + 0.5) * g.cell - s.y[w];
            if (dx * dx + dy * dy > d2) cells[k] = static_cast<float>(NODATA);
        }
    return {};
}

int draw_maps(const wc::MapOptions& o, const wc::MapLocations& loc, const wc::MapValues& v) {
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    const unsigned threads = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    CPLSetConfigOption("GDAL_NUM_THREADS", std::to_string(threads).c_str());

    const SpatialReference own_srs = spatial_reference(loc.epsg);
    OGRSpatialReferenceH srs = own_srs.get();
    const std::string wkt = crs_wkt(loc.epsg);

    const Grid g = map_grid(o, loc.wells);
    const std::string method = method_description(o);
    const wellsuite::schema::Column& col = *v.column;
    const std::string column(col.name), unit(col.unit);
    const std::string quantity = std::string(v.table->name) + ":" + column;
    const std::string stem = o.name.empty() ? column : o.name;
    wc::CommonOptions common;
    common.output = o.output;
    const std::string dir = wc::output_folder(common);

    // The outputs, checked against the inputs before anything is written.
    std::vector<std::string> outputs;
    const auto out = [&](const std::string& name) { return (std::filesystem::path(dir) / name).string(); };
    const std::size_t nslices = v.values.size();
    for (std::size_t j = 0; j < nslices; ++j) {
        outputs.push_back(out(slice_stem(stem, v, j) + ".tif"));
        outputs.push_back(out(slice_stem(stem, v, j) + ".svg"));
        if (o.png) outputs.push_back(out(slice_stem(stem, v, j) + ".png"));
    }
    outputs.push_back(out(stem + ".gpkg"));
    wc::check_outputs({o.manifest, v.table_file}, outputs, true);
    const std::string rasteriser = o.png ? find_rasteriser() : std::string();
    if (o.png && rasteriser.empty())
        throw std::runtime_error(std::string("--png: no SVG rasteriser: ") + RASTERISER +
                                 " (Debian package librsvg2-bin) is not on the PATH");

    // One colour scale and one set of contour levels for every slice: the
    // four interpolators give values within the range of the wells' values.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& s : v.values)
        for (double x : s)
            if (std::isfinite(x)) lo = std::min(lo, x), hi = std::max(hi, x);
    const double interval = o.contour_interval.value_or(round_step(hi - lo, 10));
    const double tick = round_step(hi - lo, 6);

    // The GeoPackage: the wells with their values, and the contour lines.
    const std::string gpkg_mem = "/vsimem/wellsuite_map/" + stem + ".gpkg";
    GDALDriverH gpkg_driver = GDALGetDriverByName("GPKG");
    GDALDriverH mem_driver = GDALGetDriverByName("MEM");
    GDALDriverH tif_driver = GDALGetDriverByName("GTiff");
    GDALDriverH png_driver = GDALGetDriverByName("PNG");
    GDALDriverH memv_driver = GDALGetDriverByName("Memory");
    if (!gpkg_driver || !mem_driver || !tif_driver || !png_driver || !memv_driver)
        throw std::runtime_error("GDAL lacks one of its drivers GPKG, MEM, GTiff, PNG, Memory");
    Dataset gpkg(GDALCreate(gpkg_driver, gpkg_mem.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!gpkg.h) throw std::runtime_error(gdal_message("creating " + out(stem + ".gpkg")));
    OGRLayerH wells_layer = GDALDatasetCreateLayer(gpkg.h, "wells", srs, wkbPoint, nullptr);
    OGRLayerH contour_layer = GDALDatasetCreateLayer(gpkg.h, "contours", srs, wkbLineString, nullptr);
    if (!wells_layer || !contour_layer) throw std::runtime_error(gdal_message("creating the layers"));
    add_field(wells_layer, "well", OFTString);
    add_field(wells_layer, "slice_age_Ma", OFTReal);
    add_field(wells_layer, column.c_str(), OFTReal);
    add_field(contour_layer, "slice_age_Ma", OFTReal);
    add_field(contour_layer, column.c_str(), OFTReal);
    GDALSetMetadataItem(gpkg.h, "QUANTITY", quantity.c_str(), nullptr);
    GDALSetMetadataItem(gpkg.h, "UNIT", unit.c_str(), nullptr);
    GDALDatasetStartTransaction(gpkg.h, FALSE);

    std::vector<std::string> failed;
    std::vector<std::string> notes;
    std::vector<std::string> svgs, pngs;   // the maps drawn, for --png
    std::vector<float> cells(static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny));
    std::vector<unsigned char> rgba(cells.size() * 4);
    const double gt[6] = {g.xmin, g.cell, 0, g.ymax, 0, -g.cell};

    for (std::size_t j = 0; j < nslices; ++j) {
        const std::string age_text = v.ages.empty() ? "" : wc::shortest(v.ages[j]) + " Ma";
        const std::string label = v.ages.empty() ? quantity : age_text;
        const SliceWells sw = slice_wells(loc, v, j);
        const std::vector<std::string>& without = sw.without;
        if (!without.empty())
            notes.push_back(label + ": no value at " + std::to_string(without.size()) + " well" +
                            (without.size() > 1 ? "s" : "") + " (outside the ages of their rows, or empty): " +
                            joined(without));
        const auto n = static_cast<GUInt32>(sw.x.size());
        if (const std::string e = grid_slice(o, g, sw, cells); !e.empty()) {
            failed.push_back(label + ": " + e);
            continue;
        }

        // The grid in memory, georeferenced, for the GeoTIFF and the contours.
        Dataset mem(GDALCreate(mem_driver, "", g.nx, g.ny, 1, GDT_Float32, nullptr));
        if (!mem.h) throw std::runtime_error(gdal_message("making the grid"));
        GDALSetGeoTransform(mem.h, const_cast<double*>(gt));
        GDALSetProjection(mem.h, wkt.c_str());
        GDALRasterBandH band = GDALGetRasterBand(mem.h, 1);
        GDALSetRasterNoDataValue(band, NODATA);
        GDALSetRasterUnitType(band, unit.c_str());
        GDALSetDescription(band, column.c_str());
        if (GDALRasterIO(band, GF_Write, 0, 0, g.nx, g.ny, cells.data(), g.nx, g.ny, GDT_Float32, 0, 0) != CE_None)
            throw std::runtime_error(gdal_message("filling the grid"));
        GDALSetMetadataItem(mem.h, "QUANTITY", quantity.c_str(), nullptr);
        GDALSetMetadataItem(mem.h, "UNIT", unit.c_str(), nullptr);
        GDALSetMetadataItem(mem.h, "MEANING", std::string(col.meaning).c_str(), nullptr);
        if (!v.ages.empty()) GDALSetMetadataItem(mem.h, "AGE_MA", wc::shortest(v.ages[j]).c_str(), nullptr);
        GDALSetMetadataItem(mem.h, "METHOD", method.c_str(), nullptr);
        GDALSetMetadataItem(mem.h, "WELLS", std::to_string(n).c_str(), nullptr);
        if (o.max_distance)
            GDALSetMetadataItem(mem.h, "MAX_DISTANCE", wc::shortest(*o.max_distance).c_str(), nullptr);

        const std::string sstem = slice_stem(stem, v, j);
        const std::string tif_mem = "/vsimem/wellsuite_map/" + sstem + ".tif";
        const char* tif_options[] = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
        Dataset tif(GDALCreateCopy(tif_driver, tif_mem.c_str(), mem.h, FALSE, const_cast<char**>(tif_options),
                                   nullptr, nullptr));
        if (!tif.h) throw std::runtime_error(gdal_message("writing " + out(sstem + ".tif")));
        tif.close();
        commit_memory_file(tif_mem, out(sstem + ".tif"));

        // The contours: into a memory layer, then into the GeoPackage with
        // the slice's age, and onto the SVG.
        Dataset lines(GDALCreate(memv_driver, "", 0, 0, 0, GDT_Unknown, nullptr));
        OGRLayerH tmp = GDALDatasetCreateLayer(lines.h, "c", srs, wkbLineString, nullptr);
        add_field(tmp, "level", OFTReal);
        const std::string opt_interval = "LEVEL_INTERVAL=" + wc::shortest(interval);
        const std::string opt_nodata = "NODATA=" + wc::shortest(NODATA);
        const char* copts[] = {opt_interval.c_str(), "LEVEL_BASE=0", "ELEV_FIELD=0", opt_nodata.c_str(), nullptr};
        if (GDALContourGenerateEx(band, tmp, const_cast<char**>(copts), nullptr, nullptr) != CE_None)
            throw std::runtime_error(gdal_message("drawing the contours"));
        SvgMap svg;
        OGR_L_ResetReading(tmp);
        OGRFeatureDefnH cdef = OGR_L_GetLayerDefn(contour_layer);
        while (OGRFeatureH f = OGR_L_GetNextFeature(tmp)) {
            Line line;
            line.level = on_step(OGR_F_GetFieldAsDouble(f, 0), interval);
            OGRGeometryH geom = OGR_F_GetGeometryRef(f);
            const int np = geom ? OGR_G_GetPointCount(geom) : 0;
            for (int k = 0; k < np; ++k) line.points.emplace_back(OGR_G_GetX(geom, k), OGR_G_GetY(geom, k));
            OGRFeatureH cf = OGR_F_Create(cdef);
            if (!v.ages.empty()) OGR_F_SetFieldDouble(cf, 0, v.ages[j]);
            OGR_F_SetFieldDouble(cf, 1, line.level);
            OGR_F_SetGeometry(cf, geom);
            const OGRErr e = OGR_L_CreateFeature(contour_layer, cf);
            OGR_F_Destroy(cf);
            OGR_F_Destroy(f);
            if (e != OGRERR_NONE) throw std::runtime_error(gdal_message("writing the contours"));
            svg.contours.push_back(std::move(line));
        }

        // The wells of the slice.
        OGRFeatureDefnH wdef = OGR_L_GetLayerDefn(wells_layer);
        for (std::size_t k = 0; k < sw.x.size(); ++k) {
            OGRFeatureH f = OGR_F_Create(wdef);
            OGR_F_SetFieldString(f, 0, loc.wells[sw.well[k]].name.c_str());
            if (!v.ages.empty()) OGR_F_SetFieldDouble(f, 1, v.ages[j]);
            OGR_F_SetFieldDouble(f, 2, sw.z[k]);
            OGRGeometryH p = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(p, 0, sw.x[k], sw.y[k]);
            OGR_F_SetGeometryDirectly(f, p);
            const OGRErr e = OGR_L_CreateFeature(wells_layer, f);
            OGR_F_Destroy(f);
            if (e != OGRERR_NONE) throw std::runtime_error(gdal_message("writing the wells"));
        }

        // The colour image of the grid for the SVG: nodata transparent.
        for (std::size_t k = 0; k < cells.size(); ++k) {
            unsigned char* px = &rgba[4 * k];
            if (cells[k] == static_cast<float>(NODATA)) {
                px[0] = px[1] = px[2] = 255, px[3] = 0;
                continue;
            }
            colour(hi > lo ? (cells[k] - lo) / (hi - lo) : 0.5, px);
            px[3] = 255;
        }
        Dataset img(GDALCreate(mem_driver, "", g.nx, g.ny, 4, GDT_Byte, nullptr));
        if (!img.h ||
            GDALDatasetRasterIO(img.h, GF_Write, 0, 0, g.nx, g.ny, rgba.data(), g.nx, g.ny, GDT_Byte, 4, nullptr, 4,
                                4 * g.nx, 1) != CE_None)
            throw std::runtime_error(gdal_message("colouring the grid"));
        const std::string png_mem = "/vsimem/wellsuite_map/" + sstem + ".png";
        const char* png_options[] = {"ZLEVEL=3", nullptr};
        Dataset png(GDALCreateCopy(png_driver, png_mem.c_str(), img.h, FALSE, const_cast<char**>(png_options),
                                   nullptr, nullptr));
        if (!png.h) throw std::runtime_error(gdal_message("encoding the image"));
        png.close();
        VSIUnlink((png_mem + ".aux.xml").c_str());
        svg.png = memory_bytes(png_mem);
        svg.title = wellsuite::schema::axis_label(col) + (age_text.empty() ? "" : " at " + age_text);
        svg.subtitle = quantity + ", " + method + ", " + std::to_string(n) + " wells, EPSG:" +
                       std::to_string(loc.epsg) + ", cells of " + wc::shortest(g.cell);
        svg.unit = unit;
        svg.grid = g;
        svg.lo = lo, svg.hi = hi, svg.tick = tick;
        for (std::size_t w = 0; w < loc.wells.size(); ++w)
            if (!v.absent[w])
                svg.wells.push_back({loc.wells[w].name, loc.wells[w].x, loc.wells[w].y, std::isfinite(v.values[j][w])});
        wc::AtomicFile f(out(sstem + ".svg"));
        f.write(map_svg(svg));
        f.commit();
        svgs.push_back(out(sstem + ".svg"));
        pngs.push_back(out(sstem + ".png"));
    }
    const std::vector<std::string> unrasterised =
        o.png ? rasterise(rasteriser, svgs, pngs, threads) : std::vector<std::string>();
    if (GDALDatasetCommitTransaction(gpkg.h) != OGRERR_NONE)
        throw std::runtime_error(gdal_message("writing " + out(stem + ".gpkg")));
    gpkg.close();
    commit_memory_file(gpkg_mem, out(stem + ".gpkg"));

    for (const std::string& n : notes) wc::message(n);
    for (const std::string& l : v.left_out) wc::message(l + "; left out of the maps");
    for (const std::string& l : failed) wc::message(l);
    for (const std::string& l : unrasterised) wc::message(l);
    const std::size_t mapped = nslices - failed.size();
    if (!o.quiet)
        wc::message(std::to_string(mapped) + " map" + (mapped == 1 ? "" : "s") + " of " + quantity + " in " + dir +
                (v.left_out.empty() ? "" : "; " + std::to_string(v.left_out.size()) + " well" +
                                               (v.left_out.size() > 1 ? "s" : "") + " left out"));
    return v.left_out.empty() && failed.empty() && unrasterised.empty() ? 0 : 1;
}

}  // namespace wellsuite_maps
