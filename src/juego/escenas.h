// The one loop of the game and its screens. Every screen is a named state
// (PANTALLA_*) the loop's switch gives its pass to; the match, the menu,
// the key set-up, the replay list and a replay's playback each take the
// same events through the one input layer (plataforma/entrada.h). A screen
// joins by its constant, its case and its pass. The online match and its
// wait are juego/en_linea.h's (desktop and web page only).
#ifndef TUMBLEON_ESCENAS_H
#define TUMBLEON_ESCENAS_H

#include "juego/bucle.h"
#include "juego/mundo.h"

struct Juego;
struct Escritorio;
struct Repeticion;
struct PedidoEnLinea;

enum {
    PANTALLA_PARTIDA = 0,    // a match (pasadaBucle)
    PANTALLA_MENU,           // the desktop's menu, over the paused court
    PANTALLA_TECLAS,         // the key and pad set-up
    PANTALLA_REPETICIONES,   // the kept replays
    PANTALLA_REPETICION,     // a replay played back
    PANTALLA_MENU_RED,       // Play online: host, join or watch, the code and the relay typed in
    PANTALLA_ESPERA_RED,     // online: connecting, the room's code, waiting for the other, how it ended
    PANTALLA_EN_LINEA,       // an online match
    PANTALLA_FIN,            // the run ends: the end picture follows
    NUM_PANTALLAS
};

// What the run asked for on its command line (principal.h).
struct Arranque {
    int teclas;           // 1: the key set-up first (--teclas)
    int grabar;           // 1: every match is recorded
    const Repeticion* repetir;  // a replay to play back instead of a match (read already), or nullptr
    int menuTrasTitulo;   // 1: a key was pressed during the title (the menu opens)
    const PedidoEnLinea* enLinea;  // an online match to play first (--anfitrion, --unirse, --mirar), or nullptr
};

struct Escenas {
    int pantalla;        // PANTALLA_* now
    int estado;          // the run's status: 1 once a replay did not play as recorded
    int hayPartida;      // 1 while a match is under way (the menu's Resume goes back to it)
    int grabar;          // 1: every match is recorded
    Bucle bucle;         // the match's counters
    Mundo inicial;       // the world as loaded: every new match and replay starts from it
    Escritorio* escritorio;  // the desktop's screens' state (escenas_escritorio.cpp); none on the handheld
};

// The loop set up after loading, the world as loaded: a match starts at
// once (recorded when `arranque` says so), or the first screen is the one
// the command line or the title asked for. Called by the entry.
void iniciarEscenas(Juego* juego, Escenas* escenas, const Arranque* arranque);

// One pass of the screen in force. 0 once the run ends (PANTALLA_FIN),
// else 1.
int pasadaEscenas(Juego* juego, Escenas* escenas);

// Ends the match under way, if any: its replay finished and the replay
// folder rotated. Called when a new match or a playback starts and by the
// entry at the end.
void terminarPartida(Juego* juego, Escenas* escenas);

// Releases what the screens hold. Called by the entry at the end.
void liberarEscenas(Escenas* escenas);

// A new match from the world as loaded: seeded from the clock, with two
// players or against the computer at `nivel`, recorded when recording is on.
// Ends the match under way first. Called by the menu and at the start.
void empezarPartida(Juego* juego, Escenas* escenas, int dos, int nivel);

// ---- the screens each platform gives (escenas_escritorio.cpp,
// escenas_gp2x.cpp); each pass as pasadaEscenas says.

// The desktop's state behind the menu, the set-up, the list and the
// playback, made for this run; the handheld has none (nullptr).
Escritorio* crearEscritorio(const Arranque* arranque);
void liberarEscritorio(Escritorio* escritorio);
void empezarEnEscritorio(Juego* juego, Escenas* escenas, const Arranque* arranque);
void abrirMenuDeEscenas(Juego* juego, Escenas* escenas);
void pasadaMenu(Juego* juego, Escenas* escenas);
void pasadaTeclas(Juego* juego, Escenas* escenas);
void pasadaRepeticiones(Juego* juego, Escenas* escenas);
void pasadaRepeticion(Juego* juego, Escenas* escenas);
void pasadaMenuRed(Juego* juego, Escenas* escenas);    // juego/en_linea.h
void pasadaEsperaRed(Juego* juego, Escenas* escenas);
void pasadaEnLinea(Juego* juego, Escenas* escenas);

#endif
