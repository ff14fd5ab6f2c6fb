/*
 * Runs a match without a window: it opens SDL, loads the world, plays it tick by tick and keeps
 * totals that outlast each set's score. iniciarPartida must succeed before any tick is played.
 * jugarTic chooses the input, hands it to jugarTicConEntrada and then lets cerrarSet end a won
 * set; a caller with its own inputs can use those two directly and decide when sets close.
 * terminarPartida frees the world and restores the working directory, which is changed for the
 * whole process.
 */
#include "partida.h"

#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/pantallas.h"
#include "juego/repeticion.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/plataforma.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

std::string carpetaActual()
{
    // With a null buffer getcwd allocates the result, hence the free. On failure the string stays
    // empty and terminarPartida skips the way back.
    char* ruta = getcwd(nullptr, 0);
    std::string actual = ruta != nullptr ? ruta : "";
    free(ruta);
    return actual;
}

// A character touched the ball in the tick just run: every touch restarts its
// contact pose at TIEMPO_POSE, and the characters count their pose down
// before the ball moves.
bool tocoEnEsteTic(const Personaje* personaje)
{
    return personaje->tiempoPose == TIEMPO_POSE;
}

} // namespace

// Returns 0 when ready, 1 with a message otherwise. Failures after the folder change clean up
// through terminarPartida here, so the caller has nothing to undo.
int iniciarPartida(Partida* partida, const OpcionesPartida& opciones)
{
    *partida = Partida{};
    partida->opciones = opciones;

    partida->carpetaAnterior = carpetaActual();
    if (opciones.carpeta != nullptr && chdir(opciones.carpeta) != 0) {
        fprintf(stderr, "partida: no se puede entrar en la carpeta '%s'\n", opciones.carpeta);
        return 1;
    }
    Juego& juego = partida->juego;
    const int abierto = iniciarSdlSinPantalla(opciones.sonido ? SDL_INIT_AUDIO : 0, &juego.pantalla);
    if (abierto != 0) {
        if (abierto == SIN_PANTALLA_SDL) {
            fprintf(stderr, "partida: no se puede inicializar SDL: %s\n", SDL_GetError());
        } else {
            fprintf(stderr, "partida: no se puede poner el modo de video: %s\n", SDL_GetError());
        }
        terminarPartida(partida);
        return 1;
    }
    // The clouds draw their places from the world's random sequence while
    // they are created: the same seed gives the same frames too.
    sembrarAzar(&juego.azar, opciones.comoElJuego ? AZAR_SEMILLA_INICIAL : opciones.semilla);
    // Must come after the chdir, since the pictures are loaded from the working directory, and
    // after the seeding.
    if (crearFondo(&juego) != 0 || crearObjetos(&juego) != 0) {
        fprintf(stderr, "partida: no se puede cargar el mundo desde '%s'\n",
                opciones.carpeta != nullptr ? opciones.carpeta : ".");
        terminarPartida(partida);
        return 1;
    }
    juego.puntaje->sets1 = 0;
    juego.puntaje->sets2 = 0;
    juego.nivel = opciones.nivel;
    // Loading has used up part of the random sequence; seeding again makes the match start from
    // its own seed, whatever the clouds drew.
    if (opciones.comoElJuego) {
        sembrarAzar(&juego.azar, opciones.semilla);
    }
    iniciarGuion(&partida->guion, opciones.semilla);
    return 0;
}

void jugarTic(Partida* partida)
{
    Entrada entrada = {};
    if (partida->opciones.espejo) {
        tomarLado(&partida->juego, FUENTE_ORDENADOR, LADO_IZQUIERDO, entrada);
    } else {
        siguienteEntrada(&partida->guion, entrada);
    }
    jugarTicConEntrada(partida, entrada);
    // The set is closed after the tick that won it, and the recording marks its end at that same
    // point, where a replay closes it too.
    if (cerrarSet(partida) != 0 && partida->juego.grabacion != nullptr) {
        grabarFinDeSet(partida->juego.grabacion);
    }
    if (partida->opciones.dibujar) {
        dibujarJuego(&partida->juego);
        partida->cuadros++;
    }
}

void jugarTicConEntrada(Partida* partida, const unsigned char* flags)
{
    Juego* juego = &partida->juego;
    Entrada entrada = {};
    // Works on a copy because the caller's flags are const; they must hold as many bytes as an
    // Entrada.
    memcpy(entrada, flags, sizeof entrada);
    // State and score are read before the world moves, to be compared with what the tick leaves.
    const bool esperaba = juego->pelota->estado == PELOTA_ESPERA;
    const int antes1 = juego->puntaje->puntos1;
    const int antes2 = juego->puntaje->puntos2;
    tomarEntrada(juego, fuentesDadas(dosJugadores()), entrada);
    avanzarMundo(juego, entrada);
    partida->tics++;

    const int toques = static_cast<int>(tocoEnEsteTic(juego->personaje1)) +
                       static_cast<int>(tocoEnEsteTic(juego->personaje2));
    partida->toques += toques;
    // A serve is a touch in a tick that began with the ball waiting. If both characters touch it
    // in that tick, toques grows by 2 but saques by 1.
    if (esperaba && toques > 0) {
        partida->saques++;
    }
    // Only the difference is added, so the totals survive the reset in cerrarSet: going from 3 to
    // 4 adds 1.
    partida->puntos1 += juego->puntaje->puntos1 - antes1;
    partida->puntos2 += juego->puntaje->puntos2 - antes2;
}

// Returns 1 if a set was won and closed, 0 if it is still being played. The set counts live in
// Partida and are copied to the scoreboard.
int cerrarSet(Partida* partida)
{
    Puntaje* puntaje = partida->juego.puntaje;
    const int ganador = ganadorDelSet(puntaje->puntos1, puntaje->puntos2);
    if (ganador == 1) {
        partida->sets1++;
    } else if (ganador == 2) {
        partida->sets2++;
    } else {
        return 0;
    }
    puntaje->puntos1 = 0;
    puntaje->puntos2 = 0;
    puntaje->sets1 = partida->sets1;
    puntaje->sets2 = partida->sets2;
    return 1;
}

// The world is freed before SDL shuts down, then cleared so that no old pointers remain. The
// scoreboard must be read before this call; the totals in Partida stay readable afterwards.
void terminarPartida(Partida* partida)
{
    liberarJuego(&partida->juego);
    SDL_Quit();
    partida->juego = Juego{};
    if (!partida->carpetaAnterior.empty() && chdir(partida->carpetaAnterior.c_str()) != 0) {
        fprintf(stderr, "partida: no se puede volver a '%s'\n", partida->carpetaAnterior.c_str());
    }
}
