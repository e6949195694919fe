// The world direction through point `position` of face `face` (GL's order +X, -X, +Y,
// -Y, +Z, -Z) of a cube map whose faces are `size` texels wide; `position` in texels
// from the face's first corner, so texel i's centre lies at i + 0.5.
vec3 cubeDirection(vec2 position, int face, float size)
{
    vec2 st = position / size * 2.0 - 1.0;
    float u = st.x;
    float v = st.y;
    vec3 directions[6] = vec3[6](vec3(1.0, -v, -u), vec3(-1.0, -v, u), vec3(u, 1.0, v),
                                 vec3(u, -1.0, -v), vec3(u, -v, 1.0), vec3(-u, -v, -1.0));
    return normalize(directions[face]);
}
