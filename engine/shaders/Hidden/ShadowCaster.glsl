// Depth only, into a layer of the shadow maps: hm_MatrixVP is the light's view.
#include "Include/Hm.glsl"

#ifdef VERTEX
void main() {
    gl_Position = hm_MatrixVP * hm_ObjectToWorld * vec4(hm_Position, 1.0);
}
#endif

#ifdef FRAGMENT
void main() {}
#endif
