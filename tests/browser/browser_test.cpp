// The figures of sedplot rendered by a real browser: headless Chromium draws
// each example SVG into a PNG, which must have the figure's size and show a
// picture (not a blank or an error page).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string EXAMPLES = WELL_EXAMPLES_DIR;

std::string read_bytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string chromium() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) return name;
    }
    return "";
}

// An 8-bit RGB or RGBA PNG, decoded.
struct Image {
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<uint8_t> pixels;   // rows of width * channels bytes
};

uint32_t be32(const std::string& s, std::size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Decodes the PNG; "" on success, else what is wrong.
std::string decode_png(const std::string& png, Image& img) {
    if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return "not a PNG";
    std::string idat;
    int depth = 0, colour = 0, interlace = 0;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const uint32_t len = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (at + 12 + len > png.size()) return "truncated chunk " + type;
        const std::string data = png.substr(at + 8, len);
        if (type == "IHDR") {
            img.width = be32(data, 0);
            img.height = be32(data, 4);
            depth = uint8_t(data[8]);
            colour = uint8_t(data[9]);
            interlace = uint8_t(data[12]);
        } else if (type == "IDAT") {
            idat += data;
        } else if (type == "IEND") {
            break;
        }
        at += 12 + len;
    }
    if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) return "unexpected PNG format";
    img.channels = colour == 6 ? 4 : 3;
    const std::size_t stride = std::size_t(img.width) * img.channels;
    std::vector<uint8_t> raw((stride + 1) * img.height);
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
        size != raw.size())
        return "bad image data";
    img.pixels.assign(stride * img.height, 0);
    for (uint32_t y = 0; y < img.height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        uint8_t* out = &img.pixels[y * stride];
        const uint8_t* up = y > 0 ? &img.pixels[(y - 1) * stride] : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= std::size_t(img.channels) ? out[x - img.channels] : 0;
            const int b = up ? up[x] : 0;
            const int c = (up && x >= std::size_t(img.channels)) ? up[x - img.channels] : 0;
            int v = in[x];
            switch (filter) {
            case 0: break;
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += paeth(a, b, c); break;
            default: return "bad filter";
            }
            out[x] = uint8_t(v);
        }
    }
    return "";
}

// The width and height attributes of the root element.
void svg_size(const std::string& svg, int& w, int& h) {
    const std::size_t root = svg.find("<svg");
    w = std::atoi(svg.c_str() + svg.find("width=\"", root) + 7);
    h = std::atoi(svg.c_str() + svg.find("height=\"", root) + 8);
}

TEST(Browser, RendersTheExampleFigures) {
    const std::string browser = chromium();
    if (browser.empty()) {
        std::cout << "Chromium is not installed: the figures are not rendered\n";
        std::exit(77);   // ctest SKIP_RETURN_CODE
    }
    const fs::path dir = fs::temp_directory_path() / ("sedplot-browser-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string sedplot = SEDPLOT_PATH;
    const std::vector<std::pair<std::string, std::string>> figures = {
        {"burial", "burial " + EXAMPLES + "/WELL.PAR " + EXAMPLES + "/NORTHSEA.RUN"},
        {"porosity", "porosity " + EXAMPLES + "/WELL.PAR " + EXAMPLES + "/NORTHSEA.LIT " + EXAMPLES +
                         "/NORTHSEA.DPO"},
    };
    for (const auto& [name, args] : figures) {
        SCOPED_TRACE(name);
        const std::string svg_file = (dir / (name + ".svg")).string();
        const std::string png_file = (dir / (name + ".png")).string();
        ASSERT_EQ(std::system((sedplot + " " + args + " -o " + svg_file).c_str()), 0);
        int w = 0, h = 0;
        svg_size(read_bytes(svg_file), w, h);
        ASSERT_GT(w, 100);
        ASSERT_GT(h, 100);
        const std::string cmd = "timeout 120 " + browser +
                                " --headless --no-sandbox --disable-gpu --hide-scrollbars"
                                " --force-device-scale-factor=1 --window-size=" +
                                std::to_string(w) + "," + std::to_string(h) + " --screenshot=" + png_file +
                                " file://" + svg_file + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

        Image img;
        ASSERT_EQ(decode_png(read_bytes(png_file), img), "");
        EXPECT_EQ(img.width, uint32_t(w));
        EXPECT_EQ(img.height, uint32_t(h));
        // Not blank: a good share of the picture is drawn, in many colours.
        std::size_t inked = 0;
        std::set<uint32_t> colours;
        for (std::size_t p = 0; p + 2 < img.pixels.size(); p += img.channels) {
            const uint8_t r = img.pixels[p], g = img.pixels[p + 1], b = img.pixels[p + 2];
            if (r < 235 || g < 235 || b < 235) ++inked;
            colours.insert((uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
        }
        const double share = double(inked) / (double(img.width) * img.height);
        EXPECT_GT(share, 0.05) << "share of drawn pixels";
        EXPECT_LT(share, 0.95) << "share of drawn pixels";
        EXPECT_GT(colours.size(), 50u);
    }
    fs::remove_all(dir);
}

}  // namespace
