#pragma once

#include "renderer/Shader.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ZarvoLight {

// The lit program's variants: one per set of material features (MaterialFeature bits,
// the metallic-roughness model and its maps among them), per whole shininess, per count
// of point and spot lights and per source of a Phong material's ambient light, each
// compiled from the base program's files (and the pieces they include) with those as
// defines, so that a fragment runs only the code its material and the
// scene's lights need. A skinned or morphing mesh adds its vertex features (USE_SKINNING,
// USE_MORPHING), which only the vertex stage reads: a still mesh's variant holds none of
// their code. A variant is built the first time it is asked for and kept for
// the cache's life; it is registered in the ShaderLibrary under its name, so reloading
// the library (F5, or a changed file) rebuilds it with the rest.
class ShaderVariants {
public:
    // What a mesh's vertices need besides a placement: features of the vertex stage
    // alone. The fragment stage is compiled alike with or without them.
    enum VertexFeature : std::uint8_t {
        skinning = 1u << 0,  // USE_SKINNING: bone weights and the entry's skin matrices
        morphing = 1u << 1,  // USE_MORPHING: the mesh's morph targets by weight
        // USE_INSTANCING: the placement from the draw list's buffers, by instance
        // (see DrawList), in place of the model and normal matrix uniforms.
        instanced = 1u << 2,
        // SHADOW_CASCADES: the shadow pass draws every cascade at once, each instance
        // into its cascade's tile (see DrawList::cullCascades).
        cascades = 1u << 3,
    };

    // What selects a variant, packed into the cache's 64-bit key.
    struct Key {
        // MaterialFeature bits; a bit no define stands for is logged when its variant
        // is built, and kept in the key and the name.
        std::uint32_t features = 0;
        // Clamped to the program's arrays (8 of each).
        std::uint8_t pointLights = 0;
        std::uint8_t spotLights = 0;
        // The shininess exponent compiled in (see `shininessOf`), or 0 for the
        // material's "material.alpha" read at run time.
        std::uint16_t shininess = 0;
        // A Phong material's ambient light comes from the environment's irradiance
        // rather than the fixed sky colour (USE_IBL; a physically based material is
        // always lit by its environment).
        bool environmentAmbient = false;
        // VertexFeature bits; a bit no define stands for is logged and kept, as above.
        std::uint8_t vertexFeatures = 0;
        // The sun's shadow comes from cascades of the map (SHADOW_CASCADES, see
        // ShadowCascades) rather than from one map over the whole scene.
        bool shadowCascades = false;
    };
    static_assert(sizeof(Key) <= 12, "a variant key stays a few bytes");

    struct Variant {
        // The library's name for it; see `nameOf`.
        std::string name;
        std::shared_ptr<Shader> shader;
    };

    // Variants of the library's program `baseName`, which must have been built from a
    // vertex and a fragment file. Those of metallic-roughness materials are built from
    // the program `physicallyBasedName` when one is named (its vertex stage the same as
    // the base's), and named after the base all the same.
    explicit ShaderVariants(std::string baseName, std::string physicallyBasedName = {});

    // The variant for `key`, built (and logged) the first time. Allocates nothing once built.
    const Variant& get(Key key);
    // "<base>[depth only]": the same vertex stage, and a fragment stage that writes
    // nothing, for a depth pre-pass whose depths the variants match exactly; with vertex
    // features, their define names follow ("<base>[depth only USE_SKINNING]").
    const Variant& depthOnly(std::uint8_t vertexFeatures = 0);
    // The base program itself for none (under its own name), else "<base>[<defines>]"
    // built with the vertex features' defines alone: for a program that has no material
    // variants, such as the shadow map's.
    const Variant& withVertexFeatures(std::uint8_t vertexFeatures);
    // Which vertex features a mesh drawn with `skinned` bones and `morphTargets` needs.
    static std::uint8_t vertexFeaturesOf(bool skinned, std::size_t morphTargets);

    // The shininess a variant compiles in for a material whose exponent is `alpha`: a
    // whole number from 1 to 1023 as it is (below 1 counts as 1, as in the program), 0
    // for any other, which the program then reads from its uniform.
    static int shininessOf(float alpha);
    // The lit programs' arrays hold this many point lights, and as many spot lights.
    static constexpr int maxLights = 8;
    // A count of lights as a key holds it: clamped to the program's arrays.
    static std::uint8_t lightCount(std::size_t lights);

    // "<base>[<points>P<spots>S]" followed by the shininess compiled in and the
    // features' define names, such as "DefaultShader[1P0S Ns32 TEXTURED REFLECTIVE]";
    // feature bits without a define follow as one hexadecimal number.
    std::string nameOf(Key key) const;
    // The defines a variant is compiled with, one "#define" line each.
    static std::string definesOf(Key key);

    // How many variants were built (the depth-only one among them), and the seconds their
    // builds took together.
    std::size_t size() const { return variants.size(); }
    double buildSeconds() const { return secondsBuilding; }

private:

    static Key clamped(Key key);
    static std::uint64_t packed(Key key);
    static std::string vertexNames(std::uint8_t vertexFeatures);
    static std::string vertexDefines(std::uint8_t vertexFeatures);
    void logUnknownVertexFeatures(const std::string& name, std::uint8_t vertexFeatures) const;
    const Variant& build(std::uint64_t packedKey, const std::string& name, const std::string& defines,
                         const std::string& from);

    std::string baseName;
    std::string physicallyBasedName;
    std::map<std::uint64_t, Variant> variants;
    double secondsBuilding = 0.0;
};

} // namespace ZarvoLight
