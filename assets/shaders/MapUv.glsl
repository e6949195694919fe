// Which UVs each map of a physically based material reads. A map's place in the
// material's list (Material::applyToShader) indexes the UV sets and matrices that a
// variant with MATERIAL_HAS_UV_TRANSFORM or MATERIAL_HAS_TEXCOORD_1 receives; without
// either, every map reads the first UV set as it is.

const int BASE_COLOR_UV = 0;
const int METALLIC_ROUGHNESS_UV = 1;
const int NORMAL_UV = 2;
const int OCCLUSION_UV = 3;
const int EMISSIVE_UV = 4;
const int SPECULAR_UV = 5;
const int SPECULAR_COLOR_UV = 6;
const int CLEARCOAT_UV = 7;
const int CLEARCOAT_ROUGHNESS_UV = 8;
const int CLEARCOAT_NORMAL_UV = 9;
const int SHEEN_COLOR_UV = 10;
const int SHEEN_ROUGHNESS_UV = 11;
const int TRANSMISSION_UV = 12;
const int THICKNESS_UV = 13;
const int MAP_COUNT = 14;

#if defined(MATERIAL_HAS_UV_TRANSFORM) || defined(MATERIAL_HAS_TEXCOORD_1)
// KHR_texture_transform's matrix per map, taking (u, v, 1) to the UVs read.
uniform mat3 u_UvMatrices[MAP_COUNT];
// 0: TEXCOORD_0, 1: TEXCOORD_1.
uniform int u_UvSets[MAP_COUNT];

vec2 mapUv(int map)
{
#ifdef MATERIAL_HAS_TEXCOORD_1
    vec2 uv = u_UvSets[map] == 1 ? fragmentIn.texCoord1 : fragmentIn.texCoord;
#else
    vec2 uv = fragmentIn.texCoord;
#endif
#ifdef MATERIAL_HAS_UV_TRANSFORM
    uv = (u_UvMatrices[map] * vec3(uv, 1.0)).xy;
#endif
    return uv;
}
#else
vec2 mapUv(int map)
{
    return fragmentIn.texCoord;
}
#endif

// Where the map's own +u and +v run in the mesh's UV frame, as unit columns: a transform
// that turns or mirrors the image on the surface turns or mirrors the directions that a
// normal map's texels hold with it. The matrix takes the mesh's UVs to the map's, so the
// map's axes are the columns of its inverse; one that flattens the image keeps the frame.
mat2 mapAxes(int map)
{
#ifdef MATERIAL_HAS_UV_TRANSFORM
    mat2 toMap = mat2(u_UvMatrices[map]);
    if (abs(determinant(toMap)) < 1e-12)
        return mat2(1.0);
    mat2 toMesh = inverse(toMap);
    return mat2(normalize(toMesh[0]), normalize(toMesh[1]));
#else
    return mat2(1.0);
#endif
}
