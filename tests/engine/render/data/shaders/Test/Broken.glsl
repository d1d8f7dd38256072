// Does not compile: the fragment stage uses a name it never declared (line 12).
#include "Include/Hm.glsl"

#ifdef VERTEX
void main() { gl_Position = hm_MatrixVP * (hm_ObjectToWorld * vec4(hm_Position, 1.0)); }
#endif

#ifdef FRAGMENT
out vec4 hm_FragColor;
void main() {
    vec4 c = vec4(1.0);
    hm_FragColor = c * undeclaredTint;
}
#endif
