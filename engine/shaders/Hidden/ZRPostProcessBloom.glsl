// The post-process grading of a camera's picture (display-encoded colour, as the lit
// shaders write it).
//   pass 0: the scene texture to the screen: sharpening, tint and exposure, contrast and
//           brightness, saturation, the bloom texture added (BLOOM), then the grain.
//   pass 1: the scene texture to the half-size bloom source: a soft-knee threshold on
//           each of nine taps, blurred as it is halved.
#pragma keywords BLOOM
#pragma passes 2
#pragma blend off
#include "Include/Blit.glsl"

uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;  // 1/w, 1/h, w, h of the scene texture
uniform vec4 _Color = vec4(1.0);  // tint times the exposure factor
uniform float _Contrast = 1.0;
uniform float _Brightness = 0.0;
uniform float _Saturation = 1.0;
uniform float _Sharpness = 0.0;
uniform float _NoiseStrength = 0.0;
uniform float _NoiseSize = 10.0;
uniform sampler2D _NoiseTex;
uniform vec4 _BloomColor = vec4(1.0);
uniform float _BloomDiffuse = 1.0;
// threshold, threshold - knee, 2 knee, 1 / (4 knee): a quadratic soft knee
uniform vec4 _BloomData = vec4(0.0, 0.0, 0.0, 100000.0);
uniform sampler2D _BloomTex;

#ifdef FRAGMENT

vec3 Scene(vec2 at) { return texture(_MainTex, at).rgb; }

#if HM_PASS == 1
// The share of a colour that blooms: nothing below threshold - knee, a quadratic ramp
// across the knee, everything above the threshold beyond it.
vec3 BrightPart(vec3 c) {
    float brightness = max(c.r, max(c.g, c.b));
    float ramp = clamp(brightness - _BloomData.y, 0.0, _BloomData.z);
    ramp = ramp * ramp * _BloomData.w;
    return c * (max(ramp, brightness - _BloomData.x) / max(brightness, 0.00001));
}

void main() {
    // A 3 x 3 tent of bilinear taps, each already four texels: the halving and a first
    // blur in one pass.
    vec2 step = _MainTex_TexelSize.xy * (2.0 * _BloomDiffuse + 0.5);
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float weight = (x == 0 ? 2.0 : 1.0) * (y == 0 ? 2.0 : 1.0);
            sum += BrightPart(Scene(uv + vec2(x, y) * step)) * weight;
        }
    }
    hm_FragColor = vec4(sum / 16.0, 1.0);
}
#else

// The bloom texture spread over a ring of eight taps around the centre one.
vec3 Bloom() {
    vec2 texel = 2.0 * _MainTex_TexelSize.xy;  // the bloom texture is half size
    float radius = 4.0 * _BloomDiffuse;
    vec3 sum = texture(_BloomTex, uv).rgb * 2.0;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.785398 + 0.3927;
        sum += texture(_BloomTex, uv + vec2(cos(a), sin(a)) * radius * texel).rgb;
    }
    return sum / 10.0;
}

void main() {
    vec3 c = Scene(uv);
    if (_Sharpness > 0.0) {
        vec2 t = _MainTex_TexelSize.xy;
        vec3 around = Scene(uv + vec2(t.x, 0.0)) + Scene(uv - vec2(t.x, 0.0)) +
                      Scene(uv + vec2(0.0, t.y)) + Scene(uv - vec2(0.0, t.y));
        c += (c - around * 0.25) * _Sharpness;
    }
    c *= _Color.rgb;
    c = c * _Contrast + _Brightness * 0.5;  // contrast pivots on mid grey
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, _Saturation);
#ifdef BLOOM
    c += Bloom() * _BloomColor.rgb;
#endif
    // The grain: one texel of the grain frame per pixel at size 10, coarser above.
    vec2 grainSize = vec2(textureSize(_NoiseTex, 0)) * max(_NoiseSize, 0.01) * 0.1;
    float grain = texture(_NoiseTex, gl_FragCoord.xy / grainSize).r - 0.5;
    c += grain * 2.0 * _NoiseStrength;
    hm_FragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
#endif

#endif
