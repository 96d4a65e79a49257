// The PNG copies of the SVG maps, drawn by an SVG rasteriser found on the
// PATH: rsvg-convert (Debian package librsvg2-bin, librsvg's own tool).
#pragma once

#include <string>
#include <vector>

namespace wellsuite_maps {

// The rasteriser's program name, looked up on the PATH.
constexpr const char* RASTERISER = "rsvg-convert";

// The rasteriser's path on the PATH, or an empty string when there is none.
std::string find_rasteriser();

// Draws each SVG file of svgs as the PNG file of the same index of pngs,
// through the rasteriser at path, with up to jobs of them at a time; each
// PNG appears under its name only when complete. Returns a line for each
// file that could not be drawn ("FILE: rsvg-convert ended with status 1"),
// empty when all were.
std::vector<std::string> rasterise(const std::string& path, const std::vector<std::string>& svgs,
                                   const std::vector<std::string>& pngs, unsigned jobs);

}  // namespace wellsuite_maps
