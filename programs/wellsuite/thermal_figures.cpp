// The thermal figures: contours and bands on the cells of the burial
// history, profiles against depth.
#include "programs/wellsuite/thermal_figures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "programs/sedplot/svg.hpp"
#include "wellsuite/reactions.hpp"

namespace wellsuite_cli {

namespace th = wellsuite::thermal;
using plotting::Axis;
using plotting::coord;
using plotting::xml_text;

namespace {

const char* const FONT = "font-family=\"sans-serif\"";
constexpr double ISOTHERM_STEP_C = 20.0;

// The units of the figures' quantities, as the thermal tables give them.
std::string unit(std::string_view column) { return xml_text(plotting::column_unit("thermal-present", column)); }
// A number of a label: the shortest decimal of the rounded value.
std::string num(double x, int digits = 3) { return plotting::rounded(x, digits); }

// A corner of a cell in pixels with the model's values there.
struct Node {
    double x, y;
    double t;    // deg C
    double ro;   // %Ro
};

Node mix(const Node& a, const Node& b, double f) {
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.t + f * (b.t - a.t), a.ro + f * (b.ro - a.ro)};
}

// The part of a convex polygon where value(node) >= level (values linear
// along the edges, so the cut is exact for the triangle's linear field).
template <class Value>
std::vector<Node> clip(const std::vector<Node>& poly, double level, Value value, bool keep_above) {
    std::vector<Node> out;
    auto inside = [&](const Node& n) { return keep_above ? value(n) >= level : value(n) < level; };
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Node& a = poly[i];
        const Node& b = poly[(i + 1) % poly.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) out.push_back(mix(a, b, (level - value(a)) / (value(b) - value(a))));
    }
    return out;
}

std::string polygon_path(const std::vector<Node>& p) {
    std::string d;
    for (std::size_t i = 0; i < p.size(); ++i) d += (i ? " L" : "M") + coord(p[i].x) + "," + coord(p[i].y);
    return d + " Z";
}

// Frame, grid and tick labels of a panel.
void frame(std::ostringstream& out, const Axis& x, const Axis& y, double x0, double x1, double top,
           double bottom, const std::string& xlabel, const std::string& ylabel, bool x_on_top) {
    out << "<g class=\"frame\">\n";
    const double label_y = x_on_top ? top - 8 : bottom + 16;
    for (double t : x.ticks) {
        const double xt = x.map(t);
        out << "<line x1=\"" << coord(xt) << "\" y1=\"" << top << "\" x2=\"" << coord(xt) << "\" y2=\"" << bottom
            << "\" stroke=\"#e4e4e4\" stroke-width=\"1\"/>\n"
            << "<text x=\"" << coord(xt) << "\" y=\"" << label_y << "\" " << FONT
            << " font-size=\"12\" text-anchor=\"middle\">" << x.label(t) << "</text>\n";
    }
    for (double t : y.ticks) {
        const double yt = y.map(t);
        out << "<line x1=\"" << x0 << "\" y1=\"" << coord(yt) << "\" x2=\"" << x1 << "\" y2=\"" << coord(yt)
            << "\" stroke=\"#e4e4e4\" stroke-width=\"1\"/>\n"
            << "<text x=\"" << x0 - 6 << "\" y=\"" << coord(yt + 4) << "\" " << FONT
            << " font-size=\"12\" text-anchor=\"end\">" << y.label(t) << "</text>\n";
    }
    out << "<rect x=\"" << x0 << "\" y=\"" << top << "\" width=\"" << x1 - x0 << "\" height=\"" << bottom - top
        << "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n";
    const double ym = (top + bottom) / 2;
    const double yl = x0 - 52;
    out << "<text class=\"axis-label\" x=\"" << yl << "\" y=\"" << ym << "\" " << FONT
        << " font-size=\"13\" text-anchor=\"middle\" transform=\"rotate(-90 " << yl << " " << ym << ")\">"
        << ylabel << "</text>\n"
        << "<text class=\"axis-label\" x=\"" << (x0 + x1) / 2 << "\" y=\"" << (x_on_top ? top - 30 : bottom + 38)
        << "\" " << FONT << " font-size=\"13\" text-anchor=\"middle\">" << xlabel << "</text>\n"
        << "</g>\n";
}

void head(std::ostringstream& out, double width, double height, const std::string& title,
          const std::string& what, const std::string& subtitle) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << width << "\" height=\""
        << height << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
        << "<title>" << xml_text(title) << " - " << what << "</title>\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << width / 2 << "\" y=\"30\" " << FONT
        << " font-size=\"20\" font-weight=\"bold\" text-anchor=\"middle\">" << xml_text(title) << "</text>\n"
        << "<text x=\"" << width / 2 << "\" y=\"52\" " << FONT
        << " font-size=\"14\" text-anchor=\"middle\" fill=\"#444444\">" << subtitle << "</text>\n";
}

void foot(std::ostringstream& out, double x, double height, const std::string& sources) {
    out << "<text x=\"" << x << "\" y=\"" << height - 14 << "\" " << FONT << " font-size=\"11\" fill=\"#555555\">"
        << xml_text(sources) << "  |  drawn by wellsuite thermal on " << plotting::iso_date() << "</text>\n";
}

