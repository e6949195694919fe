#include "Sky.h"

#include "Image.h"
#include "Noise.h"
#include "Random.h"

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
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

vec3 backgroundColour(float y)
{
    const vec3 zenith(0.085f, 0.10f, 0.135f);
    const vec3 upper(0.20f, 0.23f, 0.28f);
    const vec3 horizon(0.60f, 0.63f, 0.67f);
    const vec3 haze(0.55f, 0.59f, 0.65f);
    const vec3 ground(0.36f, 0.40f, 0.46f);
    if (y >= 0.0f) {
        vec3 c = glm::mix(horizon, upper, glm::smoothstep(0.0f, 0.32f, y));
        return glm::mix(c, zenith, glm::smoothstep(0.25f, 1.0f, y));
    }
    vec3 c = glm::mix(horizon, haze, glm::smoothstep(0.0f, -0.06f, y));
    return glm::mix(c, ground, glm::smoothstep(-0.05f, -0.7f, y));
}

// The storm deck's coordinates at a point of its plane, torn by a gentle domain
// warp (billowing masses rather than marbling). The warp varies slowly, so nearby
// samples may share it.
vec3 stormPoint(vec2 q)
{
    return vec3(q.x * 1.3f, q.y * 1.3f, 7.0f);
}

vec3 stormWarp(vec3 p)
{
    return 0.6f * vec3(fbm(p * 0.5f + vec3(0.0f, 0.0f, 3.3f), 2, 201U), fbm(p * 0.5f + vec3(5.2f, 1.3f, 0.0f), 2, 202U),
                       0.0f);
}

// Cloud density of the storm deck; fewer octaves give the smooth version used for lighting.
float stormDensity(vec3 p, vec3 warp, int octaves)
{
    return fbm(p + warp, octaves, 203U, 0.52f);
}

// Ragged low scud, stretched along the wind.
float scudDensity(vec2 q)
{
    vec3 p(q.x * 0.9f, q.y * 0.45f, 19.0f);
    return fbm(p, 4, 221U, 0.5f);
}

// The high overcast above the storm: broad, soft, lighter.
float veilDensity(vec2 q)
{
    vec3 p(q.x * 0.22f, q.y * 0.35f, 31.0f);
    return fbm(p, 4, 211U);
}

} // namespace

vec3 skyColour(vec3 direction)
{
    vec3 d = glm::normalize(direction);
    vec3 colour = backgroundColour(d.y);
    float sun = glm::max(glm::dot(d, sunDirection), 0.0f);
    float sunHalo = 0.30f * glm::pow(sun, 5.0f) + 0.40f * glm::pow(sun, 32.0f);
    float aboveHorizon = glm::smoothstep(-0.05f, 0.1f, d.y);
    colour += vec3(0.55f, 0.55f, 0.52f) * sunHalo * aboveHorizon;

    // Clouds live on horizontal planes seen in perspective; they thin out into the
    // horizon haze, and vanish below it, where the projection would turn.
    float fade = glm::smoothstep(0.0f, 0.2f, d.y);
    if (fade <= 0.0f)
        return colour;
    vec2 plane = vec2(d.x, d.z) / (d.y + 0.08f);
    float distanceHaze = glm::smoothstep(0.4f, 0.0f, d.y);

    float veil = veilDensity(plane);
    vec3 veilColour = glm::mix(vec3(0.26f, 0.29f, 0.34f), vec3(0.50f, 0.53f, 0.58f), glm::smoothstep(-0.4f, 0.4f, veil));
    veilColour += vec3(0.5f, 0.5f, 0.47f) * sunHalo;
    colour = glm::mix(colour, veilColour, 0.75f * fade * (1.0f - distanceHaze * 0.6f));

    vec3 p = stormPoint(plane * 1.1f);
    vec3 warp = stormWarp(p);
    float density = stormDensity(p, warp, 6);
    float cover = glm::smoothstep(-0.1f, 0.1f, density);
    // Thinner cloud towards the sun means a brighter side; thick cores stay dark.
    vec2 towardsSun = glm::normalize(vec2(sunDirection.x, sunDirection.z)) * 0.15f * 1.3f;
    float smooth = stormDensity(p, warp, 3);
    float shifted = stormDensity(p + vec3(towardsSun, 0.0f), warp, 3);
    float lit = glm::clamp(0.45f + 2.5f * (smooth - shifted), 0.0f, 1.0f);
    vec3 underside(0.08f, 0.09f, 0.11f);
    vec3 top(0.42f, 0.44f, 0.50f);
    vec3 cloud = glm::mix(underside, top, lit);
    cloud *= 1.0f - 0.45f * glm::smoothstep(0.05f, 0.4f, density);
    // Silver edges where the cloud thins in front of the hidden sun.
    float edge = 1.0f - glm::smoothstep(-0.1f, 0.15f, density);
    cloud += vec3(0.75f, 0.73f, 0.66f) * sunHalo * (0.4f + edge);
    cloud = glm::mix(cloud, backgroundColour(d.y) * 0.9f, distanceHaze * 0.75f);
    colour = glm::mix(colour, cloud, cover * fade);

    float scud = glm::smoothstep(0.05f, 0.35f, scudDensity(plane));
    vec3 scudColour = glm::mix(vec3(0.14f, 0.15f, 0.18f), backgroundColour(d.y) * 0.8f, distanceHaze * 0.6f);
    return glm::mix(colour, scudColour, 0.65f * scud * fade);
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
