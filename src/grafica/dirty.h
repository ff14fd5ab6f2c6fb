// Frame bookkeeping: the areas drawn in the frame being built and in the
// frame last shown, and from them what a frame repaints and presents.
//
// Where what is drawn on the screen surface stays there until drawn over (a
// software screen: a desktop window, the dummy driver, the browser's canvas)
// a frame repaints from the background only the areas of the frame before,
// and presents only those and its own, with SDL_UpdateRects; a frame whose
// areas cover most of the screen is presented whole with SDL_Flip. On a
// double-buffered screen (the handheld's), where the surface drawn on holds
// an older frame after each flip, every frame is repainted and flipped whole.
// Every presented frame has exactly the pixels of a whole repaint.
#ifndef TUMBLEON_DIRTY_H
#define TUMBLEON_DIRTY_H

#include <SDL.h>

#include "grafica/dibujo.h"

constexpr int MAX_RECTANGULOS = 20;  // areas per list

// Presenting: a frame whose changed areas add up to more than this share of
// the screen, in 1/1000ths, is presented whole with SDL_Flip. Measured under
// X (bench/umbral.sh, docs/rendimiento.md): 28 sprite-sized areas covering
// 84 % of the screen still cost 0.5 to 0.9 of a whole flip at 16 and 24
// bits, so only a frame changed nearly everywhere is flipped whole.
constexpr int UMBRAL_PANTALLA_ENTERA = 850;
// Cost of one more rectangle (one more blit, one more upload request to the
// X server) in pixels of area: two areas are merged into their bounding box
// when the box is no more than this bigger than the two apart. An upload
// request costs about what 2,000 to 6,000 pixels do (bench/umbral.sh), a
// blit about what 150 do; the list's areas are mostly both.
constexpr int COSTE_RECTANGULO = 1024;

struct DirtyRectangles {
    SDL_Rect anteriores[MAX_RECTANGULOS];  // areas of the frame last presented
    int numAnteriores;
    SDL_Rect actuales[MAX_RECTANGULOS];    // areas recorded in the frame being drawn
    int numActuales;
    int entero;      // 1: the next frame is repainted and presented whole
    int desbordada;  // 1: an area of the frame being drawn did not fit
    SDL_Rect restauradas[MAX_RECTANGULOS];  // areas this frame repainted from the background
    int numRestauradas;                     // (0 when it repainted the whole screen)
};

// Creates the empty list into *lista, its first frame whole. 0 on success,
// 1 (with its message) on failure.
int crearDirtyRectangles(DirtyRectangles** lista);

// Records one drawn area (as the blit wrote it back). A full list (20 areas
// since the last presentation) drops the area rather than overrun its array,
// and makes this frame presented whole and the next one repainted whole, so
// the dropped area can leave nothing stale; the game records at most 19 per
// frame.
void agregarRectangulo(DirtyRectangles* lista, SDL_Rect rect);

// Starts a frame: repaints from the top-left of the background the areas
// drawn in the previous frame (clipped and merged, kept in restauradas for
// the presentation), or the whole 640x480 screen (a whole frame,
// a double-buffered screen).
void restaurarFondo(DirtyRectangles* lista, SDL_Surface* pantalla, SDL_Surface* fondo);

// Presents the frame (the areas repainted and drawn in it, or the whole
// screen) and makes this frame's areas the previous ones.
void actualizarPantalla(DirtyRectangles* lista, SDL_Surface* pantalla);

// Asks that the next frame repaint and present the whole screen. Called by
// whatever draws on the screen outside the frame loop (title, set-end
// picture, pause mark, end picture) and after anything else that may have
// left the screen or the window holding other than the last frame (the end
// of a pause, a full-screen toggle, an exposed window), before that frame.
// Without a list yet (nullptr: the title) there is nothing to do; a new
// list's first frame is whole.
void pedirCuadroEntero(DirtyRectangles* lista);

// The areas of the list `rects` (n of them, at most 2 * MAX_RECTANGULOS) clipped to a w x h screen, the
// empty ones left out, then merged while merging lowers the cost (see
// COSTE_RECTANGULO). Writes into `rects` and returns how many remain.
int recortarYUnir(SDL_Rect* rects, int n, int w, int h);

void liberarDirtyRectangles(DirtyRectangles* lista);

#endif