class Legend {
public:
    Legend(std::ostringstream& out, double x, double y) : out_(out), x_(x), y_(y) {}
    void heading(const std::string& text) {
        out_ << "<text x=\"" << x_ << "\" y=\"" << coord(y_ + 4) << "\" " << FONT
             << " font-size=\"12\" font-weight=\"bold\">" << text << "</text>\n";
        y_ += 20;
    }
    void box(const std::string& fill, const std::string& text) {
        out_ << "<rect x=\"" << x_ << "\" y=\"" << coord(y_ - 7) << "\" width=\"28\" height=\"13\" fill=\"" << fill
             << "\" stroke=\"#666666\" stroke-width=\"0.6\"/>\n";
        label(text);
    }
    void line(const std::string& style, const std::string& text) {
        out_ << "<line x1=\"" << x_ << "\" y1=\"" << coord(y_) << "\" x2=\"" << x_ + 28 << "\" y2=\"" << coord(y_)
             << "\" " << style << "/>\n";
        label(text);
    }
    void marker(const std::string& shape, const std::string& text) {
        out_ << shape_at(shape, x_ + 14, y_) << "\n";
        label(text);
    }
    void gap() { y_ += 10; }
    // A line of text in the column of the labels.
    void label_only(const std::string& text) { label(text); }

    // A marker centred at (x, y): "circle", "square", "triangle" or "diamond"
    // followed by its fill colour ("circle #c0281c").
    static std::string shape_at(const std::string& shape, double x, double y) {
        const std::size_t sp = shape.find(' ');
        const std::string kind = shape.substr(0, sp), fill = shape.substr(sp + 1);
        const std::string style = "fill=\"" + fill + "\" stroke=\"#000000\" stroke-width=\"0.8\"";
        if (kind == "square")
            return "<rect class=\"measured\" x=\"" + coord(x - 4.5) + "\" y=\"" + coord(y - 4.5) +
                   "\" width=\"9\" height=\"9\" " + style + "/>";
        if (kind == "triangle")
            return "<path class=\"measured\" d=\"M" + coord(x) + "," + coord(y - 5.5) + " L" + coord(x + 5.5) + "," +
                   coord(y + 4.5) + " L" + coord(x - 5.5) + "," + coord(y + 4.5) + " Z\" " + style + "/>";
        if (kind == "diamond")
            return "<path class=\"measured\" d=\"M" + coord(x) + "," + coord(y - 6) + " L" + coord(x + 6) + "," +
                   coord(y) + " L" + coord(x) + "," + coord(y + 6) + " L" + coord(x - 6) + "," + coord(y) + " Z\" " +
                   style + "/>";
        return "<circle class=\"measured\" cx=\"" + coord(x) + "\" cy=\"" + coord(y) + "\" r=\"4.5\" " + style + "/>";
    }

private:
    void label(const std::string& text) {
        out_ << "<text x=\"" << x_ + 36 << "\" y=\"" << coord(y_ + 4) << "\" " << FONT << " font-size=\"12\">" << text
             << "</text>\n";
        y_ += 20;
    }
    std::ostringstream& out_;
    double x_, y_;
};

// The maturity windows as bands of %Ro with their fills.
struct Band {
    double lo, hi;
    const char* fill;
    const char* cls;
    const char* what;
};
constexpr std::array<Band, 3> BANDS = {{
    {th::MATURITY_THRESHOLDS[0], th::MATURITY_THRESHOLDS[1], "#b8e0a0", "window-oil", "oil window"},
    {th::MATURITY_THRESHOLDS[1], th::MATURITY_THRESHOLDS[2], "#f3d27a", "window-peak-oil", "peak to late oil"},
    {th::MATURITY_THRESHOLDS[2], 1.0e9, "#f0a8a0", "window-gas", "gas window"},
}};

// "0.6 to 1 %Ro: oil window", "from 1.3 %Ro: gas window".
std::string band_label(const Band& b) {
    const std::string ro = " " + unit("ro_percent") + ": ";
    if (b.hi >= 1.0e9) return "from " + num(b.lo) + ro + b.what;
    return num(b.lo) + " to " + num(b.hi) + ro + b.what;
}

std::string misfit_line(const th::Misfit& m) {
    std::string s;
    if (m.temperature_samples > 0)
        s += "RMS misfit " + num(m.rms_temperature_C) + " " + unit("temperature_C") + " (" +
             std::to_string(m.temperature_samples) + " temperatures)";
    if (m.reflectance_samples > 0)
        s += std::string(s.empty() ? "RMS misfit " : ", ") + num(m.rms_ro_percent) + " " +
             unit("ro_percent") + " (" + std::to_string(m.reflectance_samples) + " reflectances)";
    return s;
}

