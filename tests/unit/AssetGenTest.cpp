// The asset generator's output: deterministic, and every file loads the way the
// engine loads it (assimp for the model, stb_image for images).
//
// The generator runs twice, into two fresh temporary roots; the build passes its
// path as ASSETGEN_PATH="$<TARGET_FILE:assetgen>".

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef ASSETGEN_PATH
#error "Define ASSETGEN_PATH as the path of the assetgen executable"
#endif

namespace fs = std::filesystem;

namespace {

constexpr unsigned importFlags = aiProcess_Triangulate | aiProcess_FlipUVs;
constexpr int skyFaceSize = 2048;
const char* const skyFaces[6] = {"right", "left", "top", "bottom", "back", "front"};

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every regular file below root, as paths relative to it, sorted.
std::vector<fs::path> filesBelow(const fs::path& root)
{
    std::vector<fs::path> files;
    if (!fs::exists(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root));
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> data;

    const unsigned char* at(int x, int y) const
    {
        return &data[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                     static_cast<size_t>(channels)];
    }
};

// Decodes at the file's own channel count, without flipping (as the engine does).
Pixels decode(const fs::path& path)
{
    Pixels p;
    unsigned char* raw = stbi_load(path.c_str(), &p.width, &p.height, &p.channels, 0);
    if (raw != nullptr) {
        p.data.assign(raw, raw + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) *
                                     static_cast<size_t>(p.channels));
        stbi_image_free(raw);
    }
    return p;
}

class AssetGenTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string base = "zarvo-assetgen-" + std::to_string(getpid());
        firstRoot = new fs::path(fs::temp_directory_path() / (base + "-a"));
        secondRoot = new fs::path(fs::temp_directory_path() / (base + "-b"));
        for (const fs::path* root : {firstRoot, secondRoot}) {
            fs::remove_all(*root);
            fs::create_directories(*root);
        }
        firstStatus = std::system((std::string("\"") + ASSETGEN_PATH + "\" \"" + firstRoot->string() + "\" > /dev/null").c_str());
        secondStatus = std::system((std::string("\"") + ASSETGEN_PATH + "\" \"" + secondRoot->string() + "\" > /dev/null").c_str());
    }

    static void TearDownTestSuite()
    {
        for (fs::path* root : {firstRoot, secondRoot}) {
            fs::remove_all(*root);
            delete root;
        }
        firstRoot = secondRoot = nullptr;
    }

    static fs::path assets() { return *firstRoot / "assets"; }
    static fs::path modelPath() { return assets() / "scenes" / "winterWonderland.obj"; }

    static fs::path* firstRoot;
    static fs::path* secondRoot;
    static int firstStatus;
    static int secondStatus;
};

fs::path* AssetGenTest::firstRoot = nullptr;
fs::path* AssetGenTest::secondRoot = nullptr;
int AssetGenTest::firstStatus = -1;
int AssetGenTest::secondStatus = -1;

TEST_F(AssetGenTest, TwoRunsWriteTheSameFilesByteForByte)
{
    ASSERT_EQ(firstStatus, 0);
    ASSERT_EQ(secondStatus, 0);
    std::vector<fs::path> first = filesBelow(*firstRoot);
    std::vector<fs::path> second = filesBelow(*secondRoot);
    ASSERT_EQ(first, second);
    for (const fs::path& file : first)
        EXPECT_TRUE(readFile(*firstRoot / file) == readFile(*secondRoot / file)) << file << " differs between runs";
    // The camera path file is committed; the build step must leave it alone.
    EXPECT_FALSE(fs::exists(assets() / "paths")) << "the build step wrote the committed camera path";
}

TEST_F(AssetGenTest, ModelImportsWithNormalsTexCoordsAndTexturesFound)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(modelPath().string(), importFlags);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE, 0U);
    ASSERT_NE(scene->mRootNode, nullptr);
    ASSERT_GT(scene->mNumMeshes, 0U);

    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        EXPECT_GT(mesh->mNumVertices, 0U) << "mesh " << m;
        EXPECT_TRUE(mesh->HasNormals()) << "mesh " << m;
        EXPECT_TRUE(mesh->HasTextureCoords(0)) << "mesh " << m;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3U) << "mesh " << m << " face " << f;
    }

    // The loader resolves texture names as <model folder>/<name>, unnormalised.
    const std::string folder = modelPath().parent_path().string();
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* material = scene->mMaterials[i];
        if (material->GetName() == aiString(AI_DEFAULT_MATERIAL_NAME))
            continue;
        aiColor4D diffuse(0, 0, 0, 0);
        EXPECT_EQ(aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &diffuse), AI_SUCCESS)
            << material->GetName().C_Str();
        ASSERT_GE(aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE), 1U) << material->GetName().C_Str();
        aiString name;
        ASSERT_EQ(aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &name), AI_SUCCESS);
        fs::path texture = folder + "/" + name.C_Str();
        Pixels pixels = decode(texture);
        EXPECT_GT(pixels.width, 0) << texture << " is missing or does not decode";
    }
}

