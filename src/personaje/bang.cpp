#include "personaje/bang.h"

#include "grafica/dirty.h"
#include "grafica/recursos.h"
#include "personaje/personaje.h"

#include <cstdlib>

constexpr int MARGEN_ARRIBA = 20; // ball within this of the character's x: reaching up, pixels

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
    agregarRectangulo(lista, rect);
    bang->restante--;
}

void liberarBang(Bang* bang)
{
    SDL_FreeSurface(bang->imagen);
    free(bang);
}

void tocarPelota(Personaje* personaje, int xPelota)
{
    const int d = personaje->x - xPelota;
    // The net side is to the right on the left half and to the left on the right half.
    const bool mitadIzquierda = xPelota < RED_X;
    if (d > MARGEN_ARRIBA) {
        personaje->pose = mitadIzquierda ? POSE_ATRAS : POSE_DELANTE;
    } else if (d < -MARGEN_ARRIBA) {
        personaje->pose = mitadIzquierda ? POSE_DELANTE : POSE_ATRAS;
    } else {
        personaje->pose = POSE_ARRIBA;
    }
    if (personaje->estado == PERSONAJE_GOLPE) {
        Mix_PlayChannelTimed(-1, sonidoGolpe, 0, -1);
        Bang* bang = personaje->bang;
        bang->x = mitadIzquierda ? xPelota - MEDIO_ANCHO : xPelota;
        bang->y = personaje->y - ALTO_REFERENCIA;
        bang->restante = BANG_CUADROS;
        personaje->pose = POSE_GOLPE;
    }
    personaje->tiempoPose = TIEMPO_POSE;
}
