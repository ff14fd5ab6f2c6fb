// The game's side of replays: where the desktop and the web page keep them,
// the recording of every match, and the playback of one in the window. The
// format itself is in juego/repeticion.h. The handheld configuration records
// nothing and plays nothing back: it has no home folder.
#ifndef TUMBLEON_REPRODUCIR_H
#define TUMBLEON_REPRODUCIR_H

#include "juego/bucle.h"
#include "juego/repeticion.h"

#include <cstdint>
#include <string>
#include <vector>

struct Grabacion;
struct Juego;
struct Mundo;

constexpr int REPETICIONES_GUARDADAS = 20;  // the newest replays kept; older ones are removed
constexpr int FACTOR_RAPIDO = 4;            // playback speed while Right is held

// $XDG_DATA_HOME/tumbleon/repeticiones, or ~/.local/share/tumbleon/repeticiones
// when the variable is unset or not an absolute path; "" when HOME is not
// one either (carpetaXdg).
std::string carpetaDeRepeticiones();

// Starts the replay of a new match in the replay folder (made when missing),
// named by the local date and time (partida-AAAA-MM-DD_HH-MM-SS.rep, with
// -2, -3... when that name is taken), and rotates the folder. The rotation
// touches only the game's own replays: regular files so named whose header
// is a replay's (a link is never followed; a folder, a pipe, a text file or
// a file named otherwise is left alone; so is a file another game is
// recording). Of those it removes the ones without a tick of play and keeps
// the newest REPETICIONES_GUARDADAS with play, newest by the time of
// recording kept in each; the file this run records is never removed. When
// the folder cannot be made or the file written, prints one line saying so
// and returns nullptr: the match is played unrecorded. Called by the entry
// once the match's seed is drawn.
Grabacion* empezarGrabacion(uint32_t semilla, int dosJugadores, int nivel);

// Once the match's recording has ended (terminarGrabacion): removes this
// run's replay when it holds no tick of play (a match quit at the title is
// not kept; rutaDeRepeticion then gives ""), and rotates the folder again,
// this run's replay counted among the kept ones. Nothing when this run
// recorded nothing. Called by the entry at the end of a match.
void podarRepeticiones();

// A playback under way, as a screen of the loop: where it stands, its set
// counters and pause mark, and how it went.
struct Reproductor {
    const Repeticion* repeticion;
    Reproduccion lugar;
    Bucle bucle;
    int estado;  // 1 once a fingerprint (or a set's end) differs
    bool fin;    // its last tick played, or it differed
    bool cerrada;  // the window was closed (Escape only ends the playback)
};

// Starts playing `repeticion` back in the world as it stands (loaded and
// seeded from it by the caller).
void empezarReproduccion(Juego* juego, const Repeticion* repeticion, Reproductor* r);

// One pass of the playback, as reproducirPartida describes it: 1 to go on,
// 0 once it ended (its end, a difference, Escape or the window's close).
int pasadaReproduccion(Juego* juego, Reproductor* r);

// Ends the playback (the cut-off line when the replay was cut, the
// playback's own pause off): its status, 0 or 1 as reproducirPartida.
int acabarReproduccion(Reproductor* r);

// Plays a replay back in the window, the world loaded and seeded from it:
// its ticks at their own speed (FACTOR_RAPIDO times while Right is held),
// its sets ended where they were, its fingerprints checked. Space pauses,
// Escape (or closing the window) quits; the window's pause, full screen and
// volume keys work as in a match. 0 when it played to its end or the viewer
// quit; 1 when a fingerprint differs, after printing
// "this replay was made by other rules" and where. Called by the entry in
// place of the main loop; records nothing.
int reproducirPartida(Juego* juego, const Repeticion* repeticion);

// One kept replay as the menu's list shows it.
enum {
    FICHA_BIEN = 0,       // it plays back as recorded
    FICHA_DANADA = 1,     // it cannot be read (porQue says why)
    FICHA_OTRAS_REGLAS = 2  // it reads, but does not play as it was recorded
};
struct FichaRepeticion {
    std::string ruta;
    int64_t fecha;       // when its match began, seconds since 1970 (0: unknown)
    int dosJugadores;
    int nivel;           // NIVEL_*
    int sets1, sets2;    // sets won by each side by its end
    int puntos1, puntos2;  // points of the set it ended in
    int estado;          // FICHA_*
    std::string porQue;  // FICHA_DANADA: the reader's message
};

// The game's replays in the replay folder (the files it names so, but for
// the one the match under way records into; a link, folder or pipe so
// named shows as damaged, never opened as a replay),
// newest first by their names, each with
// its score, found by playing it through without drawing from `inicial`
// (the world as loaded: juego.h). The world is put back as it was. Called
// by the menu's Replays entry.
std::vector<FichaRepeticion> listarRepeticiones(Juego* juego, const Mundo* inicial);

// Plays `repeticion` through from `inicial` without drawing or sound, as the
// playback would: the sets and points at its end into the card, and its
// state (FICHA_BIEN or FICHA_OTRAS_REGLAS). Leaves the world at its end.
void puntuarRepeticion(Juego* juego, const Mundo* inicial, const Repeticion* repeticion, FichaRepeticion* ficha);

// Entry points for the web page's script (exported by the web build), which
// stands in for the keys on a touch screen; each takes effect at the
// playback's next pass. Outside a playback they do nothing.
extern "C" {
// The path of the replay this run records (or recorded last); "" when none.
const char* rutaDeRepeticion();
// Space: the playback's pause on or off.
void alternarPausaDeRepeticion();
// Right held (non-zero) or released.
void ponerRepeticionRapida(int rapida);
// Escape: the playback ends.
void terminarRepeticion();
}

#endif
