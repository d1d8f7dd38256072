// A colour times a texture, without light; fogged unless FOG_OFF.
#pragma keywords FOG_OFF
#include "Include/Hm.glsl"
#include "Include/UnlitPass.glsl"
