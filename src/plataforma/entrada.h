// The one input layer: what a key, a pad's control or the window's close
// means to the game, from one table of the game's own keys and pad buttons.
// The players' play keys and pad controls are their settings (ajustes.h),
// read as held state by plataforma.cpp; everything else a screen reacts to
// (the menu, the pause, full screen, the volume, the playback's keys) is an
// order (ORDEN_*) given here. The match, the menu, the key set-up and the
// replay playback all ask this, never SDL's key codes themselves.
#ifndef TUMBLEON_ENTRADA_H
#define TUMBLEON_ENTRADA_H

#include <SDL.h>

// The game's orders. A screen acts on the ones it knows and drops the rest.
enum {
    ORDEN_NINGUNA = 0,
    ORDEN_START,             // Escape, a pad's Start or Back: the menu (the handheld: quit)
    ORDEN_CERRAR,            // the window was closed (or the process asked to end)
    ORDEN_PAUSA,             // P, Pause
    ORDEN_PANTALLA_COMPLETA, // F11, Alt+Enter
    ORDEN_VOLUMEN_MAS,       // +, =, keypad +
    ORDEN_VOLUMEN_MENOS,     // -, keypad -
    ORDEN_ELEGIR,            // Enter, keypad Enter, a pad's first face button
    ORDEN_VOLVER,            // Backspace, a pad's second face button
    ORDEN_ARRIBA,            // Up, a pad's stick or hat up
    ORDEN_ABAJO,
    ORDEN_IZQUIERDA,
    ORDEN_DERECHA,
    ORDEN_ESPACIO,           // Space: the playback's pause, a choice in the menu
    NUM_ORDENES
};

// One key of the table. `conAlt`: only with Alt held (1), only without
// (0), either (-1). `reservada`: no player's action may have the key
// (teclaReservada): the orders that reach the game whatever it plays.
struct TeclaDeOrden {
    SDLKey tecla;
    int conAlt;
    int orden;
    int reservada;
};

// The table itself, for the tests and the README's key list.
extern const TeclaDeOrden TECLAS_DE_ORDEN[];
extern const int NUM_TECLAS_DE_ORDEN;

// The order a key pressed with modifiers `mod` (SDLMod bits) gives, or
// ORDEN_NINGUNA.
int ordenDeTecla(SDLKey tecla, int mod);

// 1 when no player's action may have `tecla`: an order of the game's own
// that works during play (the menu, pause, full screen, volume, Enter).
// The settings file and the key set-up refuse such keys (teclaDelJuego).
int teclaReservada(SDLKey tecla);

// The order an event gives on this platform: a key press (ordenDeTecla);
// a desktop pad's button (Start or, when no action of that pad's player
// has it, Back: ORDEN_START; button 0: ORDEN_ELEGIR; button 1:
// ORDEN_VOLVER); a pad's hat, or its stick crossing the dead zone
// outwards (once per push: the stick must come back inside it before the
// same way counts again); SDL_QUIT. Other events: ORDEN_NINGUNA. Called by
// every screen's event handling.
int ordenDeEvento(const SDL_Event* evento);

// 1 where ORDEN_START during play opens the game's menu (the desktop); 0
// where it ends the game (the handheld, and the web page, which has a menu
// of its own).
int startAbreMenu();

#endif
