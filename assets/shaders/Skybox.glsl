#type vertex
#version 430 core

// The sky cube around the camera (SkyboxBuffer), drawn after the scene with a
// less-or-equal depth test.
layout(location = 0) in vec3 a_Position;

// Projection x the camera's view without its translation.
uniform mat4 u_ViewProjectionMatrix;

out vec3 v_Direction;

void main()
{
    v_Direction = a_Position;
    // z = w puts every sky fragment on the far plane, behind all scene geometry.
    gl_Position = (u_ViewProjectionMatrix * vec4(a_Position, 1.0)).xyww;
}

#type fragment
#version 430 core

in vec3 v_Direction;

layout(binding = 5) uniform samplerCube u_Skybox;

// The scene frame buffer's two attachments: colour, and the part that blooms.
layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 BrightColor;

void main()
{
    // Images are stored display-encoded; the scene works on linear values.
    vec3 sky = pow(texture(u_Skybox, v_Direction).rgb, vec3(2.2));
    FragColor = vec4(sky, 1.0);
    // An overcast sky is never bright enough to bloom.
    BrightColor = vec4(0.0, 0.0, 0.0, 1.0);
}
