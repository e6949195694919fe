#pragma once

#include "renderer/Shader.h"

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
// scene's lights need. A variant is built the first time it is asked for and kept for
// the cache's life; it is registered in the ShaderLibrary under its name, so reloading
// the library (F5, or a changed file) rebuilds it with the rest.
class ShaderVariants {
public:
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
    };
    static_assert(sizeof(Key) <= 12, "a variant key stays a few bytes");

    struct Variant {
        // The library's name for it; see `nameOf`.
        std::string name;
        std::shared_ptr<Shader> shader;
    };

    // Variants of the library's program `baseName`, which must have been built from a
    // vertex and a fragment file.
    explicit ShaderVariants(std::string baseName);

    // The variant for `key`, built (and logged) the first time. Allocates nothing once built.
    const Variant& get(Key key);
    // "<base>[depth only]": the same vertex stage, and a fragment stage that writes
    // nothing, for a depth pre-pass whose depths the variants match exactly.
    const Variant& depthOnly();

    // The shininess a variant compiles in for a material whose exponent is `alpha`: a
    // whole number from 1 to 1023 as it is (below 1 counts as 1, as in the program), 0
    // for any other, which the program then reads from its uniform.
    static int shininessOf(float alpha);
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
    static constexpr int maxLights = 8;

    static Key clamped(Key key);
    static std::uint64_t packed(Key key);
    const Variant& build(std::uint64_t packedKey, const std::string& name, const std::string& defines);

    std::string baseName;
    std::map<std::uint64_t, Variant> variants;
    double secondsBuilding = 0.0;
};

} // namespace ZarvoLight
