/*
 * Builds programs from source text by writing each stage to a scratch file for Shader to load.
 */
#include "ShaderSources.h"

#include "ScratchDir.h"

const char* const screenQuadVertexSource = R"(#version 430 core
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_TexCoord;
uniform float u_Depth;
out vec2 v_TexCoord;
void main()
{
    v_TexCoord = a_TexCoord;
    gl_Position = vec4(a_Position, u_Depth, 1.0);
}
)";

std::shared_ptr<ZarvoLight::Shader> buildShader(const std::string& vertexSource,
                                                const std::string& fragmentSource)
{
    // The folder object outlives the Shader's constructor but not this function.
    ScratchDir folder;
    return std::make_shared<ZarvoLight::Shader>(folder.write("stage.vert", vertexSource),
                                                folder.write("stage.frag", fragmentSource));
}
