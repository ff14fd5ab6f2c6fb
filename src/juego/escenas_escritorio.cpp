// The desktop's (and the web page's) screens besides the match: the menu,
// the key set-up, the replay list and a replay's playback (the online
// ones are juego/en_linea.cpp's).
#include "juego/escenas.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"
#include "juego/en_linea.h"
#include "juego/juego.h"
#include "juego/menu.h"
#include "juego/repeticion.h"
#include "juego/reproducir.h"
#include "juego/teclas.h"
#include "plataforma/ajustes.h"
#include "plataforma/entrada.h"
#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <cstdio>
#include <string>
#include <vector>

struct Escritorio {
    Menu menu;
    Tira* letras;                  // ima/letras.bmp while the menu or the list is up
    SDL_Surface* debajo;           // the screen as the menu opened: drawn under it
    SetUp teclas;
    int trasTeclas;                // PANTALLA_MENU, or PANTALLA_PARTIDA after --teclas
    std::vector<FichaRepeticion> fichas;
    ListaRepeticiones lista;
    Repeticion repeticion;
    Reproductor reproductor;
    int trasRepeticion;            // PANTALLA_REPETICIONES, or PANTALLA_FIN after --repetir
    int dosAntes;                  // two players before a playback took the world
    int nivelAntes;
};

namespace {

constexpr Uint32 ESPERA_MENU_MS = 10;  // between looks at the event queue on the menu and the list

// The screen as it is now, to draw the menu or the list over.
void guardarDebajo(Juego* juego, Escritorio* d)
{
    SDL_FreeSurface(d->debajo);
    d->debajo = SDL_ConvertSurface(juego->pantalla, juego->pantalla->format, SDL_SWSURFACE);
}

// Leaving the menu and the list for play or a playback: the court as it was
// under them, a whole next frame, the cursor hidden again, and no ticks
// owed for the time spent there.
void volverAlJuego(Juego* juego, Escenas* e)
{
    Escritorio* d = e->escritorio;
    if (d->debajo != nullptr) {
        SDL_BlitSurface(d->debajo, nullptr, juego->pantalla, nullptr);
        SDL_Flip(juego->pantalla);
        SDL_FreeSurface(d->debajo);
        d->debajo = nullptr;
    }
    liberarTira(d->letras);
    d->letras = nullptr;
    SDL_ShowCursor(SDL_DISABLE);
    pedirCuadroEntero(juego->dirty);
    e->bucle.marcaPausa = 0;
    e->bucle.ponerAlDia = 1;
    relojLogico = static_cast<int32_t>(leerReloj() - static_cast<Uint32>(paso));
}

int pantallaCompletaAhora(Juego* juego)
{
    return juego->pantalla != nullptr && (juego->pantalla->flags & SDL_FULLSCREEN) != 0 ? 1 : 0;
}

void mostrarMenu(Juego* juego, Escritorio* d)
{
    dibujarMenu(&d->menu, juego->pantalla, d->debajo, d->letras);
}

// Starts the playback of the list's chosen replay; false (and the row marked
// damaged) when it cannot be read now.
bool empezarLaElegida(Juego* juego, Escenas* e)
{
    Escritorio* d = e->escritorio;
    FichaRepeticion& f = d->fichas[static_cast<size_t>(d->lista.elegida)];
    if (cargarRepeticion(f.ruta.c_str(), &d->repeticion, &f.porQue) != 0) {
        printf("%s\n", f.porQue.c_str());
        f.estado = FICHA_DANADA;
        return false;
    }
    terminarPartida(juego, e);
    volverAlJuego(juego, e);
    d->dosAntes = dosJugadores();
    d->nivelAntes = juego->nivel;
    restaurarMundo(juego, &e->inicial);
    sembrarAzar(&juego->azar, d->repeticion.semilla);
    ponerDosJugadores(d->repeticion.dosJugadores);
    juego->nivel = d->repeticion.nivel;
    juego->puntaje->sets1 = 0;
    juego->puntaje->sets2 = 0;
    d->trasRepeticion = PANTALLA_REPETICIONES;
    empezarReproduccion(juego, &d->repeticion, &d->reproductor);
    e->pantalla = PANTALLA_REPETICION;
    return true;
}

void abrirRepeticiones(Juego* juego, Escenas* e)
{
    Escritorio* d = e->escritorio;
    d->fichas = listarRepeticiones(juego, &e->inicial);
    abrirLista(&d->lista, d->fichas.data(), static_cast<int>(d->fichas.size()));
    dibujarLista(&d->lista, juego->pantalla, d->debajo, d->letras);
    e->pantalla = PANTALLA_REPETICIONES;
}

// After the set-up (or without it): back to the menu, the replay the
// command line gave, or a match.
void seguirTrasTeclas(Juego* juego, Escenas* e, int tras)
{
    Escritorio* d = e->escritorio;
    switch (tras) {
    case PANTALLA_MENU:
        e->pantalla = PANTALLA_MENU;
        mostrarMenu(juego, d);
        break;
    case PANTALLA_REPETICION:
        // As the match was: the clouds placed from the default sequence
        // while loading, then its own seed and settings.
        sembrarAzar(&juego->azar, d->repeticion.semilla);
        ponerDosJugadores(d->repeticion.dosJugadores);
        juego->nivel = d->repeticion.nivel;
        d->trasRepeticion = PANTALLA_FIN;
        empezarReproduccion(juego, &d->repeticion, &d->reproductor);
        e->pantalla = PANTALLA_REPETICION;
        break;
    default:
        empezarPartida(juego, e, dosJugadores(), juego->nivel);
        break;
    }
}

// The set-up, then `tras`. From the command line it asks for the players
// who play; from the menu for both.
void abrirTeclas(Juego* juego, Escenas* e, int tras)
{
    Escritorio* d = e->escritorio;
    d->trasTeclas = tras;
    const int jugadores = tras == PANTALLA_MENU ? NUM_JUGADORES : (dosJugadores() ? 2 : 1);
    if (empezarTeclas(&d->teclas, juego, jugadores) != 0) {
        seguirTrasTeclas(juego, e, tras);
        return;
    }
    e->pantalla = PANTALLA_TECLAS;
}

// What the menu chose, done.
void hacer(Juego* juego, Escenas* e, int eleccion)
{
    Escritorio* d = e->escritorio;
    switch (eleccion) {
    case MENU_SEGUIR:
        volverAlJuego(juego, e);
        if (e->hayPartida) {
            e->pantalla = PANTALLA_PARTIDA;
        } else {
            empezarPartida(juego, e, dosJugadores(), juego->nivel);
        }
        break;
    case MENU_UN_JUGADOR:
        volverAlJuego(juego, e);
        empezarPartida(juego, e, 0, d->menu.nivel);
        break;
    case MENU_DOS_JUGADORES:
        volverAlJuego(juego, e);
        if (juego->segundoMando == nullptr && SDL_NumJoysticks() > 1) {
            juego->segundoMando = SDL_JoystickOpen(1);
        }
        empezarPartida(juego, e, 1, juego->nivel);
        break;
    case MENU_EN_LINEA:
        abrirMenuEnLinea(juego, e);
        break;
    case MENU_CONTROLES:
        abrirTeclas(juego, e, PANTALLA_MENU);
        break;
    case MENU_REPETICIONES:
        abrirRepeticiones(juego, e);
        break;
    case MENU_PANTALLA_COMPLETA:
        cambiarPantallaCompleta();
        d->menu.pantallaCompleta = pantallaCompletaAhora(juego);
        mostrarMenu(juego, d);
        break;
    case MENU_VOLUMEN:
        ponerVolumen(d->menu.volumen);
        mostrarMenu(juego, d);
        break;
    case MENU_SALIR:
        e->pantalla = PANTALLA_FIN;
        break;
    default:
        break;
    }
}

} // namespace

