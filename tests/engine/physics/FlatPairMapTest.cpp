#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "engine/physics/bullet/FlatPairMap.h"

namespace hm::test {
namespace {

using Key = FlatPairMap<int>::Key;

// Random inserts, erasures and sweeps checked against a std::map at every step: the table
// grows, reuses erased slots and rebuilds itself without losing or inventing an entry.
TEST(FlatPairMap, AgreesWithAnOrderedMapThroughGrowthErasureAndSweeps) {
    FlatPairMap<int> flat;
    std::map<Key, int> reference;
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint64_t> id(0, 400);  // few ids: many collisions of pairs
    for (int step = 0; step < 20000; ++step) {
        const Key key{id(rng), id(rng)};
        switch (step % 7) {
            case 0:
            case 1:
            case 2:
                if (!reference.count(key)) {
                    flat.Insert(key, step);
                    reference[key] = step;
                }
                break;
            case 3:
                EXPECT_EQ(flat.Erase(key), reference.erase(key) == 1);
                break;
            case 4:
                if (step % 700 == 4) {  // a sweep erasing the odd values
                    flat.EraseIf([](const Key&, int& v) { return v % 2 == 1; });
                    std::erase_if(reference, [](const auto& e) { return e.second % 2 == 1; });
                }
                break;
            default: {
                const int* found = flat.Find(key);
                auto it = reference.find(key);
                ASSERT_EQ(found != nullptr, it != reference.end()) << step;
                if (found) {
                    EXPECT_EQ(*found, it->second);
                }
            }
        }
        ASSERT_EQ(flat.Size(), reference.size()) << step;
    }
    size_t visited = 0;
    flat.EraseIf([&](const Key& key, int& v) {
        ++visited;
        EXPECT_EQ(reference.at(key), v);
        return false;
    });
    EXPECT_EQ(visited, reference.size());
}

// An erased entry lets go of what it held at once, not when its slot is reused.
TEST(FlatPairMap, ErasingReleasesTheValue) {
    FlatPairMap<std::shared_ptr<int>> flat;
    auto held = std::make_shared<int>(1);
    flat.Insert({1, 2}, held);
    flat.Insert({3, 4}, held);
    EXPECT_EQ(held.use_count(), 3);
    flat.Erase({1, 2});
    flat.EraseIf([](const Key&, std::shared_ptr<int>&) { return true; });
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(flat.Find({3, 4}), nullptr);
    EXPECT_EQ(flat.Size(), 0u);
}

}  // namespace
}  // namespace hm::test
