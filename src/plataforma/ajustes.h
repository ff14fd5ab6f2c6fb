// The player's settings that last between runs (desktop and web page; the
// handheld has none): music volume, full screen, the opponent's level, and
// for each of the two players the keys and the game-pad controls of the four
// actions. They live in one plain-text file of `name = value` lines and `#`
// comments, $XDG_CONFIG_HOME/tumbleon/tumbleon.conf (~/.config/... when the
// variable is unset or not an absolute path):
//
//   volumen_musica = 32               0 to 128
//   pantalla_completa = no            si | no
//   nivel = normal                    facil | normal | dificil
//   jugador1.salto = up space         key names (nombreDeTecla), one or more
//   jugador1.mando.salto = boton0     pad controls (nombreDeControl), any number
//   jugador1.mando.zona_muerta = 16000  stick travel ignored, 0 to 32767
//   servidor = ws://example.org:7681  the relay of Play online (written only when set)
//
// Lines the game does not know are kept as they are when it writes the file,
// and so are a leading UTF-8 byte-order mark and CRLF line ends. A file that
// could not be read whole (missing is fine), or that is read-only, is never
// written by that run.
#ifndef TUMBLEON_AJUSTES_H
#define TUMBLEON_AJUSTES_H

#ifndef TUMBLEON_GP2X

#include <SDL.h>
#include <string>
#include <vector>

// The four actions of a player, in the order of the flags.
enum {
    ACCION_IZQUIERDA = 0,
    ACCION_DERECHA = 1,
    ACCION_SALTO = 2,
    ACCION_GOLPE = 3,
    NUM_ACCIONES = 4
};
constexpr int NUM_JUGADORES = 2;
constexpr int MAX_TECLAS = 4;     // keys per action
constexpr int MAX_CONTROLES = 4;  // pad controls per action

// One control of a game pad: a button, one way of a stick's axis, or one
// direction of the first hat.
enum {
    CONTROL_NINGUNO = 0,
    CONTROL_BOTON = 1,      // numero: the button
    CONTROL_EJE_MENOS = 2,  // numero: the axis, pushed below -zonaMuerta
    CONTROL_EJE_MAS = 3,    // numero: the axis, pushed above +zonaMuerta
    CONTROL_CRUCETA = 4     // numero: SDL_HAT_LEFT, _RIGHT, _UP or _DOWN of hat 0
};
struct Control {
    int tipo;
    int numero;
};

// The defaults that differ on the web page. A desktop pad's d-pad is its
// first hat; the browser numbers every pad by the Gamepad API's standard
// mapping, which has no hat and gives the d-pad's left and right as
// buttons 14 and 15. Player 1 also strikes with Left Ctrl on the desktop;
// on the page Ctrl belongs to the browser and never reaches the game.
#ifdef __EMSCRIPTEN__
constexpr Control CRUCETA_IZQUIERDA_DEFECTO = {CONTROL_BOTON, 14};
constexpr Control CRUCETA_DERECHA_DEFECTO = {CONTROL_BOTON, 15};
constexpr SDLKey GOLPE_OTRA_TECLA_DEFECTO = SDLK_UNKNOWN;
#else
constexpr Control CRUCETA_IZQUIERDA_DEFECTO = {CONTROL_CRUCETA, SDL_HAT_LEFT};
constexpr Control CRUCETA_DERECHA_DEFECTO = {CONTROL_CRUCETA, SDL_HAT_RIGHT};
constexpr SDLKey GOLPE_OTRA_TECLA_DEFECTO = SDLK_LCTRL;
#endif

// Pad buttons that stand for Start: they quit, so no action can have them.
// Desktop pads: 7 on most, 9 on some. The browser numbers every pad by the
// Gamepad API's standard mapping, where Start is 9 and 7 the right trigger.
#ifdef __EMSCRIPTEN__
constexpr int BOTONES_START_MANDO[] = {9};
#else
constexpr int BOTONES_START_MANDO[] = {7, 9};
#endif
constexpr int MAX_BOTON_MANDO = 31;
constexpr int MAX_EJE_MANDO = 7;
constexpr int ZONA_MUERTA_DEFECTO = 16000;  // of the axis's 32767
constexpr int ZONA_MUERTA_MAXIMA = 32767;

struct ControlesJugador {
    SDLKey teclas[NUM_ACCIONES][MAX_TECLAS];       // SDLK_UNKNOWN ends a list
    Control mando[NUM_ACCIONES][MAX_CONTROLES];    // CONTROL_NINGUNO ends a list
    int zonaMuerta;                                // axis units
};

