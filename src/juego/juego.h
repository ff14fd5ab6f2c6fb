// The world record that owns the whole game, its loading and its teardown,
// and the platform set-up.
#ifndef TUMBLEON_JUEGO_H
#define TUMBLEON_JUEGO_H

#include <SDL.h>
#include <SDL_mixer.h>

#include "grafica/nube.h"

struct DirtyRectangles;
struct Pelota;
struct Personaje;
struct Puntaje;

struct Juego {
    Pelota* pelota;
    DirtyRectangles* dirty;
    Personaje* personaje1;  // left, played with the pad
    Personaje* personaje2;  // right, played by the computer (or a second player)
    Puntaje* puntaje;
    Nube* nubes[NUM_NUBES];
    SDL_Surface* fondo;     // background, display format, no key
    SDL_Surface* inicio;    // title picture, only during the title screen
    SDL_Surface* fin;       // end picture, filled by the end screen
    SDL_Surface* pantalla;  // the video surface; belongs to SDL
    SDL_Joystick* joystick; // the pad (joystick 0); may be none
    SDL_Joystick* segundoMando; // desktop, two players: the second pad (joystick 1); may be none
    Mix_Chunk* sonidoInicio;// the title jingle
    Mix_Music* musica;      // the looping music; may be none
};

// Screen and audio settings.
constexpr int PANTALLA_ANCHO = 640;   // pixels
constexpr int PANTALLA_ALTO = 480;    // pixels
constexpr int PANTALLA_BPP = 16;      // bits per pixel
constexpr int AUDIO_FRECUENCIA = 22050;  // Hz
constexpr int AUDIO_CANALES = 2;         // stereo
constexpr int AUDIO_BUFFER = 512;        // samples
constexpr int VOLUMEN_INICIAL = 32;      // of the mixer's 128

// Brings up SDL (audio, video, joystick), opens the pad, the 640x480 16-bit
// double-buffered video mode with its caption and hidden cursor, the audio
// device and the music, into the four out-parameters. 0 on success; 1 with
// its message when SDL or the video mode cannot start. Audio failures are
// not tested: the game then only plays silent. Called first by the entry.
int inicializarSistema(SDL_Surface** pantalla, SDL_Joystick** joystick, Mix_Chunk** sonidoInicio,
                       Mix_Music** musica);

// Title screen, background, then every object, in that order; 1 at the first
// failure (the failing step has printed its message), leaving what was
// created in place. Called by the entry once the platform is up.
int cargarJuego(Juego* juego);

// Loads the background without a key. 1 with its message when it fails.
int crearFondo(Juego* juego);

// Creates ball, frame list, character 1, character 2, scoreboard and the six
// clouds, in that order; 1 at the first that fails.
int crearObjetos(Juego* juego);

// Releases everything the world holds, in this order: ball, character 1,
// character 2, scoreboard, clouds 0 to 5, frame list, background, end
// picture, music, jingle; then closes the audio device. Null
// fields are skipped, so a partly loaded world can be released too. The game
// itself never needs it (the process is handed over at exit); tests and leak
// checks do.
void liberarJuego(Juego* juego);

#endif
