#include "Snowflake.h"

#include "Image.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace AssetGen {

namespace {

using glm::vec2;

constexpr int size = 128;

float segmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

// Distance from p (in [-1, 1]^2) to the edge of a hexagon of the given inner radius.
float hexagonDistance(vec2 p, float inner)
{
    float d = 0.0f;
    for (int k = 0; k < 6; ++k) {
        float a = glm::radians(30.0f + 60.0f * static_cast<float>(k));
        d = std::max(d, glm::dot(p, vec2(std::cos(a), std::sin(a))));
    }
    return d - inner;
}

// Signed distance to the crystal: negative inside. Six arms, each a tapering bar
// with three pairs of side branches at 60 degrees and a small plate at its tip.
float crystalDistance(vec2 p)
{
    constexpr float armLength = 0.78f;
    float d = hexagonDistance(p, 0.13f);
    // A hollow ring around the central plate.
    d = std::min(d, std::fabs(hexagonDistance(p, 0.22f)) - 0.025f);
    const float branchAt[3] = {0.34f, 0.50f, 0.64f};
    const float branchLength[3] = {0.20f, 0.17f, 0.11f};
    for (int arm = 0; arm < 6; ++arm) {
        float a = glm::radians(60.0f * static_cast<float>(arm));
        vec2 axis(std::cos(a), std::sin(a));
        vec2 side(-axis.y, axis.x);
        // The arm thins towards its tip.
        float along = glm::clamp(glm::dot(p, axis) / armLength, 0.0f, 1.0f);
        float width = glm::mix(0.05f, 0.025f, along);
        d = std::min(d, segmentDistance(p, vec2(0.0f), axis * armLength) - width);
        for (int b = 0; b < 3; ++b) {
            vec2 root = axis * branchAt[b];
            for (float s : {-1.0f, 1.0f}) {
                vec2 dir = glm::normalize(axis * 0.5f + side * (s * 0.8660254f));
                d = std::min(d, segmentDistance(p, root, root + dir * branchLength[b]) - 0.022f);
            }
        }
        vec2 tip = axis * armLength;
        d = std::min(d, hexagonDistance(p - tip, 0.035f));
    }
    return d;
}

} // namespace

bool writeSnowflake(const std::string& root)
{
    Image image(size, size, 4);
    constexpr int samples = 4;
    constexpr float pixel = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float coverage = 0.0f;
            float halo = 0.0f;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / samples) * pixel - 1.0f,
                           (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / samples) * pixel - 1.0f);
                    float d = crystalDistance(p);
                    // A soft edge a pixel and a half wide, plus a faint frosty halo.
                    coverage += glm::smoothstep(0.6f * pixel, -0.9f * pixel, d);
                    float h = glm::clamp(1.0f - d / 0.06f, 0.0f, 1.0f);
                    halo += h * h;
                }
            }
            constexpr float perPixel = 1.0f / (samples * samples);
            coverage *= perPixel;
            halo *= perPixel;
            float alpha = std::max(coverage, 0.3f * halo);
            vec2 centre((static_cast<float>(x) + 0.5f) * pixel - 1.0f, (static_cast<float>(y) + 0.5f) * pixel - 1.0f);
            // The sprite must fade out well inside its square.
            if (glm::length(centre) > 0.95f)
                alpha = 0.0f;
            float r = glm::length(centre);
            glm::vec3 colour = glm::mix(glm::vec3(1.0f), glm::vec3(0.82f, 0.90f, 1.0f), glm::smoothstep(0.1f, 0.9f, r));
            image.set(x, y, glm::vec4(colour, alpha));
        }
    }
    return writePng(image, root + "/assets/textures/snowflake.png");
}

} // namespace AssetGen
