// The screen draw list: pixels from the top left, colour times texture, blended by alpha.
// Draw-list texture coordinates count from the image's top left; GL's from its bottom.
uniform vec2 hm_OverlaySize;  // pixels
uniform sampler2D _MainTex;

#ifdef VERTEX
in vec2 hm_Position;
in vec2 hm_UV;
in vec4 hm_Color;
out vec2 uv;
out vec4 color;
void main() {
    uv = vec2(hm_UV.x, 1.0 - hm_UV.y);
    color = hm_Color;
    gl_Position = vec4(hm_Position.x / hm_OverlaySize.x * 2.0 - 1.0, 1.0 - hm_Position.y / hm_OverlaySize.y * 2.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 color;
out vec4 hm_FragColor;
void main() { hm_FragColor = texture(_MainTex, uv) * color; }
#endif
