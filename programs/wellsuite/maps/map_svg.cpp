#include "programs/wellsuite/maps/map_svg.hpp"

#include <algorithm>
#include <cmath>

#include "programs/sedplot/svg.hpp"
#include "programs/wellsuite/output.hpp"

namespace wellsuite_maps {

namespace {

using plotting::coord;
using plotting::xml_text;

// The viridis colour map of matplotlib (S. van der Walt and N. Smith, 2015),
// at ten equally spaced stops; linear in RGB between them.
constexpr unsigned char STOPS[10][3] = {
    {0x44, 0x01, 0x54}, {0x48, 0x28, 0x78}, {0x3e, 0x49, 0x89}, {0x31, 0x68, 0x8e}, {0x26, 0x82, 0x8e},
    {0x1f, 0x9e, 0x89}, {0x35, 0xb7, 0x79}, {0x6e, 0xce, 0x58}, {0xb5, 0xde, 0x2b}, {0xfd, 0xe7, 0x25},
};

constexpr double MAP_W = 640, MAP_H = 640, LEFT = 70, TOP = 70, LEGEND_W = 150, BOTTOM = 60;
const char* const FONT = "font-family=\"sans-serif\"";

// Base64 of bytes (RFC 4648), for the image's data URI.
std::string base64(const std::string& bytes) {
    static const char* A = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += A[v >> 18];
        out += A[(v >> 12) & 63];
        out += A[(v >> 6) & 63];
        out += A[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += A[v >> 18];
        out += A[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? A[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string hex(double t) {
    unsigned char c[3];
    colour(t, c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c[0], c[1], c[2]);
    return buf;
}

}  // namespace

void colour(double t, unsigned char rgb[3]) {
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0) * 9;
    const int k = std::min(8, static_cast<int>(t));
    const double f = t - k;
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<unsigned char>(std::lround(STOPS[k][c] + f * (STOPS[k + 1][c] - STOPS[k][c])));
}

std::string map_svg(const SvgMap& m) {
    const Grid& g = m.grid;
    const double gw = g.xmax - g.xmin, gh = g.ymax - g.ymin;
    // The map keeps the grid's aspect within MAP_W x MAP_H.
    const double scale = std::min(MAP_W / gw, MAP_H / gh);
    const double w = gw * scale, h = gh * scale;
    const double width = LEFT + w + LEGEND_W, height = TOP + h + BOTTOM;
    const auto px = [&](double x) { return LEFT + (x - g.xmin) * scale; };
    const auto py = [&](double y) { return TOP + (g.ymax - y) * scale; };

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    coord(width) + "\" height=\"" + coord(height) + "\" viewBox=\"0 0 " + coord(width) + " " +
                    coord(height) + "\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s += "<text x=\"" + coord(LEFT) + "\" y=\"30\" " + FONT + " font-size=\"17\">" + xml_text(m.title) + "</text>\n";
    s += "<text x=\"" + coord(LEFT) + "\" y=\"50\" " + FONT + " font-size=\"11\" fill=\"#444\">" +
         xml_text(m.subtitle) + "</text>\n";
    s += "<image x=\"" + coord(LEFT) + "\" y=\"" + coord(TOP) + "\" width=\"" + coord(w) + "\" height=\"" + coord(h) +
         "\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\" href=\"data:image/png;base64," +
         base64(m.png) + "\"/>\n";

    // Contour lines, labelled at their middle point when long enough.
    s += "<g fill=\"none\" stroke=\"#222\" stroke-width=\"0.7\">\n";
    for (const Line& l : m.contours) {
        if (l.points.size() < 2) continue;
        std::string d;
        for (std::size_t k = 0; k < l.points.size(); ++k)
            d += (k ? " L" : "M") + coord(px(l.points[k].first)) + "," + coord(py(l.points[k].second));
        s += "<path d=\"" + d + "\"/>\n";
    }
    s += "</g>\n<g " + std::string(FONT) + " font-size=\"8\" fill=\"#111\" text-anchor=\"middle\">\n";
    for (const Line& l : m.contours) {
        if (l.points.size() < 12) continue;
        const auto& p = l.points[l.points.size() / 2];
        s += "<text x=\"" + coord(px(p.first)) + "\" y=\"" + coord(py(p.second)) + "\">" +
             xml_text(wellsuite_cli::shortest(l.level)) + "</text>\n";
    }
    s += "</g>\n";

    // The wells: filled with a value at this age, hollow without.
    s += "<g " + std::string(FONT) + " font-size=\"9\">\n";
    for (const SvgWell& wl : m.wells) {
        const std::string cx = coord(px(wl.x)), cy = coord(py(wl.y));
        s += "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"3\" stroke=\"black\" stroke-width=\"1\" fill=\"" +
             (wl.has_value ? "white" : "none") + "\"/>";
        s += "<text x=\"" + coord(px(wl.x) + 4) + "\" y=\"" + coord(py(wl.y) - 4) + "\">" + xml_text(wl.name) +
             "</text>\n";
    }
    s += "</g>\n";
    s += "<rect x=\"" + coord(LEFT) + "\" y=\"" + coord(TOP) + "\" width=\"" + coord(w) + "\" height=\"" + coord(h) +
         "\" fill=\"none\" stroke=\"black\"/>\n";
    // The corners' coordinates.
    s += "<g " + std::string(FONT) + " font-size=\"10\" fill=\"#444\">\n";
    s += "<text x=\"" + coord(LEFT) + "\" y=\"" + coord(TOP + h + 15) + "\">" + xml_text(wellsuite_cli::shortest(g.xmin)) +
         "</text>\n";
    s += "<text x=\"" + coord(LEFT + w) + "\" y=\"" + coord(TOP + h + 15) + "\" text-anchor=\"end\">" +
         xml_text(wellsuite_cli::shortest(g.xmax)) + "</text>\n";
    s += "<text x=\"" + coord(LEFT - 5) + "\" y=\"" + coord(TOP + h) + "\" text-anchor=\"end\">" +
         xml_text(wellsuite_cli::shortest(g.ymin)) + "</text>\n";
    s += "<text x=\"" + coord(LEFT - 5) + "\" y=\"" + coord(TOP + 8) + "\" text-anchor=\"end\">" +
         xml_text(wellsuite_cli::shortest(g.ymax)) + "</text>\n";
    s += "<text x=\"" + coord(LEFT) + "\" y=\"" + coord(TOP + h + 32) +
         "\">Wells: filled with a value at this age, hollow without; lines: contours.</text>\n";
    s += "</g>\n";

    // The colour scale, low at the bottom.
    const double bx = LEFT + w + 30, by = TOP, bh = std::min(h, 360.0);
    s += "<defs><linearGradient id=\"scale\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
    for (int k = 0; k <= 10; ++k)
        s += "<stop offset=\"" + coord(k / 10.0) + "\" stop-color=\"" + hex(k / 10.0) + "\"/>";
    s += "</linearGradient></defs>\n";
    s += "<rect x=\"" + coord(bx) + "\" y=\"" + coord(by) + "\" width=\"18\" height=\"" + coord(bh) +
         "\" fill=\"url(#scale)\" stroke=\"black\" stroke-width=\"0.5\"/>\n";
    s += "<g " + std::string(FONT) + " font-size=\"10\">\n";
    const double span = m.hi - m.lo;
    if (span > 0 && m.tick > 0) {
        // Each label from its index, so that no rounding accumulates.
        const double first = std::ceil(m.lo / m.tick - 1e-9);
        for (double k = first; k * m.tick <= m.hi + m.tick * 1e-9; ++k) {
            const double t = k * m.tick;
            const double yy = by + bh - (t - m.lo) / span * bh;
            const double label = on_step(t, m.tick);
            s += "<line x1=\"" + coord(bx + 18) + "\" y1=\"" + coord(yy) + "\" x2=\"" + coord(bx + 22) + "\" y2=\"" +
                 coord(yy) + "\" stroke=\"black\"/><text x=\"" + coord(bx + 25) + "\" y=\"" + coord(yy + 3.5) + "\">" +
                 xml_text(wellsuite_cli::shortest(label)) + "</text>\n";
        }
    } else {
        s += "<text x=\"" + coord(bx + 25) + "\" y=\"" + coord(by + bh / 2) + "\">" +
             xml_text(wellsuite_cli::shortest(m.lo)) + "</text>\n";
    }
    s += "<text x=\"" + coord(bx) + "\" y=\"" + coord(by + bh + 20) + "\">" + xml_text(m.unit.empty() ? "" : m.unit) +
         "</text>\n</g>\n</svg>\n";
    return s;
}

}  // namespace wellsuite_maps
