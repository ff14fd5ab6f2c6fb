// The key and pad set-up (--teclas on a desktop): before play, in the
// game's window, each player in turn (player 1, then player 2 with two
// players) gives a key or a pad control for left, right, jump and strike.
#ifndef TUMBLEON_TECLAS_H
#define TUMBLEON_TECLAS_H

#ifndef TUMBLEON_GP2X

#include <SDL.h>

struct Ajustes;
struct Juego;
struct Tira;

// Where the set-up stands: whose and which action is asked for.
struct Preparacion {
    Ajustes* ajustes;   // changed in place
    int jugadores;      // 1 or 2
    int jugador;        // 0 or 1, the one asked now
    int accion;         // ACCION_* asked now
    int ocupada;        // 1 while the refused mark shows (the last choice was taken)
    int cambios;        // 1 once anything changed
    int ejeSinSoltar;   // an axis just taken, ignored until it comes back inside the dead zone; -1 none
};

// Results of atenderPreparacion.
enum {
    PREPARACION_SIGUE = 0,  // asking on
    PREPARACION_HECHA = 1,  // every action of every player answered
    PREPARACION_SALIR = 2   // the window was closed: the game ends
};

// Starts the set-up at player 1's left.
void iniciarPreparacion(Preparacion* p, Ajustes* ajustes, int jugadores);

// One event: a key (Escape keeps the action's keys as they are; a key that
// another action of either player or the game itself has is refused and
// sets `ocupada`; any other named key becomes the action's only key), a
// button, stick or hat of the asked player's pad (joystick 0 for player 1,
// 1 for player 2; a control of another of that player's actions or a Start
// button is refused the same way), or the window's close. Other events are
// ignored. Called by configurarTeclas and by the tests.
int atenderPreparacion(Preparacion* p, const SDL_Event* evento);

// Draws the set-up's screen for where it stands: the background, the
// player, the action, the current keys and pad controls, what to press, and
// the refused mark. `tira` and `letras` are the pictures ima/teclas.bmp and
// ima/letras.bmp.
void dibujarPreparacion(const Preparacion* p, Juego* juego, Tira* tira, Tira* letras);

// The whole set-up on the game's window with ajustesActuales, then saves
// them when anything changed and asks for a whole next frame. Its pictures
// missing, it says so and the game plays with the settings as they are.
// 0 to play on; 1 when the window was closed (the game ends). Called by the
// entry after loading, with --teclas.
int configurarTeclas(Juego* juego);

#endif  // TUMBLEON_GP2X

#endif
