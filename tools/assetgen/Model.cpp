#include "Model.h"

#include "Layout.h"
#include "MeshBuilder.h"
#include "Noise.h"
#include "Random.h"
#include "Terrain.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace AssetGen {

namespace {

using glm::mat4;
using glm::vec2;
using glm::vec3;

constexpr float twoPi = glm::two_pi<float>();

// ---------------------------------------------------------------------------
// Materials, as MTL files mean them: the texture times Kd. Each texture's mean is the
// colour its material was designed in (Textures.cpp), so every Kd is white, the texture
// as authored, and the control panel's colour editor (0 to 1) can tint it and bring it
// back. Without a specular map the engine masks highlights with the texture's red
// channel, so Ks is set against that brightness. The glowing glass gives off Ke,
// bright enough to bloom: 2.5 times the designed colour in linear light.

struct MaterialRecipe {
    const char* name;
    vec3 specular;
    vec3 emissive;
    const char* texture;
};

const MaterialRecipe materials[] = {
    {"Snow", {0.34f, 0.359f, 0.408f}, {0, 0, 0}, "snow"},
    {"Ice", {0.726f, 0.766f, 0.806f}, {0, 0, 0}, "ice"},
    {"Bark", {0.0439f, 0.0439f, 0.0439f}, {0, 0, 0}, "bark"},
    {"Needles", {0.0523f, 0.0523f, 0.0523f}, {0, 0, 0}, "needles"},
    {"Logs", {0.0962f, 0.0962f, 0.0962f}, {0, 0, 0}, "logs"},
    {"Planks", {0.099f, 0.099f, 0.099f}, {0, 0, 0}, "planks"},
    {"Stone", {0.1327f, 0.1327f, 0.1327f}, {0, 0, 0}, "stone"},
    {"WindowGlow", {0.9709f, 0.9709f, 0.9709f}, {1.52f, 1.29f, 0.76f}, "glow"},
    {"LampGlow", {0.9709f, 0.9709f, 0.9709f}, {1.52f, 1.36f, 0.91f}, "lampGlow"},
    {"Iron", {0.5505f, 0.5505f, 0.5505f}, {0, 0, 0}, "metal"},
    {"Carrot", {0.177f, 0.177f, 0.177f}, {0, 0, 0}, "carrot"},
    {"Coal", {0.3597f, 0.3597f, 0.3597f}, {0, 0, 0}, "coal"},
    {"Wool", {0.0455f, 0.0455f, 0.0455f}, {0, 0, 0}, "wool"},
};

// ---------------------------------------------------------------------------
// The scene as named parts: one OBJ object per scene item, one mesh per material.

struct Part {
    std::string object;
    std::string material;
    Mesh mesh;
};

class SceneParts {
public:
    // The part of an object drawn with a material, created on first use. The deque
    // keeps references valid while further parts are added.
    Mesh& part(const std::string& object, const std::string& material)
    {
        for (Part& p : parts) {
            if (p.object == object && p.material == material)
                return p.mesh;
        }
        parts.push_back({object, material, Mesh()});
        return parts.back().mesh;
    }

