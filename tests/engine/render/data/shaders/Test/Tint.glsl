// Keywords for the tests: RED_ON turns the surface red, BLUE_ON (a global one) blue.
#pragma keywords RED_ON BLUE_ON
#include "Include/Hm.glsl"

#ifdef VERTEX
void main() { gl_Position = hm_MatrixVP * (hm_ObjectToWorld * vec4(hm_Position, 1.0)); }
#endif

#ifdef FRAGMENT
out vec4 hm_FragColor;
void main() {
    vec3 c = vec3(0.0, 1.0, 0.0);
#ifdef RED_ON
    c.r = 1.0;
#endif
#ifdef BLUE_ON
    c.b = 1.0;
#endif
    hm_FragColor = vec4(c, 1.0);
}
#endif
