// The online screens (en_linea.h): the wait and the match, on the online
// client (red/cliente.h).
#include "juego/en_linea.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"
#include "juego/bucle.h"
#include "juego/escenas.h"
#include "juego/idioma.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "juego/reproducir.h"
#include "juego/teclas.h"
#include "juego/textos.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/ajustes.h"
#include "plataforma/entrada.h"
#include "plataforma/plataforma.h"
#include "red/cliente.h"
#include "red/sala_local.h"
#include "red/sesion.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// Where the wait's panel and its lines are, pixels; and the match's figure
// and notice.
constexpr SDL_Rect PANEL_ESPERA = {40, 130, 560, 230};
constexpr int TITULO_ESPERA_Y = 142;
constexpr int ESTADO_Y = 190;
constexpr int CODIGO_Y = 225;
constexpr int DAR_Y = 262;
constexpr int DIRECCION_Y = 290;
constexpr int AYUDA_ESPERA_Y = 330;
constexpr int MAX_LETRAS_ESPERA = 45;      // characters of a line that fit the panel
constexpr Uint8 PANEL_R = 20, PANEL_G = 25, PANEL_B = 60;  // dark blue, as the menu's panel
constexpr SDL_Rect CIFRA = {4, 460, 500, 18};   // the round trip and corrections, bottom left
constexpr int MAX_LETRAS_CIFRA = 41;
constexpr SDL_Rect AVISO = {70, 210, 500, 40};  // "waiting for the other player" over the court
constexpr uint32_t CIFRA_MS = 1000;        // the figure is written again this often
constexpr uint32_t LINEA_FIN_MS = 4000;    // the end's line stays this long (or until a key)

enum {
    FASE_ESPERA = 0,  // connecting, in the room, waiting for the other
    FASE_PARTIDA,     // the match
    FASE_FIN          // the line that says how it ended
};

struct EstadoEnLinea {
    PedidoEnLinea pedido;
    ClienteRed* cliente = nullptr;
    Tira* letras = nullptr;
    int fase = FASE_ESPERA;
    int tras = PANTALLA_MENU;
    int estado = TEXTO_CONECTANDO;  // the wait's line (TEXTO_*)
    bool dibujada = false;          // the wait's panel is on screen as it is now
    bool codigoDicho = false;
    int aviso = -1;                 // the notice over the court (TEXTO_*), -1 none
    std::string cifra;
    Uint32 cifraMs = 0;
    int fin = -1;                   // TEXTO_FIN_*
    bool conRepeticion = false;
    bool saliendo = false;          // Escape on the wait: back at once once the goodbye has gone
    bool cerrando = false;          // the window was closed: the run ends once the goodbye has gone
    Uint32 finMs = 0;
    int dosAntes = 0;
    Juego* juego = nullptr;
    bool revancha = false;              // the end's line offers a rematch (Enter)
    std::string codigoFin;              // the room's code, for it
    SalaLocal* sala = nullptr;          // the relay inside the game, when Host had none set
    std::vector<std::string> direcciones;  // its addresses on the local network
    int sets1 = 0, sets2 = 0;           // the sets the set-end picture was shown for
    Uint32 fotoHastaMs = 0;             // the set-end picture is on screen until then; 0: none
};

// One per run: the screens are one at a time.
EstadoEnLinea* estadoEnLinea = nullptr;

void decirLinea(const char* linea)
{
    fprintf(stderr, "%s\n", linea);
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.alAvisoRed) Module.alAvisoRed(UTF8ToString($0)); }, linea);
#endif
}

void decirSala(const std::string& codigo)
{
    printf("sala: %s\n", codigo.c_str());
    fflush(stdout);
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.alSala) Module.alSala(UTF8ToString($0)); }, codigo.c_str());
#endif
}

void rellenar(SDL_Surface* pantalla, const SDL_Rect& r)
{
    SDL_Rect copia = r;
    SDL_FillRect(pantalla, &copia, SDL_MapRGB(pantalla->format, PANEL_R, PANEL_G, PANEL_B));
}

