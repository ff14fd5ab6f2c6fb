// The page's picture decoder: emscripten's own copy of stb_image, for BMP
// files alone, which are all the game reads (recursos.cpp hands SDL the
// bytes of a checked BMP). imagen_web.js calls it in place of the whole
// decoder that -sSTB_IMAGE=1 links (PNG, JPEG, GIF, PSD...: most of it code
// the page never runs). The same source as that decoder, so a BMP gives the
// same pixels.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
