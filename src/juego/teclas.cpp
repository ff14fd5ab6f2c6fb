#include "juego/teclas.h"

#ifndef TUMBLEON_GP2X

#include "grafica/dirty.h"
#include "grafica/recursos.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "plataforma/ajustes.h"
#include "plataforma/plataforma.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Frames of ima/teclas.bmp (240 x 30 each): player 1 and 2, the four
// actions, what to press, the refused mark.
constexpr int CUADROS_TECLAS = 8;
constexpr int CUADRO_JUGADOR = 0;     // + player
constexpr int CUADRO_ACCION = 2;      // + action
constexpr int CUADRO_PULSA = 6;
constexpr int CUADRO_OCUPADA = 7;
constexpr int ANCHO_ROTULO = 240;
// ima/letras.bmp: one frame for each of these characters, in this order;
// the legend leaves a gap for any other.
constexpr const char* LETRAS = "abcdefghijklmnopqrstuvwxyz0123456789_-+:";
constexpr int NUM_LETRAS = 40;
constexpr int MAX_LETRAS_LINEA = 34;  // characters of a legend line that fit the panel

// Where things go on the 640x480 screen, pixels.
constexpr int ROTULO_X = (640 - ANCHO_ROTULO) / 2;  // the labels, centred
constexpr int JUGADOR_Y = 120;
constexpr int ACCION_Y = 165;
constexpr int LEYENDA_TECLAS_Y = 215;
constexpr int LEYENDA_MANDO_Y = 240;
constexpr int PULSA_Y = 285;
constexpr int OCUPADA_Y = 325;
constexpr SDL_Rect PANEL = {110, 105, 420, 265};
constexpr Uint8 PANEL_R = 20, PANEL_G = 25, PANEL_B = 60;  // dark blue under the labels

constexpr int ESPERA_EVENTOS_MS = 10;  // between looks at the event queue

// Refuses (sets the mark) or accepts, saying which.
bool rechazar(Preparacion* p)
{
    p->ocupada = 1;
    return false;
}

// The next action, or the next player, or done.
int avanzar(Preparacion* p)
{
    p->ocupada = 0;
    p->accion++;
    if (p->accion < NUM_ACCIONES) {
        return PREPARACION_SIGUE;
    }
    if (p->jugador + 1 < p->jugadores) {
        p->jugador++;
        p->accion = 0;
        return PREPARACION_SIGUE;
    }
    return PREPARACION_HECHA;
}

// Whether another action of either player has `tecla`.
bool teclaDeOtro(const Preparacion* p, SDLKey tecla)
{
    for (int j = 0; j < NUM_JUGADORES; j++) {
        for (int a = 0; a < NUM_ACCIONES; a++) {
            if (j == p->jugador && a == p->accion) {
                continue;
            }
            const SDLKey* teclas = p->ajustes->jugadores[j].teclas[a];
            for (int k = 0; k < MAX_TECLAS && teclas[k] != SDLK_UNKNOWN; k++) {
                if (teclas[k] == tecla) {
                    return true;
                }
            }
        }
    }
    return false;
}

// A pad control for the asked action; refused when another of the
// player's actions has it, or it is a Start button.
bool ponerControl(Preparacion* p, Control c)
{
    for (int b : BOTONES_START_MANDO) {
        if (c.tipo == CONTROL_BOTON && c.numero == b) {
            return rechazar(p);
        }
    }
    ControlesJugador& suyos = p->ajustes->jugadores[p->jugador];
    for (int a = 0; a < NUM_ACCIONES; a++) {
        for (int k = 0; a != p->accion && k < MAX_CONTROLES && suyos.mando[a][k].tipo != CONTROL_NINGUNO; k++) {
            if (suyos.mando[a][k].tipo == c.tipo && suyos.mando[a][k].numero == c.numero) {
                return rechazar(p);
            }
        }
    }
    Control nuevos[MAX_CONTROLES] = {c};
    if (memcmp(nuevos, suyos.mando[p->accion], sizeof nuevos) != 0) {
        memcpy(suyos.mando[p->accion], nuevos, sizeof nuevos);
        p->cambios = 1;
    }
    return true;
}

