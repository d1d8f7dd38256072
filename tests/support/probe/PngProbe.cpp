// hm_png_probe FILE CHECK...: probes the pixels of a picture the game wrote, for the scenario
// tests that take screenshots. Each CHECK is one argument:
//   "mean X0 Y0 X1 Y1 OP V"       mean brightness (0-255) of the rectangle
//   "bright:T X0 Y0 X1 Y1 OP F"   fraction (0-1) of its pixels at least T bright
// with the rectangle in fractions of the picture from its top left, OP one of >= <=.
// Brightness is the luma 0.2126 R + 0.7152 G + 0.0722 B. Prints one line per check; exits
// 1 when one fails, 2 when the picture or a check cannot be read.
#include <cstdio>
#include <sstream>
#include <string>

#include "engine/render/ImageFile.h"
#include "engine/render/Texture.h"

namespace {

struct Check {
    std::string what;
    float threshold = 0;  // for bright:T
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    std::string op;
    float value = 0;
};

bool Parse(const std::string& text, Check& c) {
    std::istringstream in(text);
    if (!(in >> c.what >> c.x0 >> c.y0 >> c.x1 >> c.y1 >> c.op >> c.value)) return false;
    if (c.what.rfind("bright:", 0) == 0) {
        c.threshold = std::stof(c.what.substr(7));
        c.what = "bright";
    }
    return (c.what == "mean" || c.what == "bright") && (c.op == ">=" || c.op == "<=") &&
           c.x0 < c.x1 && c.y0 < c.y1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: hm_png_probe FILE CHECK...\n");
        return 2;
    }
    hm::Texture picture;
    if (const hm::Status read = hm::ReadImageFile(argv[1], picture); !read) {
        std::fprintf(stderr, "%s: %s\n", argv[1], read.Text().c_str());
        return 2;
    }
    const int w = picture.Width(), h = picture.Height();
    const auto& px = picture.Pixels();
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        Check c;
        if (!Parse(argv[i], c)) {
            std::fprintf(stderr, "%s: cannot read the check \"%s\"\n", argv[1], argv[i]);
            return 2;
        }
        const int xa = static_cast<int>(c.x0 * w), xb = static_cast<int>(c.x1 * w);
        const int ya = static_cast<int>(c.y0 * h), yb = static_cast<int>(c.y1 * h);
        double sum = 0;
        long bright = 0, count = 0;
        for (int y = ya; y < yb; ++y) {
            for (int x = xa; x < xb; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
                sum += luma;
                bright += luma >= c.threshold;
                ++count;
            }
        }
        if (count == 0) {
            std::fprintf(stderr, "%s: the check \"%s\" covers no pixel\n", argv[1], argv[i]);
            return 2;
        }
        const double got = c.what == "mean" ? sum / count : static_cast<double>(bright) / count;
        const bool ok = c.op == ">=" ? got >= c.value : got <= c.value;
        std::printf("%s: %s: %s is %.3f\n", ok ? "ok" : "FAILED", argv[1], argv[i], got);
        failed += !ok;
    }
    return failed ? 1 : 0;
}
