// Background clouds: six of them drift right across the sky, one pixel on a
// random half of the ticks, and come back from the left with the next shape.
#ifndef TUMBLEON_NUBE_H
#define TUMBLEON_NUBE_H

#include <SDL.h>

#include "juego/cancha.h"

struct Azar;
struct DirtyRectangles;
struct Tira;

struct Nube {
    Tira* imagen;         // "ima/nube.bmp": 10 cloud shapes, magenta transparent
    int x;                // screen pixels; -60 to 700 after every update
    int y;                // screen pixels, 0 to 299
    int cuadro;           // shape shown, 0 to 9
    int xInicio;          // x a cloud restarts from: -60
    int xLimite;          // x beyond which it leaves the screen: 700
};

// Creates one cloud into *nube, drawing x, shape and height from the
// world's random sequence in that order. 0 on success, 1 on failure (only
// the loader's message).
int crearNube(Nube** nube, Azar* azar);

// One logic tick: one draw from the world's random sequence, a step right
// when it is odd; past 700 the cloud restarts at -60 with a new height (one
// more draw) and the next shape.
void actualizarNube(Nube* nube, Azar* azar);

// Draws the cloud with its frame's corner at (x - 43, y - 107), recording the
// drawn area.
void dibujarNube(Nube* nube, DirtyRectangles* lista, SDL_Surface* pantalla);

void liberarNube(Nube* nube);

#endif
