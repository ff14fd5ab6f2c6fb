// The world record that owns the whole game, its loading and its teardown,
// and the platform set-up.
#ifndef TUMBLEON_JUEGO_H
#define TUMBLEON_JUEGO_H

#include <SDL.h>
#include <SDL_mixer.h>

#include "grafica/nube.h"
#include "juego/azar.h"
#include "juego/cancha.h"
#include "juego/mundo.h"

#include <cstdint>

struct DirtyRectangles;
struct Grabacion;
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
    int nivel;              // the computer opponent's level (NIVEL_*, personaje/controles.h)
    Grabacion* grabacion;   // the replay being recorded (juego/repeticion.h); none when not recording
    MemoriaOrdenador memoria; // the opponent's, kept by decidirOrdenador
    Azar azar;              // the random sequence the clouds draw from; never seeded in a zeroed
                            // world, which draws the default sequence (the clouds' places while loading)
    uint32_t tics;          // logic ticks the world has run (avanzarMundo)
};

// Audio settings (the screen's are in cancha.h).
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

// Headless SDL for whatever runs the game without a window or a sound card
// (the match runner, the tests, the benchmarks): the dummy video and audio
// drivers, SDL_Init(sistemas | SDL_INIT_VIDEO), the game's own video mode
// (the screen's size and depth, and the game's flags) into *pantalla and,
// when sistemas has SDL_INIT_AUDIO, the game's audio device (not tested, as
// in the game). 0 on success; SIN_PANTALLA_SDL when SDL cannot start,
// SIN_PANTALLA_VIDEO when the video mode cannot be set: no message of its
// own, SDL_GetError() says why. The caller ends it with SDL_Quit.
constexpr int SIN_PANTALLA_SDL = 1;
constexpr int SIN_PANTALLA_VIDEO = 2;
int iniciarSdlSinPantalla(Uint32 sistemas, SDL_Surface** pantalla);

// Title screen, background, then every object, in that order; 1 at the first
// failure (the failing step has printed its message), leaving what was
// created in place. Called by the entry once the platform is up.
int cargarJuego(Juego* juego);

// Loads the background without a key. 1 with its message when it fails.
int crearFondo(Juego* juego);

// Creates ball, frame list, character 1, character 2, scoreboard and the six
// clouds, in that order; 1 at the first that fails. The clouds take their
// places from the world's random sequence (juego->azar) as it stands: the
// default one in a zeroed world, which the game and its replays use.
int crearObjetos(Juego* juego);

// Releases everything the world holds, in this order: ball, character 1,
// character 2, scoreboard, clouds 0 to 5, frame list, background, end
// picture, music, jingle; then closes the audio device. Null
// fields are skipped, so a partly loaded world can be released too. The game
// itself never needs it (the process is handed over at exit); tests and leak
// checks do.
void liberarJuego(Juego* juego);

// A fingerprint of the world: the ball's state with its floats as exact
// bits, both characters, the points and the clouds (FNV-1a over 32-bit
// words; huellaDeMundo of the world saved). Two builds that play the same
// ticks give the same value only if they agree to the last bit. Used by the
// replays (written every 1,000 ticks and at the end), the match runner's
// report, the online session and the tests.
uint64_t huellaDelMundo(const Juego* juego);

#endif
