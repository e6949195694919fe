// The one translation unit that builds stb_image, with only the decoders for the
// formats the engine reads: JPEG, PNG and TGA, and Radiance HDR for environments.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_HDR
#include <stb/stb_image.h>
