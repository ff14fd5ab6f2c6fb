#include "grafica/dirty.h"

#include "juego/cancha.h"

#include <cstdio>
#include <cstdlib>

int crearDirtyRectangles(DirtyRectangles** lista)
{
    auto* nueva = static_cast<DirtyRectangles*>(malloc(sizeof(DirtyRectangles)));
    if (nueva == nullptr) {
        puts("Imposible crear la estructura Dirty Rectangles");
        return 1;
    }
    *lista = nueva;
    nueva->numActuales = 0;
    nueva->numAnteriores = 0;
    puts("+ Creando la estructura 'Dirty Rectangles'");
    return 0;
}

void agregarRectangulo(DirtyRectangles* lista, SDL_Rect rect)
{
    if (lista->numActuales >= MAX_RECTANGULOS) {
        return;
    }
    lista->actuales[lista->numActuales] = rect;
    lista->numActuales++;
}

void restaurarFondo(DirtyRectangles*, SDL_Surface* pantalla, SDL_Surface* fondo)
{
    SDL_Rect origen = {0, 0, PANTALLA_ANCHO, PANTALLA_ALTO};
    SDL_Rect destino = {0, 0, PANTALLA_ANCHO, PANTALLA_ALTO};
    SDL_BlitSurface(fondo, &origen, pantalla, &destino);
}

void actualizarPantalla(DirtyRectangles* lista, SDL_Surface* pantalla)
{
    SDL_Flip(pantalla);
    for (int i = 0; i < lista->numActuales; i++) {
        lista->anteriores[i] = lista->actuales[i];
    }
    lista->numAnteriores = lista->numActuales;
    lista->numActuales = 0;
}

void pedirCuadroEntero(DirtyRectangles*) {}

void liberarDirtyRectangles(DirtyRectangles* lista)
{
    free(lista);
    puts("- Liberando la estructura 'Dirty Rectangles'");
}
