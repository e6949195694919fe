// The one translation unit that builds stb_image, with only the decoders for the
// formats the engine reads: JPEG, PNG and TGA.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
