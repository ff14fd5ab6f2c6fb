/*
 * Moves and draws one cloud, recording each drawn area in the dirty list so the next frame can
 * erase it. Random values come from the caller's sequence, so adding or reordering draws shifts
 * every later value.
 */
#include "grafica/nube.h"

#include "grafica/dirty.h"
#include "grafica/recursos.h"
#include "juego/azar.h"
#include "juego/cancha.h"

#include <cstdlib>

int crearNube(Nube** nube, Azar* azar)
{
    auto* nueva = static_cast<Nube*>(malloc(sizeof(Nube)));
    if (nueva == nullptr) {
        return 1;
    }
    nueva->x = tirarAzar(azar) % PANTALLA_ANCHO;
    nueva->xInicio = -60;
    nueva->xLimite = 700;
    nueva->cuadro = tirarAzar(azar) % 10;
    nueva->imagen = cargarTira("ima/nube.bmp", 10);
    // Drawn before the load is checked: a failed load uses up three draws too.
    nueva->y = tirarAzar(azar) % 300;
    if (nueva->imagen == nullptr) {
        free(nueva);
        return 1;
    }
    *nube = nueva;
    return 0;
}

void actualizarNube(Nube* nube, Azar* azar)
{
    if (tirarAzar(azar) % 2 == 1) {
        nube->x++;
    }
    // From 700 an odd draw gives 701, which becomes -60 within the same tick.
    if (nube->x > nube->xLimite) {
        nube->y = tirarAzar(azar) % 300;
        nube->cuadro++;
        if (nube->cuadro > 9) {
            nube->cuadro = 0;
        }
        nube->x = nube->xInicio;
    }
}

void dibujarNube(Nube* nube, DirtyRectangles* lista, SDL_Surface* pantalla)
{
    SDL_Rect rect = {static_cast<Sint16>(nube->x - MEDIO_ANCHO), static_cast<Sint16>(nube->y - ALTO_REFERENCIA),
                     0, 0};
    dibujarCuadro(nube->imagen, nube->cuadro, pantalla, &rect);
    agregarRectangulo(lista, rect);
}

void liberarNube(Nube* nube)
{
    liberarTira(nube->imagen);
    free(nube);
}