struct Vec3 {
    double x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 toVec3(const aiVector3D& v)
{
    return {v.x, v.y, v.z};
}

Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double luminance(double r, double g, double b)
{
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// The demo places the model at (0, -4.5, 0); the sun's shadow box reaches 40 units
// around the origin and the camera's far plane is 120 units away.
TEST_F(AssetGenTest, ModelFitsTheSceneAndTheTriangleBudget)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(modelPath().string(), importFlags);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    size_t triangles = 0;
    Vec3 low{1e9, 1e9, 1e9};
    Vec3 high{-1e9, -1e9, -1e9};
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        triangles += mesh->mNumFaces;
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            Vec3 p = toVec3(mesh->mVertices[v]);
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
    }
    EXPECT_LT(triangles, 60000U) << "software rendering must stay interactive";
    EXPECT_GT(triangles, 1000U);
    for (double extent : {low.x, low.z, high.x, high.z})
        EXPECT_LE(std::fabs(extent), 45.0);
    EXPECT_GE(low.y, -2.0);
    EXPECT_LE(high.y, 20.0);
}

// With back-face culling on, a triangle wound against its normals disappears.
TEST_F(AssetGenTest, EveryTriangleIsWoundTowardsItsNormals)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(modelPath().string(), importFlags);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    size_t checked = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        ASSERT_TRUE(mesh->HasNormals());
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const unsigned* index = mesh->mFaces[f].mIndices;
            Vec3 a = toVec3(mesh->mVertices[index[0]]);
            Vec3 b = toVec3(mesh->mVertices[index[1]]);
            Vec3 c = toVec3(mesh->mVertices[index[2]]);
            Vec3 faceNormal = cross(b - a, c - a);
            // Slivers have no reliable direction.
            if (dot(faceNormal, faceNormal) < 1e-12)
                continue;
            Vec3 vertexNormals = toVec3(mesh->mNormals[index[0]]) + toVec3(mesh->mNormals[index[1]]) +
                                 toVec3(mesh->mNormals[index[2]]);
            ASSERT_GT(dot(faceNormal, vertexNormals), 0.0) << "mesh " << m << " face " << f;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000U);
}

using Colour = std::array<double, 3>;

// The mean of each colour channel, 0 to 1; zeros for an image that did not decode.
Colour meanColour(const Pixels& image)
{
    Colour sum{};
    if (image.channels < 3)
        return sum;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c)
                sum[static_cast<size_t>(c)] += image.at(x, y)[c] / 255.0;
        }
    }
    for (double& channel : sum)
        channel /= image.width * image.height;
    return sum;
}

// Bloom picks what is brighter than 1 after lighting: the glowing glass must be near
// white in both its colour and its texture.
TEST_F(AssetGenTest, SomeUsedMaterialGlowsInColourAndTexture)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(modelPath().string(), importFlags);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    const std::string folder = modelPath().parent_path().string();
    bool found = false;
    for (unsigned m = 0; m < scene->mNumMeshes && !found; ++m) {
        const aiMaterial* material = scene->mMaterials[scene->mMeshes[m]->mMaterialIndex];
        aiColor4D kd(0, 0, 0, 0);
        aiString name;
        if (aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &kd) != AI_SUCCESS ||
            aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &name) != AI_SUCCESS)
            continue;
        if (luminance(kd.r, kd.g, kd.b) < 0.85)
            continue;
        const Colour mean = meanColour(decode(folder + "/" + name.C_Str()));
        found = luminance(mean[0], mean[1], mean[2]) > 0.85;
    }
    EXPECT_TRUE(found) << "no material with a near-white colour and texture";
}

