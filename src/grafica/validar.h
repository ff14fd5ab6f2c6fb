// Checks of the picture and sound files before SDL reads them. SDL 1.2 and
// SDL_mixer 1.2 trust the headers of what they read: a damaged or hostile
// file can make them write past a colour table, read past a buffer, divide
// the audio rate by zero or loop for ever. These checks accept only what
// they read correctly.
#ifndef TUMBLEON_VALIDAR_H
#define TUMBLEON_VALIDAR_H

#include <cstddef>
#include <cstdint>

// Whole BMP file in memory. True when SDL_LoadBMP_RW reads it into the
// picture the file describes: "BM"; a 12, 40, 52, 56, 108 or 124-byte info
// header; width and height 1 to 4096 (negative height: top-down, not in the
// 12-byte header); one plane; 1, 4, 8, 16, 24 or 32 bits per pixel;
// uncompressed, or bit fields at 16 and 32 bits (no RLE: SDL 1.2 has no
// decoder); the colour masks SDL reads (red, green and blue, for bit fields
// or when an uncompressed 16 or 32-bit picture's pixels do not follow the
// header at once: the three words after its first 40 bytes) inside the file and each one run of at most 8 bits, disjoint;
// for 1, 4 and 8 bits a 40 or 12-byte header (SDL reads the colour table
// from there), at most 2^bits colours, the table before the pixels, and
// every pixel's index inside the table; the pixel rows (each padded to 4
// bytes) inside the file.
bool bmpValido(const unsigned char* datos, size_t tamano);

// What a WAV is loaded as: SDL_LoadWAV_RW decodes more for a sound chunk
// than SDL_mixer's music reader streams.
constexpr int WAV_EFECTO = 0;  // a sound chunk (cargarSonido)
constexpr int WAV_MUSICA = 1;  // the streamed music (cargarMusica)

// Whole WAV file in memory. True when SDL_LoadWAV_RW (uso WAV_EFECTO) or
// SDL_mixer's music reader (WAV_MUSICA) reads it as the sound it describes
// and the mixer, open at frecuenciaSalida Hz, plays it at its own speed:
// "RIFF" with a size of at least 4 that fits the file (or 0x7FFFF000 and
// more: "unknown length", to the end of the file), "WAVE"; chunks walked
// with their pad bytes, none of them past the end; an "fmt " chunk of at
// least 16 bytes, the first after any "LIST" or "fact" chunks; 1 or 2
// channels; a rate that is the device's times or divided by 1, 2, 4 or 8
// (SDL converts rates only by halving and doubling); plain PCM, 8 or 16
// bits, block align = channels * bytes per sample, byte rate = rate * block
// align; for effects also MS-ADPCM (7 coefficients) and IMA-ADPCM, 4 bits,
// with the samples per block that fill a block exactly and every block's
// predictor or step index inside SDL's tables; then a "data" chunk of at
// least one sample frame (block), inside the file. Only an effect may have
// a "data" size of 0x7FFFF000 or more past the end (written into a pipe):
// completarLargos makes it the rest of the file. Chunks before "data" have
// even, non-zero sizes (SDL 1.2 skips no pad bytes and fails on an empty
// chunk).
bool wavValido(const unsigned char* datos, size_t tamano, int uso, int frecuenciaSalida);

// The music's check, on the first `leidos` bytes of a file of tamanoArchivo
// bytes, without reading the samples: wavValido for WAV_MUSICA, with every
// chunk header before "data" and the "fmt " chunk inside what was read.
bool cabeceraWavValida(const unsigned char* inicio, size_t leidos, uint64_t tamanoArchivo, int frecuenciaSalida);

// On a sound that passed wavValido for WAV_EFECTO and says "unknown length",
// writes the real RIFF and "data" sizes (to the end of the file), so that
// SDL reads the samples there are. Leaves any other file as it is.
// Called by cargarSonido.
void completarLargos(unsigned char* datos, size_t tamano, int frecuenciaSalida);

#endif
