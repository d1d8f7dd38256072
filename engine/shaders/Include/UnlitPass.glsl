// The unlit pass: a colour times a texture, fogged unless FOG_OFF. Shared by the opaque and
// the transparent unlit shaders, which include Hm.glsl first.
uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);

#ifdef VERTEX
out vec3 worldPos;
out vec2 uv;
void main() {
    vec4 w = hm_ObjectToWorld * vec4(hm_Position, 1.0);
    worldPos = w.xyz;
    uv = hm_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = hm_MatrixVP * w;
}
#endif

#ifdef FRAGMENT
in vec3 worldPos;
in vec2 uv;
out vec4 hm_FragColor;
void main() {
    vec4 c = texture(_MainTex, uv) * _Color;
#ifndef FOG_OFF
    c.rgb = hm_ApplyFog(c.rgb, worldPos);
#endif
    hm_FragColor = c;
}
#endif
