// The terms of the Cook-Torrance specular BRDF, named after what they compute, and the
// Lambertian diffuse one. `a` is the GGX alpha: the perceptual roughness squared.

const float PI = 3.14159265359;

// GGX (Trowbridge-Reitz) distribution of microfacet normals, per steradian.
float D_GGX(float NoH, float a)
{
    float a2 = a * a;
    float f = (NoH * a2 - NoH) * NoH + 1.0;
    return a2 / (PI * f * f);
}

// Smith's height-correlated masking-shadowing, divided by 4 NoV NoL: the visibility term
// that multiplies D and F into the specular BRDF.
float V_SmithGGXCorrelated(float NoV, float NoL, float a)
{
    float a2 = a * a;
    float lambdaV = NoL * sqrt(NoV * NoV * (1.0 - a2) + a2);
    float lambdaL = NoV * sqrt(NoL * NoL * (1.0 - a2) + a2);
    return 0.5 / max(lambdaV + lambdaL, 1e-7);
}

// (1 - cosine)^5 by multiplying: cheaper than pow, and rounding that takes the cosine a
// hair past 1 (where pow's base would turn negative: NaN) is clamped away.
float schlickWeight(float cosine)
{
    float x = clamp(1.0 - cosine, 0.0, 1.0);
    float x2 = x * x;
    return x2 * x2 * x;
}

// Schlick's approximation of Fresnel reflectance, from f0 head on to 1 at grazing.
vec3 F_Schlick(vec3 f0, float VoH)
{
    float f = schlickWeight(VoH);
    return f + f0 * (1.0 - f);
}

float Fd_Lambert()
{
    return 1.0 / PI;
}

// The same, from f0 head on to f90 at grazing (KHR_materials_specular weakens both).
vec3 F_Schlick(vec3 f0, float f90, float VoH)
{
    return f0 + (f90 - f0) * schlickWeight(VoH);
}

float maxComponent(vec3 v)
{
    return max(max(v.x, v.y), v.z);
}
