// Where a direction falls in an equirectangular environment image, placed as Khronos'
// viewers place it: the image's centre column faces +X, its top row +Y, and it is seen
// unmirrored from inside (looking at the centre with +Y up, +Z lies to the right, at
// three quarters of the width). s runs round the horizon from -X through -Z, +X and +Z;
// t from the top row (0, the zenith) down to the bottom (1, the nadir).
vec2 equirectCoordinate(vec3 direction)
{
    vec3 d = normalize(direction);
    return vec2(0.5 + atan(d.z, d.x) * 0.15915494309, acos(clamp(d.y, -1.0, 1.0)) * 0.31830988618);
}