// The local player's input (FuenteRed): player 1's keys or pad, whichever seat.
uint8_t delJugador(void* dato)
{
    Juego* juego = static_cast<Juego*>(dato);
    Entrada e = {};
    tomarLado(juego, FUENTE_MANDO, LADO_IZQUIERDO, e);
    return bitsDelLado(e, LADO_IZQUIERDO);
}

// The line for how the match ended.
int textoDelFin(const ClienteRed* c)
{
    if (c->bien) {
        return TEXTO_FIN_BIEN;
    }
    switch (c->motivo) {
    case MOTIVO_FIN:
        return c->red.papel == PAPEL_MIRON ? TEXTO_FIN_BIEN : TEXTO_FIN_RIVAL_SALIO;
    case MOTIVO_VERSION:
        return TEXTO_FIN_VERSION;
    case MOTIVO_REGLAS:
        return TEXTO_FIN_REGLAS;
    case MOTIVO_MENSAJE:
        return TEXTO_FIN_MENSAJE;
    case MOTIVO_DESINCRONIA:
        return TEXTO_FIN_DESINCRONIA;
    case MOTIVO_SILENCIO:
        return c->cortada || c->rivalAusente ? TEXTO_FIN_NO_VOLVIO : TEXTO_FIN_SILENCIO;
    case MOTIVO_SALA_LLENA:
        return TEXTO_FIN_SALA_LLENA;
    case MOTIVO_SALA_DESCONOCIDA:
        return TEXTO_FIN_SALA_DESCONOCIDA;
    case MOTIVO_LIMITE:
        return TEXTO_FIN_LIMITE;
    case MOTIVO_CIERRE:
        return TEXTO_FIN_CIERRE;
    case MOTIVO_FICHA:
        return TEXTO_FIN_FICHA;
    case MOTIVO_INALCANZABLE:
        return TEXTO_FIN_INALCANZABLE;
    case MOTIVO_CORTADA:
        return TEXTO_FIN_CORTADA;
    case MOTIVO_PROPIO:
        return TEXTO_FIN_PROPIO;
    case MOTIVO_SIN_RIVAL:
        return TEXTO_FIN_SIN_RIVAL;
    default:
        return TEXTO_FIN_RELEVO;
    }
}

void dibujarEspera(Juego* juego, EstadoEnLinea* d)
{
    SDL_Surface* p = juego->pantalla;
    SDL_BlitSurface(juego->fondo, nullptr, p, nullptr);
    rellenar(p, PANEL_ESPERA);
    if (d->letras != nullptr) {
        escribirTexto(p, d->letras, textoDe(TEXTO_EN_LINEA_TITULO), -1, TITULO_ESPERA_Y, MAX_LETRAS_ESPERA);
        if (d->fase == FASE_FIN) {
            escribirTexto(p, d->letras, textoDe(d->fin), -1, ESTADO_Y, MAX_LETRAS_ESPERA);
            if (d->conRepeticion) {
                escribirTexto(p, d->letras, textoDe(TEXTO_REPETICION_GUARDADA), -1, CODIGO_Y, MAX_LETRAS_ESPERA);
            }
            escribirTexto(p, d->letras, textoDe(d->revancha ? TEXTO_AYUDA_REVANCHA : TEXTO_AYUDA_AVISO), -1,
                          AYUDA_ESPERA_Y, MAX_LETRAS_ESPERA);
        } else {
            escribirTexto(p, d->letras, textoDe(d->estado), -1, ESTADO_Y, MAX_LETRAS_ESPERA);
            const ClienteRed* c = d->cliente;
            if (c != nullptr && c->enSala && d->pedido.papel == EN_LINEA_ANFITRION) {
                escribirTexto(p, d->letras, std::string(textoDe(TEXTO_CODIGO_SALA)) + " " + c->codigo, -1, CODIGO_Y,
                              MAX_LETRAS_ESPERA);
                escribirTexto(p, d->letras, textoDe(TEXTO_DAR_CODIGO), -1, DAR_Y, MAX_LETRAS_ESPERA);
                std::string direccion = d->pedido.url;
                if (d->sala != nullptr && !d->direcciones.empty()) {
                    direccion = d->direcciones[0];
                    for (size_t i = 1; i < d->direcciones.size() && i < 2; i++) {
                        direccion += "  " + d->direcciones[i];
                    }
                }
                escribirTexto(p, d->letras, direccion, -1, DIRECCION_Y, MAX_LETRAS_ESPERA);
            }
            escribirTexto(p, d->letras, textoDe(TEXTO_AYUDA_ESPERA), -1, AYUDA_ESPERA_Y, MAX_LETRAS_ESPERA);
        }
    }
    SDL_Flip(p);
    d->dibujada = true;
}

