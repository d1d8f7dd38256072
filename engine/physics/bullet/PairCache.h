#pragma once
// Bullet's hashed pair cache, which also knows each proxy's pairs. Private to
// engine/physics.
#include <unordered_map>
#include <vector>

#include "engine/physics/bullet/BulletMath.h"

namespace hm {

// Bullet finds the pairs of a proxy that leaves the world by walking every pair, twice:
// taking a scene down that way costs the square of its pairs. This cache keeps each proxy's
// partners and visits only those, in the order Bullet's walk would (ascending place in the
// pair array), so that the pairs that remain end up in the same order as before.
class PairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;

private:
    // The places in the pair array of the proxy's pairs, ascending.
    void PlacesOf(btBroadphaseProxy* proxy, std::vector<int>& out);

    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    std::vector<int> places_;  // reused
};

}  // namespace hm
