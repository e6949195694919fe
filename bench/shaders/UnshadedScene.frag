#version 430 core

// Writes both of the scene frame buffer's colour attachments, as the scene program
// does, with values that need no work: the scene pass's cost without its shading.
layout(location = 0) out vec4 FragColor;
layout(location = 1) out vec4 BrightColor;

void main()
{
    FragColor = vec4(0.5, 0.5, 0.5, 1.0);
    BrightColor = vec4(0.0, 0.0, 0.0, 1.0);
}
