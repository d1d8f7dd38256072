#pragma once

namespace hm {

// What the renderer did in one frame. A state change is a bind that a draw needed: a shader
// program, a material's parameters, a texture or a mesh that differs from the one before.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;         // meshes, full-screen passes and overlay batches
    int shadowDrawCalls = 0;   // of those, into shadow maps
    int shadowViews = 0;       // planned this frame
    int shadowViewsDrawn = 0;  // of those, drawn again (the others stood still)
    int stateChanges = 0;
    int programBinds = 0;
    int materialBinds = 0;
    int textureBinds = 0;
    int meshBinds = 0;
    int triangles = 0;
    int culled = 0;  // renderers left out by layer, distance or view
    // CPU time of the submission: the cameras' draw lists and draws, and the overlay.
    double submitMs = 0;
};

}  // namespace hm