// The end: the client's last goodbye has gone (or had its time), the
// replay kept, the line said; the world back as it was for two players.
void alTerminar(Escenas* e, EstadoEnLinea* d, int fin)
{
    if (d->cliente != nullptr) {
        // Offered on the desktop's way back to the menu (the page's run ends with its match).
        d->revancha = d->cliente->bien && d->cliente->red.papel != PAPEL_MIRON && d->tras == PANTALLA_MENU;
        d->codigoFin = d->cliente->codigo;
        const bool grabada = d->cliente->grabacion != nullptr;
        acabarClienteRed(d->cliente);
        d->conRepeticion = grabada;
        if (grabada) {
            podarRepeticiones();
        }
        if (d->tras == PANTALLA_FIN && !d->cliente->bien) {
            e->estado = 1;
        }
        destruirClienteRed(d->cliente);
        d->cliente = nullptr;
    } else if (d->tras == PANTALLA_FIN) {
        e->estado = 1;
    }
    if (!d->revancha) {
        cerrarSalaLocal(d->sala);  // kept for a rematch, the room's place
        d->sala = nullptr;
    }
    ponerDosJugadores(d->dosAntes);
    d->fin = fin;
    d->fase = FASE_FIN;
    d->finMs = leerReloj();
    d->dibujada = false;
    d->aviso = -1;
    decirLinea(textoDe(fin));
    e->pantalla = PANTALLA_ESPERA_RED;
    SDL_ShowCursor(SDL_ENABLE);
}

// Back from the online screens: the menu over the court, or the run's end.
void salir(Juego* juego, Escenas* e, EstadoEnLinea* d)
{
    cerrarSalaLocal(d->sala);
    d->sala = nullptr;
    liberarTira(d->letras);
    d->letras = nullptr;
    pedirCuadroEntero(juego->dirty);
    if (d->tras == PANTALLA_MENU) {
        restaurarMundo(juego, &e->inicial);
        juego->puntaje->sets1 = 0;
        juego->puntaje->sets2 = 0;
        dibujarJuego(juego);
        abrirMenuDeEscenas(juego, e);
    } else {
        e->pantalla = d->tras;
    }
}

// What the client says now, on the wait screen's line.
int estadoDeEspera(const ClienteRed* c)
{
    if (!c->enSala) {
        return TEXTO_CONECTANDO;
    }
    if (c->cortada) {
        return TEXTO_VOLVIENDO;
    }
    return c->red.papel == PAPEL_MIRON ? TEXTO_ESPERANDO_PARTIDA : TEXTO_ESPERANDO_RIVAL;
}

// The match can be shown: a player's session has both sides, a watcher the
// match's seed.
bool enJuego(const ClienteRed* c)
{
    if (c->red.papel == PAPEL_MIRON) {
        return c->conPartida;
    }
    return c->iniciada && c->sesion != nullptr && c->sesion->estado != SESION_SALUDO;
}

