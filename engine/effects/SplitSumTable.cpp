/*
 * Fills a small lookup texture with a compute program and shares it among its users. The
 * constructor allocates the texture, dispatches the program into it and waits for the GPU, so the
 * texels are written by the time it returns. It needs a current OpenGL context, as does the
 * destructor.
 */
#include "effects/SplitSumTable.h"

#include "core/EngineAssets.h"
#include "core/Log.h"
#include "renderer/Shader.h"
#include "renderer/ShaderLibrary.h"

#include <chrono>
#include <string>

namespace ZarvoLight {

namespace {

constexpr const char* programName = "SplitSumShader";
constexpr GLuint localSize = 8;

} // namespace

std::shared_ptr<SplitSumTable> SplitSumTable::shared()
{
    // A weak reference, so the table lives only while some caller holds it; a request after the
    // last one lets go computes a new table.
    static std::weak_ptr<SplitSumTable> alive;
    std::shared_ptr<SplitSumTable> table = alive.lock();
    if (!table) {
        table = std::make_shared<SplitSumTable>();
        alive = table;
    }
    return table;
}

// One group first, so that the driver's translation of the program (llvmpipe's at the
// first dispatch) stays out of the time logged.
SplitSumTable::SplitSumTable()
{
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA16F, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    integrate(1);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    // Rounded up to whole groups: (32 + 8 - 1) / 8 = 4 along each side, which covers all 32
    // texels.
    integrate((size + localSize - 1) / localSize);
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
    glFinish();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    // integrate binds its program directly, so the library's active one has to be bound again.
    if (const auto active = ShaderLibrary::activeShader())
        active->bind();
    Log::getLogger()->info("Integrated the split-sum table in {0:.1f} ms", took.count());
}

SplitSumTable::~SplitSumTable()
{
    glDeleteTextures(1, &id);
}

void SplitSumTable::integrate(GLuint groups) const
{
    std::shared_ptr<Shader> shader = ShaderLibrary::get(programName);
    // Built on first use and kept in the library, so later dispatches and later tables reuse it.
    if (!shader) {
        shader = std::make_shared<Shader>(EngineAssets::file("shaders/SplitSum.comp"), true);
        ShaderLibrary::add(programName, shader);
    }
    shader->bind();
    shader->setFloat("u_Size", static_cast<float>(size));
    shader->setInt("u_SampleCount", samples);
    glBindImageTexture(0, id, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    glDispatchCompute(groups, groups, 1);
}

} // namespace ZarvoLight
