#include "plataforma/entrada.h"

// The game's own keys. The reserved ones are refused to the players'
// actions; the arrows and Space are play keys too (a player may have
// them), so they give their order only to the screens that are not play.
const TeclaDeOrden TECLAS_DE_ORDEN[] = {
    {SDLK_ESCAPE, -1, ORDEN_START, 1},
    {SDLK_RETURN, 1, ORDEN_PANTALLA_COMPLETA, 1},
    {SDLK_RETURN, 0, ORDEN_ELEGIR, 1},
    {SDLK_KP_ENTER, -1, ORDEN_ELEGIR, 0},
    {SDLK_p, -1, ORDEN_PAUSA, 1},
    {SDLK_PAUSE, -1, ORDEN_PAUSA, 1},
    {SDLK_F11, -1, ORDEN_PANTALLA_COMPLETA, 1},
    {SDLK_PLUS, -1, ORDEN_VOLUMEN_MAS, 1},
    {SDLK_EQUALS, -1, ORDEN_VOLUMEN_MAS, 1},
    {SDLK_KP_PLUS, -1, ORDEN_VOLUMEN_MAS, 1},
    {SDLK_MINUS, -1, ORDEN_VOLUMEN_MENOS, 1},
    {SDLK_KP_MINUS, -1, ORDEN_VOLUMEN_MENOS, 1},
    {SDLK_BACKSPACE, -1, ORDEN_VOLVER, 0},
    {SDLK_UP, -1, ORDEN_ARRIBA, 0},
    {SDLK_DOWN, -1, ORDEN_ABAJO, 0},
    {SDLK_LEFT, -1, ORDEN_IZQUIERDA, 0},
    {SDLK_RIGHT, -1, ORDEN_DERECHA, 0},
    {SDLK_SPACE, -1, ORDEN_ESPACIO, 0},
};
const int NUM_TECLAS_DE_ORDEN = sizeof TECLAS_DE_ORDEN / sizeof TECLAS_DE_ORDEN[0];

int ordenDeTecla(SDLKey tecla, int mod)
{
    const int alt = (mod & KMOD_ALT) != 0 ? 1 : 0;
    for (int i = 0; i < NUM_TECLAS_DE_ORDEN; i++) {
        const TeclaDeOrden& t = TECLAS_DE_ORDEN[i];
        if (t.tecla == tecla && (t.conAlt < 0 || t.conAlt == alt)) {
            return t.orden;
        }
    }
    return ORDEN_NINGUNA;
}

int teclaReservada(SDLKey tecla)
{
    for (int i = 0; i < NUM_TECLAS_DE_ORDEN; i++) {
        if (TECLAS_DE_ORDEN[i].tecla == tecla && TECLAS_DE_ORDEN[i].reservada != 0) {
            return 1;
        }
    }
    return 0;
}