// Events of the online screens: closing the window or Escape leave; the
// full screen and the volume as anywhere; the pause is none. True when the
// player leaves (closing: *cerrar).
bool atenderEventos(bool* cerrar, bool* elegir)
{
    SDL_Event evento;
    bool irse = false;
    while (sondearEvento(&evento)) {
        const int orden = ordenDeEvento(&evento);
        switch (orden) {
        case ORDEN_CERRAR:
            *cerrar = true;
            irse = true;
            break;
        case ORDEN_START:
        case ORDEN_VOLVER:
            irse = true;
            break;
        case ORDEN_ELEGIR:
        case ORDEN_ESPACIO:
            *elegir = true;
            break;
        case ORDEN_PAUSA:
            break;  // no pause online: the other side's match goes on
        default:
            atenderOrdenComun(orden);
            break;
        }
    }
    return irse;
}

void escribirSobreElJuego(Juego* juego, Tira* letras, const SDL_Rect& r, const std::string& texto, bool panel,
                          int maximo)
{
    if (panel) {
        rellenar(juego->pantalla, r);
    }
    escribirTexto(juego->pantalla, letras, texto, panel ? -1 : r.x, r.y + (panel ? 12 : 1), maximo);
    agregarRectangulo(juego->dirty, r);
}

// ---- the menu's Play online ----------------------------------------------------

enum {
    FILA_ANFITRION = 0,
    FILA_UNIRSE,
    FILA_MIRAR,
    FILA_CODIGO,
    FILA_RELEVO,
    FILA_VOLVER,
    NUM_FILAS
};

constexpr int FORMULARIO_Y = 150;          // the first row, pixels
constexpr int ALTO_FILA = 28;
constexpr SDL_Rect PANEL_FORMULARIO = {40, 100, 560, 300};
constexpr size_t LARGO_DIRECCION = 100;    // characters of an address typed, at most

struct Formulario {
    int fila = FILA_ANFITRION;
    std::string codigo;
    std::string direccion;
    int aviso = -1;                        // TEXTO_* under the rows, -1 none
    bool dibujado = false;
};

Formulario formulario;

void dibujarFormulario(Juego* juego, EstadoEnLinea* d)
{
    SDL_Surface* p = juego->pantalla;
    SDL_BlitSurface(juego->fondo, nullptr, p, nullptr);
    rellenar(p, PANEL_FORMULARIO);
    if (d->letras != nullptr) {
        escribirTexto(p, d->letras, textoDe(TEXTO_EN_LINEA_TITULO), -1, PANEL_FORMULARIO.y + 14, MAX_LETRAS_ESPERA);
        for (int i = 0; i < NUM_FILAS; i++) {
            std::string texto;
            switch (i) {
            case FILA_ANFITRION: texto = textoDe(TEXTO_ANFITRION); break;
            case FILA_UNIRSE: texto = textoDe(TEXTO_UNIRSE); break;
            case FILA_MIRAR: texto = textoDe(TEXTO_MIRAR); break;
            case FILA_CODIGO: texto = std::string(textoDe(TEXTO_CODIGO)) + " " + formulario.codigo; break;
            case FILA_RELEVO:
                texto = std::string(textoDe(TEXTO_RELEVO)) + " " +
                        (formulario.direccion.empty() ? std::string("(") + textoDe(TEXTO_RELEVO_PROPIO) + ")"
                                                      : formulario.direccion);
                break;
            default: texto = textoDe(TEXTO_VOLVER); break;
            }
            if (i == formulario.fila) {
                texto = "( " + texto + " )";
            }
            escribirTexto(p, d->letras, texto, -1, FORMULARIO_Y + i * ALTO_FILA, MAX_LETRAS_ESPERA);
        }
        if (formulario.aviso >= 0) {
            escribirTexto(p, d->letras, textoDe(formulario.aviso), -1, FORMULARIO_Y + NUM_FILAS * ALTO_FILA + 4,
                          MAX_LETRAS_ESPERA);
        }
        escribirTexto(p, d->letras, textoDe(TEXTO_AYUDA_FORMULARIO), -1,
                      PANEL_FORMULARIO.y + PANEL_FORMULARIO.h - 26, MAX_LETRAS_ESPERA);
    }
    SDL_Flip(p);
    formulario.dibujado = true;
}

