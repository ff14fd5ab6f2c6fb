#include "juego/bucle.h"

#include "grafica/dirty.h"
#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "juego/repeticion.h"
#include "pelota/pelota.h"
#include "personaje/bang.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <cstdio>

int32_t relojLogico = 0;

namespace {
SDL_Event evento;
}

int procesarEventos()
{
    while (sondearEvento(&evento)) {
        if (evento.type == SDL_QUIT) {
            return 0;
        }
        if (evento.type != SDL_JOYBUTTONDOWN) {
            continue;
        }
        switch (evento.jbutton.button) {
        case BOTON_VOLUMEN_MAS:
            Mix_VolumeMusic(VOLUMEN_ALTO);
            return 1;
        case BOTON_VOLUMEN_MENOS:
            Mix_VolumeMusic(VOLUMEN_SILENCIO);
            return 1;
        case BOTON_START:
            return 0;
        default:
            break;
        }
    }
    return 1;
}

int calcularPasos()
{
    const Uint32 ahora = leerReloj();
    // Unsigned difference, then read as signed: right across the wrap and
    // free of signed overflow.
    const int32_t e = static_cast<int32_t>(ahora - static_cast<Uint32>(relojLogico));
    if (e < paso) {
        esperarMs(static_cast<Uint32>(paso) - static_cast<Uint32>(e));
        relojLogico = static_cast<int32_t>(static_cast<Uint32>(relojLogico) + static_cast<Uint32>(paso));
        return 1;
    }
    const int32_t n = e / paso;
    relojLogico = static_cast<int32_t>(static_cast<Uint32>(relojLogico) + static_cast<Uint32>(n * paso));
    return n;
}

void dibujarJuego(Juego* juego)
{
    DirtyRectangles* lista = juego->dirty;
    SDL_Surface* pantalla = juego->pantalla;
    restaurarFondo(lista, pantalla, juego->fondo);
    for (Nube* nube : juego->nubes) {
        dibujarNube(nube, lista, pantalla);
    }
    dibujarPuntaje(juego->puntaje, lista, pantalla);
    dibujarPersonaje(juego->personaje1, lista, pantalla);
    dibujarPersonaje(juego->personaje2, lista, pantalla);
    dibujarBang(juego->personaje1->bang, lista, pantalla);
    dibujarBang(juego->personaje2->bang, lista, pantalla);
    dibujarPelota(juego->pelota, lista, pantalla);
    actualizarPantalla(lista, pantalla);
}

void iniciarBucle(Bucle* bucle)
{
    bucle->ganados = 0;
    bucle->perdidos = 0;
    bucle->inicioSegundo = leerReloj();
    bucle->frames = 0;
    bucle->marcaPausa = 0;
}

int pasadaBucle(Juego* juego, Bucle* bucle)
{
    if (procesarEventos() == 0) {
        return 0;
    }
    if (enPausa()) {
        if (bucle->marcaPausa == 0) {
            mostrarPausa(juego);
            bucle->marcaPausa = 1;
        }
        esperarMs(ESPERA_PAUSA);
        return 1;
    }
    bucle->marcaPausa = 0;
    const int n = calcularPasos();
    for (int i = 0; i < n; i++) {
        actualizarJuego(juego);
    }
    dibujarJuego(juego);
    if (comprobarFinDeSet(juego, &bucle->ganados, &bucle->perdidos) != 0 && juego->grabacion != nullptr) {
        grabarFinDeSet(juego->grabacion);
    }
    bucle->frames++;
    if (leerReloj() - bucle->inicioSegundo >= INTERVALO_FPS) {
        printf("Frames per segon: %d\n", bucle->frames);
        bucle->inicioSegundo = leerReloj();
        bucle->frames = 0;
    }
    juego->puntaje->sets1 = bucle->ganados;
    juego->puntaje->sets2 = bucle->perdidos;
    return 1;
}