// The colour of a transformation ratio (0 to 1): pale yellow through
// orange to dark brown, linear in RGB between the stops.
std::string tr_colour(double tr) {
    struct Stop {
        double at;
        int r, g, b;
    };
    static constexpr std::array<Stop, 3> STOPS = {{{0.0, 0xf7, 0xf1, 0xc0}, {0.5, 0xe8, 0x74, 0x1c}, {1.0, 0x5a, 0x1a, 0x0a}}};
    tr = std::clamp(std::isfinite(tr) ? tr : 0.0, 0.0, 1.0);
    std::size_t k = 0;
    while (k + 2 < STOPS.size() && tr > STOPS[k + 1].at) ++k;
    const Stop& a = STOPS[k];
    const Stop& b = STOPS[k + 1];
    const double f = (tr - a.at) / (b.at - a.at);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(a.r + f * (b.r - a.r))),
                  static_cast<int>(std::lround(a.g + f * (b.g - a.g))), static_cast<int>(std::lround(a.b + f * (b.b - a.b))));
    return buf;
}

// The ramp of tr_colour as an SVG gradient, left to right.
std::string tr_gradient(const std::string& id) {
    std::string g = "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">";
    for (int k = 0; k <= 10; ++k)
        g += "<stop offset=\"" + num(k / 10.0) + "\" stop-color=\"" + tr_colour(k / 10.0) + "\"/>";
    return g + "</linearGradient>";
}

// "Horizon 3: Type II marine".
std::string source_rock_label(const th::SourceRockGeneration& g) {
    return "Horizon " + std::to_string(g.horizon) + ": " + xml_text(g.kinetics);
}

}  // namespace

