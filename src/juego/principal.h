// The whole run of the game, from the platform's set-up to the hand-over to
// the menu program. The executable's main does nothing else.
#ifndef TUMBLEON_PRINCIPAL_H
#define TUMBLEON_PRINCIPAL_H

struct Juego;

// The command line. On a desktop: --dos-jugadores turns two players on
// (ponerDosJugadores), --teclas opens the key and pad set-up before play,
// --nivel facil|normal|dificil sets the opponent's level for this run (it
// outranks the settings file and is not saved); with these or none, 0: play
// on. Anything else prints a usage line on standard error and gives 2, the
// exit status. The handheld build takes no arguments: it ignores them all
// and gives 0. Called by main before anything else.
int leerArgumentos(int argc, char* const argv[]);

// The settings in force (ajustesActuales, read by cargarAjustes) put into
// the world and the machine: the opponent's level (the command line's when
// it gave one), the music volume and full screen. Nothing in the handheld
// build. Called by ejecutarJuego once the platform is up.
void aplicarAjustes(Juego* juego);

// 1 when set-up or loading fails; 0 when the menu program cannot be started
// at the end. On a normal end it does not return: the process becomes the
// menu program.
int ejecutarJuego();

#endif
