// The key and pad set-up (--teclas on a desktop): before play, in the
// game's window, each player in turn (player 1, then player 2 with two
// players) gives a key or a pad control for left, right, jump and strike.
#ifndef TUMBLEON_TECLAS_H
#define TUMBLEON_TECLAS_H

#ifndef TUMBLEON_GP2X

#include <SDL.h>
#include <string>

struct Ajustes;
struct Juego;
struct Tira;

// The mark under the question: why the last key or control was refused.
enum {
    MARCA_NINGUNA = 0,
    MARCA_OCUPADA = 1,  // another action (or the game) has it
    MARCA_NO_VALE = 2   // a key the settings file cannot name
};

// Where the set-up stands: whose and which action is asked for.
struct Preparacion {
    Ajustes* ajustes;   // changed in place
    int jugadores;      // 1 or 2
    int jugador;        // 0 or 1, the one asked now
    int accion;         // ACCION_* asked now
    int marca;          // MARCA_*: shows until the next answer
    int cambios;        // 1 once anything changed
    int ejeSinSoltar;   // an axis just taken, ignored until it comes back inside the dead zone; -1 none
    SDLKey modificador; // a modifier key held alone so far, taken when released; SDLK_UNKNOWN none
};

// Results of atenderPreparacion.
enum {
    PREPARACION_SIGUE = 0,  // asking on
    PREPARACION_HECHA = 1,  // every action of every player answered
    PREPARACION_SALIR = 2   // the window was closed: the game ends
};

// The letters of ima/letras.bmp, for escribirTexto (nullptr, said, when
// the picture cannot be read). The caller releases them (liberarTira).
Tira* cargarLetras();

// One line of text (UTF-8) in those letters at (x, y), x < 0 centring it
// on the screen, cut to `maximo` characters: capitals as small letters, a
// space as a gap, a character with no letter as '?' (celdasDeTexto,
// textos.h). Used by the set-up, the menu and the replay list.
void escribirTexto(SDL_Surface* pantalla, Tira* letras, const std::string& texto, int x, int y, int maximo);

// Starts the set-up at player 1's left.
void iniciarPreparacion(Preparacion* p, Ajustes* ajustes, int jugadores);

// One event: a key (Escape keeps the action's keys as they are; a key that
// the game itself or another action of a player who plays has is refused
// with MARCA_OCUPADA, one with no name in the settings file with
// MARCA_NO_VALE; any other key becomes the action's only key), a button,
// stick or hat of the asked player's pad (joystick 0 for player 1, 1 for
// player 2; a control of another of that player's actions or a Start button
// is refused with MARCA_OCUPADA), or the window's close. A modifier (Shift,
// Ctrl, Alt...) counts when it is released with no other key pressed
// meanwhile: Shift held for `<` gives the `<` key alone. Other events are
// ignored. Called by configurarTeclas and by the tests.
int atenderPreparacion(Preparacion* p, const SDL_Event* evento);

// Draws the set-up's screen for where it stands: the background, the
// player, the action, the current keys and pad controls, what to press, and
// the mark; above them, when the settings cannot be saved (no file or an
// untouchable one), a warning with the reason (Ajustes::porQue). `tira` and
// `letras` are the pictures ima/teclas.bmp (or its language's, rutaDeImagen)
// and ima/letras.bmp.
void dibujarPreparacion(const Preparacion* p, Juego* juego, Tira* tira, Tira* letras);

// The set-up as a screen of the loop: where it stands and its pictures.
struct SetUp {
    Preparacion p;
    Tira* tira;    // ima/teclas.bmp, or its language's
    Tira* letras;  // ima/letras.bmp
};

// Loads the set-up's pictures and draws its first question, for
// `jugadores` players, on ajustesActuales (saying first when they cannot be
// saved). 1 when a picture is missing (said; nothing to release).
int empezarTeclas(SetUp* s, Juego* juego, int jugadores);

// One pass: the queued events answered, the screen drawn when it changed
// (or the window lost it), a short wait. PREPARACION_SIGUE; or, once done
// or the window closed, PREPARACION_HECHA or _SALIR with the pictures
// released, the settings saved when anything changed and a whole next
// frame asked for.
int pasadaDeTeclas(SetUp* s, Juego* juego);

// The whole set-up on the game's window with ajustesActuales, then saves
// them when anything changed and asks for a whole next frame. When they
// cannot be saved, standard output says so and why before the first
// question, as the screen does. Its pictures missing, it says so and the
// game plays with the settings as they are.
// 0 to play on; 1 when the window was closed (the game ends). Called by the
// entry after loading, with --teclas.
int configurarTeclas(Juego* juego);

#endif  // TUMBLEON_GP2X

#endif
