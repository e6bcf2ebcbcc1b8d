// The glTF loader's implementation for the Windows build. On Linux it comes compiled with the
// system's package; for the target it is compiled here from the same header, with the image
// decoder it uses.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <tiny_gltf.h>