// The control panel edits Kd with a colour editor that holds 0 to 1: every Kd must be
// such a colour, and a textured material must show its texture as authored (Kd 1), or
// touching it in the editor changes its look.
TEST_F(AssetGenTest, EveryKdFitsTheColourEditorAndTexturedOnesAreWhite)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(modelPath().string(), importFlags);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* material = scene->mMaterials[i];
        if (material->GetName() == aiString(AI_DEFAULT_MATERIAL_NAME))
            continue;
        aiColor4D kd(-1, -1, -1, 0);
        aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &kd);
        const bool textured = aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE) > 0;
        for (float channel : {kd.r, kd.g, kd.b}) {
            EXPECT_TRUE(channel >= 0.0f && channel <= 1.0f) << material->GetName().C_Str() << " Kd " << channel;
            if (textured) {
                EXPECT_EQ(channel, 1.0f) << material->GetName().C_Str();
            }
        }
    }
}

// With Kd 1 a material's colour is its texture's: each texture must average to the
// colour its material was designed in, so the scene looks as designed.
TEST_F(AssetGenTest, EachTextureAveragesToItsDesignedColour)
{
    const std::map<std::string, Colour> designed = {
        {"snow", {0.93, 0.95, 1.0}},    {"ice", {0.62, 0.78, 0.88}},    {"bark", {0.36, 0.26, 0.20}},
        {"needles", {0.22, 0.36, 0.27}}, {"logs", {0.47, 0.32, 0.19}},   {"planks", {0.48, 0.34, 0.20}},
        {"stone", {0.45, 0.46, 0.47}},  {"glow", {1.0, 0.85, 0.50}},    {"lampGlow", {1.0, 0.90, 0.60}},
        {"metal", {0.12, 0.12, 0.13}},  {"carrot", {0.93, 0.47, 0.12}}, {"coal", {0.06, 0.06, 0.07}},
        {"wool", {0.66, 0.15, 0.15}},
    };
    const fs::path folder = assets() / "scenes" / "textures";
    ASSERT_EQ(filesBelow(folder).size(), designed.size());
    for (const auto& [name, colour] : designed) {
        const Colour mean = meanColour(decode(folder / (name + ".png")));
        // Each value is rounded to 8 bits, which on a small, nearly flat texture (the
        // coal's 64 x 64) shifts the mean by up to one level.
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(mean[c], colour[c], 1.0 / 255.0) << name << " channel " << c;
    }
}

// Nearest-texel lookup in a cube map, by OpenGL's face-selection table (the major
// axis picks the face, then sc, tc and ma give s and t; t = 0 is the first row).
class CubeMap {
public:
    explicit CubeMap(const fs::path& folder)
    {
        for (int f = 0; f < 6; ++f)
            faces[static_cast<size_t>(f)] = decode(folder / (std::string(skyFaces[f]) + ".tga"));
    }

    const Pixels& face(int f) const { return faces[static_cast<size_t>(f)]; }

    const unsigned char* sample(Vec3 r) const
    {
        double ax = std::fabs(r.x), ay = std::fabs(r.y), az = std::fabs(r.z);
        int f;
        double sc, tc, ma;
        if (ax >= ay && ax >= az) {
            ma = ax;
            f = r.x > 0 ? 0 : 1;
            sc = r.x > 0 ? -r.z : r.z;
            tc = -r.y;
        } else if (ay >= az) {
            ma = ay;
            f = r.y > 0 ? 2 : 3;
            sc = r.x;
            tc = r.y > 0 ? r.z : -r.z;
        } else {
            ma = az;
            f = r.z > 0 ? 4 : 5;
            sc = r.z > 0 ? r.x : -r.x;
            tc = -r.y;
        }
        const Pixels& p = face(f);
        double s = (sc / ma + 1.0) * 0.5;
        double t = (tc / ma + 1.0) * 0.5;
        int x = std::clamp(static_cast<int>(s * p.width), 0, p.width - 1);
        int y = std::clamp(static_cast<int>(t * p.height), 0, p.height - 1);
        return p.at(x, y);
    }

private:
    std::array<Pixels, 6> faces;
};

int channelDifference(const unsigned char* a, const unsigned char* b)
{
    int d = 0;
    for (int c = 0; c < 3; ++c)
        d = std::max(d, std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])));
    return d;
}

TEST_F(AssetGenTest, SkyFacesAreRgbSquaresOfEqualSize)
{
    CubeMap sky(assets() / "skyboxes" / "stormy");
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(sky.face(f).channels, 3) << skyFaces[f];
        EXPECT_EQ(sky.face(f).width, skyFaceSize) << skyFaces[f];
        EXPECT_EQ(sky.face(f).height, skyFaceSize) << skyFaces[f];
    }
}

