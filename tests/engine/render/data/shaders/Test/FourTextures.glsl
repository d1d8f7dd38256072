// Four samplers for the tests: red from the first, green from the second, blue from the
// third, minus the fourth; a texture on the wrong unit shows in the colour.
#include "Include/Hm.glsl"

uniform sampler2D _TexA;
uniform sampler2D _TexB;
uniform sampler2D _TexC;
uniform sampler2D _TexD;

#ifdef VERTEX
void main() { gl_Position = hm_MatrixVP * (hm_ObjectToWorld * vec4(hm_Position, 1.0)); }
#endif

#ifdef FRAGMENT
out vec4 hm_FragColor;
void main() {
    vec2 at = vec2(0.5);
    vec3 c = vec3(texture(_TexA, at).r, texture(_TexB, at).g, texture(_TexC, at).b);
    hm_FragColor = vec4(c - texture(_TexD, at).rgb, 1.0);
}
#endif
