#include "juego/teclas.h"

#ifndef TUMBLEON_GP2X

#include "grafica/dirty.h"
#include "grafica/recursos.h"
#include "juego/idioma.h"
#include "juego/juego.h"
#include "juego/textos.h"
#include "plataforma/ajustes.h"
#include "plataforma/plataforma.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Frames of ima/teclas.bmp (240 x 30 each): player 1 and 2, the four
// actions, what to press, the two refused marks.
constexpr int CUADROS_TECLAS = 9;
constexpr int CUADRO_JUGADOR = 0;     // + player
constexpr int CUADRO_ACCION = 2;      // + action
constexpr int CUADRO_PULSA = 6;
constexpr int CUADRO_OCUPADA = 7;
constexpr int CUADRO_NO_VALE = 8;
constexpr int ANCHO_ROTULO = 240;
constexpr int MAX_LETRAS_LINEA = 34;  // characters of a legend line that fit the panel
constexpr int MAX_LETRAS_AVISO = 51;  // characters of a warning line that fit its panel
constexpr int LINEAS_AVISO = 3;

// Modifier keys: taken only when pressed and released alone. (Listed, not
// a range: the browser's SDL numbers keys its own way.)
constexpr SDLKey MODIFICADORES[] = {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL,  SDLK_LALT,
                                    SDLK_RALT,   SDLK_LMETA,  SDLK_RMETA, SDLK_LSUPER, SDLK_RSUPER, SDLK_MODE};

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
// The warning that nothing will be saved, above the panel: its first line,
// then up to LINEAS_AVISO lines of the reason.
constexpr SDL_Rect PANEL_AVISO = {10, 4, 620, 96};
constexpr int AVISO_Y = 10;
constexpr int RAZON_Y = 36;
constexpr int RAZON_ALTO = 19;

constexpr int ESPERA_EVENTOS_MS = 10;  // between looks at the event queue

// Refuses (sets the mark) or accepts, saying which.
bool rechazar(Preparacion* p, int marca = MARCA_OCUPADA)
{
    p->marca = marca;
    return false;
}