    const std::deque<Part>& all() const { return parts; }

private:
    std::deque<Part> parts;
};

mat4 placeAt(vec3 position, float yawDegrees)
{
    return glm::rotate(glm::translate(mat4(1.0f), position), glm::radians(yawDegrees), vec3(0.0f, 1.0f, 0.0f));
}

float groundAt(vec2 p)
{
    return terrainHeight(p.x, p.y);
}

// A periodic wobble around a circle: angle in radians, about [-1, 1].
float ringNoise(float angle, int lobes, uint32_t seed)
{
    return gradientNoise(vec2(angle / twoPi * static_cast<float>(lobes), 0.37f), glm::ivec2(lobes, 0), seed);
}

Mesh sphere(float radius, int slices, int stacks)
{
    return makeSphere(slices, stacks, [radius](vec3) { return radius; });
}

// ---------------------------------------------------------------------------
// Pine trees: a tapering trunk and five drooping cone layers, each with a snow
// crust on its upper part.

void addPine(SceneParts& scene, const std::string& name, vec2 at, float height, uint32_t seed)
{
    Rng rng(seed);
    mat4 place = placeAt(vec3(at.x, groundAt(at) - 0.25f, at.y), rng.range(0.0f, 360.0f));
    Mesh& bark = scene.part(name, "Bark");
    Mesh& needles = scene.part(name, "Needles");
    Mesh& snow = scene.part(name, "Snow");

    bark.append(makeFrustum(0.075f * height, 0.03f * height, 0.6f * height, 10, false, false, 1.0f, 1.5f), place);

    constexpr int layers = 5;
    constexpr int segments = 16;
    for (int layer = 0; layer < layers; ++layer) {
        float t = static_cast<float>(layer) / (layers - 1);
        float base = height * (0.14f + 0.13f * static_cast<float>(layer));
        float rise = height * (0.40f - 0.05f * t);
        float radius = height * 0.27f * (1.0f - 0.7f * t) * rng.range(0.92f, 1.08f);
        uint32_t layerSeed = seed * 31U + static_cast<uint32_t>(layer);
        // Branch tips: the rim wobbles in and out and droops where it reaches furthest.
        auto rim = [&](int i) {
            float a = twoPi * static_cast<float>(i) / segments;
            float wobble = 0.5f + 0.5f * ringNoise(a, 5, layerSeed);
            float tip = (i % 2 == 0) ? 1.0f : 0.9f;
            return vec2(radius * (0.82f + 0.28f * wobble) * tip, -0.06f * rise * wobble);
        };
        // Height of the profile at s (0 rim .. 1 tip): steep near the rim, like sagging branches.
        auto profile = [rise](float s) { return rise * (1.0f - std::pow(1.0f - s, 1.4f)); };
        auto surface = [&](int i, float s, float grow, float lift) {
            float a = twoPi * static_cast<float>(i) / segments;
            vec2 r = rim(i % segments);
            float rr = r.x * (1.0f - s) * grow;
            float y = base + profile(s) + r.y * (1.0f - s) + lift;
            return vec3(rr * std::cos(a), y, -rr * std::sin(a));
        };
        needles.append(makeGrid(segments, 2,
                                [&](int i, int j) {
                                    float s = static_cast<float>(j) / 2.0f;
                                    return GridVertex{surface(i, s, 1.0f, 0.0f),
                                                      vec2(3.0f * static_cast<float>(i) / segments, s)};
                                }),
                       place);
        // Underside, facing down: from just under the tip out to the rim.
        needles.append(makeGrid(segments, 1,
                                [&](int i, int j) {
                                    vec3 p = j == 0 ? vec3(0.0f, base + 0.15f * rise, 0.0f) : surface(i, 0.0f, 1.0f, 0.0f);
                                    return GridVertex{p, vec2(3.0f * static_cast<float>(i) / segments,
                                                              static_cast<float>(j) * 0.5f)};
                                }),
                       place);
        // Snow crust: from a ragged lower edge up to near the tip, a little proud of the needles.
        snow.append(makeGrid(segments, 2,
                             [&](int i, int j) {
                                 float a = twoPi * static_cast<float>(i) / segments;
                                 float edge = 0.30f + 0.18f * ringNoise(a, 6, layerSeed + 7U);
                                 float s = glm::mix(edge, 1.0f, static_cast<float>(j) / 2.0f);
                                 // The lower edge sits just off the needles: on them it would tie
                                 // with them in depth, and which of the two shows would be left
                                 // to rounding. Too little for a gap to show beneath it.
                                 float proud = j == 0 ? 0.25f : 1.0f;
                                 return GridVertex{surface(i, s, 1.0f + 0.06f * proud, 0.05f * proud),
                                                   vec2(2.0f * static_cast<float>(i) / segments, s)};
                             }),
                    place);
    }
}

// ---------------------------------------------------------------------------
// The log cabin, built facing +z around its own origin on the floor level.

// A peeled log along x, centred on `centre`; the grain runs along it.
Mesh logAlongX(vec3 centre, float length, float radius)
{
    Mesh log = makeFrustum(radius, radius, length, 12, true, true, 1.0f, 2.0f);
    log.mapUV([](vec2 uv) { return vec2(uv.y, uv.x); });
    mat4 toX = glm::rotate(glm::translate(mat4(1.0f), centre - vec3(length * 0.5f, 0.0f, 0.0f)),
                           -glm::half_pi<float>(), vec3(0.0f, 0.0f, 1.0f));
    Mesh placed;
    placed.append(log, toX);
    return placed;
}

Mesh logAlongZ(vec3 centre, float length, float radius)
{
    Mesh placed;
    placed.append(logAlongX(vec3(0.0f), length, radius),
                  glm::rotate(glm::translate(mat4(1.0f), centre), glm::half_pi<float>(), vec3(0.0f, 1.0f, 0.0f)));
    return placed;
}

// A lit window facing +z at the origin (its centre): glowing glass, a plank frame
// with a cross, and a sill with a ridge of snow.
void addWindow(Mesh& glass, Mesh& wood, Mesh& snow, const mat4& place, float width, float height)
{
    // uvScale = width maps the glow texture about once over the pane.
    glass.append(makeBox(vec3(width, height, 0.04f), width), place * glm::translate(mat4(1.0f), vec3(0, 0, 0.02f)));
    constexpr float frame = 0.09f;
    float hw = width * 0.5f;
    float hh = height * 0.5f;
    auto beam = [&](vec3 a, vec3 b, float w) { wood.append(makeBeam(a, b, 0.1f, w, 1.0f), place); };
    beam(vec3(-hw - frame, -hh - frame * 0.5f, 0.06f), vec3(hw + frame, -hh - frame * 0.5f, 0.06f), frame);
    beam(vec3(-hw - frame, hh + frame * 0.5f, 0.06f), vec3(hw + frame, hh + frame * 0.5f, 0.06f), frame);
    beam(vec3(-hw - frame * 0.5f, -hh, 0.06f), vec3(-hw - frame * 0.5f, hh, 0.06f), frame);
    beam(vec3(hw + frame * 0.5f, -hh, 0.06f), vec3(hw + frame * 0.5f, hh, 0.06f), frame);
    beam(vec3(-hw, 0.0f, 0.07f), vec3(hw, 0.0f, 0.07f), 0.05f);
    beam(vec3(0.0f, -hh, 0.07f), vec3(0.0f, hh, 0.07f), 0.05f);
    wood.append(makeBox(vec3(width + 0.4f, 0.08f, 0.3f), 1.0f),
                place * glm::translate(mat4(1.0f), vec3(0.0f, -hh - frame - 0.04f, 0.1f)));
    snow.append(makeBox(vec3(width + 0.3f, 0.07f, 0.24f), 2.0f),
                place * glm::translate(mat4(1.0f), vec3(0.0f, -hh - frame + 0.035f, 0.1f)));
}

void addCabin(SceneParts& scene)
{
    const std::string name = "LogCabin";
    Mesh& logs = scene.part(name, "Logs");
    Mesh& planks = scene.part(name, "Planks");
    Mesh& glass = scene.part(name, "WindowGlow");
    Mesh& stone = scene.part(name, "Stone");
    Mesh& snow = scene.part(name, "Snow");

    Mesh localLogs;
    Mesh localPlanks;
    Mesh localGlass;
    Mesh localStone;
    Mesh localSnow;

    constexpr float r = 0.2f;
    constexpr float halfWidth = 3.5f;  // log axes of the side walls, x
    constexpr float halfDepth = 2.75f; // log axes of the front and back walls, z
    constexpr float course = 0.36f;    // height per course: logs sit a little into each other
    constexpr int courses = 8;
    constexpr float ridge = 4.7f;
    const float wallTop = r + course * (courses - 1) + r;
    const float slope = (ridge - wallTop) / (halfDepth + r);

    // Front and back walls run along x; the side walls along z, half a course higher,
    // and the log ends cross at the corners.
    for (int k = 0; k < courses; ++k) {
        float y = r + course * static_cast<float>(k);
        for (float z : {-halfDepth, halfDepth})
            localLogs.append(logAlongX(vec3(0.0f, y, z), 2.0f * halfWidth + 0.7f, r));
        for (float x : {-halfWidth, halfWidth})
            localLogs.append(logAlongZ(vec3(x, y + course * 0.5f, 0.0f), 2.0f * halfDepth + 0.7f, r));
    }
    // Gables: ever shorter logs under the roof line.
    for (int k = courses; ; ++k) {
        float y = r + course * static_cast<float>(k) + course * 0.5f;
        float halfLength = (ridge - (y + r)) / slope;
        if (halfLength < 0.35f)
            break;
        for (float x : {-halfWidth, halfWidth})
            localLogs.append(logAlongZ(vec3(x, y, 0.0f), 2.0f * halfLength, r));
    }
    localLogs.append(logAlongX(vec3(0.0f, ridge + 0.12f, 0.0f), 2.0f * halfWidth + 1.2f, 0.16f));

    // Roof: two plank slabs from the ridge past the eaves, each under a layer of snow
    // with a rounded roll at the eave.
    const float eave = halfDepth + 0.8f;
    const float angle = std::atan(slope);
    const float slabLength = eave / std::cos(angle);
    const float roofLength = 2.0f * halfWidth + 1.4f;
    for (float side : {1.0f, -1.0f}) {
        vec3 down(0.0f, -std::sin(angle), side * std::cos(angle));
        vec3 normal(0.0f, std::cos(angle), side * std::sin(angle));
        vec3 ridgePoint(0.0f, ridge, 0.0f);
        mat4 tilt = glm::rotate(mat4(1.0f), side * angle, vec3(1.0f, 0.0f, 0.0f));
        vec3 slabCentre = ridgePoint + down * (slabLength * 0.5f) + normal * 0.08f;
        localPlanks.append(makeBox(vec3(roofLength, 0.16f, slabLength), 2.0f),
                           glm::translate(mat4(1.0f), slabCentre) * tilt);
        vec3 snowCentre = ridgePoint + down * (slabLength * 0.5f) + normal * 0.27f;
        localSnow.append(makeBox(vec3(roofLength - 0.1f, 0.24f, slabLength - 0.05f), 3.0f),
                         glm::translate(mat4(1.0f), snowCentre) * tilt);
        vec3 roll = ridgePoint + down * (slabLength - 0.05f) + normal * 0.22f;
        Mesh rollMesh = makeRod(roll - vec3(roofLength * 0.5f - 0.05f, 0, 0), roll + vec3(roofLength * 0.5f - 0.05f, 0, 0),
                                0.15f, 0.15f, 10, 3.0f);
        localSnow.append(rollMesh);
    }
    // A snow ridge along the top where the two layers meet.
    localSnow.append(makeRod(vec3(-roofLength * 0.5f + 0.05f, ridge + 0.32f, 0.0f),
                             vec3(roofLength * 0.5f - 0.05f, ridge + 0.32f, 0.0f), 0.2f, 0.2f, 10, 3.0f));

    // Stone chimney through the back slope, capped with snow.
    const vec3 chimney(2.2f, 0.0f, -1.3f);
    const float chimneyTop = 5.9f;
    localStone.append(makeBox(vec3(0.85f, chimneyTop - 2.0f, 0.85f), 1.2f),
                      glm::translate(mat4(1.0f), chimney + vec3(0.0f, 2.0f + (chimneyTop - 2.0f) * 0.5f, 0.0f)));
    localStone.append(makeBox(vec3(1.0f, 0.14f, 1.0f), 1.2f),
                      glm::translate(mat4(1.0f), chimney + vec3(0.0f, chimneyTop - 0.1f, 0.0f)));
    localSnow.append(makeBox(vec3(0.95f, 0.12f, 0.95f), 2.0f),
                     glm::translate(mat4(1.0f), chimney + vec3(0.0f, chimneyTop + 0.03f, 0.0f)));

    // Door with its frame and a step, in the middle of the front wall.
    const float front = halfDepth + r;
    localPlanks.append(makeBox(vec3(1.1f, 2.1f, 0.1f), 1.0f), glm::translate(mat4(1.0f), vec3(0.0f, 1.05f, front + 0.02f)));
    localPlanks.append(makeBeam(vec3(-0.62f, 0.0f, front + 0.06f), vec3(-0.62f, 2.2f, front + 0.06f), 0.14f, 0.14f, 1.0f));
    localPlanks.append(makeBeam(vec3(0.62f, 0.0f, front + 0.06f), vec3(0.62f, 2.2f, front + 0.06f), 0.14f, 0.14f, 1.0f));
    localPlanks.append(makeBeam(vec3(-0.7f, 2.2f, front + 0.06f), vec3(0.7f, 2.2f, front + 0.06f), 0.14f, 0.14f, 1.0f));
    localPlanks.append(makeBox(vec3(1.6f, 0.2f, 0.7f), 1.0f), glm::translate(mat4(1.0f), vec3(0.0f, 0.05f, front + 0.35f)));
    localSnow.append(makeBox(vec3(1.5f, 0.06f, 0.5f), 2.0f), glm::translate(mat4(1.0f), vec3(0.0f, 0.17f, front + 0.42f)));
    localStone.append(sphere(0.06f, 8, 6), glm::translate(mat4(1.0f), vec3(0.4f, 1.05f, front + 0.1f)));

    // Windows: two beside the door, one in each gable wall and one at the back.
    const float sill = 1.6f;
    auto window = [&](const mat4& place) { addWindow(localGlass, localPlanks, localSnow, place, 1.1f, 0.95f); };
    window(glm::translate(mat4(1.0f), vec3(-2.1f, sill, front)));
    window(glm::translate(mat4(1.0f), vec3(2.1f, sill, front)));
    window(placeAt(vec3(halfWidth + r, sill + 0.18f, 0.0f), 90.0f));
    window(placeAt(vec3(-halfWidth - r, sill + 0.18f, 0.0f), -90.0f));
    window(placeAt(vec3(-1.5f, sill, -front), 180.0f));

    // Firewood stacked against the east wall, beside the window, under a crust of snow.
    constexpr float billet = 0.12f;
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 7 - row; ++k) {
            float z = 0.95f + billet * (2.0f * static_cast<float>(k) + static_cast<float>(row) + 1.0f);
            float y = billet + static_cast<float>(row) * billet * 1.73f;
            float length = 0.8f + 0.08f * std::sin(static_cast<float>(k * 7 + row * 3));
            localLogs.append(logAlongX(vec3(halfWidth + r + 0.05f + length * 0.5f, y, z), length, billet));
        }
    }
    localSnow.append(makeBox(vec3(0.8f, 0.08f, 0.7f), 2.0f),
                     glm::translate(mat4(1.0f), vec3(halfWidth + r + 0.45f, billet * (1.0f + 3.0f * 1.73f) + 0.1f, 1.9f)));

    mat4 place = placeAt(vec3(Layout::cabinCentre.x, Layout::cabinFloor, Layout::cabinCentre.y), Layout::cabinYawDegrees);
    logs.append(localLogs, place);
    planks.append(localPlanks, place);
    glass.append(localGlass, place);
    stone.append(localStone, place);
    snow.append(localSnow, place);
}

