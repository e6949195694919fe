// Light from the environment, precomputed once per sky by EnvironmentLight: the
// diffuse irradiance as nine spherical harmonics, and the specular part as a cube map
// prefiltered per roughness plus the split-sum table of the BRDF's scale and bias.
// Both are kept as the environment's image lies; its turn about +Y and its intensity
// apply as it is read, so either changes without a new precomputation.

layout(std140, binding = 1) uniform EnvironmentLight {
    // Irradiance / pi (a white surface's diffuse light) in the real SH basis of bands
    // 0 to 2, rgb in each; already convolved with the cosine lobe.
    vec4 irradianceSH[9];
    // x: the prefiltered cube map's last mip level, at roughness 1; y: the sharpest
    // level's texels per radian (at a face's centre).
    vec4 prefilteredLevels;
    // x, y: cosine and sine of the environment's turn about +Y (counter-clockwise seen
    // from above); z: the factor on all its light.
    vec4 orientation;
    // A sun taken out of the harmonics, which cannot hold its sharp terminator: xyz
    // towards it in the environment's frame, and in the next the irradiance / pi it
    // gives a surface facing it (zero without a sun).
    vec4 sunDirection;
    vec4 sunIrradiance;
} environment;

// The direction in the environment's own frame that the world direction `d` meets.
vec3 environmentFrame(vec3 d)
{
    vec2 turn = environment.orientation.xy;
    return vec3(turn.x * d.x - turn.y * d.z, d.y, turn.y * d.x + turn.x * d.z);
}

#ifndef VERTEX_STAGE
layout(binding = 9) uniform samplerCube u_PrefilteredEnvironment;
// The environment itself with its plain mip chain: each level the mean of the one
// above, for reading the mean over a pixel's footprint.
layout(binding = 22) uniform samplerCube u_EnvironmentMipmaps;
layout(binding = 10) uniform sampler2D u_SplitSumTable;
#endif

// The irradiance's bands 0 and 2, which are the same for n and -n, and band 1, which
// changes sign: a back face, whose normal is turned, takes even - odd.
vec3 irradianceEvenBands(vec3 worldNormal)
{
    vec3 n = environmentFrame(worldNormal);
    vec3 sum = environment.irradianceSH[0].rgb * 0.282095;
    sum += environment.irradianceSH[4].rgb * (1.092548 * n.x * n.y);
    sum += environment.irradianceSH[5].rgb * (1.092548 * n.y * n.z);
    sum += environment.irradianceSH[6].rgb * (0.315392 * (3.0 * n.z * n.z - 1.0));
    sum += environment.irradianceSH[7].rgb * (1.092548 * n.x * n.z);
    sum += environment.irradianceSH[8].rgb * (0.546274 * (n.x * n.x - n.y * n.y));
    // The sun's max(cos, 0) is (cos + |cos|) / 2: its even half here, its odd half below.
    sum += environment.sunIrradiance.rgb * (0.5 * abs(dot(n, environment.sunDirection.xyz)));
    return sum * environment.orientation.z;
}

vec3 irradianceOddBands(vec3 worldNormal)
{
    vec3 n = environmentFrame(worldNormal);
    vec3 sum = environment.irradianceSH[1].rgb * (0.488603 * n.y) + environment.irradianceSH[2].rgb * (0.488603 * n.z) +
               environment.irradianceSH[3].rgb * (0.488603 * n.x);
    sum += environment.sunIrradiance.rgb * (0.5 * dot(n, environment.sunDirection.xyz));
    return sum * environment.orientation.z;
}

// The sun's part alone of the two above: max(cos, 0) of its light.
vec3 environmentSunIrradiance(vec3 worldNormal)
{
    float facing = max(dot(environmentFrame(worldNormal), environment.sunDirection.xyz), 0.0);
    return environment.sunIrradiance.rgb * (facing * environment.orientation.z);
}

// What a white Lambertian surface facing `n` receives from the environment: 1 under a
// uniform environment of radiance 1.
vec3 environmentIrradiance(vec3 n)
{
    return max(irradianceEvenBands(n) + irradianceOddBands(n), vec3(0.0));
}

#ifndef VERTEX_STAGE
// The environment's light from `direction`, blurred as a surface of that perceptual
// roughness reflects it: one read, for a single direction (a pixel of the background,
// a Phong surface's reflection).
vec3 environmentRadiance(vec3 direction, float perceptualRoughness)
{
    float level = perceptualRoughness * environment.prefilteredLevels.x;
    return textureLod(u_PrefilteredEnvironment, environmentFrame(direction), level).rgb * environment.orientation.z;
}

// The same over the pixel, for a surface's reflection. A lobe narrower than the
// prefiltered map's first rough level is narrower than a pixel too, on any curved
// surface: there the pixel shows the mean of what its footprint reflects, as a path
// tracer's many samples a pixel find it. Four reads, each at the middle of a quarter of
// the footprint (from the direction's screen derivatives) and at the plain mip level
// whose texels span that quarter, give that mean; a single read would pick one point of
// a detailed sky, which flickers and misses the small bright parts that light the
// pixel.
vec3 reflectedRadiance(vec3 direction, float perceptualRoughness)
{
    float level = perceptualRoughness * environment.prefilteredLevels.x;
    vec3 lookup = environmentFrame(direction);
    // The lobe's level, or a near mirror's first rough one.
    vec3 light = textureLod(u_PrefilteredEnvironment, lookup, max(level, 1.0)).rgb;
    // llvmpipe runs both sides of a branch, but a loop only while one of its pixels still
    // turns, so that rougher surfaces pay nothing for the footprint (its derivatives
    // included). A roughness map that crosses the first level inside a 2 x 2 quad leaves
    // that quad's derivatives to the implementation.
    for (int nearMirror = level < 1.0 ? 1 : 0; nearMirror > 0; --nearMirror) {
        vec3 across = dFdx(direction);
        vec3 down = dFdy(direction);
        vec3 x = environmentFrame(across) * 0.25;
        vec3 y = environmentFrame(down) * 0.25;
        float quarter = 0.5 * max(length(across), length(down)) * environment.prefilteredLevels.y;
        float footprintLevel = max(log2(quarter), 0.0);
        vec3 mirror = textureLod(u_EnvironmentMipmaps, lookup - x - y, footprintLevel).rgb +
                      textureLod(u_EnvironmentMipmaps, lookup + x - y, footprintLevel).rgb +
                      textureLod(u_EnvironmentMipmaps, lookup - x + y, footprintLevel).rgb +
                      textureLod(u_EnvironmentMipmaps, lookup + x + y, footprintLevel).rgb;
        // The mix whose spread matches the lobe's: a GGX lobe's spread grows as alpha^2,
        // the fourth power of the perceptual roughness.
        light = mix(0.25 * mirror, light, level * level * level * level);
    }
    return light * environment.orientation.z;
}

// Where a rough lobe gathers most of its light: nearer the normal than the mirror
// direction, the rougher the surface is (Lagarde and de Rousiers' fit for GGX;
// `roughness` is GGX's alpha).
vec3 dominantDirection(vec3 normal, vec3 reflected, float roughness)
{
    float smoothness = 1.0 - roughness;
    return normalize(mix(normal, reflected, smoothness * (sqrt(smoothness) + roughness)));
}

// The specular BRDF integrated over the hemisphere: f0's scale in x, the bias in y.
vec2 splitSum(float NoV, float perceptualRoughness)
{
    return texture(u_SplitSumTable, vec2(NoV, perceptualRoughness)).rg;
}
#endif
