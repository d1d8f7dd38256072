// hollowmere-reference: writes the component reference (docs/components.md) from the
// reflection table of the engine and the game.
#include <cstdio>
#include <fstream>

#include "engine/data/ComponentReference.h"

int main(int argc, char** argv) {
    const std::string text = hm::WriteComponentReference("hollowmere-reference");
    if (argc < 2) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << text;
    return out ? 0 : 1;
}
