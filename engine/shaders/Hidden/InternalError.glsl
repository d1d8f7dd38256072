// Drawn in place of a material that has no shader or whose shader does not compile:
// plain magenta, so the mistake shows.
#include "Include/Hm.glsl"

#ifdef VERTEX
void main() { gl_Position = hm_MatrixVP * (hm_ObjectToWorld * vec4(hm_Position, 1.0)); }
#endif

#ifdef FRAGMENT
out vec4 hm_FragColor;
void main() { hm_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