// Texels either side of each of the twelve cube edges are as close as neighbours
// inside a face; a face turned or mirrored the wrong way breaks this along its edges.
TEST_F(AssetGenTest, SkyHasNoSeamAtAnyCubeEdge)
{
    CubeMap sky(assets() / "skyboxes" / "stormy");
    for (int f = 0; f < 6; ++f)
        ASSERT_EQ(sky.face(f).width, skyFaceSize) << skyFaces[f];

    // The steepest step between neighbouring texels inside a face, for comparison.
    int inside = 0;
    for (int f = 0; f < 6; ++f) {
        const Pixels& p = sky.face(f);
        for (int y = 0; y < p.height; y += 7) {
            for (int x = 0; x + 1 < p.width; ++x)
                inside = std::max(inside, channelDifference(p.at(x, y), p.at(x + 1, y)));
        }
    }

    // Half a texel either side of the edge, in cube coordinates.
    const double half = 1.0 / skyFaceSize;
    int worst = 0;
    for (int along = 0; along < 3; ++along) {
        int a = (along + 1) % 3;
        int b = (along + 2) % 3;
        for (double sa : {-1.0, 1.0}) {
            for (double sb : {-1.0, 1.0}) {
                for (int i = 0; i < skyFaceSize; ++i) {
                    double c = -1.0 + (2.0 * i + 1.0) / skyFaceSize;
                    double onA[3], onB[3];
                    onA[along] = onB[along] = c;
                    onA[a] = sa;
                    onA[b] = sb * (1.0 - half);
                    onB[a] = sa * (1.0 - half);
                    onB[b] = sb;
                    int d = channelDifference(sky.sample({onA[0], onA[1], onA[2]}), sky.sample({onB[0], onB[1], onB[2]}));
                    worst = std::max(worst, d);
                }
            }
        }
    }
    // Allowance: the in-face step, plus one level each for the dither on both sides.
    EXPECT_LE(worst, inside + 2) << "steepest step inside a face: " << inside;
}

// Clouds above, snowy haze below: the sky is not upside down.
TEST_F(AssetGenTest, SkyIsDarkOverheadAndLighterAtTheHorizon)
{
    CubeMap sky(assets() / "skyboxes" / "stormy");
    auto brightness = [&](Vec3 d) {
        const unsigned char* p = sky.sample(d);
        return luminance(p[0], p[1], p[2]);
    };
    double zenith = brightness({0.0, 1.0, 0.0});
    double nadir = brightness({0.0, -1.0, 0.0});
    double horizon = 0.0;
    for (Vec3 d : {Vec3{1, 0.01, 0}, Vec3{-1, 0.01, 0}, Vec3{0, 0.01, 1}, Vec3{0, 0.01, -1}})
        horizon += brightness(d) / 4.0;
    EXPECT_LT(zenith, nadir);
    EXPECT_LT(zenith, horizon);
}

TEST_F(AssetGenTest, SnowflakeIsRgbaWithTransparentBorderAndSixFoldSymmetry)
{
    Pixels flake = decode(assets() / "textures" / "snowflake.png");
    ASSERT_EQ(flake.channels, 4);
    ASSERT_EQ(flake.width, flake.height);
    ASSERT_GE(flake.width, 32);
    const int n = flake.width;
    auto alpha = [&](int x, int y) { return static_cast<int>(flake.at(x, y)[3]); };
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(alpha(k, 0), 0) << "top row, x = " << k;
        EXPECT_EQ(alpha(k, n - 1), 0) << "bottom row, x = " << k;
        EXPECT_EQ(alpha(0, k), 0) << "left column, y = " << k;
        EXPECT_EQ(alpha(n - 1, k), 0) << "right column, y = " << k;
    }
    EXPECT_GT(alpha(n / 2, n / 2), 200) << "the centre is solid";

    // Turning by 60 degrees about the centre maps the flake onto itself, up to the
    // resampling of a small image (nearest pixel, hence a mean tolerance).
    const double c = n * 0.5;
    const double cosA = 0.5, sinA = std::sqrt(3.0) / 2.0;
    double difference = 0.0;
    int opaque = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            double px = x + 0.5 - c, py = y + 0.5 - c;
            int rx = static_cast<int>(std::floor(c + cosA * px - sinA * py));
            int ry = static_cast<int>(std::floor(c + sinA * px + cosA * py));
            if (rx < 0 || ry < 0 || rx >= n || ry >= n)
                continue;
            difference += std::abs(alpha(x, y) - alpha(rx, ry));
            opaque += alpha(x, y) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(opaque, n * n / 20) << "the flake covers a fair part of the sprite";
    EXPECT_LT(difference / (n * n), 6.0);
}