// ---------------------------------------------------------------------------
// The snowman: three lumpy balls, coal eyes, mouth and buttons, a carrot nose,
// twig arms, a scarf and a top hat. Built facing +z.

void addSnowman(SceneParts& scene)
{
    const std::string name = "Snowman";
    Mesh& snow = scene.part(name, "Snow");
    Mesh& coal = scene.part(name, "Coal");
    Mesh& carrot = scene.part(name, "Carrot");
    Mesh& bark = scene.part(name, "Bark");
    Mesh& wool = scene.part(name, "Wool");

    vec2 at = Layout::snowmanPosition;
    float yaw = glm::degrees(std::atan2(0.0f - at.x, 10.0f - at.y));
    mat4 place = placeAt(vec3(at.x, groundAt(at), at.y), yaw);
    auto put = [&](Mesh& target, const Mesh& mesh, vec3 position) {
        target.append(mesh, place * glm::translate(mat4(1.0f), position));
    };

    struct Ball {
        float radius;
        float y;
    };
    const Ball balls[3] = {{0.95f, 0.78f}, {0.68f, 2.06f}, {0.46f, 2.98f}};
    for (int b = 0; b < 3; ++b) {
        float radius = balls[b].radius;
        uint32_t seed = 400U + static_cast<uint32_t>(b);
        Mesh ball = makeSphere(24, 16, [radius, seed](vec3 d) { return radius * (1.0f + 0.03f * fbm(d * 2.5f, 2, seed)); }, 2.0f);
        put(snow, ball, vec3(0.0f, balls[b].y, 0.0f));
    }
    const vec3 head(0.0f, balls[2].y, 0.0f);
    const float headRadius = balls[2].radius;

    Mesh pebble = sphere(1.0f, 8, 6);
    auto coalAt = [&](vec3 position, float size) {
        coal.append(pebble, place * glm::translate(mat4(1.0f), position) * glm::scale(mat4(1.0f), vec3(size)));
    };
    for (float side : {-1.0f, 1.0f})
        coalAt(head + glm::normalize(vec3(0.36f * side, 0.3f, 0.88f)) * headRadius, 0.06f);
    for (int k = 0; k < 5; ++k) {
        float a = glm::radians(-32.0f + 16.0f * static_cast<float>(k));
        float droop = 0.05f * std::cos(a * 2.5f);
        coalAt(head + glm::normalize(vec3(std::sin(a) * 0.8f, -0.42f - droop, std::cos(a))) * headRadius, 0.04f);
    }
    for (int k = 0; k < 3; ++k) {
        float up = 0.45f - 0.32f * static_cast<float>(k);
        coalAt(vec3(0.0f, balls[1].y, 0.0f) + glm::normalize(vec3(0.0f, up, 1.0f)) * balls[1].radius, 0.07f);
    }

    // The nose points forward and a little down.
    Mesh nose = makeFrustum(0.075f, 0.0f, 0.55f, 10, true, false, 1.0f, 0.5f);
    carrot.append(nose, place * glm::translate(mat4(1.0f), head + vec3(0.0f, 0.0f, headRadius * 0.85f)) *
                            glm::rotate(mat4(1.0f), glm::radians(80.0f), vec3(1.0f, 0.0f, 0.0f)));

    // Twig arms with a small fork each.
    for (float side : {-1.0f, 1.0f}) {
        vec3 shoulder(side * 0.55f, balls[1].y + 0.15f, 0.0f);
        vec3 hand(side * 1.55f, balls[1].y + 0.75f, 0.15f);
        bark.append(makeRod(shoulder, hand, 0.045f, 0.025f, 6, 1.0f), place);
        vec3 fork = glm::mix(shoulder, hand, 0.7f);
        bark.append(makeRod(fork, fork + vec3(side * 0.2f, 0.35f, -0.05f), 0.022f, 0.012f, 5, 1.0f), place);
        bark.append(makeRod(hand, hand + vec3(side * 0.25f, -0.05f, 0.1f), 0.02f, 0.01f, 5, 1.0f), place);
    }

    // Scarf round the neck with one end hanging down the front.
    float neck = balls[1].y + balls[1].radius - 0.12f;
    wool.append(makeTorus(0.47f, 0.11f, 24, 8, 3.0f), place * glm::translate(mat4(1.0f), vec3(0.0f, neck, 0.0f)));
    wool.append(makeBeam(vec3(0.25f, neck - 0.02f, 0.45f), vec3(0.33f, neck - 0.75f, 0.62f), 0.05f, 0.22f, 0.5f), place);

    // Top hat, tilted back a little.
    mat4 hat = place * glm::translate(mat4(1.0f), head + vec3(0.0f, headRadius * 0.82f, -0.04f)) *
               glm::rotate(mat4(1.0f), glm::radians(-10.0f), vec3(1.0f, 0.0f, 0.0f));
    coal.append(makeFrustum(0.52f, 0.52f, 0.05f, 20, true, true), hat);
    coal.append(makeFrustum(0.33f, 0.36f, 0.55f, 20, true, true), hat);
    wool.append(makeFrustum(0.345f, 0.35f, 0.1f, 20, false, false, 2.0f, 0.5f),
                hat * glm::translate(mat4(1.0f), vec3(0.0f, 0.07f, 0.0f)));
}

