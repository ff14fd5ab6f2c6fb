// The whole run of the game, from the platform's set-up to the hand-over to
// the menu program. The executable's main does nothing else.
#ifndef TUMBLEON_PRINCIPAL_H
#define TUMBLEON_PRINCIPAL_H

// The command line. On a desktop: --dos-jugadores turns two players on
// (ponerDosJugadores); --sin-grabar records no replay of the match;
// --repetir FILE plays that replay back instead of a match. With these or
// none, 0: play on. Anything else prints a usage line on standard error and
// gives 2, the exit status. The handheld build takes no arguments: it ignores them all
// and gives 0. Called by main before anything else.
int leerArgumentos(int argc, char* const argv[]);

// 1 when set-up or loading fails, when the replay to play back cannot be
// read (before the window opens) or does not play as it was recorded; 0 when
// the menu program cannot be started at the end. On a desktop every match is
// recorded (reproducir.h) unless --sin-grabar was given. On a normal end it does not return: the process becomes the
// menu program.
int ejecutarJuego();

#endif
