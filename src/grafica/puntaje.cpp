/*
 * Keeps the match's numbers and paints each as two digits, recording both areas in the dirty list
 * so the next frame can erase them. After creation this code only adds points; the sets are just
 * displayed.
 */
#include "grafica/puntaje.h"

#include "grafica/dirty.h"
#include "grafica/recursos.h"

#include <cstdio>
#include <cstdlib>

int crearPuntaje(Puntaje** puntaje)
{
    auto* nuevo = static_cast<Puntaje*>(malloc(sizeof(Puntaje)));
    if (nuevo == nullptr) {
        puts("No se puede crear el Puntaje");
        return 1;
    }
    nuevo->fuente = cargarTira("ima/fuente.bmp", 10);
    // *puntaje is set only once the strip has loaded, so a failure leaves the caller's pointer as
    // it was.
    if (nuevo->fuente == nullptr) {
        free(nuevo);
        return 1;
    }
    *puntaje = nuevo;
    nuevo->puntos1 = 0;
    nuevo->puntos2 = 0;
    nuevo->sets1 = 0;
    nuevo->sets2 = 0;
    return 0;
}

void sumarPunto(Puntaje* puntaje, int lado)
{
    if (lado == 1) {
        puntaje->puntos1++;
    } else {
        puntaje->puntos2++;
    }
}

void dibujarNumero(Puntaje* puntaje, int valor, int x, DirtyRectangles* lista, SDL_Surface* pantalla)
{
    SDL_Rect rect = {static_cast<Sint16>(x), PUNTAJE_Y, 0, 0};
    // 47 takes frame 4 here and frame 7 below; 5 is shown as 05.
    dibujarCuadro(puntaje->fuente, valor / 10, pantalla, &rect);
    agregarRectangulo(lista, rect);
    // Shifts the x the first blit left in rect; its leftover width and height don't matter, as SDL
    // ignores them on input.
    rect.x = static_cast<Sint16>(rect.x + PUNTAJE_SEPARACION);
    dibujarCuadro(puntaje->fuente, valor % 10, pantalla, &rect);
    agregarRectangulo(lista, rect);
}

void dibujarPuntaje(Puntaje* puntaje, DirtyRectangles* lista, SDL_Surface* pantalla)
{
    dibujarNumero(puntaje, puntaje->puntos1, 20, lista, pantalla);
    dibujarNumero(puntaje, puntaje->puntos2, 550, lista, pantalla);
    dibujarNumero(puntaje, puntaje->sets1, 230, lista, pantalla);
    dibujarNumero(puntaje, puntaje->sets2, 330, lista, pantalla);
}

void liberarPuntaje(Puntaje* puntaje)
{
    // The strip is reached through the record, so it must go first.
    liberarTira(puntaje->fuente);
    free(puntaje);
    puts("- Liberando el Puntaje");
}
