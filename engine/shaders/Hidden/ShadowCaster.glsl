// Depth only, into a layer of the shadow maps: hm_MatrixVP is the light's view.
// SKINNED (set by the renderer for skinned meshes) poses the vertex by its joints first, so
// a walking body's shadow walks with it.
#pragma keywords SKINNED
#include "Include/Hm.glsl"
#include "Include/Skinning.glsl"

#ifdef VERTEX
void main() {
    vec3 position = hm_Position;
#ifdef SKINNED
    position = hm_SkinVector(vec4(position, 1.0));
#endif
    gl_Position = hm_MatrixVP * hm_ObjectToWorld * vec4(position, 1.0);
}
#endif

#ifdef FRAGMENT
void main() {}
#endif