// A character typed on the code's row or the relay's: the code's letters as
// capitals, of its alphabet; an address's as typed, printable ASCII.
bool teclear(const SDL_Event* evento)
{
    if (evento->type != SDL_KEYDOWN || (formulario.fila != FILA_CODIGO && formulario.fila != FILA_RELEVO)) {
        return false;
    }
    std::string& campo = formulario.fila == FILA_CODIGO ? formulario.codigo : formulario.direccion;
    if (evento->key.keysym.sym == SDLK_BACKSPACE) {
        if (!campo.empty()) {
            campo.pop_back();
        }
        return true;
    }
    const Uint16 u = evento->key.keysym.unicode;
    if (u <= ' ' || u >= 0x7F) {
        return false;
    }
    char c = static_cast<char>(u);
    if (formulario.fila == FILA_CODIGO) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (strchr(CODIGO_SALA_ALFABETO, c) == nullptr || campo.size() >= static_cast<size_t>(CODIGO_SALA_LARGO)) {
            return true;  // taken, and refused: not an order either
        }
    } else if (campo.size() >= LARGO_DIRECCION) {
        return true;
    }
    campo.push_back(c);
    return true;
}

void dejarFormulario(Juego* juego, Escenas* e, EstadoEnLinea* d)
{
    SDL_EnableUNICODE(0);
    liberarTira(d->letras);
    d->letras = nullptr;
    pedirCuadroEntero(juego->dirty);
    dibujarJuego(juego);
    abrirMenuDeEscenas(juego, e);
}

// Enter on a row: the match, or why not.
void elegirFila(Juego* juego, Escenas* e, EstadoEnLinea* d)
{
    const int fila = formulario.fila;
    if (fila == FILA_VOLVER) {
        dejarFormulario(juego, e, d);
        return;
    }
    if (fila == FILA_CODIGO || fila == FILA_RELEVO) {
        formulario.fila++;
        return;
    }
    if (fila != FILA_ANFITRION && !esCodigoSala(formulario.codigo)) {
        formulario.aviso = TEXTO_FALTA_CODIGO;
        formulario.fila = FILA_CODIGO;
        return;
    }
    if (formulario.direccion.empty() && fila != FILA_ANFITRION) {
        formulario.aviso = TEXTO_FALTA_RELEVO;
        formulario.fila = FILA_RELEVO;
        return;
    }
    SDL_EnableUNICODE(0);
    liberarTira(d->letras);
    d->letras = nullptr;
    PedidoEnLinea pedido;
    pedido.papel = fila == FILA_ANFITRION ? EN_LINEA_ANFITRION : fila == FILA_UNIRSE ? EN_LINEA_INVITADO : EN_LINEA_MIRON;
    pedido.url = formulario.direccion;
    pedido.codigo = fila == FILA_ANFITRION ? "" : formulario.codigo;
    empezarEnLinea(juego, e, pedido, PANTALLA_MENU);
}

} // namespace

void abrirMenuEnLinea(Juego*, Escenas* e)
{
    if (estadoEnLinea == nullptr) {
        estadoEnLinea = new EstadoEnLinea();
    }
    EstadoEnLinea* d = estadoEnLinea;
    if (d->letras == nullptr) {
        d->letras = cargarLetras();
    }
    const Ajustes* ajustes = ajustesActuales();
    if (formulario.direccion.empty()) {
        formulario.direccion = !ajustes->servidorDeLaOrden.empty() ? ajustes->servidorDeLaOrden : ajustes->servidor;
    }
    formulario.aviso = -1;
    formulario.dibujado = false;
    SDL_EnableUNICODE(1);
    SDL_ShowCursor(SDL_ENABLE);
    e->pantalla = PANTALLA_MENU_RED;
}