std::string thermal_history_svg(const ThermalFigure& f) {
    const th::BurialHistory& h = *f.history;
    const th::ThermalResult& r = *f.result;
    const th::ThermalParameters& p = f.data->parameters;
    const int n = static_cast<int>(h.age_Ma.size()) - 1;
    const std::string model = xml_text(th::maturity_model_title(r.maturity_model));
    constexpr double WIDTH = 1120, HEIGHT = 750, X0 = 90, X1 = 790, TOP = 96, BOTTOM = 640, LEGEND_X = 820;

    Axis age = plotting::nice_axis(h.age_Ma[0], h.age_Ma[n], 10);
    age.from = X1, age.to = X0;   // oldest at the left
    double zmax = 0.0;
    for (const th::HorizonState& s : r.history) zmax = std::max(zmax, s.depth_km);
    Axis depth = plotting::nice_axis(0.0, zmax);
    depth.from = TOP, depth.to = BOTTOM;

    // Row of horizon i at step s (-1 where it does not exist yet); rows come
    // by step, oldest first.
    const std::size_t steps = r.step_age_Ma.size();
    std::vector<std::vector<int>> row(steps, std::vector<int>(n + 1, -1));
    std::size_t s = 0;
    for (std::size_t k = 0; k < r.history.size(); ++k) {
        while (s + 1 < steps && r.history[k].age_Ma != r.step_age_Ma[s]) ++s;
        row[s][r.history[k].horizon] = static_cast<int>(k);
    }
    auto horizon_node = [&](int k) {
        const th::HorizonState& v = r.history[k];
        return Node{age.map(v.age_Ma), depth.map(v.depth_km), v.temperature_C, v.ro_percent};
    };
    auto surface_node = [&](std::size_t st) {
        const double a = r.step_age_Ma[st];
        return Node{age.map(a), depth.map(0.0), th::value_at(p.surface_temperature_C, a),
                    th::reflectance_percent(r.maturity_model, 0.0)};
    };
    // Unit u at step st: its top (the horizon above, or the surface while
    // the unit is being deposited) and its base.
    auto top_node = [&](std::size_t st, int u) {
        return row[st][u - 1] >= 0 ? horizon_node(row[st][u - 1]) : surface_node(st);
    };

    // Two triangles per cell: unit u between step boundaries st and st+1.
    std::vector<std::array<Node, 3>> triangles;
    double tmax = -1e300;
    for (std::size_t st = 0; st + 1 < steps; ++st)
        for (int u = 1; u <= n; ++u) {
            if (row[st][u] < 0 || row[st + 1][u] < 0) continue;
            const Node a_top = top_node(st, u), a_base = horizon_node(row[st][u]);
            const Node b_top = top_node(st + 1, u), b_base = horizon_node(row[st + 1][u]);
            triangles.push_back({a_top, a_base, b_base});
            triangles.push_back({a_top, b_base, b_top});
            tmax = std::max({tmax, a_base.t, b_base.t});
        }

    std::ostringstream out;
    head(out, WIDTH, HEIGHT, f.title, "thermal and maturity history",
         "Burial history with isotherms every " + num(ISOTHERM_STEP_C) + " " + unit("temperature_C") +
             " and the maturity windows (" + model + ")" +
             (r.generation.empty() ? std::string() : ", source rocks by transformation ratio"));
    out << "<defs><clipPath id=\"plot\"><rect x=\"" << X0 << "\" y=\"" << TOP << "\" width=\"" << X1 - X0
        << "\" height=\"" << BOTTOM - TOP << "\"/></clipPath>" << (r.generation.empty() ? "" : tr_gradient("tr-ramp"))
        << "</defs>\n";
    frame(out, age, depth, X0, X1, TOP, BOTTOM,
          "Age (" + xml_text(plotting::column_unit("thermal-history", "age_Ma")) + ")",
          xml_text(plotting::column_label("thermal-history", "depth_km")), false);
    out << "<g clip-path=\"url(#plot)\">\n";

    // Bands: each triangle's part inside [lo, hi) of %Ro, one path per band;
    // a hairline of the same fill hides the seams between pieces.
    auto ro_of = [](const Node& v) { return v.ro; };
    for (const Band& b : BANDS) {
        std::string d;
        for (const auto& tri : triangles) {
            std::vector<Node> poly(tri.begin(), tri.end());
            poly = clip(poly, b.lo, ro_of, true);
            if (poly.size() >= 3) poly = clip(poly, b.hi, ro_of, false);
            if (poly.size() >= 3) d += polygon_path(poly) + " ";
        }
        if (!d.empty()) d.pop_back();
        out << "<path class=\"" << b.cls << "\" d=\"" << d << "\" fill=\"" << b.fill << "\" stroke=\"" << b.fill
            << "\" stroke-width=\"0.4\" stroke-linejoin=\"round\"/>\n";
    }

    // Source rocks: a band along the horizon coloured by its transformation
    // ratio (each step's piece by the ratio at its middle), a marker where
    // it reaches 0.1, 0.5 and 0.9. The ratio's points are the horizon's
    // rows of the history, in order.
    for (const th::SourceRockGeneration& g : r.generation) {
        std::vector<Node> at;
        for (std::size_t st = 0; st < steps; ++st)
            if (g.horizon <= n && row[st][g.horizon] >= 0) at.push_back(horizon_node(row[st][g.horizon]));
        if (at.size() != g.transformation_ratio.size()) continue;
        out << "<g class=\"source-rock\" data-horizon=\"" << g.horizon << "\">\n";
        for (std::size_t k = 0; k + 1 < at.size(); ++k)
            out << "<line x1=\"" << coord(at[k].x) << "\" y1=\"" << coord(at[k].y) << "\" x2=\"" << coord(at[k + 1].x)
                << "\" y2=\"" << coord(at[k + 1].y) << "\" stroke=\""
                << tr_colour(0.5 * (g.transformation_ratio[k] + g.transformation_ratio[k + 1]))
                << "\" stroke-width=\"7\" stroke-linecap=\"butt\"/>\n";
        for (std::size_t w = 0; w < g.window_age_Ma.size(); ++w) {
            const double a = g.window_age_Ma[w];
            if (!std::isfinite(a)) continue;
            std::size_t k = 1;
            while (k + 1 < g.age_Ma.size() && g.age_Ma[k] > a) ++k;
            const double f = (g.age_Ma[k - 1] - a) / (g.age_Ma[k - 1] - g.age_Ma[k]);
            const Node v = mix(at[k - 1], at[k], f);
            out << "<circle class=\"tr-window\" cx=\"" << coord(v.x) << "\" cy=\"" << coord(v.y)
                << "\" r=\"3.5\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1\"><title>"
                << source_rock_label(g) << ": TR " << num(th::GENERATION_THRESHOLDS[w]) << " at " << num(a, 4) << " "
                << xml_text(plotting::column_unit("generation-windows", "age_Ma")) << "</title></circle>\n";
        }
        out << "</g>\n";
    }

    // Horizons through time; the base of the section strongest.
    for (int i = 0; i <= n; ++i) {
        std::string d;
        for (std::size_t st = 0; st < steps; ++st) {
            if (row[st][i] < 0) continue;
            const Node v = horizon_node(row[st][i]);
            d += (d.empty() ? "M" : " L") + coord(v.x) + "," + coord(v.y);
        }
        if (d.empty()) continue;
        if (d.find(' ') == std::string::npos) d += " l0,0";
        out << "<path class=\"horizon" << (i == n ? " basement" : "") << "\" d=\"" << d
            << "\" fill=\"none\" stroke=\"" << (i == n ? "#000000" : "#555555") << "\" stroke-width=\""
            << (i == n ? "2.4" : "0.8") << "\" stroke-linejoin=\"round\"/>\n";
    }

    // Isotherms: the level's segment across every triangle it cuts.
    auto t_of = [](const Node& v) { return v.t; };
    for (double level = ISOTHERM_STEP_C; level <= tmax; level += ISOTHERM_STEP_C) {
        std::string d;
        for (const auto& tri : triangles) {
            std::vector<Node> cut;
            for (int e = 0; e < 3; ++e) {
                const Node& a = tri[e];
                const Node& b = tri[(e + 1) % 3];
                if ((t_of(a) < level) != (t_of(b) < level))
                    cut.push_back(mix(a, b, (level - a.t) / (b.t - a.t)));
            }
            if (cut.size() == 2)
                d += "M" + coord(cut[0].x) + "," + coord(cut[0].y) + " L" + coord(cut[1].x) + "," + coord(cut[1].y) +
                     " ";
        }
        if (d.empty()) continue;
        d.pop_back();
        out << "<path class=\"isotherm\" data-temperature-C=\"" << level << "\" d=\"" << d
            << "\" fill=\"none\" stroke=\"#c0281c\" stroke-width=\"1.1\" stroke-linecap=\"round\"/>\n";
    }
    out << "</g>\n";

    // Labels at the present-day depth of each isotherm, at the right edge.
    {
        std::vector<std::pair<double, double>> column;   // (depth km, deg C), downwards
        column.push_back({0.0, th::value_at(p.surface_temperature_C, r.step_age_Ma.back())});
        std::vector<th::HorizonState> today;
        for (int i = 0; i <= n; ++i)
            if (row[steps - 1][i] >= 0) today.push_back(r.history[row[steps - 1][i]]);
        std::sort(today.begin(), today.end(),
                  [](const th::HorizonState& a, const th::HorizonState& b) { return a.depth_km < b.depth_km; });
        for (const th::HorizonState& v : today) column.push_back({v.depth_km, v.temperature_C});
        for (double level = ISOTHERM_STEP_C; level <= tmax; level += ISOTHERM_STEP_C)
            for (std::size_t k = 0; k + 1 < column.size(); ++k) {
                const auto& a = column[k];
                const auto& b = column[k + 1];
                if ((a.second < level) == (b.second < level)) continue;
                const double z = a.first + (level - a.second) / (b.second - a.second) * (b.first - a.first);
                out << "<text class=\"isotherm-label\" x=\"" << X1 - 4 << "\" y=\"" << coord(depth.map(z) - 3)
                    << "\" " << FONT << " font-size=\"11\" fill=\"#c0281c\" text-anchor=\"end\">" << num(level)
                    << " " << unit("temperature_C") << "</text>\n";
                break;
            }
    }

    Legend legend(out, LEGEND_X, TOP + 8);
    legend.heading("Maturity (" + model + ")");
    for (const Band& b : BANDS) legend.box(b.fill, band_label(b));
    legend.gap();
    legend.line("stroke=\"#c0281c\" stroke-width=\"1.1\"",
                "Isotherm, every " + num(ISOTHERM_STEP_C) + " " + unit("temperature_C"));
    legend.line("stroke=\"#555555\" stroke-width=\"0.8\"", "Horizon");
    legend.line("stroke=\"#000000\" stroke-width=\"2.4\"", "Base of the section");
    if (!r.generation.empty()) {
        legend.gap();
        legend.heading("Source rocks");
        legend.box("url(#tr-ramp)", "Transformation ratio 0 to 1");
        legend.marker("circle #ffffff", "TR " + num(th::GENERATION_THRESHOLDS[0]) + ", " +
                                            num(th::GENERATION_THRESHOLDS[1]) + ", " +
                                            num(th::GENERATION_THRESHOLDS[2]) + " reached");
        for (const th::SourceRockGeneration& g : r.generation) legend.label_only(source_rock_label(g));
    }
    const std::string m = misfit_line(r.misfit);
    if (!m.empty())
        out << "<text x=\"" << X0 << "\" y=\"" << BOTTOM + 62 << "\" " << FONT
            << " font-size=\"12\" fill=\"#333333\">" << m << "</text>\n";
    foot(out, X0, HEIGHT, f.sources);
    out << "</svg>\n";
    return out.str();
}

