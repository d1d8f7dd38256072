// Lit surfaces: base colour (_Color × _MainTex), a normal map (_BumpMap, with _NORMALMAP),
// and a packed map _ORMMap (R occlusion, G roughness, B metalness, multiplied by
// _OcclusionStrength, _Roughness and _Metallic), shaded physically in linear values
// (Include/Lighting.glsl), fogged, then encoded for the display. _MainTex_ST tiles and
// offsets every map. _TRIPLANAR maps the textures from world space (tiling per metre) for
// level geometry built of boxes. _EMISSION adds _EmissionColor; FOG_OFF leaves the fog out.
// SKINNED (set by the renderer for skinned meshes) poses the vertex by its joints first.
#pragma keywords _EMISSION FOG_OFF _NORMALMAP _TRIPLANAR SKINNED
#include "Include/Hm.glsl"
#include "Include/Lighting.glsl"
#include "Include/Skinning.glsl"

uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);  // tiling xy, offset zw
uniform sampler2D _BumpMap;
uniform float _BumpScale = 1.0;
uniform sampler2D _ORMMap;
uniform float _Roughness = 0.8;
uniform float _Metallic = 0.0;
uniform float _OcclusionStrength = 1.0;
uniform vec4 _EmissionColor = vec4(0.0);

#ifdef VERTEX
out vec3 worldPos;
out vec3 worldNormal;
out vec3 worldTangent;
out vec3 worldBitangent;
out vec2 uv;
void main() {
    vec3 position = hm_Position;
    vec3 normal = hm_Normal;
#ifdef SKINNED
    hm_Skin(position, normal);
#endif
    vec4 w = hm_ObjectToWorld * vec4(position, 1.0);
    worldPos = w.xyz;
    worldNormal = hm_NormalMatrix * normal;
    mat3 linear = mat3(hm_ObjectToWorld);
    vec3 along = hm_Tangent.xyz;
#ifdef SKINNED
    along = hm_SkinVector(vec4(along, 0.0));
#endif
    vec3 up = cross(normalize(normal), normalize(along)) * hm_Tangent.w;
    worldTangent = linear * along;
    worldBitangent = linear * up;
    vec2 st = hm_UV;
    // Metres of this object's surface per whole u and v: a 4 m wall repeats 4 times.
    if (hm_UVScaleWithObject > 0.5) st *= vec2(length(worldTangent), length(worldBitangent));
    uv = st * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = hm_MatrixVP * w;
}
#endif

#ifdef FRAGMENT
in vec3 worldPos;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 worldBitangent;
in vec2 uv;
out vec4 hm_FragColor;

vec3 UnpackNormal(vec4 texel) {
    vec3 n = texel.xyz * 2.0 - 1.0;
    n.xy *= _BumpScale;
    return n;
}

void main() {
    vec3 n = normalize(worldNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base;
    vec3 orm;
#ifdef _TRIPLANAR
    // Three projections along the world axes, weighted by how squarely the surface faces
    // each; tiling counts repeats per metre.
    vec3 weight = pow(abs(n), vec3(4.0));
    weight /= max(weight.x + weight.y + weight.z, 1e-5);
    vec2 ux = worldPos.zy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec2 uy = worldPos.xz * _MainTex_ST.xy + _MainTex_ST.zw;
    vec2 uz = worldPos.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    base = texture(_MainTex, ux) * weight.x + texture(_MainTex, uy) * weight.y +
           texture(_MainTex, uz) * weight.z;
    orm = texture(_ORMMap, ux).rgb * weight.x + texture(_ORMMap, uy).rgb * weight.y +
          texture(_ORMMap, uz).rgb * weight.z;
#ifdef _NORMALMAP
    // Each projection's tangent-space bend applied along that projection's own axes.
    vec3 tx = UnpackNormal(texture(_BumpMap, ux));
    vec3 ty = UnpackNormal(texture(_BumpMap, uy));
    vec3 tz = UnpackNormal(texture(_BumpMap, uz));
    vec3 bend = vec3(0.0, tx.y, tx.x) * weight.x + vec3(ty.x, 0.0, ty.y) * weight.y +
                vec3(tz.x, tz.y, 0.0) * weight.z;
    n = normalize(n + bend - n * dot(n, bend));
#endif
#else
    base = texture(_MainTex, uv);
    orm = texture(_ORMMap, uv).rgb;
#ifdef _NORMALMAP
    vec3 t = worldTangent - n * dot(n, worldTangent);
    vec3 b = worldBitangent - n * dot(n, worldBitangent);
    if (dot(t, t) > 1e-12 && dot(b, b) > 1e-12) {
        vec3 tn = UnpackNormal(texture(_BumpMap, uv));
        n = normalize(normalize(t) * tn.x + normalize(b) * tn.y + n * max(tn.z, 1e-3));
    }
#endif
#endif
    hm_Surface s;
    s.position = worldPos;
    s.normal = n;
    s.albedo = hm_SRGBToLinear(base.rgb) * hm_SRGBToLinear(_Color.rgb);
    s.occlusion = mix(1.0, orm.r, _OcclusionStrength);
    s.roughness = _Roughness * orm.g;
    s.metallic = _Metallic * orm.b;
    vec3 color = hm_Lit(s);
#ifdef _EMISSION
    color += hm_SRGBToLinear(_EmissionColor.rgb);
#endif
#ifndef FOG_OFF
    color = mix(hm_SRGBToLinear(hm_FogColor.rgb), color,
                hm_FogFactor(distance(worldPos, hm_WorldSpaceCameraPos)));
#endif
    hm_FragColor = vec4(hm_LinearToSRGB(color), base.a * _Color.a);
}
#endif