Escritorio* crearEscritorio(const Arranque*)
{
    Escritorio* d = new Escritorio();
    d->letras = nullptr;
    d->debajo = nullptr;
    d->trasTeclas = PANTALLA_MENU;
    d->trasRepeticion = PANTALLA_FIN;
    return d;
}

void liberarEscritorio(Escritorio* d)
{
    if (d == nullptr) {
        return;
    }
    liberarEnLinea(nullptr);
    liberarTira(d->letras);
    SDL_FreeSurface(d->debajo);
    delete d;
}

void empezarEnEscritorio(Juego* juego, Escenas* e, const Arranque* arranque)
{
    Escritorio* d = e->escritorio;
    if (arranque->repetir != nullptr) {
        d->repeticion = *arranque->repetir;
    }
    const int tras = arranque->repetir != nullptr ? PANTALLA_REPETICION : PANTALLA_PARTIDA;
    if (arranque->enLinea != nullptr) {
        // The online match the command line asked for: then the menu (the
        // web page's run ends with the match).
#ifdef __EMSCRIPTEN__
        empezarEnLinea(juego, e, *arranque->enLinea, PANTALLA_FIN);
#else
        empezarEnLinea(juego, e, *arranque->enLinea, PANTALLA_MENU);
#endif
    } else if (arranque->teclas) {
        abrirTeclas(juego, e, tras);
    } else if (tras == PANTALLA_REPETICION) {
        seguirTrasTeclas(juego, e, tras);
    } else if (arranque->menuTrasTitulo) {
        abrirMenuDeEscenas(juego, e);
    } else {
        empezarPartida(juego, e, dosJugadores(), juego->nivel);
    }
}

void abrirMenuDeEscenas(Juego* juego, Escenas* e)
{
    Escritorio* d = e->escritorio;
    if (d->letras == nullptr) {
        d->letras = cargarLetras();
    }
    if (d->letras == nullptr) {
        // Without its letters the menu cannot be read: play goes on.
        puts("No se puede mostrar el menu");
        if (!e->hayPartida) {
            empezarPartida(juego, e, dosJugadores(), juego->nivel);
        }
        e->pantalla = PANTALLA_PARTIDA;
        return;
    }
    guardarDebajo(juego, d);
    abrirMenu(&d->menu, juego->nivel, Mix_VolumeMusic(-1), pantallaCompletaAhora(juego), e->hayPartida);
    d->menu.enLinea = hayJuegoEnLinea() ? 1 : 0;
    SDL_ShowCursor(SDL_ENABLE);
    mostrarMenu(juego, d);
    e->pantalla = PANTALLA_MENU;
}

