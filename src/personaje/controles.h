// The logic tick's input side and body: the pad into character 1's flags,
// the computer opponent (or, with two players, the second player's keys)
// into character 2's, then clouds, characters and ball.
#ifndef TUMBLEON_CONTROLES_H
#define TUMBLEON_CONTROLES_H

#include "personaje/personaje.h"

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

// One logic tick of the world: pad, opponent, clouds 0 to 5, character 1,
// character 2, ball. When the world records a replay (Juego::grabacion) the
// tick's flags go into it, with the world's fingerprint every 1,000 ticks.
// Called by the main loop as often as the clock asks.
void actualizarJuego(Juego* juego);

// The same tick with character 1's flags (0 to 3) already in entrada, taken
// from anywhere but the pad: the opponent (or with two players the second
// player's set, read here), clouds, characters and ball.
// actualizarJuego ends with it; the match runner and the recorded-play tests
// drive the world through it.
void avanzarJuego(Juego* juego, Entrada entrada);

// The tick with every player's flags already in entrada (0 to 3, and 4 to 7
// with two players): the opponent when there is one, then moverMundo, then
// the tick's sounds played. Reads no key and no pad: replays are played
// back through it.
void avanzarMundo(Juego* juego, Entrada entrada);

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
// it a few ticks from now. Called by the tick, before anything moves.
void decidirOrdenador(Juego* juego, Entrada entrada);

// The normal opponent's rule seen from the left side, for character 1: flags
// 0 to 3 from the ball's centre and character 1's x. Flags 4 to 7 are left
// as they are. The match runner's computer player on the left.
void decidirOrdenadorEspejo(Juego* juego, Entrada entrada);

#endif
