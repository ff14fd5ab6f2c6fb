// Frame bookkeeping: the areas drawn in the frame being built and in the
// frame last shown. Every frame repaints the whole screen from the background
// and is presented whole; the lists record where the sprites went.
#ifndef TUMBLEON_DIRTY_H
#define TUMBLEON_DIRTY_H

#include <SDL.h>

constexpr int MAX_RECTANGULOS = 20;  // areas per list

struct DirtyRectangles {
    SDL_Rect anteriores[MAX_RECTANGULOS];  // areas of the frame last presented
    int numAnteriores;
    SDL_Rect actuales[MAX_RECTANGULOS];    // areas recorded in the frame being drawn
    int numActuales;
};

// Creates the empty list into *lista. 0 on success, 1 (with its message) on failure.
int crearDirtyRectangles(DirtyRectangles** lista);

// Records one drawn area (as the blit wrote it back). A full list (20 areas
// since the last presentation) drops the area rather than overrun its array;
// the game records at most 19 per frame.
void agregarRectangulo(DirtyRectangles* lista, SDL_Rect rect);

// Repaints the whole 640x480 screen with the top-left area of the background.
void restaurarFondo(DirtyRectangles* lista, SDL_Surface* pantalla, SDL_Surface* fondo);

// Presents the frame (SDL_Flip) and makes this frame's areas the previous ones.
void actualizarPantalla(DirtyRectangles* lista, SDL_Surface* pantalla);

// Asks that the next frame repaint and present the whole screen, for
// whatever drew on the screen outside the frame loop. Every frame is whole
// today, so there is nothing to do yet.
void pedirCuadroEntero(DirtyRectangles* lista);

void liberarDirtyRectangles(DirtyRectangles* lista);

#endif
