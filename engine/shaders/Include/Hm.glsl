// The engine's uniforms, vertex inputs and helpers, for shaders to #include.
uniform mat4 hm_ObjectToWorld;
uniform mat3 hm_NormalMatrix;      // object to world for normals
uniform mat4 hm_MatrixVP;          // world to clip space
uniform mat4 hm_MatrixV;
uniform mat4 hm_MatrixP;
uniform vec3 hm_WorldSpaceCameraPos;
uniform vec4 hm_Time;              // t / 20, t, 2t, 3t; seconds of scaled time
uniform vec4 hm_ScreenParams;      // width, height, 1 + 1 / width, 1 + 1 / height; pixels
uniform vec4 hm_AmbientColor;
uniform vec4 hm_FogColor;
uniform vec4 hm_FogParams;         // mode (0 off, 1 linear, 2 exp, 3 exp squared), density, start, end
uniform int hm_LightCount;
uniform vec4 hm_LightPosition[4];  // xyz position, w 1; directional: xyz towards the light, w 0
uniform vec4 hm_LightColor[4];     // rgb colour times intensity
uniform vec4 hm_LightSpot[4];      // xyz direction of a spot, w cosine of half its angle (-1: no spot)
uniform vec4 hm_LightRange[4];     // x reach in metres
// Shadows: every shadow view of the frame is a layer of hm_ShadowMap, seen through its
// matrix (world to the layer's clip space). A spot light has one layer, a point light six
// (towards +x, -x, +y, -y, +z, -z, in that order).
uniform vec4 hm_LightShadow[4];    // x first layer (-1: no shadow), y 1 for six layers,
                                   // z normal offset per metre of distance, w texel (uv units)
uniform mat4 hm_ShadowMatrix[24];
uniform sampler2DArrayShadow hm_ShadowMap;
uniform float hm_UVScaleWithObject;  // 1: texture coordinates count metres (Mesh)

#ifdef VERTEX
in vec3 hm_Position;
in vec3 hm_Normal;
in vec2 hm_UV;
in vec4 hm_Tangent;  // see MeshTangents.h: xyz u's direction × metres per u, w ± metres per v
#endif

// Colours are picked and stored display-encoded (sRGB); light is added up in linear
// values and encoded again for the display as the last step of a lit shader.
vec3 hm_SRGBToLinear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
vec3 hm_LinearToSRGB(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

// How much of a surface's own colour is left at `dist` metres from the camera.
float hm_FogFactor(float dist) {
    int mode = int(hm_FogParams.x + 0.5);
    if (mode == 1) {
        float span = hm_FogParams.w - hm_FogParams.z;
        return span > 0.0 ? clamp((hm_FogParams.w - dist) / span, 0.0, 1.0) : (dist < hm_FogParams.w ? 1.0 : 0.0);
    }
    if (mode == 2) return clamp(exp(-hm_FogParams.y * dist), 0.0, 1.0);
    if (mode == 3) {
        float d = hm_FogParams.y * dist;
        return clamp(exp(-d * d), 0.0, 1.0);
    }
    return 1.0;
}

vec3 hm_ApplyFog(vec3 color, vec3 worldPos) {
    return mix(hm_FogColor.rgb, color, hm_FogFactor(distance(worldPos, hm_WorldSpaceCameraPos)));
}

// Ambient plus the diffuse light of the draw's lights at a point with unit normal `n`.
vec3 hm_Diffuse(vec3 worldPos, vec3 n) {
    vec3 total = hm_AmbientColor.rgb;
    for (int i = 0; i < 4; ++i) {
        if (i >= hm_LightCount) break;
        vec3 toLight;
        float attenuation = 1.0;
        if (hm_LightPosition[i].w == 0.0) {
            toLight = normalize(hm_LightPosition[i].xyz);
        } else {
            vec3 d = hm_LightPosition[i].xyz - worldPos;
            float dist = length(d);
            toLight = d / max(dist, 1e-4);
            float r = clamp(1.0 - (dist * dist) / (hm_LightRange[i].x * hm_LightRange[i].x), 0.0, 1.0);
            attenuation = r * r;
            if (hm_LightSpot[i].w > -1.0) {
                float c = dot(-toLight, normalize(hm_LightSpot[i].xyz));
                attenuation *= smoothstep(hm_LightSpot[i].w, mix(hm_LightSpot[i].w, 1.0, 0.2), c);
            }
        }
        total += hm_LightColor[i].rgb * max(dot(n, toLight), 0.0) * attenuation;
    }
    return total;
}
