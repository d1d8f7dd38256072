#pragma once
// Replaces the global operator new of this test program with one that counts the heap
// allocations made while counting is on and keeps the call stack of the first few.
#include <string>
#include <vector>

namespace hm::test {

class CountingAllocator {
public:
    // Counts (and keeps stacks of) the allocations from now on, on this thread.
    static void Start();
    // Stops counting; returns how many allocations were made since Start.
    static long Stop();
    // The call stacks kept since the last Start (the first 65,536), demangled, one frame a
    // line, each with how many allocations it made, most first.
    static std::vector<std::string> Stacks();
};

}  // namespace hm::test