// The next action, or the next player, or done.
int avanzar(Preparacion* p)
{
    p->marca = MARCA_NINGUNA;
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

// Whether another action of a player who plays has `tecla` (with one
// player, player 2's keys are nobody's: two players share them out as they
// start, repartirTeclas).
bool teclaDeOtro(const Preparacion* p, SDLKey tecla)
{
    for (int j = 0; j < p->jugadores; j++) {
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

bool esModificador(SDLKey tecla)
{
    for (SDLKey m : MODIFICADORES) {
        if (m == tecla) {
            return true;
        }
    }
    return false;
}

// A key given for the asked action: Escape keeps its keys; a key without a
// name or one already taken is refused; any other becomes its only key.
int elegirTecla(Preparacion* p, SDLKey tecla)
{
    if (tecla == SDLK_ESCAPE) {
        return avanzar(p);
    }
    if (nombreDeTecla(tecla) == nullptr) {
        rechazar(p, MARCA_NO_VALE);  // the settings file could not keep it
        return PREPARACION_SIGUE;
    }
    if (teclaDelJuego(tecla) || teclaDeOtro(p, tecla)) {
        rechazar(p);
        return PREPARACION_SIGUE;
    }
    SDLKey* suyas = p->ajustes->jugadores[p->jugador].teclas[p->accion];
    SDLKey nuevas[MAX_TECLAS] = {tecla};
    if (memcmp(nuevas, suyas, sizeof nuevas) != 0) {
        memcpy(suyas, nuevas, sizeof nuevas);
        p->cambios = 1;
    }
    return avanzar(p);
}

// Cells of celdasDeTexto at (x, y), x < 0 centring them, cut to `maximo`.
void escribirCeldas(SDL_Surface* pantalla, Tira* letras, const std::vector<int>& celdas, int x, int y, int maximo)
{
    const size_t cuantas = std::min(celdas.size(), static_cast<size_t>(std::max(maximo, 0)));
    const int ancho = letras->ancho;
    if (x < 0) {
        x = (pantalla->w - static_cast<int>(cuantas) * ancho) / 2;
    }
    for (size_t k = 0; k < cuantas; k++) {
        SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        if (celdas[k] != CELDA_HUECO) {
            dibujarCuadro(letras, celdas[k], pantalla, &rect);
        }
        x += ancho;
    }
}

// One line of letters centred at `y`, cut to `maximo` cells.
void escribirLinea(SDL_Surface* pantalla, Tira* letras, const std::string& texto, int y,
                   int maximo = MAX_LETRAS_LINEA)
{
    escribirTexto(pantalla, letras, texto, -1, y, maximo);
}

// The warning that the choice will not be saved, and why: the reason in
// lines of MAX_LETRAS_AVISO cells; when it needs more than LINEAS_AVISO, its
// start (the front of the file's path) gives way, so the file's name, the
// line and the problem show.
void escribirAviso(SDL_Surface* pantalla, Tira* letras, const std::string& porQue)
{
    SDL_Rect panel = PANEL_AVISO;
    SDL_FillRect(pantalla, &panel, SDL_MapRGB(pantalla->format, PANEL_R, PANEL_G, PANEL_B));
    escribirLinea(pantalla, letras, textoDe(TEXTO_NO_SE_GUARDARA), AVISO_Y, MAX_LETRAS_AVISO);
    std::vector<int> celdas = celdasDeTexto(porQue);
    constexpr size_t CABEN = static_cast<size_t>(MAX_LETRAS_AVISO) * LINEAS_AVISO;
    if (celdas.size() > CABEN) {
        std::vector<int> puntos = celdasDeTexto("...");
        puntos.insert(puntos.end(), celdas.end() - (CABEN - 3), celdas.end());
        celdas = puntos;
    }
    for (size_t desde = 0; desde < celdas.size(); desde += MAX_LETRAS_AVISO) {
        const size_t hasta = std::min(celdas.size(), desde + MAX_LETRAS_AVISO);
        escribirCeldas(pantalla, letras, std::vector<int>(celdas.begin() + desde, celdas.begin() + hasta), -1,
                       RAZON_Y + static_cast<int>(desde / MAX_LETRAS_AVISO) * RAZON_ALTO, MAX_LETRAS_AVISO);
    }
}

void rotulo(SDL_Surface* pantalla, Tira* tira, int cuadro, int y)
{
    SDL_Rect rect = {ROTULO_X, static_cast<Sint16>(y), 0, 0};
    dibujarCuadro(tira, cuadro, pantalla, &rect);
}

} // namespace

Tira* cargarLetras()
{
    return cargarTira("ima/letras.bmp", NUM_LETRAS);
}

void escribirTexto(SDL_Surface* pantalla, Tira* letras, const std::string& texto, int x, int y, int maximo)
{
    escribirCeldas(pantalla, letras, celdasDeTexto(texto), x, y, maximo);
}

void iniciarPreparacion(Preparacion* p, Ajustes* ajustes, int jugadores)
{
    p->ajustes = ajustes;
    p->jugadores = jugadores > 1 ? 2 : 1;
    p->jugador = 0;
    p->accion = 0;
    p->marca = MARCA_NINGUNA;
    p->cambios = 0;
    p->ejeSinSoltar = -1;
    p->modificador = SDLK_UNKNOWN;
}

int atenderPreparacion(Preparacion* p, const SDL_Event* e)
{
    ControlesJugador& suyos = p->ajustes->jugadores[p->jugador];
    switch (e->type) {
    case SDL_QUIT:
        return PREPARACION_SALIR;
    case SDL_KEYDOWN: {
        const SDLKey tecla = e->key.keysym.sym;
        if (esModificador(tecla)) {
            p->modificador = tecla;  // alone so far: decided on its release
            return PREPARACION_SIGUE;
        }
        p->modificador = SDLK_UNKNOWN;  // a chord: the modifier was only part of it
        return elegirTecla(p, tecla);
    }
    case SDL_KEYUP: {
        const SDLKey tecla = e->key.keysym.sym;
        if (tecla == SDLK_UNKNOWN || tecla != p->modificador) {
            return PREPARACION_SIGUE;
        }
        p->modificador = SDLK_UNKNOWN;
        return elegirTecla(p, tecla);
    }
    case SDL_ACTIVEEVENT:
        // The window left with Alt+Tab: the Alt released on the way is no answer.
        p->modificador = SDLK_UNKNOWN;
        return PREPARACION_SIGUE;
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
    escribirLinea(pantalla, letras, std::string(textoDe(TEXTO_TECLAS)) + " " + teclas, LEYENDA_TECLAS_Y);
    escribirLinea(pantalla, letras, std::string(textoDe(TEXTO_MANDO)) + " " + mando, LEYENDA_MANDO_Y);
    rotulo(pantalla, tira, CUADRO_PULSA, PULSA_Y);
    switch (p->marca) {
    case MARCA_OCUPADA:
        rotulo(pantalla, tira, CUADRO_OCUPADA, OCUPADA_Y);
        break;
    case MARCA_NO_VALE:
        rotulo(pantalla, tira, CUADRO_NO_VALE, OCUPADA_Y);
        break;
    default:
        break;
    }
    if (p->ajustes->ruta.empty() || p->ajustes->intocable) {
        escribirAviso(pantalla, letras, p->ajustes->porQue);
    }
    SDL_Flip(pantalla);
}

int empezarTeclas(SetUp* s, Juego* juego, int jugadores)
{
    s->tira = cargarTira(rutaDeImagen("teclas.bmp").c_str(), CUADROS_TECLAS);
    s->letras = s->tira != nullptr ? cargarLetras() : nullptr;
    if (s->tira == nullptr || s->letras == nullptr) {
        puts("No se puede preparar las teclas: se juega con las de antes");
        liberarTira(s->tira);
        s->tira = nullptr;
        return 1;
    }
    Ajustes* ajustes = ajustesActuales();
    if (ajustes->ruta.empty() || ajustes->intocable) {
        printf("Ajustes: lo que se elija ahora no se guardará: %s\n", ajustes->porQue.c_str());
    }
    iniciarPreparacion(&s->p, ajustes, jugadores);
    dibujarPreparacion(&s->p, juego, s->tira, s->letras);
    return 0;
}

int pasadaDeTeclas(SetUp* s, Juego* juego)
{
    int estado = PREPARACION_SIGUE;
    SDL_Event evento;
    bool cambio = false;
    while (estado == PREPARACION_SIGUE && sondearEvento(&evento)) {
        const Preparacion antes = s->p;
        estado = atenderPreparacion(&s->p, &evento);
        cambio = cambio || antes.jugador != s->p.jugador || antes.accion != s->p.accion || antes.marca != s->p.marca;
    }
    if (estado == PREPARACION_SIGUE) {
        if (cambio || tomarPantallaAlterada()) {
            dibujarPreparacion(&s->p, juego, s->tira, s->letras);
        }
        esperarMs(ESPERA_EVENTOS_MS);
        return estado;
    }
    liberarTira(s->tira);
    liberarTira(s->letras);
    s->tira = s->letras = nullptr;
    if (s->p.cambios) {
        guardarAjustes(s->p.ajustes);
    }
    // Play goes on after this: the time spent here owes no ticks.
    pedirCuadroEntero(juego->dirty);
    return estado;
}

int configurarTeclas(Juego* juego)
{
    SetUp s;
    if (empezarTeclas(&s, juego, dosJugadores() ? 2 : 1) != 0) {
        return 0;
    }
    int estado = PREPARACION_SIGUE;
    while (estado == PREPARACION_SIGUE) {
        estado = pasadaDeTeclas(&s, juego);
    }
    return estado == PREPARACION_SALIR ? 1 : 0;
}

#endif  // TUMBLEON_GP2X