// ---------------------------------------------------------------------------
// Rocks: squashed, noisy spheres half sunk into the snow, each with a snow cap.

void addRocks(SceneParts& scene)
{
    struct RockSpot {
        vec2 at;
        float size;
    };
    const RockSpot spots[] = {
        {{11.4f, -7.2f}, 0.9f},  {{10.9f, -3.6f}, 0.6f},  {{-0.9f, -8.3f}, 1.0f},  {{0.6f, -11.8f}, 0.7f},
        {{7.8f, -12.2f}, 1.2f},  {{-6.2f, 3.2f}, 0.8f},   {{-14.5f, -1.5f}, 1.3f}, {{17.0f, -4.0f}, 1.1f},
        {{-3.5f, -25.0f}, 1.6f}, {{12.0f, -19.0f}, 1.4f}, {{-20.0f, -21.0f}, 1.8f}, {{21.0f, 11.0f}, 2.0f},
    };
    Mesh& stone = scene.part("Rocks", "Stone");
    Mesh& snow = scene.part("Rocks", "Snow");
    uint32_t seed = 500U;
    for (const RockSpot& spot : spots) {
        ++seed;
        Rng rng(seed);
        auto shape = [seed](vec3 d) {
            return 1.0f + 0.28f * fbm(d * 1.3f, 3, seed) + 0.08f * gradientNoise(d * 4.0f, seed + 50U);
        };
        vec3 scale(spot.size, spot.size * rng.range(0.55f, 0.75f), spot.size * rng.range(0.8f, 1.0f));
        mat4 place = placeAt(vec3(spot.at.x, groundAt(spot.at) - 0.3f * scale.y, spot.at.y), rng.range(0.0f, 360.0f)) *
                     glm::scale(mat4(1.0f), scale);
        stone.append(makeSphere(16, 10, shape, 2.0f), place);

        // The cap: the same surface a little further out, from a ragged edge to the top.
        Mesh cap = makeGrid(16, 3, [&](int i, int j) {
            float phi = twoPi * static_cast<float>(i) / 16.0f;
            float edge = 0.45f + 0.22f * ringNoise(phi, 4, seed + 90U);
            float theta = glm::mix(edge, glm::half_pi<float>(), static_cast<float>(j) / 3.0f);
            vec3 d(std::cos(theta) * std::cos(phi), std::sin(theta), -std::cos(theta) * std::sin(phi));
            if (j == 3)
                d = vec3(0.0f, 1.0f, 0.0f);
            return GridVertex{d * (shape(d) * 1.03f + 0.05f), vec2(d.x, -d.z) * 0.6f};
        });
        snow.append(cap, place);
    }
}