void escribirLinea(SDL_Surface* pantalla, Tira* letras, const std::string& texto, int y)
{
    const std::string linea = texto.size() > MAX_LETRAS_LINEA ? texto.substr(0, MAX_LETRAS_LINEA) : texto;
    const int ancho = letras->ancho;
    int x = (pantalla->w - static_cast<int>(linea.size()) * ancho) / 2;
    for (char c : linea) {
        const char* letra = c != '\0' ? strchr(LETRAS, c) : nullptr;
        SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        if (letra != nullptr) {
            dibujarCuadro(letras, static_cast<int>(letra - LETRAS), pantalla, &rect);
        }
        x += ancho;
    }
}

void rotulo(SDL_Surface* pantalla, Tira* tira, int cuadro, int y)
{
    SDL_Rect rect = {ROTULO_X, static_cast<Sint16>(y), 0, 0};
    dibujarCuadro(tira, cuadro, pantalla, &rect);
}

} // namespace

void iniciarPreparacion(Preparacion* p, Ajustes* ajustes, int jugadores)
{
    p->ajustes = ajustes;
    p->jugadores = jugadores > 1 ? 2 : 1;
    p->jugador = 0;
    p->accion = 0;
    p->ocupada = 0;
    p->cambios = 0;
    p->ejeSinSoltar = -1;
}

int atenderPreparacion(Preparacion* p, const SDL_Event* e)
{
    ControlesJugador& suyos = p->ajustes->jugadores[p->jugador];
    switch (e->type) {
    case SDL_QUIT:
        return PREPARACION_SALIR;
    case SDL_KEYDOWN: {
        const SDLKey tecla = e->key.keysym.sym;
        if (tecla == SDLK_ESCAPE) {
            return avanzar(p);
        }
        if (nombreDeTecla(tecla) == nullptr) {
            return PREPARACION_SIGUE;  // a key the settings file cannot name
        }
        if (teclaDelJuego(tecla) || teclaDeOtro(p, tecla)) {
            rechazar(p);
            return PREPARACION_SIGUE;
        }
        SDLKey nuevas[MAX_TECLAS] = {tecla};
        if (memcmp(nuevas, suyos.teclas[p->accion], sizeof nuevas) != 0) {
            memcpy(suyos.teclas[p->accion], nuevas, sizeof nuevas);
            p->cambios = 1;
        }
        return avanzar(p);
    }
    case SDL_JOYBUTTONDOWN:
        if (e->jbutton.which == p->jugador && ponerControl(p, {CONTROL_BOTON, e->jbutton.button})) {
            return avanzar(p);
        }
        return PREPARACION_SIGUE;
    case SDL_JOYAXISMOTION: {
        if (e->jaxis.which != p->jugador) {
            return PREPARACION_SIGUE;
        }
        const int v = e->jaxis.value;
        if (abs(v) <= suyos.zonaMuerta) {
            if (p->ejeSinSoltar == e->jaxis.axis) {
                p->ejeSinSoltar = -1;
            }
            return PREPARACION_SIGUE;
        }
        if (p->ejeSinSoltar == e->jaxis.axis || e->jaxis.axis > MAX_EJE_MANDO) {
            return PREPARACION_SIGUE;
        }
        if (ponerControl(p, {v < 0 ? CONTROL_EJE_MENOS : CONTROL_EJE_MAS, e->jaxis.axis})) {
            p->ejeSinSoltar = e->jaxis.axis;
            return avanzar(p);
        }
        return PREPARACION_SIGUE;
    }
    case SDL_JOYHATMOTION: {
        if (e->jhat.which != p->jugador || e->jhat.hat != 0) {
            return PREPARACION_SIGUE;
        }
        for (int d : {SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN}) {
            if (e->jhat.value == d) {
                return ponerControl(p, {CONTROL_CRUCETA, d}) ? avanzar(p) : PREPARACION_SIGUE;
            }
        }
        return PREPARACION_SIGUE;
    }
    default:
        return PREPARACION_SIGUE;
    }
}