void pasadaMenuRed(Juego* juego, Escenas* e)
{
    EstadoEnLinea* d = estadoEnLinea;
    SDL_Event evento;
    bool dibujar = false;
    while (e->pantalla == PANTALLA_MENU_RED && sondearEvento(&evento)) {
        if (teclear(&evento)) {
            formulario.aviso = -1;
            dibujar = true;
            continue;
        }
        const int orden = ordenDeEvento(&evento);
        switch (orden) {
        case ORDEN_CERRAR:
            SDL_EnableUNICODE(0);
            e->pantalla = PANTALLA_FIN;
            return;
        case ORDEN_START:
        case ORDEN_VOLVER:
            dejarFormulario(juego, e, d);
            return;
        case ORDEN_ARRIBA:
            formulario.fila = (formulario.fila + NUM_FILAS - 1) % NUM_FILAS;
            dibujar = true;
            break;
        case ORDEN_ABAJO:
            formulario.fila = (formulario.fila + 1) % NUM_FILAS;
            dibujar = true;
            break;
        case ORDEN_ELEGIR:
        case ORDEN_ESPACIO:
            elegirFila(juego, e, d);
            dibujar = true;
            break;
        case ORDEN_PANTALLA_COMPLETA:
        case ORDEN_VOLUMEN_MAS:
        case ORDEN_VOLUMEN_MENOS:
            atenderOrdenComun(orden);
            dibujar = true;
            break;
        default:
            break;
        }
    }
    if (e->pantalla != PANTALLA_MENU_RED) {
        return;
    }
    if (dibujar || !formulario.dibujado || tomarPantallaAlterada()) {
        dibujarFormulario(juego, d);
    }
    esperarMs(PASO_RED_MS);
}

bool hayJuegoEnLinea()
{
    return true;
}

void empezarEnLinea(Juego* juego, Escenas* e, const PedidoEnLinea& pedido, int tras)
{
    terminarPartida(juego, e);
    if (estadoEnLinea == nullptr) {
        estadoEnLinea = new EstadoEnLinea();
    }
    EstadoEnLinea* d = estadoEnLinea;
    SalaLocal* sala = pedido.revancha ? d->sala : nullptr;  // a rematch on the game's own relay keeps it
    if (!pedido.revancha) {
        cerrarSalaLocal(d->sala);
    }
    liberarTira(d->letras);
    *d = EstadoEnLinea();
    d->sala = sala;
    if (sala != nullptr) {
        d->direcciones = direccionesDeSalaLocal(sala);
    }
    d->pedido = pedido;
    d->tras = tras;
    d->juego = juego;
    d->dosAntes = dosJugadores();
    d->letras = cargarLetras();
    restaurarMundo(juego, &e->inicial);
    ponerDosJugadores(1);
    juego->nivel = NIVEL_NORMAL;
    juego->puntaje->sets1 = 0;
    juego->puntaje->sets2 = 0;
    e->pantalla = PANTALLA_ESPERA_RED;
    SDL_ShowCursor(SDL_ENABLE);

    if (pedido.url.empty() && pedido.papel == EN_LINEA_ANFITRION) {
        // No relay set: the game's own, on the local network.
        std::string error;
        d->sala = abrirSalaLocal(&error);
        if (d->sala == nullptr) {
            fprintf(stderr, "%s\n", error.c_str());
            alTerminar(e, d, TEXTO_FALTA_RELEVO);
            return;
        }
        d->pedido.url = "ws://127.0.0.1:" + std::to_string(puertoDeSalaLocal(d->sala));
        d->direcciones = direccionesDeSalaLocal(d->sala);
        printf("sala local: %s\n", d->pedido.url.c_str());
        for (const std::string& direccion : d->direcciones) {
            printf("sala local: %s\n", direccion.c_str());
        }
        fflush(stdout);
    }
    OpcionesRed red;
    red.papel = pedido.papel;
    red.url = d->pedido.url;
    red.codigo = pedido.codigo;
    red.semilla = static_cast<uint32_t>(time(nullptr));
    red.ticsPartida = pedido.ticsPartida;
    red.esperarSalaMs = pedido.revancha ? ESPERA_REVANCHA_MS : 0;
    red.grabarEnCarpeta = e->grabar != 0;
    FuenteRed fuente;
    fuente.siguiente = delJugador;
    fuente.dato = juego;
    d->cliente = crearClienteRed(red, juego, fuente, nullptr, nullptr);
    if (d->cliente == nullptr) {
        alTerminar(e, d, TEXTO_FIN_DIRECCION);
        return;
    }
    decirLinea(textoDe(TEXTO_CONECTANDO));
}

