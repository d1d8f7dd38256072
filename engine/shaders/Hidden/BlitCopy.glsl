// Graphics::Blit without a material: copies the source.
#include "Include/Blit.glsl"

uniform sampler2D _MainTex;

#ifdef FRAGMENT
void main() { hm_FragColor = texture(_MainTex, uv); }
#endif
