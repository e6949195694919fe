#pragma once

#include <GL/glew.h>

#include <memory>

namespace ZarvoLight {

// The split sum's table: the specular BRDF (GGX, height-correlated Smith, Schlick)
// integrated over the hemisphere for a white light, as a scale (red) and a bias (green)
// of f0, by the cosine of the view angle (s) and the perceptual roughness (t); and in
// blue the directional albedo of the "Charlie" sheen BRDF by its roughness (t), which
// scales the layers below a sheen. RGBA16F. It depends on nothing but the BRDFs, so one
// is computed on the GPU and shared.
class SplitSumTable {
public:
    // Texels along each side, and GGX samples integrated per texel.
    static constexpr int size = 32;
    static constexpr int samples = 1024;

    // The table every environment light shares, computed (and logged with its time) when
    // none is alive.
    static std::shared_ptr<SplitSumTable> shared();

    SplitSumTable();
    SplitSumTable(const SplitSumTable&) = delete;
    SplitSumTable& operator=(const SplitSumTable&) = delete;
    ~SplitSumTable();

    GLuint getId() const { return id; }

private:
    void integrate(GLuint groups) const;

    GLuint id = 0;
};

} // namespace ZarvoLight