// ---------------------------------------------------------------------------
// A split-rail fence on the east side, following the ground.

void addFence(SceneParts& scene)
{
    Mesh& wood = scene.part("Fence", "Planks");
    Mesh& snow = scene.part("Fence", "Snow");
    constexpr int posts = 14;
    std::vector<vec3> feet;
    for (int k = 0; k < posts; ++k) {
        float z = -20.0f + 2.1f * static_cast<float>(k);
        float x = 14.0f + 0.25f * std::sin(0.7f * static_cast<float>(k));
        feet.emplace_back(x, groundAt(vec2(x, z)), z);
    }
    for (size_t k = 0; k < feet.size(); ++k) {
        vec3 foot = feet[k];
        float lean = 3.0f * std::sin(1.7f * static_cast<float>(k));
        mat4 post = glm::translate(mat4(1.0f), foot) * glm::rotate(mat4(1.0f), glm::radians(lean), vec3(0, 0, 1));
        wood.append(makeBox(vec3(0.15f, 1.45f, 0.15f), 1.0f), post * glm::translate(mat4(1.0f), vec3(0, 0.55f, 0)));
        snow.append(makeBox(vec3(0.2f, 0.08f, 0.2f), 1.0f), post * glm::translate(mat4(1.0f), vec3(0, 1.31f, 0)));
        if (k + 1 == feet.size())
            continue;
        vec3 next = feet[k + 1];
        for (float h : {0.45f, 0.95f}) {
            vec3 a = foot + vec3(-0.11f, h, 0.0f);
            vec3 b = next + vec3(-0.11f, h, 0.0f);
            wood.append(makeBeam(a, b, 0.06f, 0.13f, 2.0f));
            snow.append(makeBeam(a + vec3(0, 0.085f, 0), b + vec3(0, 0.085f, 0), 0.07f, 0.045f, 2.0f));
        }
    }
}

