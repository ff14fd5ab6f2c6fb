// Checks of the picture and sound files before SDL reads them. SDL 1.2 and
// SDL_mixer 1.2 trust the headers of what they read: a damaged or hostile
// file can make them write past a colour table, read past a buffer, divide
// the audio rate by zero or loop for ever. These checks accept only what
// they read correctly.
#ifndef TUMBLEON_VALIDAR_H
#define TUMBLEON_VALIDAR_H

#include <cstddef>

// Whole BMP file in memory. True when SDL_LoadBMP_RW reads it into the
// picture the file describes: "BM"; a 12, 40, 52, 56, 108 or 124-byte info
// header; width and height 1 to 4096 (negative height: top-down, not in the
// 12-byte header); one plane; 1, 4, 8, 16, 24 or 32 bits per pixel;
// uncompressed, or bit fields at 16 and 32 bits (no RLE: SDL 1.2 has no
// decoder); the colour masks SDL reads (bit fields, or the words after the
// header when an uncompressed 16 or 32-bit picture's pixels do not follow it
// at once) inside the file and each one run of at most 8 bits, disjoint;
// for 1, 4 and 8 bits a 40 or 12-byte header (SDL reads the colour table
// from there), at most 2^bits colours, the table before the pixels, and
// every pixel's index inside the table; the pixel rows (each padded to 4
// bytes) inside the file.
bool bmpValido(const unsigned char* datos, size_t tamano);

// Whole WAV file in memory. True when SDL_LoadWAV_RW and SDL_mixer's music
// reader read it as the sound it describes: "RIFF" with a size of at least 4
// that fits the file, "WAVE"; chunks walked with their pad bytes, none of
// them past the end; an "fmt " chunk of at least 16 bytes, the first after
// any "LIST" or "fact" chunks; plain PCM, 8 or 16 bits, 1 or 2 channels,
// 8000 to 48000 Hz, block align = channels * bytes per sample, byte rate =
// rate * block align; then a "data" chunk, inside the file. Chunks before
// "data" have even, non-zero sizes (SDL 1.2 skips no pad bytes and fails on
// an empty chunk).
bool wavValido(const unsigned char* datos, size_t tamano);

#endif
