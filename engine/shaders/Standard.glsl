// Lit surfaces: a colour times a texture, lit by the draw's lights and the ambient light,
// fogged by the scene's fog. _EMISSION adds _EmissionColor; FOG_OFF leaves the fog out.
#pragma keywords _EMISSION FOG_OFF
#include "Include/Hm.glsl"

uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);  // tiling xy, offset zw
uniform vec4 _EmissionColor = vec4(0.0);

#ifdef VERTEX
out vec3 worldPos;
out vec3 worldNormal;
out vec2 uv;
void main() {
    vec4 w = hm_ObjectToWorld * vec4(hm_Position, 1.0);
    worldPos = w.xyz;
    worldNormal = hm_NormalMatrix * hm_Normal;
    uv = hm_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = hm_MatrixVP * w;
}
#endif

#ifdef FRAGMENT
in vec3 worldPos;
in vec3 worldNormal;
in vec2 uv;
out vec4 hm_FragColor;
void main() {
    vec4 albedo = texture(_MainTex, uv) * _Color;
    vec3 color = albedo.rgb * hm_Diffuse(worldPos, normalize(worldNormal));
#ifdef _EMISSION
    color += _EmissionColor.rgb;
#endif
#ifndef FOG_OFF
    color = hm_ApplyFog(color, worldPos);
#endif
    hm_FragColor = vec4(color, albedo.a);
}
#endif
