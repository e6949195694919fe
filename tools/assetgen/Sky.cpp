#include "Sky.h"

#include "Image.h"
#include "Noise.h"
#include "Random.h"

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace AssetGen {

const char* const skyFaceNames[skyFaceCount] = {"right", "left", "top", "bottom", "back", "front"};

using glm::vec2;
using glm::vec3;

vec3 cubeFaceDirection(int face, float s, float t)
{
    float sc = 2.0f * s - 1.0f;
    float tc = 2.0f * t - 1.0f;
    switch (face) {
    case 0: return {1.0f, -tc, -sc};
    case 1: return {-1.0f, -tc, sc};
    case 2: return {sc, 1.0f, tc};
    case 3: return {sc, -1.0f, -tc};
    case 4: return {sc, -tc, 1.0f};
    default: return {-sc, -tc, -1.0f};
    }
}

namespace {

// Where the hidden sun sits: high in the west, on the side the scene's light comes from.
const vec3 sunDirection = glm::normalize(vec3(-0.75f, 0.5f, 0.45f));
// The storm drives from the north-west: clouds and scud stretch along this.
const vec2 windAxis = glm::normalize(vec2(0.8f, 0.6f));

// The clear air behind the storm: pale at the horizon, slate overhead, snowy haze below.
vec3 backgroundColour(float y)
{
    const vec3 zenith(0.17f, 0.19f, 0.23f);
    const vec3 upper(0.36f, 0.39f, 0.44f);
    const vec3 horizon(0.60f, 0.62f, 0.66f);
    const vec3 haze(0.55f, 0.58f, 0.63f);
    const vec3 ground(0.36f, 0.40f, 0.46f);
    if (y >= 0.0f) {
        vec3 c = glm::mix(horizon, upper, glm::smoothstep(0.0f, 0.3f, y));
        return glm::mix(c, zenith, glm::smoothstep(0.3f, 1.0f, y));
    }
    vec3 c = glm::mix(horizon, haze, glm::smoothstep(0.0f, -0.06f, y));
    return glm::mix(c, ground, glm::smoothstep(-0.05f, -0.7f, y));
}

// Where a view ray meets a horizontal cloud layer, in units of the layer's height,
// turned so that x runs along the wind. Near the horizon the layer recedes into haze.
vec2 layerPoint(vec3 d)
{
    vec2 q = vec2(d.x, d.z) / (d.y + 0.06f);
    return {glm::dot(q, windAxis), windAxis.x * q.y - windAxis.y * q.x};
}

// Rounded, heaped cloud masses: a sum of folded noise (|n| turns each octave's smooth
// hills into lumps with creases between them). `rough` gets all octaves, `smooth` the
// first three: the broad shape that lighting follows.
struct Billows {
    float smooth;
    float rough;
};

Billows billows(vec2 p, int octaves, uint32_t seed)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    Billows result{0.0f, 0.0f};
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * (1.0f - 2.0f * std::abs(gradientNoise(p, glm::ivec2(0), seed + static_cast<uint32_t>(i) * 101U)));
        total += amplitude;
        amplitude *= 0.55f;
        p = vec2(1.6f * p.x + 1.2f * p.y, -1.2f * p.x + 1.6f * p.y) + vec2(3.1f, 1.7f);
        if (i == 2)
            result.smooth = sum / total;
    }
    result.rough = sum / total;
    return result;
}

// The storm deck: heavy masses with dark bellies, their edges lit where they thin
// towards the hidden sun. Returns the colour and how much of the sky behind it hides.
struct Layer {
    vec3 colour;
    float cover;
};

Layer stormDeck(vec2 plane, float sunGlow)
{
    vec2 p = vec2(plane.x * 0.7f, plane.y * 0.85f);
    // A slow warp rolls the masses into one another.
    vec2 warp(fbm(p * 0.3f, glm::ivec2(0), 2, 231U), fbm(p * 0.3f + vec2(4.1f, 2.3f), glm::ivec2(0), 2, 232U));
    p += 0.6f * warp;
    Billows mass = billows(p, 7, 233U);
    float large = fbm(p * 0.25f, glm::ivec2(0), 3, 234U);
    // Mostly covered; the large scale opens a few breaks.
    float density = mass.rough * 0.8f + large * 1.3f + 0.1f;
    float cover = glm::smoothstep(-0.2f, 0.15f, density);

    // Thinner cloud towards the sun means a lit flank; thick cores stay dark.
    vec2 sunward = glm::normalize(layerPoint(sunDirection + vec3(0.0f, 0.0f, 1e-3f))) * 0.12f;
    float shifted = billows(p + sunward, 3, 233U).smooth;
    float lit = glm::clamp(0.35f + 3.0f * (mass.smooth - shifted), 0.0f, 1.0f);
    float thickness = glm::smoothstep(0.0f, 0.6f, density) * (0.75f + 0.25f * mass.rough);
    vec3 belly(0.075f, 0.085f, 0.105f);
    vec3 flank(0.36f, 0.38f, 0.43f);
    vec3 colour = glm::mix(flank, belly, thickness);
    colour = glm::mix(colour, vec3(0.55f, 0.57f, 0.61f), lit * (1.0f - thickness) * 0.8f);
    // Silver edges where the cloud thins in front of the hidden sun.
    float edge = 1.0f - glm::smoothstep(-0.15f, 0.2f, density);
    colour += vec3(0.8f, 0.78f, 0.72f) * sunGlow * (0.25f + 1.2f * edge);
    return {colour, cover};
}