void pasadaEsperaRed(Juego* juego, Escenas* e)
{
    EstadoEnLinea* d = estadoEnLinea;
    bool cerrar = false;
    bool elegir = false;
    const bool irse = atenderEventos(&cerrar, &elegir);
    if (d->fase == FASE_FIN) {
        if (d->sala != nullptr) {
            servirSalaLocal(d->sala);  // kept for a rematch: the other may ask for the room first
        }
        if (cerrar) {
            e->pantalla = PANTALLA_FIN;
            return;
        }
        if (elegir && d->revancha) {
            PedidoEnLinea otra = d->pedido;
            otra.codigo = d->codigoFin;
            otra.revancha = true;
            const int tras = d->tras;
            empezarEnLinea(juego, e, otra, tras);
            return;
        }
        if (irse || elegir || (!d->revancha && leerReloj() - d->finMs >= LINEA_FIN_MS)) {
            salir(juego, e, d);
            return;
        }
        if (!d->dibujada || tomarPantallaAlterada()) {
            dibujarEspera(juego, d);
        }
        esperarMs(PASO_RED_MS);
        return;
    }
    ClienteRed* c = d->cliente;
    if (irse && !c->terminado) {
        dejarClienteRed(c);
        d->saliendo = true;
    }
    if (d->sala != nullptr) {
        servirSalaLocal(d->sala);
    }
    d->cerrando = d->cerrando || cerrar;
    servirClienteRed(c);
    if (c->terminado && !clienteRedSigue(c)) {
        alTerminar(e, d, textoDelFin(c));
        if (d->cerrando) {
            e->pantalla = PANTALLA_FIN;
        } else if (d->saliendo) {
            salir(juego, e, d);
        }
        return;
    }
    if (c->enSala && !d->codigoDicho) {
        d->codigoDicho = true;
        if (d->pedido.papel == EN_LINEA_ANFITRION) {
            decirSala(c->codigo);
        }
        d->dibujada = false;
    }
    if (!c->terminado && enJuego(c)) {
        d->fase = FASE_PARTIDA;
        e->pantalla = PANTALLA_EN_LINEA;
        SDL_ShowCursor(SDL_DISABLE);
        pedirCuadroEntero(juego->dirty);
        return;
    }
    const int estado = estadoDeEspera(c);
    if (estado != d->estado) {
        d->estado = estado;
        d->dibujada = false;
        decirLinea(textoDe(estado));
    }
    if (!d->dibujada || tomarPantallaAlterada()) {
        dibujarEspera(juego, d);
    }
    esperarMs(PASO_RED_MS);
}

// A set ended at a confirmed tick (the session's pause has begun, at the
// same tick on both sides): its picture over the court for that pause, win
// when this side took the set (the guest plays the right), a watcher seeing
// the left side's as a replay does. Which side took it is told by the
// confirmed sets' count, read with the same ticks. Without its picture (the
// loader has said so) the court stays for the pause.
void mostrarFinDeSet(Juego* juego, EstadoEnLinea* d)
{
    const ClienteRed* c = d->cliente;
    const bool gano1 = c->sets1 > d->sets1;
    const bool gano2 = c->sets2 > d->sets2;
    d->sets1 = c->sets1;
    d->sets2 = c->sets2;
    if (!gano1 && !gano2) {
        return;
    }
    const bool mio = c->red.papel == PAPEL_INVITADO ? gano2 : gano1;
    SDL_Surface* imagen = cargarImagen(rutaDeImagen(mio ? "win.bmp" : "lose.bmp").c_str(), 1);
    if (imagen == nullptr) {
        return;
    }
    mostrarCentrada(juego->pantalla, imagen);
    SDL_FreeSurface(imagen);
    d->fotoHastaMs = leerReloj() + PAUSA_FIN_DE_SET_MS;
    if (d->fotoHastaMs == 0) {
        d->fotoHastaMs = 1;
    }
}