std::string thermal_profile_svg(const ThermalFigure& f) {
    const th::BurialHistory& h = *f.history;
    const th::ThermalData& d = *f.data;
    const th::ThermalResult& r = *f.result;
    const int n = static_cast<int>(h.age_Ma.size()) - 1;
    const std::string model = xml_text(th::maturity_model_title(r.maturity_model));
    constexpr double WIDTH = 1120, HEIGHT = 780, TOP = 130, BOTTOM = 700;
    constexpr double AX0 = 90, AX1 = 430, BX0 = 520, BX1 = 860, LEGEND_X = 890;

    // The geotherm today at 200 depths down to the base of the section, or
    // the transient model's nodes there.
    const double base = h.depth_km[n][0];
    std::vector<std::pair<double, double>> geotherm;
    if (f.transient) {
        for (const th::ColumnPoint& c : f.transient->present_column)
            if (c.depth_km <= base * (1.0 + 1.0e-9)) geotherm.push_back({c.depth_km, c.temperature_C});
    } else {
        for (int k = 0; k <= 200; ++k) {
            const double z = base * k / 200.0;
            geotherm.push_back({z, th::present_temperature(h, d.parameters, z)});
        }
    }
    double zmax = base, tmin = geotherm.front().second, tmax = geotherm.back().second, romax = 1.4;
    for (const auto& g : geotherm) tmin = std::min(tmin, g.second), tmax = std::max(tmax, g.second);
    for (const th::TemperatureSample& t : d.temperatures) {
        zmax = std::max(zmax, t.depth_km);
        tmin = std::min(tmin, t.temperature_C);
        tmax = std::max(tmax, t.temperature_C);
    }
    for (const th::ReflectanceSample& v : d.reflectances) {
        zmax = std::max(zmax, v.depth_km);
        romax = std::max(romax, v.ro_percent);
    }
    for (const th::ProfileRow& row : r.present) romax = std::max(romax, row.ro_percent);

    Axis depth = plotting::nice_axis(0.0, zmax);
    depth.from = TOP, depth.to = BOTTOM;
    Axis temp = plotting::nice_axis(std::min(0.0, tmin), tmax, 6);
    temp.from = AX0, temp.to = AX1;
    Axis ro = plotting::nice_axis(0.0, romax, 6);
    ro.from = BX0, ro.to = BX1;

    std::ostringstream out;
    head(out, WIDTH, HEIGHT, f.title, "present-day temperature and maturity",
         "Present-day temperature and vitrinite reflectance (" + model + ") against depth, with the measurements");
    out << "<defs><clipPath id=\"temperature\"><rect x=\"" << AX0 << "\" y=\"" << TOP << "\" width=\"" << AX1 - AX0
        << "\" height=\"" << BOTTOM - TOP << "\"/></clipPath>"
        << "<clipPath id=\"reflectance\"><rect x=\"" << BX0 << "\" y=\"" << TOP << "\" width=\"" << BX1 - BX0
        << "\" height=\"" << BOTTOM - TOP << "\"/></clipPath></defs>\n";
    const std::string depth_label = xml_text(plotting::column_label("thermal-present", "depth_km"));
    frame(out, temp, depth, AX0, AX1, TOP, BOTTOM, "Temperature (" + unit("temperature_C") + ")", depth_label, true);
    frame(out, ro, depth, BX0, BX1, TOP, BOTTOM, "Vitrinite reflectance (" + unit("ro_percent") + ")", depth_label,
          true);

    // Horizons today across both panels.
    std::string hz;
    for (int i = 1; i <= n; ++i) {
        const double y = depth.map(h.depth_km[i][0]);
        hz += "M" + coord(AX0) + "," + coord(y) + " H" + coord(AX1) + " M" + coord(BX0) + "," + coord(y) + " H" +
              coord(BX1) + " ";
    }
    if (!hz.empty()) hz.pop_back();
    out << "<path class=\"horizons\" d=\"" << hz << "\" fill=\"none\" stroke=\"#bbbbbb\" stroke-width=\"0.7\" "
        << "stroke-dasharray=\"3,3\"/>\n";

    // Temperature panel: geotherm and measurements, a marker per kind.
    out << "<g clip-path=\"url(#temperature)\">\n";
    std::string g;
    for (const auto& v : geotherm)
        g += (g.empty() ? "M" : " L") + coord(temp.map(v.second)) + "," + coord(depth.map(v.first));
    out << "<path class=\"modelled temperature\" d=\"" << g
        << "\" fill=\"none\" stroke=\"#c0281c\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n";
    static const std::array<const char*, 4> SHAPES = {"circle #f2d36b", "square #7fa7d6", "triangle #b5d88a",
                                                      "diamond #c9a0dc"};
    std::map<std::string, std::string> shape_of;   // temperature kind -> marker
    std::vector<std::string> kinds;
    for (const th::TemperatureSample& t : d.temperatures)
        if (shape_of.emplace(t.kind, SHAPES[shape_of.size() % SHAPES.size()]).second) kinds.push_back(t.kind);
    for (const th::TemperatureSample& t : d.temperatures)
        out << Legend::shape_at(shape_of[t.kind], temp.map(t.temperature_C), depth.map(t.depth_km)) << "\n";
    out << "</g>\n";

    // Reflectance panel: window thresholds, modelled %Ro, measurements.
    out << "<g clip-path=\"url(#reflectance)\">\n";
    for (double th_ro : th::MATURITY_THRESHOLDS)
        out << "<line class=\"threshold\" x1=\"" << coord(ro.map(th_ro)) << "\" y1=\"" << TOP << "\" x2=\""
            << coord(ro.map(th_ro)) << "\" y2=\"" << BOTTOM
            << "\" stroke=\"#2f7d32\" stroke-width=\"1\" stroke-dasharray=\"6,3\"/>\n";
    std::string m;
    for (const th::ProfileRow& row : r.present)
        m += (m.empty() ? "M" : " L") + coord(ro.map(row.ro_percent)) + "," + coord(depth.map(row.depth_km));
    out << "<path class=\"modelled reflectance\" d=\"" << m
        << "\" fill=\"none\" stroke=\"#1f6fb4\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n";
    for (const th::ReflectanceSample& v : d.reflectances)
        out << Legend::shape_at("diamond #f2d36b", ro.map(v.ro_percent), depth.map(v.depth_km)) << "\n";
    out << "</g>\n";
    for (std::size_t k = 0; k < th::MATURITY_THRESHOLDS.size(); ++k)
        out << "<text x=\"" << coord(ro.map(th::MATURITY_THRESHOLDS[k]) + 3) << "\" y=\"" << BOTTOM - 6 - 14.0 * k
            << "\" "
            << FONT << " font-size=\"11\" fill=\"#2f7d32\">" << (k == 0 ? "oil" : k == 1 ? "peak oil" : "gas")
            << "</text>\n";

    Legend legend(out, LEGEND_X, TOP + 8);
    legend.heading("Temperature");
    legend.line("stroke=\"#c0281c\" stroke-width=\"2\"", f.transient ? "Modelled (transient)" : "Modelled (steady state)");
    for (const std::string& k : kinds) legend.marker(shape_of[k], "Measured, " + xml_text(k));
    legend.gap();
    legend.heading("Vitrinite reflectance");
    legend.line("stroke=\"#1f6fb4\" stroke-width=\"2\"", "Modelled, " + model);
    if (!d.reflectances.empty()) legend.marker("diamond #f2d36b", "Measured");
    legend.line("stroke=\"#2f7d32\" stroke-width=\"1\" stroke-dasharray=\"6,3\"",
                num(th::MATURITY_THRESHOLDS[0]) + ", " + num(th::MATURITY_THRESHOLDS[1]) + ", " +
                    num(th::MATURITY_THRESHOLDS[2]) + " " + unit("ro_percent"));
    legend.gap();
    legend.line("stroke=\"#bbbbbb\" stroke-width=\"0.7\" stroke-dasharray=\"3,3\"", "Horizon today");
    const std::string mf = misfit_line(r.misfit);
    if (!mf.empty())
        out << "<text x=\"" << AX0 << "\" y=\"" << BOTTOM + 32 << "\" " << FONT << " font-size=\"12\" fill=\"#333333\">"
            << mf << "</text>\n";
    foot(out, AX0, HEIGHT, f.sources);
    out << "</svg>\n";
    return out.str();
}