struct Ajustes {
    int volumen;           // music, of the mixer's 128
    int pantallaCompleta;  // 1 full screen, 0 a window
    int nivel;             // NIVEL_* (personaje/controles.h)
    std::string servidor;  // Play online's relay, ws://... or wss://...; empty: the game's own on the local network
    std::string servidorDeLaOrden;  // --servidor: outranks `servidor` for this run; never written
    ControlesJugador jugadores[NUM_JUGADORES];
    std::string ruta;      // the file; empty: nowhere to keep them (never written)
    std::vector<std::string> lineas;  // the file's lines as read, without their ends, for the rewrite
    int intocable;         // 1 when the file could not be read whole or is read-only: never written
    std::string porQue;    // why it is untouchable: the file (and line) and the first problem; else empty
    int marcaBom;          // 1 when the file began with a UTF-8 byte-order mark (written back)
    int finCrlf;           // 1 when its lines end in CR LF (written back so)
};

constexpr int VOLUMEN_MAXIMO = 128;

// Whether `url` can be a relay's address: ws:// or wss://, a host after
// it, no spaces or control characters (the client reads the rest). Used
// by the settings and the command line.
bool esDireccionDeServidor(const std::string& url);
constexpr long TAMANO_MAXIMO_AJUSTES = 64 * 1024;  // bytes

// Today's keys and pad: player 1 on the arrows, Space/Up, X/Left Ctrl
// (X alone on the page); player 2 on A, D, W, S; either pad's stick or
// d-pad (CRUCETA_*_DEFECTO), buttons 0 and 1. The volume is the game's
// starting one, a window, the normal level, no file. The page's settings
// panel takes its defaults from these (textos.js, made by the build).
void ajustesPorDefecto(Ajustes* ajustes);

// The file's path from the environment (carpetaXdg): $XDG_CONFIG_HOME/tumbleon/tumbleon.conf,
// else $HOME/.config/tumbleon/tumbleon.conf; empty when neither is an
// absolute path.
std::string rutaAjustes();

// Reads the file at `ruta` into `ajustes` (which starts from the defaults).
// A missing file gives the defaults and will be created by the first save.
// Problems mark the file untouchable for this run (porQue says why) and
// print one line in all on standard output: the file, the first problem's
// line, what was wrong and the default used instead, and how many more
// problems there were. Problems are: a malformed value or an unknown key or
// control name (that setting keeps its default), a setting given twice (the
// last line counts), a key given to two actions of one player or one of the
// game's own keys (that player's keys keep their defaults), binary data or
// more than TAMANO_MAXIMO_AJUSTES bytes, a folder, anything that cannot be
// read (all defaults). A name that is no setting of the game is no problem:
// its line is kept, and all such names are said once, in one line of their
// own. A key shared by the two players is no problem here
// (repartirTeclas). A read-only file is read and, with one line saying so,
// left untouched. Returns the number of problems. Called at start by the
// entry (cargarAjustes) and by the tests.
int leerAjustes(Ajustes* ajustes, const char* ruta);

// Two players: each key of player 2 that player 1 also has (one player may
// choose any key but the game's own) gives way to player 2's default key for
// that action, or else to the first letter or digit nobody has, with one
// line on standard output naming the key, both settings and the key taken
// instead. Returns the number of keys changed. Called when two players start
// (cargarAjustes, ponerDosJugadores) and by the tests.
int repartirTeclas(Ajustes* ajustes);

// The text the file would hold now: the lines read, each known setting with
// its current value (the first line of a name; later lines of the same name
// dropped), unknown lines and comments as they were, then the settings the
// file lacked.
std::string textoAjustes(const Ajustes* ajustes);

// Writes textoAjustes atomically: a new temporary file with a unique name
// in the file's folder (made, with its parents, when missing), written and
// synced with the file's mode (0644 for a new one), then renamed over the
// file. A symbolic link is followed (relative, chained or dangling) and its
// target is written, in the target's folder: the link stays. Two games
// saving at once each write a whole file and the last rename wins; neither
// leaves a partial file. Does nothing (0) when there is no path or the file
// is untouchable; 1 with one line on standard output when the file is
// read-only or the folder or file cannot be written (a read-only home, say),
// leaving any old file as it was.
int guardarAjustes(Ajustes* ajustes);

// Key names as the file writes them ("left", "space", "left_ctrl", "a",
// "kp5", "f2"...): nullptr for a key without one. teclaDeNombre gives
// SDLK_UNKNOWN for an unknown name.
const char* nombreDeTecla(SDLKey tecla);
SDLKey teclaDeNombre(const char* nombre);

// Pad control names: "boton3", "eje0-", "eje1+", "cruceta-izquierda"
// (-derecha, -arriba, -abajo). Returns 0 for an unknown name.
std::string nombreDeControl(Control control);
int controlDeNombre(const char* nombre, Control* control);

// Keys the game keeps for itself (quit, volume, pause, full screen): no
// action may have them. 1 when `tecla` is one.
int teclaDelJuego(SDLKey tecla);

// The settings in force in this run, used by the desktop's key and pad
// reading (plataforma.cpp). Start as the defaults with no file.
Ajustes* ajustesActuales();

// Reads the player's file (rutaAjustes) into ajustesActuales, and shares
// out the keys (repartirTeclas) when two players play. Called by the entry
// at start.
void cargarAjustes();

#endif  // TUMBLEON_GP2X

#endif
