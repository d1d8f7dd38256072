// GPU skinning for shaders with a SKINNED keyword: each vertex moved by up to four joints.
// hm_Bones holds three rows of an affine matrix per joint, from the mesh's bind pose to the
// renderer's object space (so hm_ObjectToWorld then applies as for a static mesh).
// Skeleton::Skin in engine/mesh is the CPU reference of hm_Skin.
#if defined(SKINNED) && defined(VERTEX)
in vec4 hm_BoneIndices;
in vec4 hm_BoneWeights;
uniform vec4 hm_Bones[192];  // 64 joints

vec3 hm_SkinOne(int joint, vec4 p) {
    int i = joint * 3;
    return vec3(dot(hm_Bones[i], p), dot(hm_Bones[i + 1], p), dot(hm_Bones[i + 2], p));
}

vec3 hm_SkinVector(vec4 p) {
    vec3 sum = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        float w = hm_BoneWeights[k];
        if (w > 0.0) sum += w * hm_SkinOne(int(hm_BoneIndices[k] + 0.5), p);
    }
    return sum;
}

// The bind-pose position and normal, posed.
void hm_Skin(inout vec3 position, inout vec3 normal) {
    position = hm_SkinVector(vec4(position, 1.0));
    normal = hm_SkinVector(vec4(normal, 0.0));
}
#endif