std::string thermal_heat_flow_svg(const ThermalFigure& f) {
    const th::TransientResult& t = *f.transient;
    constexpr double WIDTH = 1120, HEIGHT = 640, X0 = 90, X1 = 790, TOP = 96, BOTTOM = 540, LEGEND_X = 820;
    double amin = t.heat_flow.front().age_Ma, amax = amin, qmin = 0.0, qmax = 1.0;
    for (const th::HeatFlowState& s : t.heat_flow) {
        amin = std::min(amin, s.age_Ma), amax = std::max(amax, s.age_Ma);
        qmin = std::min({qmin, s.surface_mW_m2, s.base_mW_m2});
        qmax = std::max({qmax, s.surface_mW_m2, s.base_mW_m2});
    }
    Axis age = plotting::nice_axis(amin, amax, 10);
    age.from = X1, age.to = X0;   // oldest at the left
    Axis flow = plotting::nice_axis(qmin, qmax, 6);
    flow.from = BOTTOM, flow.to = TOP;

    std::ostringstream out;
    head(out, WIDTH, HEIGHT, f.title, "heat flow history",
         "Heat flow out of the sediment surface and into the base of the sediments (transient model)");
    out << "<defs><clipPath id=\"plot\"><rect x=\"" << X0 << "\" y=\"" << TOP << "\" width=\"" << X1 - X0
        << "\" height=\"" << BOTTOM - TOP << "\"/></clipPath></defs>\n";
    frame(out, age, flow, X0, X1, TOP, BOTTOM,
          "Age (" + xml_text(plotting::column_unit("thermal-heat-flow", "age_Ma")) + ")",
          "Heat flow (" + xml_text(plotting::column_unit("thermal-heat-flow", "surface_heat_flow_mW_m2")) + ")",
          false);
    out << "<g clip-path=\"url(#plot)\">\n";
    std::string top, bottom;
    for (const th::HeatFlowState& s : t.heat_flow) {
        top += (top.empty() ? "M" : " L") + coord(age.map(s.age_Ma)) + "," + coord(flow.map(s.surface_mW_m2));
        bottom += (bottom.empty() ? "M" : " L") + coord(age.map(s.age_Ma)) + "," + coord(flow.map(s.base_mW_m2));
    }
    out << "<path class=\"surface heat flow\" d=\"" << top
        << "\" fill=\"none\" stroke=\"#c0281c\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n"
        << "<path class=\"base heat flow\" d=\"" << bottom
        << "\" fill=\"none\" stroke=\"#1f6fb4\" stroke-width=\"2\" stroke-dasharray=\"6,3\" "
           "stroke-linejoin=\"round\"/>\n"
        << "</g>\n";
    Legend legend(out, LEGEND_X, TOP + 8);
    legend.heading("Heat flow");
    legend.line("stroke=\"#c0281c\" stroke-width=\"2\"", "Out of the sediment surface");
    legend.line("stroke=\"#1f6fb4\" stroke-width=\"2\" stroke-dasharray=\"6,3\"", "Into the base of the sediments");
    const th::HeatFlowState& now = t.heat_flow.back();
    out << "<text x=\"" << X0 << "\" y=\"" << BOTTOM + 60 << "\" " << FONT << " font-size=\"12\" fill=\"#333333\">"
        << "Today: " << num(now.surface_mW_m2) << " out of the surface, " << num(now.base_mW_m2) << " into the base, "
        << xml_text(plotting::column_unit("thermal-heat-flow", "surface_heat_flow_mW_m2")) << "</text>\n";
    foot(out, X0, HEIGHT, f.sources);
    out << "</svg>\n";
    return out.str();
}

