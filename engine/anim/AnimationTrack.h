#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hm {

struct TypeInfo;
struct FieldInfo;

// One keyframe: a time in clip seconds and up to four numbers (a position has three, a
// colour four, an alpha or an active flag one).
struct AnimationKey {
    float time = 0;
    Vec4 value{0, 0, 0, 0};
    // Cubic-spline tracks only: the slopes (value per second) arriving at and leaving the key.
    Vec4 inTangent{0, 0, 0, 0};
    Vec4 outTangent{0, 0, 0, 0};
};

// What a track drives on its target object.
enum class TrackProperty {
    Position,       // local position, metres
    Rotation,       // local Euler angles, degrees, interpolated per angle
    Scale,          // local scale
    Active,         // the object's active flag (a key >= 0.5 is on), always stepped
    Enabled,        // a component's enabled flag, always stepped
    Field,          // a reflected field of a component: float, int, bool, vector or colour
    MaterialColor,  // a colour of a MeshRenderer's own copy of its material ("material._Color")
    Orientation,    // local rotation as a quaternion (x, y, z, w), the shortest way between keys
};

// Keys over time for one property of one object below the animated object.
struct AnimationTrack {
    std::string path;  // names below the animated object, "Door/Handle"; empty: the object itself
    TrackProperty property = TrackProperty::Position;
    std::string propertyName;  // as written, for messages ("color.a")
    // Field and Enabled tracks: the component type, found on the target by the reflection
    // table, and (Field) the field.
    const TypeInfo* componentType = nullptr;
    const FieldInfo* field = nullptr;
    std::string materialProperty;    // MaterialColor: the shader's name for it ("_Color")
    int width = 3;                   // numbers the property has: 1, 2, 3 or 4
    int element = -1;                // one number of the property only (".y", ".a"), or -1 for all
    bool step = false;               // hold each key until the next instead of interpolating
    bool cubic = false;              // Hermite spline through the keys with their tangents
    std::vector<AnimationKey> keys;  // in time order, at least one

    // The value at `time`: the first key's before it, the last key's after the end.
    // Orientation tracks answer a unit quaternion.
    Vec4 Evaluate(float time) const;
    // `a` towards `b` by `weight` (0..1) as this property blends: stepped properties switch
    // half-way, orientations take the shorter way.
    Vec4 Blend(Vec4 a, Vec4 b, float weight) const;
};

}  // namespace hm