// ---------------------------------------------------------------------------
// Lamp posts: an iron pole with a glowing lantern under a snowy cap.

void addLampPost(SceneParts& scene, const std::string& name, vec2 at)
{
    Mesh& iron = scene.part(name, "Iron");
    Mesh& lamp = scene.part(name, "LampGlow");
    Mesh& snow = scene.part(name, "Snow");
    mat4 place = placeAt(vec3(at.x, groundAt(at) - 0.1f, at.y), 15.0f);
    auto at3 = [&](vec3 p) { return place * glm::translate(mat4(1.0f), p); };

    iron.append(makeFrustum(0.2f, 0.12f, 0.4f, 12, false, true), place);
    iron.append(makeFrustum(0.06f, 0.05f, 3.0f, 10, false, false, 1.0f, 1.0f), place);
    iron.append(makeBox(vec3(0.42f, 0.05f, 0.42f), 1.0f), at3(vec3(0, 3.02f, 0)));
    lamp.append(makeBox(vec3(0.3f, 0.42f, 0.3f), 0.42f), at3(vec3(0, 3.25f, 0)));
    for (float x : {-0.16f, 0.16f}) {
        for (float z : {-0.16f, 0.16f})
            iron.append(makeBox(vec3(0.035f, 0.44f, 0.035f), 1.0f), at3(vec3(x, 3.25f, z)));
    }
    mat4 cap = at3(vec3(0, 3.46f, 0)) * glm::rotate(mat4(1.0f), glm::quarter_pi<float>(), vec3(0, 1, 0));
    iron.append(makeFrustum(0.33f, 0.03f, 0.26f, 4, true, false), cap);
    snow.append(makeFrustum(0.3f, 0.0f, 0.24f, 4, true, false), cap * glm::translate(mat4(1.0f), vec3(0, 0.05f, 0)));
    iron.append(sphere(0.05f, 8, 6), at3(vec3(0, 3.74f, 0)));
}