std::string generation_svg(const ThermalFigure& f) {
    const th::ThermalResult& r = *f.result;
    constexpr double WIDTH = 1120, HEIGHT = 700, X0 = 90, X1 = 790, TOP = 96, BOTTOM = 590, LEGEND_X = 820;
    static const std::array<const char*, 6> COLOURS = {"#1f6fb4", "#c0281c", "#2f7d32", "#8e44ad", "#d68910", "#17a2b8"};

    double oldest = r.step_age_Ma.empty() ? 1.0 : r.step_age_Ma.back();
    for (const th::SourceRockGeneration& g : r.generation)
        if (!g.age_Ma.empty()) oldest = std::max(oldest, g.age_Ma.front());
    const double today = r.step_age_Ma.empty() ? 0.0 : r.step_age_Ma.back();
    Axis age = plotting::nice_axis(today, oldest, 10);
    age.from = X1, age.to = X0;   // oldest at the left
    Axis tr = plotting::fixed_axis(0.0, 1.0, 5);
    tr.from = BOTTOM, tr.to = TOP;
    const std::string age_unit = xml_text(plotting::column_unit("generation", "age_Ma"));

    std::ostringstream out;
    head(out, WIDTH, HEIGHT, f.title, "kerogen conversion",
         "Transformation ratio of the source rocks through time, with the ages at which it reaches " +
             num(th::GENERATION_THRESHOLDS[0]) + ", " + num(th::GENERATION_THRESHOLDS[1]) + " and " +
             num(th::GENERATION_THRESHOLDS[2]));
    out << "<defs><clipPath id=\"plot\"><rect x=\"" << X0 << "\" y=\"" << TOP << "\" width=\"" << X1 - X0
        << "\" height=\"" << BOTTOM - TOP << "\"/></clipPath></defs>\n";
    frame(out, age, tr, X0, X1, TOP, BOTTOM, "Age (" + age_unit + ")",
          xml_text(plotting::column_label("generation", "transformation_ratio")), false);
    for (double t : th::GENERATION_THRESHOLDS)
        out << "<line class=\"threshold\" x1=\"" << X0 << "\" y1=\"" << coord(tr.map(t)) << "\" x2=\"" << X1
            << "\" y2=\"" << coord(tr.map(t)) << "\" stroke=\"#777777\" stroke-width=\"1\" stroke-dasharray=\"6,3\"/>\n";
    out << "<g clip-path=\"url(#plot)\">\n";
    for (std::size_t s = 0; s < r.generation.size(); ++s) {
        const th::SourceRockGeneration& g = r.generation[s];
        const char* colour = COLOURS[s % COLOURS.size()];
        std::string d;
        for (std::size_t k = 0; k < g.age_Ma.size(); ++k)
            d += (d.empty() ? "M" : " L") + coord(age.map(g.age_Ma[k])) + "," + coord(tr.map(g.transformation_ratio[k]));
        if (d.find(' ') == std::string::npos) d += " l0,0";
        out << "<path class=\"transformation-ratio\" data-horizon=\"" << g.horizon << "\" d=\"" << d
            << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n";
        for (std::size_t w = 0; w < g.window_age_Ma.size(); ++w)
            if (std::isfinite(g.window_age_Ma[w]))
                out << "<circle class=\"tr-window\" cx=\"" << coord(age.map(g.window_age_Ma[w])) << "\" cy=\""
                    << coord(tr.map(th::GENERATION_THRESHOLDS[w])) << "\" r=\"4\" fill=\"#ffffff\" stroke=\"" << colour
                    << "\" stroke-width=\"1.5\"/>\n";
    }
    out << "</g>\n";

    Legend legend(out, LEGEND_X, TOP + 8);
    legend.heading("Source rocks");
    for (std::size_t s = 0; s < r.generation.size(); ++s) {
        const th::SourceRockGeneration& g = r.generation[s];
        legend.line(std::string("stroke=\"") + COLOURS[s % COLOURS.size()] + "\" stroke-width=\"2\"",
                    source_rock_label(g));
        // "TR 0.1 at 42.85 Ma, 0.5 at 26.86 Ma", then "TR 0.9 not reached".
        std::string reached, never;
        for (std::size_t w = 0; w < g.window_age_Ma.size(); ++w) {
            const std::string t = num(th::GENERATION_THRESHOLDS[w]);
            if (std::isfinite(g.window_age_Ma[w]))
                reached += (reached.empty() ? "TR " : ", ") + t + " at " + num(g.window_age_Ma[w], 4) + " " + age_unit;
            else
                never += (never.empty() ? "TR " : ", ") + t;
        }
        if (!reached.empty()) legend.label_only(reached);
        if (!never.empty()) legend.label_only(never + " not reached");
    }
    legend.gap();
    legend.line("stroke=\"#777777\" stroke-width=\"1\" stroke-dasharray=\"6,3\"",
                "TR " + num(th::GENERATION_THRESHOLDS[0]) + ", " + num(th::GENERATION_THRESHOLDS[1]) + ", " +
                    num(th::GENERATION_THRESHOLDS[2]));
    legend.marker("circle #ffffff", "Age at which it is reached");
    foot(out, X0, HEIGHT, f.sources);
    out << "</svg>\n";
    return out.str();
}

}  // namespace wellsuite_cli
