/*
 * Runs the game as a state machine: each pass switches on escenas->pantalla, and a screen gives
 * way to another by that field being rewritten. The world iniciarEscenas saves in `inicial` is
 * what empezarPartida restores, so it has to run first. An open recording lives in
 * juego->grabacion and a match under way in hayPartida; terminarPartida clears both.
 */
#include "juego/escenas.h"

#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "juego/repeticion.h"
#include "juego/reproducir.h"
#include "plataforma/plataforma.h"

#include <cstdio>
#include <ctime>

void iniciarEscenas(Juego* juego, Escenas* escenas, const Arranque* arranque)
{
    escenas->estado = 0;
    escenas->hayPartida = 0;
    escenas->grabar = arranque->grabar;
    escenas->escritorio = crearEscritorio(arranque);
    // The clouds were placed while loading, from the generator's default
    // sequence: every match and replay starts from this same world.
    guardarMundo(juego, &escenas->inicial);
    juego->puntaje->sets1 = 0;
    juego->puntaje->sets2 = 0;
    // Comes last because it may start a match at once, which reads `inicial`, grabar and
    // hayPartida.
    empezarEnEscritorio(juego, escenas, arranque);
}

void terminarPartida(Juego* juego, Escenas* escenas)
{
    // The closing fingerprint is taken from the world as it stands, so this has to run before
    // anything restores or reseeds it.
    if (juego->grabacion != nullptr) {
        if (terminarGrabacion(juego->grabacion, huellaDelMundo(juego)) != 0) {
            printf("No se pudo escribir entera la repeticion '%s'\n", rutaDeRepeticion());
        }
        juego->grabacion = nullptr;
    }
    // Tests hayPartida before it is cleared below, so a repeated call rotates nothing.
    if (escenas->hayPartida && escenas->grabar) {
        podarRepeticiones();
    }
    escenas->hayPartida = 0;
}

void empezarPartida(Juego* juego, Escenas* escenas, int dos, int nivel)
{
    terminarPartida(juego, escenas);
    restaurarMundo(juego, &escenas->inicial);
    ponerDosJugadores(dos);
    juego->nivel = nivel;
    // One seed feeds both the generator and the recording, so a playback can repeat the match. It
    // counts whole seconds: two matches begun within the same second share it.
    const auto semilla = static_cast<unsigned>(time(nullptr));
    sembrarAzar(&juego->azar, semilla);
    if (escenas->grabar) {
        juego->grabacion = empezarGrabacion(semilla, dosJugadores(), juego->nivel);
    }
    iniciarBucle(&escenas->bucle);
    juego->puntaje->sets1 = 0;
    juego->puntaje->sets2 = 0;
    escenas->hayPartida = 1;
    escenas->pantalla = PANTALLA_PARTIDA;
}

int pasadaEscenas(Juego* juego, Escenas* escenas)
{
    switch (escenas->pantalla) {
    case PANTALLA_PARTIDA:
        switch (pasadaBucle(juego, &escenas->bucle)) {
        case PASADA_FIN:
            escenas->pantalla = PANTALLA_FIN;
            break;
        case PASADA_MENU:
            // hayPartida stays 1 here, which lets the menu resume this match.
            abrirMenuDeEscenas(juego, escenas);
            break;
        default:
            break;
        }
        break;
    case PANTALLA_MENU:
        pasadaMenu(juego, escenas);
        break;
    case PANTALLA_TECLAS:
        pasadaTeclas(juego, escenas);
        break;
    case PANTALLA_REPETICIONES:
        pasadaRepeticiones(juego, escenas);
        break;
    case PANTALLA_REPETICION:
        pasadaRepeticion(juego, escenas);
        break;
    case PANTALLA_MENU_RED:
        pasadaMenuRed(juego, escenas);
        break;
    case PANTALLA_ESPERA_RED:
        pasadaEsperaRed(juego, escenas);
        break;
    case PANTALLA_EN_LINEA:
        pasadaEnLinea(juego, escenas);
        break;
    default:
        // PANTALLA_FIN itself also lands here, so later passes keep returning 0.
        escenas->pantalla = PANTALLA_FIN;
        break;
    }
    return escenas->pantalla != PANTALLA_FIN;
}

void liberarEscenas(Escenas* escenas)
{
    liberarEscritorio(escenas->escritorio);
    escenas->escritorio = nullptr;
}
