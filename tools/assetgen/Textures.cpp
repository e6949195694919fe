#include "Textures.h"

#include "Image.h"
#include "Noise.h"
#include "Random.h"

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>

namespace AssetGen {

namespace {

using glm::ivec2;
using glm::vec2;
using glm::vec3;

constexpr float twoPi = glm::two_pi<float>();

// Every texture here repeats across its edges unless noted: noise periods are whole
// numbers of lattice cells per texture and stripes run a whole number of cycles.

vec3 snow(vec2 uv)
{
    float broad = fbm(uv * 4.0f, ivec2(4), 4, 11U);
    float drifts = fbm(uv * 8.0f, ivec2(8), 3, 12U);
    // Wind ripples: a few wavy bands, bent by the broad noise.
    float ripple = std::sin(twoPi * (3.0f * uv.y + 2.0f * uv.x) + 2.5f * broad);
    float light = 0.55f + 0.30f * broad + 0.15f * drifts + 0.06f * ripple;
    vec3 shadowed(0.80f, 0.86f, 0.96f);
    vec3 lit(0.97f, 0.98f, 1.0f);
    vec3 colour = glm::mix(shadowed, lit, glm::smoothstep(0.15f, 0.85f, light));
    // Sparkle: isolated bright crystals.
    float crystal = gradientNoise(uv * 160.0f, ivec2(160), 13U);
    colour = glm::mix(colour, vec3(1.0f), glm::smoothstep(0.45f, 0.75f, crystal));
    float grain = gradientNoise(uv * 96.0f, ivec2(96), 14U);
    return colour * (1.0f + 0.025f * grain);
}

vec3 ice(vec2 uv)
{
    float cloud = fbm(uv * 3.0f, ivec2(3), 5, 21U);
    vec3 deep(0.30f, 0.50f, 0.64f);
    vec3 light(0.72f, 0.86f, 0.94f);
    vec3 colour = glm::mix(deep, light, glm::smoothstep(-0.45f, 0.55f, cloud));
    // Large cracks along the cell borders, broken up so they do not form a closed net.
    CellSample big = cellNoise(uv * 5.0f, ivec2(5), 22U);
    float breakUp = glm::smoothstep(-0.1f, 0.25f, fbm(uv * 6.0f, ivec2(6), 2, 23U));
    float crack = (1.0f - glm::smoothstep(0.0f, 0.05f, big.second - big.nearest)) * breakUp;
    CellSample fine = cellNoise(uv * 13.0f, ivec2(13), 24U);
    float fineCrack = (1.0f - glm::smoothstep(0.0f, 0.04f, fine.second - fine.nearest)) * 0.45f * breakUp;
    colour = glm::mix(colour, vec3(0.93f, 0.97f, 1.0f), glm::max(crack * 0.8f, fineCrack));
    // A dusting of frost in patches.
    float frost = glm::smoothstep(0.15f, 0.55f, fbm(uv * 4.0f, ivec2(4), 4, 25U));
    colour = glm::mix(colour, vec3(0.88f, 0.92f, 0.97f), 0.55f * frost);
    // Trapped air bubbles.
    float bubble = gradientNoise(uv * 64.0f, ivec2(64), 26U);
    return glm::mix(colour, vec3(0.95f, 0.98f, 1.0f), glm::smoothstep(0.55f, 0.7f, bubble) * 0.6f);
}

// u runs around the trunk, v along it: tall plates split by dark fissures.
vec3 bark(vec2 uv)
{
    vec2 warp(fbm(uv * 4.0f, ivec2(4), 2, 34U), fbm(uv * 4.0f + vec2(0.5f), ivec2(4), 2, 35U));
    vec2 p(uv.x * 9.0f + 0.6f * warp.x, uv.y * 3.0f + 0.3f * warp.y);
    CellSample plates = cellNoise(p, ivec2(9, 3), 31U);
    float fissure = 1.0f - glm::smoothstep(0.04f, 0.2f, plates.second - plates.nearest);
    float fine = fbm(vec2(uv.x * 48.0f, uv.y * 12.0f), ivec2(48, 12), 3, 32U);
    // Each plate has its own shade, from reddish brown to weathered grey.
    float tint = unitFloat(plates.id);
    vec3 plate = glm::mix(vec3(0.42f, 0.27f, 0.18f), vec3(0.40f, 0.36f, 0.33f), tint * 0.7f);
    // Flaky ridges inside the plate.
    plate *= 0.85f + 0.25f * glm::smoothstep(-0.4f, 0.5f, fine);
    vec3 crack(0.09f, 0.06f, 0.045f);
    return glm::mix(plate, crack, fissure);
}

// u runs around a branch layer, v from its rim up to its tip.
vec3 needles(vec2 uv)
{
    float strokes = fbm(vec2(uv.x * 64.0f, uv.y * 8.0f), ivec2(64, 8), 3, 41U);
    float clusters = fbm(uv * 6.0f, ivec2(6), 4, 42U);
    vec3 dark(0.04f, 0.13f, 0.08f);
    vec3 bright(0.16f, 0.33f, 0.18f);
    vec3 colour = glm::mix(dark, bright, glm::smoothstep(-0.6f, 0.7f, strokes + 0.5f * clusters));
    // Clumps of snow caught in the branches.
    float snowy = fbm(uv * 5.0f, ivec2(5), 4, 43U) + 0.25f * strokes;
    float cover = 0.9f * glm::smoothstep(0.2f, 0.42f, snowy);
    return glm::mix(colour, vec3(0.90f, 0.93f, 0.98f), cover);
}

// Peeled logs: u along the log, v around it.
vec3 logs(vec2 uv)
{
    float warp = fbm(vec2(uv.x * 2.0f, uv.y * 4.0f), ivec2(2, 4), 3, 51U);
    float grain = std::sin(twoPi * (14.0f * uv.y + 1.2f * warp));
    float streak = fbm(vec2(uv.x * 3.0f, uv.y * 48.0f), ivec2(3, 48), 3, 52U);
    vec3 light(0.56f, 0.38f, 0.22f);
    vec3 dark(0.30f, 0.18f, 0.10f);
    vec3 colour = glm::mix(dark, light, glm::clamp(0.6f + 0.2f * grain + 0.35f * streak, 0.0f, 1.0f));
    // Knots: small dark ovals with a lighter ring.
    CellSample knot = cellNoise(vec2(uv.x * 4.0f, uv.y * 2.0f), ivec2(4, 2), 53U);
    if ((knot.id & 3U) == 0U) {
        float ring = glm::smoothstep(0.16f, 0.08f, knot.nearest);
        colour = glm::mix(colour, vec3(0.20f, 0.11f, 0.06f), ring);
    }
    // Weathering greys the wood in patches.
    float weather = glm::smoothstep(0.1f, 0.7f, fbm(uv * 3.0f, ivec2(3), 3, 54U));
    colour = glm::mix(colour, vec3(glm::dot(colour, vec3(0.33f))) * 1.1f, 0.35f * weather);
    return colour;
}

// Four boards across v, grain along u, each board with its own tint and one end joint.
vec3 planks(vec2 uv)
{
    constexpr int boards = 4;
    float across = uv.y * static_cast<float>(boards);
    int board = static_cast<int>(std::floor(across));
    float inBoard = across - static_cast<float>(board);
    uint32_t h = hash32(static_cast<uint32_t>(board) * 7919U + 61U);
    float tint = unitFloat(h);
    float joint = unitFloat(hash32(h));
    float warp = fbm(vec2(uv.x * 2.0f, uv.y * 8.0f), ivec2(2, 8), 3, 62U);
    float grain = std::sin(twoPi * (5.0f * inBoard + 1.5f * warp) + 6.0f * tint);
    float streak = fbm(vec2(uv.x * 4.0f, uv.y * 64.0f), ivec2(4, 64), 2, 63U);
    vec3 light(0.60f, 0.43f, 0.26f);
    vec3 dark(0.36f, 0.23f, 0.13f);
    vec3 colour = glm::mix(dark, light, glm::clamp(0.55f + 0.2f * grain + 0.3f * streak, 0.0f, 1.0f));
    colour *= 0.85f + 0.3f * tint;
    // Gaps between boards and the end joint, both darkened.
    float edge = glm::min(inBoard, 1.0f - inBoard);
    float gap = 1.0f - glm::smoothstep(0.0f, 0.035f, edge);
    float du = std::fabs(uv.x - joint);
    du = glm::min(du, 1.0f - du);
    float jointLine = 1.0f - glm::smoothstep(0.0f, 0.006f, du);
    colour *= 1.0f - 0.75f * glm::max(gap, jointLine);
    // Two nail heads either side of the joint.
    for (float side : {-0.02f, 0.02f}) {
        vec2 nail(uv.x - (joint + side), (inBoard - 0.5f) / static_cast<float>(boards));
        nail.x -= std::round(nail.x);
        float d = glm::length(nail);
        colour = glm::mix(colour, vec3(0.12f, 0.12f, 0.13f), 1.0f - glm::smoothstep(0.004f, 0.007f, d));
    }
    return colour;
}

vec3 stone(vec2 uv)
{
    float broad = fbm(uv * 4.0f, ivec2(4), 5, 71U);
    vec3 dark(0.30f, 0.31f, 0.33f);
    vec3 light(0.56f, 0.57f, 0.60f);
    vec3 colour = glm::mix(dark, light, glm::smoothstep(-0.5f, 0.6f, broad));
    // Granite flecks, dark and light.
    float fleck = gradientNoise(uv * 128.0f, ivec2(128), 72U);
    colour = glm::mix(colour, vec3(0.12f, 0.12f, 0.13f), glm::smoothstep(0.35f, 0.6f, fleck));
    colour = glm::mix(colour, vec3(0.78f, 0.78f, 0.80f), glm::smoothstep(0.4f, 0.65f, -fleck) * 0.6f);
    // Fine cracks.
    CellSample cells = cellNoise(uv * 6.0f, ivec2(6), 73U);
    colour *= 0.75f + 0.25f * glm::smoothstep(0.0f, 0.05f, cells.second - cells.nearest);
    // Faint lichen.
    float lichen = glm::smoothstep(0.3f, 0.6f, fbm(uv * 5.0f, ivec2(5), 4, 74U));
    return glm::mix(colour, vec3(0.55f, 0.58f, 0.38f), 0.35f * lichen);
}

// Window and lantern glass lit from inside: near white-yellow everywhere, warmest
// at the rim. Not tiled: panes map it once.
vec3 glow(vec2 uv)
{
    vec2 d = (uv - vec2(0.5f)) * 2.0f;
    float r = glm::clamp(glm::dot(d, d) * 0.5f, 0.0f, 1.0f);
    vec3 centre(1.0f, 0.96f, 0.82f);
    vec3 rim(1.0f, 0.84f, 0.55f);
    float flicker = fbm(uv * 3.0f, ivec2(3), 3, 81U);
    return glm::mix(centre, rim, r) * (0.97f + 0.03f * flicker);
}

vec3 metal(vec2 uv)
{
    float n = fbm(uv * 8.0f, ivec2(8), 4, 91U);
    vec3 colour = vec3(0.11f, 0.11f, 0.12f) * (1.0f + 0.25f * n);
    float rust = glm::smoothstep(0.35f, 0.6f, fbm(uv * 5.0f, ivec2(5), 4, 92U));
    return glm::mix(colour, vec3(0.28f, 0.14f, 0.07f), 0.6f * rust);
}

// Rings across the carrot (v along it).
vec3 carrot(vec2 uv)
{
    float n = fbm(uv * 8.0f, ivec2(8), 3, 101U);
    float rings = std::sin(twoPi * (9.0f * uv.y + 0.3f * n));
    vec3 colour = vec3(0.95f, 0.48f, 0.12f) * (0.9f + 0.1f * n);
    return colour * (1.0f - 0.22f * glm::smoothstep(0.75f, 1.0f, rings));
}

vec3 coal(vec2 uv)
{
    float n = gradientNoise(uv * 24.0f, ivec2(24), 111U);
    float glint = glm::smoothstep(0.5f, 0.7f, n);
    return glm::mix(vec3(0.04f, 0.04f, 0.05f), vec3(0.22f, 0.22f, 0.25f), glint);
}

// Red knitted wool (scarf and hat) with white stripes across u.
vec3 wool(vec2 uv)
{
    constexpr float stitchesU = 48.0f;
    constexpr float stitchesV = 16.0f;
    float su = uv.x * stitchesU;
    float sv = uv.y * stitchesV;
    float fu = su - std::floor(su);
    float fv = sv - std::floor(sv);
    // Each stitch is a "V": two slanted loops, brightest along their middle.
    float slant = std::fabs(fu - 0.5f) * 2.0f;
    float loop = 1.0f - std::fabs(fv - slant * 0.5f - 0.25f) * 2.0f;
    float stitch = glm::clamp(loop, 0.0f, 1.0f);
    float stripe = std::sin(twoPi * 4.0f * uv.x);
    vec3 yarn = stripe > 0.7f ? vec3(0.92f, 0.92f, 0.90f) : vec3(0.70f, 0.08f, 0.09f);
    float fuzz = gradientNoise(uv * 96.0f, ivec2(96), 121U);
    return yarn * (0.6f + 0.4f * stitch) * (1.0f + 0.08f * fuzz);
}

// A pattern and the colour it was designed in: the texture's mean, display-encoded as
// the file stores it. The pattern gives the variation; the generator scales each
// channel so that the mean comes out as designed, so the model's materials show their
// textures as authored (Kd 1) and a pattern can change without touching the materials.
struct TextureRecipe {
    const char* name;
    int size;
    vec3 mean;
    std::function<vec3(vec2)> shade;
};

const std::vector<TextureRecipe>& recipes()
{
    static const std::vector<TextureRecipe> list = {
        {"snow", 512, {0.93f, 0.95f, 1.0f}, snow},
        {"ice", 512, {0.62f, 0.78f, 0.88f}, ice},
        {"bark", 512, {0.36f, 0.26f, 0.20f}, bark},
        {"needles", 512, {0.22f, 0.36f, 0.27f}, needles},
        {"logs", 512, {0.47f, 0.32f, 0.19f}, logs},
        {"planks", 512, {0.48f, 0.34f, 0.20f}, planks},
        {"stone", 512, {0.45f, 0.46f, 0.47f}, stone},
        // The window panes' warm light, and the lanterns' paler one.
        {"glow", 128, {1.0f, 0.85f, 0.50f}, glow},
        {"lampGlow", 128, {1.0f, 0.90f, 0.60f}, glow},
        {"metal", 128, {0.12f, 0.12f, 0.13f}, metal},
        {"carrot", 128, {0.93f, 0.47f, 0.12f}, carrot},
        {"coal", 64, {0.06f, 0.06f, 0.07f}, coal},
        {"wool", 256, {0.66f, 0.15f, 0.15f}, wool},
    };
    return list;
}

std::vector<vec3> shadePixels(const TextureRecipe& recipe)
{
    std::vector<vec3> colours;
    colours.reserve(static_cast<size_t>(recipe.size) * static_cast<size_t>(recipe.size));
    forEachPixelCentre(recipe.size, recipe.size,
                       [&](int, int, float u, float v) { colours.push_back(recipe.shade(vec2(u, v))); });
    return colours;
}

// One channel's mean once every value is multiplied by `gain` and clamped to 0..1, as
// the 8-bit file keeps it.
double clampedMean(const std::vector<vec3>& colours, int channel, float gain)
{
    double sum = 0.0;
    for (const vec3& colour : colours)
        sum += static_cast<double>(glm::clamp(colour[channel] * gain, 0.0f, 1.0f));
    return sum / static_cast<double>(colours.size());
}

// The gain that brings one channel's clamped mean to `target`. That mean never falls
// as the gain grows, so halving an interval that holds the answer finds it; a target
// of 1 saturates the channel.
float gainFor(const std::vector<vec3>& colours, int channel, float target)
{
    // Only a channel that is black nearly everywhere would need more.
    constexpr float maxGain = 256.0f;
    float low = 0.0f;
    float high = 1.0f;
    while (high < maxGain && clampedMean(colours, channel, high) < target)
        high *= 2.0f;
    for (int step = 0; step < 24; ++step) {
        const float middle = 0.5f * (low + high);
        (clampedMean(colours, channel, middle) < target ? low : high) = middle;
    }
    return high;
}

bool writeTexture(const TextureRecipe& recipe, const std::string& path)
{
    const std::vector<vec3> colours = shadePixels(recipe);
    const vec3 gain(gainFor(colours, 0, recipe.mean.r), gainFor(colours, 1, recipe.mean.g),
                    gainFor(colours, 2, recipe.mean.b));
    Image image(recipe.size, recipe.size, 3);
    // The colours were shaded in the same row-by-row order.
    auto next = colours.begin();
    forEachPixelCentre(recipe.size, recipe.size, [&](int x, int y, float, float) { image.set(x, y, *next++ * gain); });
    return writePng(image, path);
}

} // namespace

const std::vector<std::string>& materialTextureNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const TextureRecipe& recipe : recipes())
            result.emplace_back(recipe.name);
        return result;
    }();
    return names;
}

bool writeMaterialTextures(const std::string& root)
{
    bool ok = true;
    for (const TextureRecipe& recipe : recipes())
        ok = writeTexture(recipe, root + "/assets/scenes/textures/" + recipe.name + ".png") && ok;
    return ok;
}

} // namespace AssetGen
