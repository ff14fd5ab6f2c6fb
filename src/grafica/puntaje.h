// The scoreboard: points of the running set and sets won by each side, drawn
// across the top of the screen with a strip of ten digit pictures.
#ifndef TUMBLEON_PUNTAJE_H
#define TUMBLEON_PUNTAJE_H

#include <SDL.h>

struct DirtyRectangles;
struct Tira;

struct Puntaje {
    Tira* fuente;         // "ima/fuente.bmp": 10 frames, frame d shows digit d
    int sets1;            // sets won by side 1 (left, the person); kept by the main loop
    int sets2;            // sets won by side 2 (right, the computer)
    int puntos1;          // points of side 1 in the running set
    int puntos2;          // points of side 2 in the running set
};

constexpr int PUNTAJE_Y = 10;              // top of every digit, screen pixels
constexpr int PUNTAJE_SEPARACION = 35;     // units digit this far right of the tens, pixels

// Creates the scoreboard into *puntaje with points and sets at 0 (the main
// loop then keeps the sets). 0 on success, 1 on failure (with the message).
int crearPuntaje(Puntaje** puntaje);

// One point to side 1 when lado is 1, to side 2 for any other value. Called
// by the ball when a rally reaches the floor.
void sumarPunto(Puntaje* puntaje, int lado);

// Draws valor as two digits with the tens' left edge at x and top at y 10,
// recording both drawn areas. A tens digit of 10 or more draws nothing.
void dibujarNumero(Puntaje* puntaje, int valor, int x, DirtyRectangles* lista, SDL_Surface* pantalla);

// Draws the four numbers (8 recorded areas): side 1's points at x 20, side 2's
// at 550, side 1's sets at 230 and side 2's at 330.
void dibujarPuntaje(Puntaje* puntaje, DirtyRectangles* lista, SDL_Surface* pantalla);

void liberarPuntaje(Puntaje* puntaje);

#endif
