#version 430 core

// A mip level of an environment's base cube map from the level above it: each texel
// the mean of the 2 x 2 texels it covers on its face (the faces are powers of two).
// Stands in for the driver's mip generation, which llvmpipe runs as a render pass with
// a program of its own that it builds first (about 50 ms). Invocations past the level's
// side (a level smaller than a group) load zeros and store nothing.

layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0, rgba32f) uniform readonly imageCube u_Above;
layout(binding = 1, rgba32f) uniform writeonly imageCube u_Level;

void main()
{
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    int face = int(gl_GlobalInvocationID.z);
    ivec2 above = texel * 2;
    vec4 a = imageLoad(u_Above, ivec3(above, face));
    vec4 b = imageLoad(u_Above, ivec3(above + ivec2(1, 0), face));
    vec4 c = imageLoad(u_Above, ivec3(above + ivec2(0, 1), face));
    vec4 d = imageLoad(u_Above, ivec3(above + ivec2(1, 1), face));
    // Halfway along each row, then between the rows: the sums a bilinear tap at the
    // corner they share makes, as the driver's mip generation on llvmpipe does, so its
    // levels are the same to the last bit.
    vec4 top = fma(vec4(0.5), b - a, a);
    vec4 bottom = fma(vec4(0.5), d - c, c);
    imageStore(u_Level, ivec3(texel, face), fma(vec4(0.5), bottom - top, top));
}
