// A full-screen pass for the tests: 1 - colour, by _Amount.
#include "Include/Blit.glsl"

uniform sampler2D _MainTex;
uniform float _Amount = 1.0;

#ifdef FRAGMENT
void main() {
    vec4 c = texture(_MainTex, uv);
    hm_FragColor = vec4(mix(c.rgb, 1.0 - c.rgb, _Amount), 1.0);
}
#endif
