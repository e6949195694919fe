#pragma once

#include "renderer/Shader.h"

#include <memory>
#include <string>

// A two-stage program built from source text, through the engine's file-based Shader.
std::shared_ptr<ZarvoLight::Shader> buildShader(const std::string& vertexSource,
                                                const std::string& fragmentSource);

// A vertex stage for ScreenQuadBuffer that passes the texture coordinate on as
// `v_TexCoord` and puts the quad at the depth `u_Depth` (normalised device z).
extern const char* const screenQuadVertexSource;