// The committed camera path, read as the engine reads it: a marker, then x, a
// separator token, y, a separator token, z.
struct CameraPath {
    std::vector<Vec3> positions;
    std::vector<Vec3> rotations;
    std::vector<std::string> lines;
};

CameraPath readCameraPath()
{
    CameraPath path;
    std::ifstream file("assets/paths/cameraPath.path");
    std::string line;
    while (std::getline(file, line)) {
        path.lines.push_back(line);
        for (auto [marker, list] : {std::make_pair("#position: ", &path.positions),
                                    std::make_pair("#rotation: ", &path.rotations)}) {
            if (line.rfind(marker, 0) != 0)
                continue;
            std::istringstream values(line.substr(11));
            Vec3 v{};
            std::string separator;
            values >> v.x >> separator >> v.y >> separator >> v.z;
            list->push_back(v);
        }
    }
    return path;
}

bool hasTwoDecimalsAtMost(double value)
{
    return std::fabs(value * 100.0 - std::round(value * 100.0)) < 1e-6;
}

TEST(CameraPathFile, HoldsEnoughKeyPointsInTheWritersFormat)
{
    CameraPath path = readCameraPath();
    ASSERT_GE(path.positions.size(), 8U);
    EXPECT_EQ(path.positions.size(), path.rotations.size());
    // Per key point: a position line, a rotation line, an empty line.
    ASSERT_EQ(path.lines.size(), 3 * path.positions.size());
    for (size_t k = 0; k < path.positions.size(); ++k) {
        EXPECT_EQ(path.lines[3 * k].rfind("#position: ", 0), 0U) << "line " << 3 * k + 1;
        EXPECT_EQ(path.lines[3 * k + 1].rfind("#rotation: ", 0), 0U) << "line " << 3 * k + 2;
        EXPECT_EQ(path.lines[3 * k + 2], "") << "line " << 3 * k + 3;
    }
    for (size_t k = 0; k < path.positions.size(); ++k) {
        const Vec3& p = path.positions[k];
        const Vec3& r = path.rotations[k];
        for (double v : {p.x, p.y, p.z, r.x, r.y, r.z})
            EXPECT_TRUE(hasTwoDecimalsAtMost(v)) << "key point " << k << ": " << v;
        EXPECT_EQ(r.z, 0.0) << "key point " << k << " rolls";
        EXPECT_GE(p.y, -3.0) << "key point " << k;
        EXPECT_LE(p.y, 3.0) << "key point " << k;
        EXPECT_GE(r.x, -60.0) << "key point " << k << " looks too steeply down";
        EXPECT_LE(r.x, 30.0) << "key point " << k;
    }
}

// The follower moves in straight lines between key points; none of them may dip into
// the snow of the freshly generated ground (placed 4.5 below the camera's start).
TEST_F(AssetGenTest, CameraPathStaysAboveTheGround)
{
    CameraPath path = readCameraPath();
    ASSERT_GE(path.positions.size(), 2U);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(modelPath().string(), importFlags);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    const aiNode* groundNode = scene->mRootNode->FindNode("Ground");
    ASSERT_NE(groundNode, nullptr);
    ASSERT_GE(groundNode->mNumMeshes, 1U);
    const aiMesh* ground = scene->mMeshes[groundNode->mMeshes[0]];

    constexpr double modelY = -4.5;
    constexpr int steps = 20;
    for (size_t k = 0; k + 1 < path.positions.size(); ++k) {
        for (int step = 0; step <= steps; ++step) {
            double t = static_cast<double>(step) / steps;
            Vec3 a = path.positions[k];
            Vec3 b = path.positions[k + 1];
            Vec3 eye{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - modelY, a.z + (b.z - a.z) * t};
            // The highest snow within a metre and a half around the eye.
            double highest = -1e9;
            for (unsigned v = 0; v < ground->mNumVertices; ++v) {
                Vec3 g = toVec3(ground->mVertices[v]);
                if ((g.x - eye.x) * (g.x - eye.x) + (g.z - eye.z) * (g.z - eye.z) < 1.5 * 1.5)
                    highest = std::max(highest, g.y);
            }
            ASSERT_GT(highest, -1e9) << "segment " << k << " leaves the ground's square";
            EXPECT_GT(eye.y - highest, 1.0) << "segment " << k << " at t = " << t;
        }
    }
}

} // namespace
