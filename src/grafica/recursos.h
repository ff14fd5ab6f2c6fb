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

// A sprite strip: n frames of equal width side by side in one keyed picture
// (frame width = picture width / n; columns left over at the right are never
// shown), drawn one frame at a time. On a desktop each frame is cut out at
// loading into a picture of its own: SDL run-length encodes a keyed picture
// row by row across its whole width, so a frame blitted out of a strip walks
// the runs of every frame in each of its rows, jumping through memory the
// cache no longer holds (docs/rendimiento.md). The handheld and the web draw
// from the strip itself; the pixels drawn are the same.
struct Tira {
    SDL_Surface* imagen;     // the whole strip; nullptr once cut into frames
    SDL_Surface** cuadros;   // the n frames, each its own keyed picture; nullptr when not cut
    int n;                   // frames
    int ancho;               // frame width, pixels
    int alto;                // frame height, pixels
};

// Loads the keyed strip at `ruta` (cargarImagen, with its messages) as n
// frames. nullptr when the picture cannot be loaded or memory runs out (with
// "No se puede cargar: '<ruta>'"). The caller owns it (liberarTira). Used by
// the clouds, the scoreboard, the characters, the ball and the key set-up.
Tira* cargarTira(const char* ruta, int n);

// Per-picture alpha on every frame from now on, as SDL_SetAlpha with
// SDL_SRCALPHA | SDL_RLEACCEL on a picture: the ball's fades, every tick.
void ponerAlfaTira(Tira* tira, Uint8 alfa);

// The picture frame `cuadro` is drawn from (its own, or the whole strip):
// for reading its format, alpha and flags.
SDL_Surface* imagenDeCuadro(const Tira* tira, int cuadro);

// Draws frame `cuadro` with its top-left corner at rect->x, rect->y of
// `destino`; a frame index outside the strip draws nothing. On return rect
// holds the area really drawn (0x0 when nothing). Returns the blit's result,
// which every caller ignores.
int dibujarCuadro(Tira* tira, int cuadro, SDL_Surface* destino, SDL_Rect* rect);

// Frees the strip and its frames; nullptr is allowed.
void liberarTira(Tira* tira);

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
