// The whole run of the game, from the platform's set-up to the hand-over to
// the menu program. The executable's main does nothing else.
#ifndef TUMBLEON_PRINCIPAL_H
#define TUMBLEON_PRINCIPAL_H

struct Juego;

// What leerArgumentos gives when the game is to start.
constexpr int JUGAR = -1;

// The environment variable in which a launcher that starts the game from
// its data folder (the installed one, scripts/jugar.sh) leaves the folder
// the player typed the command in: a relative FILE of --repetir is taken
// from there.
constexpr const char* CARPETA_INICIAL = "TUMBLEON_CARPETA_INICIAL";

// The command line. On a desktop: --dos-jugadores turns two players on
// (ponerDosJugadores); --teclas opens the key and pad set-up before play;
// --nivel facil|normal|dificil sets the opponent's level for this run (it
// outranks the settings file and is not saved); --sin-grabar records no
// replay of the match; --repetir FILE plays that replay back instead of a
// match. Online (juego/en_linea.h; the run goes to the menu after the
// match, the web page's run ends with it): --anfitrion URL makes a room on
// the relay at URL and plays it as the host, left; --unirse URL CODE joins
// room CODE as the guest, right; --mirar URL CODE watches it; one of the
// three at most (--tics N with --anfitrion: the match's length, as the
// match runner's); --servidor URL is the relay of the menu's Play online for
// this run (outranking the settings' servidor, not saved). URL is
// ws://HOST[:PORT][/PATH] or wss://...; CODE a room code (small letters
// read as capitals). With these or none, JUGAR. --help prints the usage line on standard
// output and gives 0, the exit status. Anything else (an unknown or repeated
// option, an option without its value or with a wrong one) prints one line
// on standard error naming the first thing wrong ("tumbleon: --nivel
// DIFICIL: no es un nivel (...)"), then the usage line, and gives 2. Both
// name the command as argv[0] has it, the way the player typed it (the
// launchers pass that on). The handheld build takes no arguments: it
// ignores them all and gives JUGAR. Called by main before anything else.
int leerArgumentos(int argc, char* const argv[]);

// The settings in force (ajustesActuales, read by cargarAjustes) put into
// the world and the machine: the opponent's level (the command line's when
// it gave one), the music volume and full screen. Nothing in the handheld
// build. Called by ejecutarJuego once the platform is up.
void aplicarAjustes(Juego* juego);

// 1 when set-up or loading fails, when the replay to play back cannot be
// read (before the window opens) or does not play as it was recorded; 0 when
// the menu program cannot be started at the end. On a desktop every match is
// recorded (reproducir.h) unless --sin-grabar was given. Closing the window
// during the key set-up (--teclas) ends the run there: nothing is played,
// played back or recorded. On a normal end it does not return: the process becomes the
// menu program.
int ejecutarJuego();

#endif
