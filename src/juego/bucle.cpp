/*
 * Runs the match one pass at a time: take input, work out how many fixed ticks are due, advance
 * the game by that many, draw once, then look for the end of a set. iniciarBucle comes before the
 * first pasadaBucle, and the Bucle it fills carries the set counts, the pause mark and the frame
 * count from pass to pass. Ticks are paced by relojLogico, which moves in whole steps of paso, so
 * game speed does not depend on how often a picture is drawn.
 */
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
#include "plataforma/entrada.h"
#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cstdio>

// Time up to which ticks have been handed out; what the real clock is ahead of it is still owed to
// the game.
int32_t relojLogico = 0;

namespace {
SDL_Event evento;

} // namespace

void ponerVolumen(int volumen)
{
    Mix_VolumeMusic(volumen);
    recordarVolumen(volumen);
}

// Returns 1 when the order was dealt with here and 0 when it is left to the caller.
// Mix_VolumeMusic(-1) only reads the current volume.
int atenderOrdenComun(int orden)
{
    switch (orden) {
    case ORDEN_PAUSA:
        ponerPausa(pausaPropia() ? 0 : 1);
        return 1;
    case ORDEN_PANTALLA_COMPLETA:
        cambiarPantallaCompleta();
        return 1;
    case ORDEN_VOLUMEN_MAS:
        ponerVolumen(volumenTrasBoton(BOTON_VOLUMEN_MAS, Mix_VolumeMusic(-1)));
        return 1;
    case ORDEN_VOLUMEN_MENOS:
        ponerVolumen(volumenTrasBoton(BOTON_VOLUMEN_MENOS, Mix_VolumeMusic(-1)));
        return 1;
    default:
        return 0;
    }
}

// A volume order ends the pass's reading at once and leaves later events queued for the next pass;
// pause and full screen go on draining the queue.
int procesarEventos()
{
    while (sondearEvento(&evento)) {
        const int orden = ordenDeEvento(&evento);
        switch (orden) {
        case ORDEN_CERRAR:
            return PASADA_FIN;
        case ORDEN_START:
            return startAbreMenu() ? PASADA_MENU : PASADA_FIN;
        case ORDEN_VOLUMEN_MAS:
        case ORDEN_VOLUMEN_MENOS:
            atenderOrdenComun(orden);
            return PASADA_SIGUE;
        case ORDEN_PAUSA:
        case ORDEN_PANTALLA_COMPLETA:
            atenderOrdenComun(orden);
            break;
        default:
            break;
        }
    }
    return PASADA_SIGUE;
}

// Raising never lowers a volume already above VOLUMEN_ALTO, and lowering never lifts one already
// below VOLUMEN_SILENCIO.
int volumenTrasBoton(int boton, int actual)
{
    return boton == BOTON_VOLUMEN_MAS ? std::max(actual, VOLUMEN_ALTO) : std::min(actual, VOLUMEN_SILENCIO);
}

int calcularPasos()
{
    const Uint32 ahora = leerReloj();
    // Unsigned difference, then read as signed: right across the wrap and
    // free of signed overflow.
    const int32_t e = static_cast<int32_t>(ahora - static_cast<Uint32>(relojLogico));
    if (e < paso) {
        // A wait that took longer (the web page's, to its next animation
        // frame) owes the ticks that fell due meanwhile now, in this pass.
        const Uint32 deMas = esperarPaso(static_cast<Uint32>(paso) - static_cast<Uint32>(e));
        // With a paso of 20 and e = 5 the wait asked for is 15; if it overruns by 45, n = 1 + 45 /
        // 20 = 3 and the clock moves 60 of the 65 elapsed, leaving 5 for the next call.
        const int32_t n = 1 + static_cast<int32_t>(deMas / static_cast<Uint32>(paso));
        relojLogico = static_cast<int32_t>(static_cast<Uint32>(relojLogico) + static_cast<Uint32>(n * paso));
        return n;
    }
    // Already late, so no wait: with a paso of 20, e = 50 gives 2 ticks, and the 10 left over stay
    // owed because the clock moves only 40.
    const int32_t n = e / paso;
    relojLogico = static_cast<int32_t>(static_cast<Uint32>(relojLogico) + static_cast<Uint32>(n * paso));
    return n;
}

void dibujarJuego(Juego* juego)
{
    componerJuego(juego);
    actualizarPantalla(juego->dirty, juego->pantalla);
}

void componerJuego(Juego* juego)
{
    DirtyRectangles* lista = juego->dirty;
    SDL_Surface* pantalla = juego->pantalla;
    // Asked for before restaurarFondo works through the list, so that this same frame is the whole
    // one.
    if (tomarPantallaAlterada()) {
        pedirCuadroEntero(lista);
    }
    // Background first, then back to front: what is drawn later covers what came before, so the
    // ball ends up on top.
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
}

void iniciarBucle(Bucle* bucle)
{
    bucle->ganados = 0;
    bucle->perdidos = 0;
    bucle->inicioSegundo = leerReloj();
    bucle->frames = 0;
    bucle->marcaPausa = 0;
    bucle->ponerAlDia = 1;
    relojAlEmpezar();
    comprobarVentana();
}

int pasadaBucle(Juego* juego, Bucle* bucle)
{
    buscarMandos(juego);
    const int eventos = procesarEventos();
    if (eventos != PASADA_SIGUE) {
        return eventos;
    }
    // A paused pass returns before calcularPasos, so no tick runs; marcaPausa makes mostrarPausa
    // run only on the first pass of a pause.
    if (enPausa()) {
        if (bucle->marcaPausa == 0) {
            mostrarPausa(juego);
            bucle->marcaPausa = 1;
        }
        esperarMs(ESPERA_PAUSA);
        return 1;
    }
    if (bucle->marcaPausa != 0) {
        // The window may have been covered or hidden while paused.
        pedirCuadroEntero(juego->dirty);
    }
    bucle->marcaPausa = 0;
    // Skipped on the first pass and on the one after comprobarFinDeSet returned non-zero.
    if (bucle->ponerAlDia == 0) {
        descontarParon();
    }
    bucle->ponerAlDia = 0;
    const int n = calcularPasos();
    // n is at least 1 here, and several ticks share one drawing.
    for (int i = 0; i < n; i++) {
        actualizarJuego(juego);
    }
    dibujarJuego(juego);
    bucle->ponerAlDia = comprobarFinDeSet(juego, &bucle->ganados, &bucle->perdidos);
    if (bucle->ponerAlDia != 0 && juego->grabacion != nullptr) {
        grabarFinDeSet(juego->grabacion);
    }
    bucle->frames++;
    if (leerReloj() - bucle->inicioSegundo >= INTERVALO_FPS) {
        printf("Frames per segon: %d\n", bucle->frames);
        bucle->inicioSegundo = leerReloj();
        bucle->frames = 0;
    }
    // Copied after the drawing, so a set just won reaches dibujarPuntaje on the next pass.
    juego->puntaje->sets1 = bucle->ganados;
    juego->puntaje->sets2 = bucle->perdidos;
    return 1;
}
