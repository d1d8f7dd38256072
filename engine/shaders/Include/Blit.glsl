// The vertex stage of full-screen passes: a quad over the whole target, uv from the
// bottom left.
#ifdef VERTEX
in vec3 hm_Position;
in vec2 hm_UV;
out vec2 uv;
void main() {
    uv = hm_UV;
    gl_Position = vec4(hm_Position.xy, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 uv;
out vec4 hm_FragColor;
#endif
