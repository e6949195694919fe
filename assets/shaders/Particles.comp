#version 430 core

// One snow step. Every live particle of buffer 0 falls, drifts with the wind and
// sways; the survivors and the newly spawned flakes are appended to buffer 1, and the
// counter ends up holding how many records were written.
//
// Record layout (32 bytes): position.xyz in world units, position.w the flake's own
// random number in [0, 1) (its size and sway phase; seed particles bring 20.0, read as
// its fractional part); velocity.xyz in units per second, velocity.w unused (0).

layout(local_size_x = 256) in;

struct Particle {
    vec4 position;
    vec4 velocity;
};

layout(std430, binding = 0) readonly buffer CurrentParticles {
    Particle current[];
};
layout(std430, binding = 1) writeonly buffer NextParticles {
    Particle next[];
};
layout(binding = 2, offset = 0) uniform atomic_uint written;

// Seconds since the last step.
uniform float DeltaT;
uniform int LastCount;
uniform int SpawnCount;
uniform int MaximumCount;
// Units per second squared.
uniform vec3 GRAVITY;
uniform vec3 WIND;
// The frame's random horizontal offset; shifts where flakes are born.
uniform vec3 RandomRange;

// Air drag per second: with GRAVITY (0, -1, 0) flakes settle at FALL_RATE / DRAG = 1.6
// units per second.
const float FALL_RATE = 0.8;
const float DRAG = 0.5;
// Sideways flutter, units per second.
const float SWAY = 0.35;
// A long first frame (asset loading) must not throw flakes through the ground.
const float LONGEST_STEP = 0.1;
// Flakes vanish a little below the scene's ground (y = -4.5).
const float GROUND = -6.0;
// Flakes that drift this far from the origin are gone for good.
const float HORIZON = 150.0;
// Where flakes are born: a square of this half-width around the origin, at these heights.
const float SPAWN_HALF_WIDTH = 40.0;
const float SPAWN_LOW = 8.0;
const float SPAWN_HIGH = 14.0;

// Appends a record. Beyond MaximumCount the increment is taken back, so the counter
// always equals the number of records written.
void append(Particle particle)
{
    uint index = atomicCounterIncrement(written);
    if (index < uint(MaximumCount)) {
        next[index] = particle;
        return;
    }
    atomicCounterDecrement(written);
}

uint hash(uint value)
{
    uint state = value * 747796405u + 2891336453u;
    uint word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    return (word >> 22u) ^ word;
}

// Uniform in [0, 1); advances the state.
float random(inout uint state)
{
    state = hash(state);
    return float(state >> 8u) / 16777216.0;
}

bool isFinite(vec3 v)
{
    return !any(isnan(v)) && !any(isinf(v));
}

void advance(Particle particle, float dt)
{
    vec3 velocity = particle.velocity.xyz;
    velocity += (GRAVITY * FALL_RATE + WIND - velocity * DRAG) * dt;
    vec3 position = particle.position.xyz;
    float phase = fract(particle.position.w) * 6.2831853;
    vec3 sway = SWAY * vec3(sin(position.y * 1.7 + phase), 0.0, cos(position.y * 1.3 + phase));
    position += (velocity + sway) * dt;

    bool alive = position.y > GROUND && all(lessThan(abs(position.xz), vec2(HORIZON)));
    if (!alive || !isFinite(position) || !isFinite(velocity))
        return;
    append(Particle(vec4(position, particle.position.w), vec4(velocity, 0.0)));
}

// `number` picks the flake; the frame's uniforms make each frame's flakes differ.
Particle spawn(uint number)
{
    uint state = hash(number ^ hash(floatBitsToUint(DeltaT) ^ uint(LastCount) * 2654435761u));
    state ^= hash(floatBitsToUint(RandomRange.x) ^ hash(floatBitsToUint(RandomRange.z)));
    vec2 square = (vec2(random(state), random(state)) * 2.0 - 1.0) * SPAWN_HALF_WIDTH;
    vec3 position = vec3(square.x, 0.0, square.y) + RandomRange * 0.1;
    position.y = mix(SPAWN_LOW, SPAWN_HIGH, random(state));
    vec3 velocity = vec3(0.0, -0.6 - random(state), 0.0);
    return Particle(vec4(position, random(state)), vec4(velocity, 0.0));
}

void main()
{
    uint id = gl_GlobalInvocationID.x;
    float dt = clamp(DeltaT, 0.0, LONGEST_STEP);
    if (id < uint(max(LastCount, 0)))
        advance(current[id], dt);

    // The dispatch is sized by the previous count, so every invocation spawns its share.
    uint invocations = gl_NumWorkGroups.x * gl_WorkGroupSize.x;
    for (uint number = id; number < uint(max(SpawnCount, 0)); number += invocations)
        append(spawn(number));
}
