// Physically based shading in the metallic-roughness model, in linear values: Lambert
// diffuse and a Cook-Torrance specular lobe (GGX distribution, Smith-Schlick visibility,
// Schlick Fresnel), for the draw's point, spot and directional lights, with their shadows,
// plus the scene's ambient light. Include after Hm.glsl. See docs/engine/render.md.
const float HM_PI = 3.14159265;

struct hm_Surface {
    vec3 position;   // world space
    vec3 normal;     // unit, world space, after the normal map
    vec3 albedo;     // linear base colour
    float roughness; // perceptual, 0 mirror .. 1 matte
    float metallic;
    float occlusion; // ambient occlusion, 1 open
};

float hm_GGX(float nh, float a) {
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (HM_PI * d * d);
}

float hm_SmithVisibility(float nv, float nl, float a) {
    float k = a * 0.5;  // Schlick's fit of Smith for GGX
    float gv = nv / (nv * (1.0 - k) + k);
    float gl = nl / (nl * (1.0 - k) + k);
    return gv * gl / max(4.0 * nv * nl, 1e-4);
}

vec3 hm_Fresnel(float cosTheta, vec3 f0) {
    return f0 + (1.0 - f0) * pow(1.0 - cosTheta, 5.0);
}

// 4 hardware-compared taps, each already a 2 × 2 filtered comparison: a soft 3 × 3 texel edge.
float hm_ShadowLayer(int layer, vec3 p, float texel) {
    vec4 clip = hm_ShadowMatrix[layer] * vec4(p, 1.0);
    vec3 q = clip.xyz / clip.w * 0.5 + 0.5;
    if (clip.w <= 0.0 || q.z >= 1.0) return 1.0;
    float sum = 0.0;
    sum += texture(hm_ShadowMap, vec4(q.xy + vec2(-0.75, -0.75) * texel, float(layer), q.z));
    sum += texture(hm_ShadowMap, vec4(q.xy + vec2(0.75, -0.75) * texel, float(layer), q.z));
    sum += texture(hm_ShadowMap, vec4(q.xy + vec2(-0.75, 0.75) * texel, float(layer), q.z));
    sum += texture(hm_ShadowMap, vec4(q.xy + vec2(0.75, 0.75) * texel, float(layer), q.z));
    return sum * 0.25;
}

// 1 lit, 0 in the light's shadow.
float hm_Shadow(int i, vec3 p, vec3 n) {
    vec4 s = hm_LightShadow[i];
    if (s.x < 0.0) return 1.0;
    vec3 d = p - hm_LightPosition[i].xyz;
    // Pushed off the surface by about a texel, so it does not shadow itself.
    vec3 q = p + n * (s.z * length(d));
    int layer = int(s.x + 0.5);
    if (s.y > 0.5) {
        vec3 a = abs(d);
        int face = a.x >= a.y && a.x >= a.z ? (d.x > 0.0 ? 0 : 1)
                 : (a.y >= a.z ? (d.y > 0.0 ? 2 : 3) : (d.z > 0.0 ? 4 : 5));
        layer += face;
    }
    return hm_ShadowLayer(layer, q, s.w);
}

vec3 hm_Lit(hm_Surface s) {
    vec3 v = normalize(hm_WorldSpaceCameraPos - s.position);
    vec3 n = s.normal;
    float nv = max(dot(n, v), 1e-4);
    float rough = clamp(s.roughness, 0.04, 1.0);
    float a = rough * rough;
    vec3 f0 = mix(vec3(0.04), s.albedo, s.metallic);
    vec3 diffuseColor = s.albedo * (1.0 - s.metallic);

    // Ambient: diffuse plus what the surroundings' glare adds at grazing angles.
    vec3 ambient = hm_SRGBToLinear(hm_AmbientColor.rgb);
    vec3 fa = f0 + (max(vec3(1.0 - rough), f0) - f0) * pow(1.0 - nv, 5.0);
    vec3 total = ambient * s.occlusion * (diffuseColor * (1.0 - fa) + fa);

    for (int i = 0; i < 4; ++i) {
        if (i >= hm_LightCount) break;
        vec3 l;
        float attenuation = 1.0;
        if (hm_LightPosition[i].w == 0.0) {
            l = normalize(hm_LightPosition[i].xyz);
        } else {
            vec3 d = hm_LightPosition[i].xyz - s.position;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            // The game's falloff: full at the light, smoothly nothing at its range (level
            // lights are set by their reach, not by a physical power).
            float r = clamp(1.0 - (dist * dist) / (hm_LightRange[i].x * hm_LightRange[i].x), 0.0, 1.0);
            attenuation = r * r;
            if (hm_LightSpot[i].w > -1.0) {
                float c = dot(-l, normalize(hm_LightSpot[i].xyz));
                attenuation *= smoothstep(hm_LightSpot[i].w, mix(hm_LightSpot[i].w, 1.0, 0.2), c);
            }
        }
        float nl = dot(n, l);
        if (nl <= 0.0 || attenuation <= 0.0) continue;
        attenuation *= hm_Shadow(i, s.position, n);
        vec3 h = normalize(l + v);
        float nh = max(dot(n, h), 0.0);
        vec3 f = hm_Fresnel(max(dot(h, v), 0.0), f0);
        vec3 specular = f * hm_GGX(nh, a) * hm_SmithVisibility(nv, nl, a);
        vec3 diffuse = (1.0 - f) * diffuseColor;
        // Light colours are the brightness a white surface facing the light shows, so the
        // 1/pi of Lambert's law is folded into them.
        total += (diffuse + HM_PI * specular) * hm_LightColor[i].rgb * nl * attenuation;
    }
    return total;
}
