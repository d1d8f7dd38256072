/*
 * Keeps, beside Bullet's hashed pair array, a list of partners for each proxy, so that a proxy's
 * pairs are found without walking the whole array. Adding or removing a pair updates the lists of
 * both proxies when the pair count changes. Cleaning or removing a proxy's pairs first turns its
 * partners into sorted array places, held in a buffer both calls reuse.
 */
#include "engine/physics/bullet/PairCache.h"

#include <algorithm>

namespace hm {
namespace {

void Unlink(std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>>& map,
            const btBroadphaseProxy* proxy, btBroadphaseProxy* partner) {
    auto it = map.find(proxy);
    if (it == map.end()) return;
    auto& list = it->second;
    // The order of partners carries no meaning, as PlacesOf sorts the places, so the last one can
    // fill the gap.
    if (auto p = std::find(list.begin(), list.end(), partner); p != list.end()) {
        *p = list.back();
        list.pop_back();
    }
    if (list.empty()) map.erase(it);
}

}  // namespace

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // The count grows only for a new pair; one that exists already or is filtered out must not be
    // listed again.
    if (getNumOverlappingPairs() > before) {
        partners_[proxy0].push_back(proxy1);
        partners_[proxy1].push_back(proxy0);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Unlink(partners_, proxy0, proxy1);
        Unlink(partners_, proxy1, proxy0);
    }
    return info;
}

void PairCache::PlacesOf(btBroadphaseProxy* proxy, std::vector<int>& out) {
    out.clear();
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (btBroadphaseProxy* partner : it->second) {
        if (btBroadphasePair* pair = findPair(proxy, partner))
            out.push_back(static_cast<int>(pair - &pairs[0]));
    }
    std::sort(out.begin(), out.end());
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    PlacesOf(proxy, places_);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Cleaning frees a pair's collision algorithm but leaves the pair in the array, so the places
    // stay valid throughout.
    for (int place : places_) cleanOverlappingPair(pairs[place], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
    PlacesOf(proxy, places_);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Bullet's walk removes the pair at the lowest place first and moves the last pair into
    // that place, where the walk looks again: if that last pair is one of ours, it comes next.
    std::vector<int>& places = places_;
    size_t next = 0;
    while (next < places.size()) {
        const int place = places[next++];
        const int last = pairs.size() - 1;
        btBroadphasePair& pair = pairs[place];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        // With ten pairs and places 2, 5, 9, removing place 2 moves pair 9 there: 9 is dropped and
        // 2 put in next, leaving 2, 5 to visit.
        if (place != last && next < places.size() && places.back() == last) {
            places.pop_back();
            places.insert(places.begin() + static_cast<std::ptrdiff_t>(next), place);
        }
    }
}

}  // namespace hm
