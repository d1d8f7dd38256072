/*
 * Replaces the global operator new and delete so that a test can count the allocations its thread
 * makes between Start and Stop, and see where they come from. The operators new all go through
 * Allocate, which also records a call stack while counting is on. Stacks turns the records into
 * text, grouped by call path. Call it after Stop: it allocates itself, and would otherwise add
 * records to the list it is walking.
 */
#include "CountingAllocator.h"

// operator delete frees what our operator new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <new>

namespace hm::test {
namespace {

// Limits the stored stacks, not the count: past this number allocations are still counted, so Stop
// can report more than Stacks lists.
constexpr int kKeptStacks = 65536;
constexpr int kFrames = 24;

// Fixed in size, so that storing a stack needs no allocation of its own. `depth` is how many of
// the frames were filled.
struct Stack {
    void* frames[kFrames];
    int depth;
};

// Each thread has its own flag and count, so Stop has to run on the thread that called Start.
thread_local bool counting = false;
thread_local long count = 0;
// Only the counting thread writes these (counting is per thread).
Stack stacks[kKeptStacks];
int kept = 0;

void* Allocate(std::size_t size, std::size_t align) {
    if (counting) {
        ++count;
        if (kept < kKeptStacks) {
            counting = false;  // backtrace may allocate on its first call
            stacks[kept].depth = backtrace(stacks[kept].frames, kFrames);
            ++kept;
            counting = true;
        }
    }
    // malloc may return null for zero bytes, which would look like a failure below, while operator
    // new must return a real pointer.
    if (size == 0) size = 1;
    // aligned_alloc gets a size rounded up to a multiple of the alignment: 100 bytes at 64 become
    // 163 / 64 * 64 = 128. The plain operators pass 0 and so take the malloc path.
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

// "  binary(_ZN2hm5World5FrameEf+0x1c) [0x...]" -> "hm::World::Frame(float)+0x1c"
std::string Demangle(const char* line) {
    std::string text(line);
    const size_t open = text.find('('), plus = text.find('+', open);
    // A line without a function name, such as "binary(+0x1c)", is returned as it is.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !name) return text;
    std::string out = name + text.substr(plus, text.find(')', plus) - plus);
    // The demangler returns memory from malloc, which the caller has to free.
    std::free(name);
    return out;
}

}  // namespace

void CountingAllocator::Start() {
    // The first backtrace loads the unwinder, which allocates: do it outside the count.
    void* warm[2];
    backtrace(warm, 2);
    count = 0;
    kept = 0;
    counting = true;
}

long CountingAllocator::Stop() {
    counting = false;
    return count;
}

std::vector<std::string> CountingAllocator::Stacks() {
    std::map<std::string, int> byStack;
    for (int i = 0; i < kept; ++i) {
        char** symbols = backtrace_symbols(stacks[i].frames, stacks[i].depth);
        std::string text;
        // Frames 0 and 1 are Allocate and operator new; the frame loop is where it ends.
        for (int f = 2; f < stacks[i].depth; ++f) {
            const std::string frame = Demangle(symbols[f]);
            text += "    " + frame + "\n";
            if (frame.find("Application::Frame") != std::string::npos) break;
        }
        // The strings live in the same block as the array, so this one call frees them all, and
        // only after the last was used.
        std::free(symbols);
        ++byStack[text];
    }
    std::vector<std::pair<int, std::string>> sorted;
    for (auto& [text, n] : byStack) sorted.emplace_back(n, text);
    // The most frequent paths come first. The stable sort leaves equal counts in the map's
    // alphabetical order, so the output order is repeatable.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& [n, text] : sorted) out.push_back(std::to_string(n) + " times:\n" + text);
    return out;
}

}  // namespace hm::test

void* operator new(std::size_t size) {
    return hm::test::Allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return hm::test::Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return hm::test::Allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return hm::test::Allocate(size, static_cast<std::size_t>(align));
}
// The nothrow forms turn the exception from Allocate into null. Letting it out of a noexcept
// function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return hm::test::Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return hm::test::Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return hm::test::Allocate(size, static_cast<std::size_t>(align));
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return hm::test::Allocate(size, static_cast<std::size_t>(align));
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
// The delete forms all come down to free, which accepts memory from both malloc and aligned_alloc,
// so size and alignment can be ignored.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
