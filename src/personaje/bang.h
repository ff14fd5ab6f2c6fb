// The hit effect: a burst shown at the ball for 20 drawn frames after a
// striking character touches it.
#ifndef TUMBLEON_BANG_H
#define TUMBLEON_BANG_H

#include <SDL.h>

struct DirtyRectangles;

constexpr int BANG_CUADROS = 20;  // drawn frames an effect shows after a strike

struct Bang {
    SDL_Surface* imagen;  // "ima/bang.bmp", magenta transparent, drawn whole
    int x;                // screen x of the picture's top-left corner
    int y;                // screen y of the picture's top-left corner
    int restante;         // drawn frames left to show; 0 when idle
};

// Creates an idle effect into *bang. 0 on success; 1 on failure (no message
// of its own; the loader reports a missing picture). Called by crearPersonaje.
int crearBang(Bang** bang);

// Draws the effect when it is showing, records its area and counts one frame
// down; an idle effect draws and records nothing.
void dibujarBang(Bang* bang, DirtyRectangles* lista, SDL_Surface* pantalla);

// Releases the picture and the record. Called by liberarPersonaje.
void liberarBang(Bang* bang);

#endif