void dibujarPreparacion(const Preparacion* p, Juego* juego, Tira* tira, Tira* letras)
{
    SDL_Surface* pantalla = juego->pantalla;
    SDL_BlitSurface(juego->fondo, nullptr, pantalla, nullptr);
    SDL_Rect panel = PANEL;
    SDL_FillRect(pantalla, &panel, SDL_MapRGB(pantalla->format, PANEL_R, PANEL_G, PANEL_B));
    rotulo(pantalla, tira, CUADRO_JUGADOR + p->jugador, JUGADOR_Y);
    rotulo(pantalla, tira, CUADRO_ACCION + p->accion, ACCION_Y);
    const ControlesJugador& suyos = p->ajustes->jugadores[p->jugador];
    std::string teclas;
    for (int k = 0; k < MAX_TECLAS && suyos.teclas[p->accion][k] != SDLK_UNKNOWN; k++) {
        const char* nombre = nombreDeTecla(suyos.teclas[p->accion][k]);
        teclas += std::string(teclas.empty() ? "" : " ") + (nombre != nullptr ? nombre : "?");
    }
    std::string mando;
    for (int k = 0; k < MAX_CONTROLES && suyos.mando[p->accion][k].tipo != CONTROL_NINGUNO; k++) {
        mando += (mando.empty() ? "" : " ") + nombreDeControl(suyos.mando[p->accion][k]);
    }
    escribirLinea(pantalla, letras, "teclas: " + teclas, LEYENDA_TECLAS_Y);
    escribirLinea(pantalla, letras, "mando: " + mando, LEYENDA_MANDO_Y);
    rotulo(pantalla, tira, CUADRO_PULSA, PULSA_Y);
    if (p->ocupada) {
        rotulo(pantalla, tira, CUADRO_OCUPADA, OCUPADA_Y);
    }
    SDL_Flip(pantalla);
}

int configurarTeclas(Juego* juego)
{
    Tira* tira = cargarTira("ima/teclas.bmp", CUADROS_TECLAS);
    Tira* letras = tira != nullptr ? cargarTira("ima/letras.bmp", NUM_LETRAS) : nullptr;
    if (tira == nullptr || letras == nullptr) {
        puts("No se puede preparar las teclas: se juega con las de antes");
        liberarTira(tira);
        return 0;
    }
    Ajustes* ajustes = ajustesActuales();
    const Uint32 inicio = leerReloj();
    Preparacion p;
    iniciarPreparacion(&p, ajustes, dosJugadores() ? 2 : 1);
    int estado = PREPARACION_SIGUE;
    dibujarPreparacion(&p, juego, tira, letras);
    while (estado == PREPARACION_SIGUE) {
        SDL_Event evento;
        bool cambio = false;
        while (estado == PREPARACION_SIGUE && SDL_PollEvent(&evento)) {
            const Preparacion antes = p;
            estado = atenderPreparacion(&p, &evento);
            cambio = cambio || antes.jugador != p.jugador || antes.accion != p.accion ||
                     antes.ocupada != p.ocupada;
        }
        if (estado == PREPARACION_SIGUE && cambio) {
            dibujarPreparacion(&p, juego, tira, letras);
        }
        if (estado == PREPARACION_SIGUE) {
            SDL_Delay(ESPERA_EVENTOS_MS);
        }
    }
    liberarTira(tira);
    liberarTira(letras);
    if (p.cambios) {
        guardarAjustes(ajustes);
    }
    pedirCuadroEntero(juego->dirty);
    // The time spent here is owed no ticks: play starts where it was.
    relojLogico = static_cast<int32_t>(static_cast<Uint32>(relojLogico) + (leerReloj() - inicio));
    return estado == PREPARACION_SALIR ? 1 : 0;
}

#endif  // TUMBLEON_GP2X