void pasadaMenu(Juego* juego, Escenas* e)
{
    Escritorio* d = e->escritorio;
    SDL_Event evento;
    bool dibujar = false;
    while (e->pantalla == PANTALLA_MENU && sondearEvento(&evento)) {
        const int orden = ordenDeEvento(&evento);
        if (orden == ORDEN_CERRAR) {
            e->pantalla = PANTALLA_FIN;
            return;
        }
        const Menu antes = d->menu;
        int eleccion = MENU_SIGUE;
        switch (orden) {
        case ORDEN_PANTALLA_COMPLETA:
            eleccion = MENU_PANTALLA_COMPLETA;
            break;
        case ORDEN_VOLUMEN_MAS:
        case ORDEN_VOLUMEN_MENOS:
            atenderOrdenComun(orden);
            d->menu.volumen = Mix_VolumeMusic(-1);
            break;
        case ORDEN_NINGUNA:
            eleccion = atenderRaton(&d->menu, &evento);
            break;
        default:
            eleccion = atenderMenu(&d->menu, orden);
            break;
        }
        if (eleccion != MENU_SIGUE) {
            hacer(juego, e, eleccion);
        } else if (d->menu.entrada != antes.entrada || d->menu.nivel != antes.nivel ||
                   d->menu.volumen != antes.volumen) {
            dibujar = true;
        }
    }
    if (e->pantalla != PANTALLA_MENU) {
        return;
    }
    if (dibujar || tomarPantallaAlterada()) {
        mostrarMenu(juego, d);
    }
    esperarMs(ESPERA_MENU_MS);
}

void pasadaTeclas(Juego* juego, Escenas* e)
{
    Escritorio* d = e->escritorio;
    switch (pasadaDeTeclas(&d->teclas, juego)) {
    case PREPARACION_SALIR:
        e->pantalla = PANTALLA_FIN;
        break;
    case PREPARACION_HECHA:
        seguirTrasTeclas(juego, e, d->trasTeclas);
        break;
    default:
        break;
    }
}

void pasadaRepeticiones(Juego* juego, Escenas* e)
{
    Escritorio* d = e->escritorio;
    SDL_Event evento;
    bool dibujar = false;
    while (e->pantalla == PANTALLA_REPETICIONES && sondearEvento(&evento)) {
        const int orden = ordenDeEvento(&evento);
        if (orden == ORDEN_CERRAR) {
            e->pantalla = PANTALLA_FIN;
            return;
        }
        if (orden == ORDEN_PANTALLA_COMPLETA || orden == ORDEN_VOLUMEN_MAS || orden == ORDEN_VOLUMEN_MENOS) {
            atenderOrdenComun(orden);
            dibujar = true;
            continue;
        }
        const int antes = d->lista.elegida;
        const int r = orden == ORDEN_NINGUNA ? atenderRatonLista(&d->lista, &evento) : atenderLista(&d->lista, orden);
        if (r == LISTA_VOLVER) {
            e->pantalla = PANTALLA_MENU;
            dibujar = false;
            mostrarMenu(juego, d);
        } else if (r == LISTA_JUGAR) {
            dibujar = !empezarLaElegida(juego, e);
        } else {
            dibujar = dibujar || d->lista.elegida != antes;
        }
    }
    if (e->pantalla != PANTALLA_REPETICIONES) {
        return;
    }
    if (dibujar || tomarPantallaAlterada()) {
        dibujarLista(&d->lista, juego->pantalla, d->debajo, d->letras);
    }
    esperarMs(ESPERA_MENU_MS);
}

void pasadaRepeticion(Juego* juego, Escenas* e)
{
    Escritorio* d = e->escritorio;
    if (pasadaReproduccion(juego, &d->reproductor) != 0) {
        return;
    }
    // Only a replay the command line asked for gives the run its status;
    // one from the list was marked there already when it differs.
    if (acabarReproduccion(&d->reproductor) != 0 && d->trasRepeticion == PANTALLA_FIN) {
        e->estado = 1;
    }
    if (d->reproductor.cerrada || d->trasRepeticion == PANTALLA_FIN) {
        e->pantalla = PANTALLA_FIN;
        return;
    }
    // Back to the list, the world as before the playback took it.
    ponerDosJugadores(d->dosAntes);
    juego->nivel = d->nivelAntes;
    d->letras = cargarLetras();
    if (d->letras == nullptr) {
        e->pantalla = PANTALLA_FIN;
        return;
    }
    guardarDebajo(juego, d);
    SDL_ShowCursor(SDL_ENABLE);
    d->menu.hayPartida = 0;
    dibujarLista(&d->lista, juego->pantalla, d->debajo, d->letras);
    e->pantalla = PANTALLA_REPETICIONES;
}
