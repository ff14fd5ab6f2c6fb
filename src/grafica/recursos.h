// Loading of the game's pictures and sounds, and drawing of sprite strips.
#ifndef TUMBLEON_RECURSOS_H
#define TUMBLEON_RECURSOS_H

#include <SDL.h>
#include <SDL_mixer.h>

// Magenta marks the transparent pixels of keyed pictures.
constexpr Uint8 CLAVE_R = 255;
constexpr Uint8 CLAVE_G = 0;
constexpr Uint8 CLAVE_B = 255;

// Reads a BMP, converts it to the screen's format (keeps the file's format if
// that fails) and, when conClave is non-zero, makes magenta transparent on the
// converted picture, with SDL's run-length encoding: from its first blit on,
// a keyed picture holds no plain pixels while unlocked, so code that reads or
// writes them locks the picture first (SDL_LockSurface). Prints
// "+ cargando: <ruta>" on success; on failure (the file missing, unreadable,
// or refused by bmpValido, see validar.h) prints
// "No se puede cargar: '<ruta>'" and returns nullptr; a FIFO, device or
// folder at the path is a missing file. The caller owns the
// picture. Needs the video mode to be set. Used by every object that draws.
SDL_Surface* cargarImagen(const char* ruta, int conClave);

// Reads a BMP as it is in the file: no conversion, no key, no message.
// nullptr when the file is missing or fails bmpValido. Title and end screens.
SDL_Surface* leerImagen(const char* ruta);

// Draws frame `cuadro` of a strip of `n` equal frames laid side by side, with
// its top-left corner at rect->x, rect->y of `destino`. The frame width is the
// strip's width / n; a frame index outside the strip draws nothing. On return
// rect holds the area really drawn (0x0 when nothing). Returns the blit's
// result, which every caller ignores.
int dibujarCuadro(SDL_Surface* tira, int cuadro, SDL_Surface* destino, SDL_Rect* rect, int n);

// A WAV sound chunk, or nullptr when missing, not a regular file,
// unreadable, or refused by wavValido for an effect at the mixer's rate (no
// message: a missing sound only makes the game quieter). Needs the mixer
// open.
Mix_Chunk* cargarSonido(const char* ruta);

// The streamed music track, or nullptr when missing, not a regular file,
// unreadable or refused by cabeceraWavValida at the mixer's rate (only the
// headers are read and checked; the mixer then opens the file by its path
// and streams it, whatever its length). Needs the mixer open.
Mix_Music* cargarMusica(const char* ruta);

#endif
