// The "Charlie" sheen BRDF's terms (Conty and Kulla 2017) as KHR_materials_sheen
// writes them; `a` is the sheen roughness squared. Expects Brdf.glsl's PI.

// The distribution of fibre directions, per steradian.
float D_Charlie(float NoH, float a)
{
    float inverse = 1.0 / a;
    float sin2h = max(1.0 - NoH * NoH, 0.0);
    return (2.0 + inverse) * pow(sin2h, inverse * 0.5) / (2.0 * PI);
}

float charlieL(float x, float a)
{
    float oneMinusASquared = (1.0 - a) * (1.0 - a);
    float p = mix(21.5473, 25.3245, oneMinusASquared);
    float q = mix(3.82987, 3.32435, oneMinusASquared);
    float r = mix(0.19823, 0.16801, oneMinusASquared);
    float s = mix(-1.97760, -1.27393, oneMinusASquared);
    float t = mix(-4.32054, -4.85967, oneMinusASquared);
    return p / (1.0 + q * pow(x, r)) + s * x + t;
}

float charlieLambda(float cosine, float a)
{
    return abs(cosine) < 0.5 ? exp(charlieL(cosine, a)) : exp(2.0 * charlieL(0.5, a) - charlieL(1.0 - cosine, a));
}

// The masking-shadowing divided by 4 NoV NoL.
float V_Charlie(float NoV, float NoL, float a)
{
    float denominator = (1.0 + charlieLambda(NoV, a) + charlieLambda(NoL, a)) * (4.0 * NoV * NoL);
    return 1.0 / max(denominator, 1e-7);
}
