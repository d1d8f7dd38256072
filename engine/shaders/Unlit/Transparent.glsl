// Unlit, blended over what is behind it by its alpha; drawn after opaque surfaces, back
// to front, without writing depth.
#pragma queue transparent
#pragma blend alpha
#pragma zwrite off
#pragma keywords FOG_OFF
#include "Include/Hm.glsl"
#include "Include/UnlitPass.glsl"
