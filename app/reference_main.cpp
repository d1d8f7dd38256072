// hollowmere-reference: writes the component reference (docs/components.md) and the
// generated records of docs/formats.md from the reflection table of the engine and the game.
//   hollowmere-reference [components.md [formats.md]]
// formats.md must exist: only its generated section is replaced, the rest is kept.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/data/ComponentReference.h"

int main(int argc, char** argv) {
    const std::string text = hm::WriteComponentReference("hollowmere-reference");
    if (argc < 2) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << text;
    if (!out) return 1;
    if (argc < 3) return 0;
    std::ifstream in(argv[2]);
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string formats = hm::ReplaceGeneratedSection(doc.str(), hm::WriteFormatReference());
    if (formats.empty()) {
        std::fprintf(stderr, "%s: no generated section to replace\n", argv[2]);
        return 1;
    }
    std::ofstream formatsOut(argv[2], std::ios::trunc);
    formatsOut << formats;
    return formatsOut ? 0 : 1;
}
