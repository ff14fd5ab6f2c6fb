// The logic tick's input side and body: each side's flags from its source
// (the keys or pad, the second player's, the computer opponent, or given
// by a replay, a schedule or the peer), then clouds, characters and ball.
#ifndef TUMBLEON_CONTROLES_H
#define TUMBLEON_CONTROLES_H

#include "personaje/personaje.h"

#include <cstdint>

struct Juego;

// The computer opponent's level, kept in the world (Juego::nivel). Normal is
// the zero value, so a world that nobody set plays the usual opponent.
enum {
    NIVEL_NORMAL = 0,
    NIVEL_FACIL = 1,
    NIVEL_DIFICIL = 2
};

// The level a name stands for ("facil", "normal", "dificil"), or -1 for any
// other text; and back, the name of a level (nullptr for no level). Used by
// the command line and the settings file.
int nivelDeNombre(const char* nombre);
const char* nombreDeNivel(int nivel);

// Flags 0 to 3 from the pad: left from buttons 2, 1 or 3 (left and its
// diagonals), right from 6, 7 or 5, jump from Y (15), strike from A (12).
// Flags 4 to 7 are left as they are.
void leerMando(SDL_Joystick* mando, Entrada entrada);

// Flags 4 to 7 from the second player's set (leerBotonSegundo): the same
// four as leerMando, for character 2. Flags 0 to 3 are left as they are.
void leerSegundoMando(SDL_Joystick* mando, Entrada entrada);

// Where a side's four flags come from, tick by tick. Every match takes its
// tick's flags from its two sources (tomarEntrada) and then moves the world
// on them (avanzarMundo, moverMundo) without knowing who gave them: the
// offline match (keys, the second player's keys, the computer), a replay's
// stream, the match runner's schedule, the online peer.
enum {
    FUENTE_DADA = 0,           // already in the tick's flags: a replay's stream, a schedule, the peer
    FUENTE_MANDO = 1,          // player 1's keys or pad (Juego::joystick, leerBoton)
    FUENTE_SEGUNDO_MANDO = 2,  // the second player's keys or pad (Juego::segundoMando, leerBotonSegundo)
    FUENTE_ORDENADOR = 3       // the computer: on the right decidirOrdenador at the world's level,
                               // on the left the normal rule seen from there (decidirOrdenadorEspejo)
};

// A match's two sources (FUENTE_*).
struct Fuentes {
    int izquierda;  // character 1's, flags 0 to 3
    int derecha;    // character 2's, flags 4 to 7
};

// The sides, in the tick's flags.
constexpr int LADO_IZQUIERDO = 0;  // flags 0 to 3
constexpr int LADO_DERECHO = 1;    // flags 4 to 7

// The sources of a match whose flags are given (a replay's stream, the
// match runner's schedule, a test's): the left side's given; the right
// side's given too with two players (dos non-zero), the computer's
// otherwise, as a one-player replay keeps only the person's flags.
Fuentes fuentesDadas(int dos);

// Side lado's four flags (left, right, jump, strike) from source fuente
// into entrada; the other side's are left as they are, and FUENTE_DADA
// leaves these too. The computer reads the world as it stands, so a tick
// takes its sources before anything moves; the easy computer keeps the
// ball's past (Juego::memoria) and must be asked every tick it plays.
void tomarLado(Juego* juego, int fuente, int lado, Entrada entrada);

// Both sides from their sources, the left first. Called once a tick by
// every match: the offline one (actualizarJuego), the replay playback and
// check, the match runner, the tests.
void tomarEntrada(Juego* juego, Fuentes fuentes, Entrada entrada);

// Side lado's four flags as bits (bit 0 left, 1 right, 2 jump, 3 strike):
// the online session's form of one player's input.
uint8_t bitsDelLado(const Entrada entrada, int lado);

// One tick of the offline match: player 1's keys or pad on the left; on
// the right the second player's when two players are on (dosJugadores,
// asked every tick: the web page's switch may turn it mid match), the
// computer otherwise; then avanzarMundo. A replay being recorded ends first
// when the number of players changed under it. Called by the main loop as
// often as the clock asks.
void actualizarJuego(Juego* juego);

// The tick with every side's flags already in entrada (tomarEntrada):
// moverMundo, then the tick's sounds played; when the world records a
// replay (Juego::grabacion) the tick's flags go into it, with the world's
// fingerprint every 1,000 ticks. Reads no key, no pad and no rule: the
// offline match, the replay playback and the match runner end their tick
// with it.
void avanzarMundo(Juego* juego, const Entrada entrada);

// The tick itself with both characters' flags as given, whatever the
// number of players: clouds, characters, ball, the tick counted. Its sounds
// are marked, not played (sonidosDelTic). The online session plays its
// ticks, and plays them again after going back, through it.
void moverMundo(Juego* juego, const Entrada entrada);

// The sounds the last tick made, as a world's mask (personaje.h).
int sonidosDelTic(const Juego* juego);

// The computer opponent: sets flags 4 to 7 from the ball and character 2's
// x, by the world's level (juego->nivel). Normal reads the ball's centre and
// keeps no state. Easy plays the same rule on the ball as it was
// RETRASO_FACIL ticks ago (juego->memoria keeps the positions; it must be
// called every tick). Hard plays it on the ball where its flight will take
// it a few ticks from now. The right side's FUENTE_ORDENADOR (tomarLado).
void decidirOrdenador(Juego* juego, Entrada entrada);

// The normal opponent's rule seen from the left side, for character 1: flags
// 0 to 3 from the ball's centre and character 1's x. Flags 4 to 7 are left
// as they are. The left side's FUENTE_ORDENADOR (tomarLado): the match
// runner's computer player on the left.
void decidirOrdenadorEspejo(Juego* juego, Entrada entrada);

#endif
