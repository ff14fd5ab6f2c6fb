/*
 * Shows a hit picture for a counted number of drawn frames: creation leaves the counter at zero,
 * tocarPelota places and arms it, and each draw takes one off until it is idle again.
 */
#include "personaje/bang.h"

#include "grafica/dirty.h"
#include "grafica/recursos.h"

#include <cstdlib>

int crearBang(Bang** bang)
{
    auto* nuevo = static_cast<Bang*>(malloc(sizeof(Bang)));
    if (nuevo == nullptr) {
        return 1;
    }
    nuevo->x = 0;
    nuevo->y = 0;
    nuevo->restante = 0;
    nuevo->imagen = cargarImagen("ima/bang.bmp", 1);
    if (nuevo->imagen == nullptr) {
        free(nuevo);
        return 1;
    }
    *bang = nuevo;
    return 0;
}

void dibujarBang(Bang* bang, DirtyRectangles* lista, SDL_Surface* pantalla)
{
    SDL_Rect rect = {static_cast<Sint16>(bang->x), static_cast<Sint16>(bang->y), 0, 0};
    if (bang->restante == 0) {
        return;
    }
    SDL_BlitSurface(bang->imagen, nullptr, pantalla, &rect);
    // SDL_BlitSurface has put the clipped width and height into rect by now, so the area recorded
    // is the one really drawn.
    agregarRectangulo(lista, rect);
    bang->restante--;
}

void liberarBang(Bang* bang)
{
    SDL_FreeSurface(bang->imagen);
    free(bang);
}