// ---------------------------------------------------------------------------

void buildScene(SceneParts& scene)
{
    scene.part("Ground", "Snow").append(makeTerrain());
    scene.part("FrozenPond", "Ice").append(makeIce());
    addCabin(scene);
    addSnowman(scene);

    struct TreeSpot {
        vec2 at;
        float height;
    };
    const TreeSpot trees[] = {
        {{-17.0f, -6.0f}, 8.5f},  {{-15.0f, -19.0f}, 9.5f}, {{-4.0f, -22.0f}, 8.0f},  {{3.0f, -19.0f}, 7.0f},
        {{9.0f, -24.0f}, 10.0f},  {{18.0f, -10.0f}, 9.0f},  {{19.0f, -22.0f}, 8.5f},  {{20.0f, 2.0f}, 8.0f},
        {{-21.0f, -14.0f}, 10.0f}, {{-20.0f, 6.0f}, 8.0f},  {{-13.0f, 10.0f}, 7.0f},  {{12.0f, 14.0f}, 7.5f},
        {{-2.0f, -30.0f}, 11.0f}, {{-26.0f, -3.0f}, 9.0f},  {{24.0f, -8.0f}, 9.5f},   {{7.0f, -31.0f}, 9.0f},
        {{-11.0f, -28.0f}, 10.0f}, {{6.0f, 18.0f}, 8.0f},   {{-8.0f, 20.0f}, 8.5f},   {{16.0f, 16.0f}, 7.0f},
        {{0.0f, -14.0f}, 4.5f},   {{-1.8f, -12.2f}, 3.4f},
    };
    uint32_t seed = 700U;
    int number = 0;
    for (const TreeSpot& tree : trees) {
        char name[32];
        std::snprintf(name, sizeof name, "PineTree%02d", ++number);
        addPine(scene, name, tree.at, tree.height, ++seed);
    }

    addRocks(scene);
    addFence(scene);
    addLampPost(scene, "LampPost1", vec2(-3.8f, -6.2f));
    addLampPost(scene, "LampPost2", vec2(10.8f, 2.2f));
}

