#version 430 core

// One snow step. Every live flake settles towards the speed at which gravity and the
// wind balance the air's drag, sways a little, and melts below the ground; then this
// frame's new flakes appear high above the scene. Survivors and new flakes are packed
// into the other buffer in no particular order; the counter ends at their number.

layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

struct Particle {
    vec4 position; // xyz: world units; w: the flake's own random seed, kept for life
    vec4 velocity; // xyz: world units per second; w: age in seconds
};

layout(std430, binding = 0) readonly buffer CurrentParticles {
    Particle current[];
};

layout(std430, binding = 1) writeonly buffer NextParticles {
    Particle next[];
};

layout(binding = 2, offset = 0) uniform atomic_uint nextCount;

uniform float DeltaT;     // seconds
uniform int LastCount;    // live particles in binding 0
uniform int SpawnCount;   // flakes to add this step
uniform int MaximumCount; // capacity of binding 1
uniform vec3 GRAVITY;     // world units per second squared, before drag
uniform vec3 WIND;        // gusts, world units per second squared
uniform vec3 RandomRange; // this frame's random spawn offset, world units

// Flakes melt below this height (the ground is around -4.5).
const float MELT_HEIGHT = -6.0;
// New flakes appear between these heights.
const float SPAWN_LOW = 10.0;
const float SPAWN_HIGH = 14.0;
// The spawn area: centred on RandomRange scaled down to the scene, this far around it.
const float SPAWN_OFFSET_SCALE = 0.25;
const float SPAWN_SPREAD = 15.0;
// Per second: the larger, the sooner a flake reaches its drift speed. With GRAVITY of
// -1 a flake of average weight falls at 0.4 units per second.
const float DRAG = 2.5;
// Horizontal swaying speed, units per second.
const float SWAY = 0.2;

uint hash(uint x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float random01(inout uint state)
{
    state = hash(state);
    return float(state >> 8) / 16777216.0;
}

// Heavier flakes fall faster: 0.7 ... 1.3.
float weightOf(float seed)
{
    uint state = floatBitsToUint(seed);
    return 0.7 + 0.6 * random01(state);
}

bool isValid(Particle particle)
{
    return !any(isnan(particle.position)) && !any(isinf(particle.position)) &&
           !any(isnan(particle.velocity)) && !any(isinf(particle.velocity));
}

void emit(Particle particle)
{
    uint index = atomicCounterIncrement(nextCount);
    // Past the capacity: give the slot back, so the counter ends at MaximumCount.
    if (index >= uint(MaximumCount)) {
        atomicCounterDecrement(nextCount);
        return;
    }
    next[index] = particle;
}

// Drag pulls the velocity towards the terminal one exponentially, integrated exactly so
// that long steps stay stable.
Particle advance(Particle particle)
{
    float seed = particle.position.w;
    float age = particle.velocity.w;
    vec3 terminal = (GRAVITY * weightOf(seed) + WIND) / DRAG;
    float decay = exp(-DRAG * DeltaT);
    vec3 velocity = particle.velocity.xyz;
    vec3 travelled = terminal * DeltaT + (velocity - terminal) * ((1.0 - decay) / DRAG);
    vec3 sway = SWAY * vec3(sin(1.7 * age + seed), 0.0, cos(1.3 * age + 2.0 * seed));

    particle.position.xyz += travelled + sway * DeltaT;
    particle.velocity.xyz = terminal + (velocity - terminal) * decay;
    particle.velocity.w = age + DeltaT;
    return particle;
}

Particle spawn(uint index)
{
    uint state = hash(index ^ hash(uint(LastCount) ^ hash(floatBitsToUint(RandomRange.x) ^
                                                          hash(floatBitsToUint(RandomRange.z)))));
    vec2 centre = SPAWN_OFFSET_SCALE * RandomRange.xz;
    float x = centre.x + SPAWN_SPREAD * (2.0 * random01(state) - 1.0);
    float z = centre.y + SPAWN_SPREAD * (2.0 * random01(state) - 1.0);
    float y = mix(SPAWN_LOW, SPAWN_HIGH, random01(state));
    float seed = 1000.0 * random01(state);
    return Particle(vec4(x, y, z, seed), vec4(0.0, -0.4, 0.0, 0.0));
}

void main()
{
    uint id = gl_GlobalInvocationID.x;
    if (id < uint(LastCount)) {
        Particle particle = advance(current[id]);
        if (isValid(particle) && particle.position.y >= MELT_HEIGHT)
            emit(particle);
    }

    // The dispatch covers the previous count only, so every invocation takes its share
    // of the new flakes.
    uint invocations = gl_NumWorkGroups.x * gl_WorkGroupSize.x;
    for (uint k = id; k < uint(SpawnCount); k += invocations)
        emit(spawn(k));
}
