// The desktop's and the web page's events as orders (entrada.h).
#include "plataforma/ajustes.h"
#include "plataforma/entrada.h"

#include <cstdlib>

namespace {

// A pad's Back button: 6 on most desktop pads, 8 on some. It opens the
// menu only while no action of that pad's player has it (a player may have
// bound it). The page leaves the pads' Back alone (its Start quits there).
#ifdef __EMSCRIPTEN__
constexpr int BOTONES_ATRAS_MANDO[] = {-1};
#else
constexpr int BOTONES_ATRAS_MANDO[] = {6, 8};
#endif
constexpr int BOTON_ELEGIR_MANDO = 0;
constexpr int BOTON_VOLVER_MANDO = 1;
constexpr int MAX_MANDOS = 2;
constexpr int EJES_MIRADOS = 2;  // the first stick: axis 0 across, 1 up and down

// Where each pad's first stick stood at its last event: -1, 0 or +1 per
// axis, so that a push gives its order once.
int ejes[MAX_MANDOS][EJES_MIRADOS];

bool botonDeAccion(int mando, int boton)
{
    if (mando < 0 || mando >= NUM_JUGADORES) {
        return false;
    }
    const ControlesJugador& suyos = ajustesActuales()->jugadores[mando];
    for (int a = 0; a < NUM_ACCIONES; a++) {
        for (int k = 0; k < MAX_CONTROLES && suyos.mando[a][k].tipo != CONTROL_NINGUNO; k++) {
            if (suyos.mando[a][k].tipo == CONTROL_BOTON && suyos.mando[a][k].numero == boton) {
                return true;
            }
        }
    }
    return false;
}

int ordenDeBoton(int mando, int boton)
{
    for (int b : BOTONES_START_MANDO) {
        if (b == boton) {
            return ORDEN_START;
        }
    }
    for (int b : BOTONES_ATRAS_MANDO) {
        if (b == boton && !botonDeAccion(mando, boton)) {
            return ORDEN_START;
        }
    }
    if (boton == BOTON_ELEGIR_MANDO) {
        return ORDEN_ELEGIR;
    }
    return boton == BOTON_VOLVER_MANDO ? ORDEN_VOLVER : ORDEN_NINGUNA;
}

int ordenDeEje(int mando, int eje, int valor)
{
    if (mando < 0 || mando >= MAX_MANDOS || eje < 0 || eje >= EJES_MIRADOS) {
        return ORDEN_NINGUNA;
    }
    const int lado = valor < -ZONA_MUERTA_DEFECTO ? -1 : (valor > ZONA_MUERTA_DEFECTO ? 1 : 0);
    const int antes = ejes[mando][eje];
    ejes[mando][eje] = lado;
    if (lado == 0 || lado == antes) {
        return ORDEN_NINGUNA;
    }
    if (eje == 0) {
        return lado < 0 ? ORDEN_IZQUIERDA : ORDEN_DERECHA;
    }
    return lado < 0 ? ORDEN_ARRIBA : ORDEN_ABAJO;
}

int ordenDeCruceta(int valor)
{
    switch (valor) {
    case SDL_HAT_UP: return ORDEN_ARRIBA;
    case SDL_HAT_DOWN: return ORDEN_ABAJO;
    case SDL_HAT_LEFT: return ORDEN_IZQUIERDA;
    case SDL_HAT_RIGHT: return ORDEN_DERECHA;
    default: return ORDEN_NINGUNA;
    }
}

} // namespace

int ordenDeEvento(const SDL_Event* e)
{
    switch (e->type) {
    case SDL_QUIT:
        return ORDEN_CERRAR;
    case SDL_KEYDOWN: {
        const int orden = ordenDeTecla(e->key.keysym.sym, e->key.keysym.mod);
#ifdef __EMSCRIPTEN__
        // The page has a menu of its own: Enter ends the game there, as Escape.
        if (orden == ORDEN_ELEGIR && e->key.keysym.sym == SDLK_RETURN) {
            return ORDEN_START;
        }
#endif
        return orden;
    }
    case SDL_JOYBUTTONDOWN:
        return ordenDeBoton(e->jbutton.which, e->jbutton.button);
    case SDL_JOYAXISMOTION:
        return ordenDeEje(e->jaxis.which, e->jaxis.axis, e->jaxis.value);
    case SDL_JOYHATMOTION:
        return e->jhat.hat == 0 ? ordenDeCruceta(e->jhat.value) : ORDEN_NINGUNA;
    default:
        return ORDEN_NINGUNA;
    }
}

int startAbreMenu()
{
#ifdef __EMSCRIPTEN__
    return 0;  // the page has its own menu: Start ends the game there
#else
    return 1;
#endif
}