void pasadaEnLinea(Juego* juego, Escenas* e)
{
    EstadoEnLinea* d = estadoEnLinea;
    ClienteRed* c = d->cliente;
    bool cerrar = false;
    bool elegir = false;
    if (atenderEventos(&cerrar, &elegir) && !c->terminado) {
        dejarClienteRed(c);
    }
    d->cerrando = d->cerrando || cerrar;
    if (d->sala != nullptr) {
        servirSalaLocal(d->sala);
    }
    servirClienteRed(c);
    sonarEfectos(c->sonidos);
    c->sonidos = 0;
    if (c->finDeSet) {
        c->finDeSet = false;
        mostrarFinDeSet(juego, d);
    }
    if (c->terminado && !clienteRedSigue(c)) {
        alTerminar(e, d, textoDelFin(c));
        if (d->cerrando) {
            e->pantalla = PANTALLA_FIN;
        }
        return;
    }
    // The notice: the other side is late (the window is full), or a
    // connection is down.
    int aviso = -1;
    if (c->cortada) {
        aviso = TEXTO_VOLVIENDO;
    } else if (c->rivalAusente) {
        aviso = TEXTO_RIVAL_CORTADO;
    } else if (c->esperando) {
        aviso = TEXTO_ESPERANDO_RIVAL;
    }
    if (aviso != d->aviso) {
        if (aviso >= 0) {
            decirLinea(textoDe(aviso));
        }
        d->aviso = aviso;
        pedirCuadroEntero(juego->dirty);  // the notice's place repainted
    }
    const Uint32 ahora = leerReloj();
    if (d->cifra.empty() || ahora - d->cifraMs >= CIFRA_MS) {
        d->cifraMs = ahora;
        if (c->sesion != nullptr) {
            const EstadisticasSesion& s = c->sesion->estadisticas;
            d->cifra = std::string(textoDe(TEXTO_IDA_Y_VUELTA)) + " " + std::to_string(s.idaYVueltaMs) + " ms  " +
                       textoDe(TEXTO_CORRECCIONES) + " " + std::to_string(s.vueltasAtras);
        } else {
            d->cifra = textoDe(TEXTO_EN_LINEA_TITULO);
        }
    }
    if (d->fotoHastaMs != 0) {
        if (static_cast<int32_t>(ahora - d->fotoHastaMs) < 0) {
            esperarMs(PASO_RED_MS);  // the picture stays; the network is served all the same
            return;
        }
        d->fotoHastaMs = 0;
        pedirCuadroEntero(juego->dirty);  // the court again, whole
    }
    componerJuego(juego);
    if (d->letras != nullptr) {
        escribirSobreElJuego(juego, d->letras, CIFRA, d->cifra, false, MAX_LETRAS_CIFRA);
        if (d->aviso >= 0) {
            escribirSobreElJuego(juego, d->letras, AVISO, textoDe(d->aviso), true, MAX_LETRAS_ESPERA);
        }
    }
    actualizarPantalla(juego->dirty, juego->pantalla);
    esperarMs(PASO_RED_MS);
}

void liberarEnLinea(Escenas*)
{
    EstadoEnLinea* d = estadoEnLinea;
    if (d == nullptr) {
        return;
    }
    if (d->cliente != nullptr) {
        dejarClienteRed(d->cliente);
        for (int i = 0; i < 200 && clienteRedSigue(d->cliente); i++) {
            if (d->sala != nullptr) {
                servirSalaLocal(d->sala);
            }
            servirClienteRed(d->cliente);
            esperarMs(PASO_RED_MS);
        }
        acabarClienteRed(d->cliente);
        destruirClienteRed(d->cliente);
    }
    cerrarSalaLocal(d->sala);
    liberarTira(d->letras);
    delete d;
    estadoEnLinea = nullptr;
}
