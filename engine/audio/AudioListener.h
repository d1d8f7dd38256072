#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace hm {

// The ears of the scene: put one on the player's camera object. Of the listeners that are
// enabled on active objects, the one enabled last hears; with none, the listener stands at
// the world origin looking along +z. Audio keeps no other tie to the camera.
class AudioListener : public Component {
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioListener>& type);
};

}  // namespace hm