// ---------------------------------------------------------------------------
// Writing. Numbers get four decimals, which is finer than anything in the scene;
// a value that rounds to zero is written as 0 rather than -0.0000.

void appendNumber(std::string& out, float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    if (std::string(text) == "-0.0000" || std::string(text) == "0.0000")
        out += "0";
    else
        out += text;
}

void appendLine(std::string& out, const char* tag, std::initializer_list<float> values)
{
    out += tag;
    for (float v : values) {
        out += ' ';
        appendNumber(out, v);
    }
    out += '\n';
}

bool writeText(const std::string& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "assetgen: failed to write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string objText(const SceneParts& scene, ModelStats& stats)
{
    std::string out;
    out.reserve(8U << 20U);
    out += "# ZarvoDemo winter scene, written by assetgen; model units, y up, ground near y = 0.\n";
    out += "mtllib winterWonderland.mtl\n";
    // Objects in order of first appearance, each with all of its parts.
    std::vector<std::string> objects;
    for (const Part& p : scene.all()) {
        if (std::find(objects.begin(), objects.end(), p.object) == objects.end())
            objects.push_back(p.object);
    }
    // The ground last: drawn after everything that stands on it, the ground a tree or
    // a house hides fails the depth test before it is shaded.
    std::stable_partition(objects.begin(), objects.end(),
                          [](const std::string& object) { return object != "Ground"; });
    uint32_t base = 1;
    for (const std::string& object : objects) {
        out += "o " + object + "\n";
        ++stats.objects;
        for (const Part& p : scene.all()) {
            if (p.object != object || p.mesh.getFaces().empty())
                continue;
            ++stats.meshes;
            stats.triangles += p.mesh.triangleCount();
            out += "usemtl " + p.material + "\n";
            for (const Vertex& v : p.mesh.getVertices())
                appendLine(out, "v", {v.position.x, v.position.y, v.position.z});
            for (const Vertex& v : p.mesh.getVertices())
                appendLine(out, "vt", {v.uv.x, v.uv.y});
            for (const Vertex& v : p.mesh.getVertices())
                appendLine(out, "vn", {v.normal.x, v.normal.y, v.normal.z});
            // Position, texture and normal indices coincide: one of each per vertex.
            for (const Face& f : p.mesh.getFaces()) {
                out += 'f';
                for (int k = 0; k < f.count; ++k) {
                    std::string i = std::to_string(base + f.index[k]);
                    out += ' ' + i + '/' + i + '/' + i;
                }
                out += '\n';
            }
            base += static_cast<uint32_t>(p.mesh.getVertices().size());
        }
    }
    return out;
}

std::string mtlText()
{
    std::string out = "# Materials of the ZarvoDemo winter scene, written by assetgen.\n";
    for (const MaterialRecipe& m : materials) {
        out += "\nnewmtl ";
        out += m.name;
        out += '\n';
        appendLine(out, "Ka", {0.2f, 0.2f, 0.2f});
        appendLine(out, "Kd", {1.0f, 1.0f, 1.0f});
        appendLine(out, "Ks", {m.specular.r, m.specular.g, m.specular.b});
        if (m.emissive != vec3(0.0f))
            appendLine(out, "Ke", {m.emissive.r, m.emissive.g, m.emissive.b});
        out += "Ns 32\nd 1\nillum 2\n";
        out += "map_Kd textures/";
        out += m.texture;
        out += ".png\n";
    }
    return out;
}

} // namespace

bool writeModel(const std::string& root, ModelStats& stats)
{
    SceneParts scene;
    buildScene(scene);
    const std::string folder = root + "/assets/scenes/";
    bool ok = writeText(folder + "winterWonderland.obj", objText(scene, stats));
    return writeText(folder + "winterWonderland.mtl", mtlText()) && ok;
}

} // namespace AssetGen