// Ragged scud racing below the deck, dark and stretched along the wind.
Layer scud(vec2 plane)
{
    vec2 p(plane.x * 0.5f, plane.y * 1.4f);
    float n = fbm(p + vec2(17.0f, 3.0f), glm::ivec2(0), 5, 241U, 0.55f);
    float cover = glm::smoothstep(0.12f, 0.45f, n);
    return {vec3(0.11f, 0.12f, 0.145f), cover * 0.85f};
}

// Snow showers in the distance: grey curtains hanging from the cloud base down to the
// horizon, in patches round the sky, streaked along their fall and leaning with the wind.
Layer snowCurtains(vec3 d)
{
    float height = glm::smoothstep(-0.02f, 0.04f, d.y) * (1.0f - glm::smoothstep(0.1f, 0.38f, d.y));
    if (height <= 0.0f)
        return {vec3(0.0f), 0.0f};
    // The horizontal direction as a point on a circle: continuous all the way round.
    vec2 around = glm::normalize(vec2(d.x, d.z) + vec2(1e-6f, 0.0f));
    float showers = fbm(vec3(around * 2.2f, 0.0f), 3, 251U);
    float patches = glm::smoothstep(-0.15f, 0.25f, showers);
    vec2 lean = around + vec2(around.y, -around.x) * (0.35f * d.y);
    float streaks = fbm(vec3(lean * 45.0f, d.y * 3.0f), 3, 252U);
    float veil = patches * height * (0.7f + 0.3f * glm::smoothstep(-0.5f, 0.5f, streaks));
    return {vec3(0.50f, 0.52f, 0.57f), 0.8f * veil};
}

vec3 over(vec3 below, const Layer& layer, float amount)
{
    return glm::mix(below, layer.colour, layer.cover * amount);
}

} // namespace

vec3 skyColour(vec3 direction)
{
    vec3 d = glm::normalize(direction);
    vec3 colour = backgroundColour(d.y);
    float sun = glm::max(glm::dot(d, sunDirection), 0.0f);
    float sunGlow = 0.35f * glm::pow(sun, 6.0f) + 0.35f * glm::pow(sun, 40.0f);
    float aboveHorizon = glm::smoothstep(-0.05f, 0.1f, d.y);
    colour += vec3(0.55f, 0.55f, 0.52f) * sunGlow * aboveHorizon;

    // Clouds live on horizontal layers seen in perspective; they thin out into the
    // horizon haze, and vanish below it, where the projection would turn.
    float fade = glm::smoothstep(0.0f, 0.12f, d.y);
    float distanceHaze = 1.0f - glm::smoothstep(0.0f, 0.35f, d.y);
    if (fade > 0.0f) {
        vec2 plane = layerPoint(d);
        Layer deck = stormDeck(plane, sunGlow);
        deck.colour = glm::mix(deck.colour, backgroundColour(d.y) * 0.85f, distanceHaze * 0.55f);
        colour = over(colour, deck, fade);
        // The scud flies lower, so it looks larger and sweeps past faster.
        Layer low = scud(plane * 0.45f);
        low.colour = glm::mix(low.colour, backgroundColour(d.y) * 0.8f, distanceHaze * 0.6f);
        colour = over(colour, low, fade);
    }
    return over(colour, snowCurtains(d), 1.0f);
}

bool writeSkybox(const std::string& root, int size)
{
    std::vector<Image> faces;
    faces.reserve(skyFaceCount);
    for (int f = 0; f < skyFaceCount; ++f)
        faces.emplace_back(size, size, 3);

    // Each thread shades whole rows; the result does not depend on the split.
    int rows = size * skyFaceCount;
    auto shadeRows = [&](int first, int step) {
        for (int row = first; row < rows; row += step) {
            int face = row / size;
            int y = row % size;
            for (int x = 0; x < size; ++x) {
                float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                vec3 colour = skyColour(cubeFaceDirection(face, s, t));
                // Half a step of 8-bit dither hides banding in the dark gradient.
                float dither = (unitFloat(hash3(face, x, y, 977U)) - 0.5f) / 255.0f;
                faces[static_cast<size_t>(face)].set(x, y, colour + vec3(dither));
            }
        }
    };
    unsigned hardware = std::thread::hardware_concurrency();
    int threadCount = static_cast<int>(std::clamp(hardware, 1U, 16U));
    std::vector<std::thread> threads;
    for (int i = 1; i < threadCount; ++i)
        threads.emplace_back(shadeRows, i, threadCount);
    shadeRows(0, threadCount);
    for (std::thread& thread : threads)
        thread.join();

    bool ok = true;
    for (int f = 0; f < skyFaceCount; ++f)
        ok = writeTga(faces[static_cast<size_t>(f)], root + "/assets/skyboxes/stormy/" + skyFaceNames[f] + ".tga") && ok;
    return ok;
}

} // namespace AssetGen
