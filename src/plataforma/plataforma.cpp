#include "plataforma/plataforma.h"

#include "plataforma/ajustes.h"
#include "plataforma/entrada.h"

#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

const char* const MENU_DIRECTORIO = TUMBLEON_MENU_DIR;
const char* const MENU_PROGRAMA = TUMBLEON_MENU_PROGRAMA;

namespace {

Uint32 relojSdl() { return SDL_GetTicks(); }
void esperaSdl(Uint32 ms) { SDL_Delay(ms); }
void esperaSistema(unsigned segundos) { sleep(segundos); }
constexpr Reloj RELOJ_REAL = {relojSdl, esperaSdl, esperaSistema};
Reloj relojActual = RELOJ_REAL;

// The pause has two reasons, kept apart so that neither undoes the other
// whatever order they arrive in: the player's own (P) and the window or page
// being away. While either is on, the clock stands at `inicio`; `acumulada` is
// all the paused time so far, taken out of every reading. Milliseconds of
// relojActual.
struct Pausa {
    bool propia;
    bool deFuera;
    Uint32 inicio;
    Uint32 acumulada;
};
Pausa pausa = {false, false, 0, 0};
bool dosJugadoresActivo = false;
// The window may hold other than the last frame (see tomarPantallaAlterada).
bool pantallaAlterada = false;

// Stops or restarts the clock, the music and the sounds when the two
// reasons together change whether the game is paused.
void aplicarPausa(bool propia, bool deFuera)
{
    const bool antes = pausa.propia || pausa.deFuera;
    const bool ahora = propia || deFuera;
    pausa.propia = propia;
    pausa.deFuera = deFuera;
    if (antes == ahora) {
        return;
    }
    const Uint32 ms = relojActual.milisegundos();
    // Channels only while the device is open: the mixer keeps its channel
    // count after a close, but not the channels.
    const bool audio = Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
    if (ahora) {
        pausa.inicio = ms;
        Mix_PauseMusic();
        if (audio) {
            Mix_Pause(-1);
        }
    } else {
        pausa.acumulada += ms - pausa.inicio;
        Mix_ResumeMusic();
        if (audio) {
            Mix_Resume(-1);
        }
    }
}

#ifdef TUMBLEON_GP2X
// Keys that stand for the handheld's buttons where the handheld build runs
// on a desktop (it reads only its pad: botonDeTecla reports them).
struct TeclaBoton {
    SDLKey tecla;
    int boton;
};
constexpr TeclaBoton TECLAS[] = {
    {SDLK_LEFT, BOTON_IZQUIERDA},      {SDLK_RIGHT, BOTON_DERECHA},
    {SDLK_UP, BOTON_Y},                {SDLK_SPACE, BOTON_Y},
    {SDLK_x, BOTON_A},                 {SDLK_LCTRL, BOTON_A},
    {SDLK_ESCAPE, BOTON_START},        {SDLK_RETURN, BOTON_START},
    {SDLK_PLUS, BOTON_VOLUMEN_MAS},    {SDLK_EQUALS, BOTON_VOLUMEN_MAS},
    {SDLK_KP_PLUS, BOTON_VOLUMEN_MAS}, {SDLK_MINUS, BOTON_VOLUMEN_MENOS},
    {SDLK_KP_MINUS, BOTON_VOLUMEN_MENOS},
};
#endif

#ifndef TUMBLEON_GP2X
// The action a handheld button stands for in a player's set, or -1.
int accionDeBoton(int boton)
{
    switch (boton) {
    case BOTON_IZQUIERDA: return ACCION_IZQUIERDA;
    case BOTON_DERECHA: return ACCION_DERECHA;
    case BOTON_Y: return ACCION_SALTO;
    case BOTON_A: return ACCION_GOLPE;
    default: return -1;
    }
}

// Whether one pad control is held, with the player's dead zone for axes.
int controlPulsado(SDL_Joystick* mando, Control c, int zonaMuerta)
{
    switch (c.tipo) {
    case CONTROL_BOTON:
        return c.numero < SDL_JoystickNumButtons(mando) && SDL_JoystickGetButton(mando, c.numero) ? 1 : 0;
    case CONTROL_EJE_MENOS:
    case CONTROL_EJE_MAS: {
        if (c.numero >= SDL_JoystickNumAxes(mando)) {
            return 0;
        }
        const int v = SDL_JoystickGetAxis(mando, c.numero);
        return c.tipo == CONTROL_EJE_MENOS ? v < -zonaMuerta : v > zonaMuerta;
    }
    case CONTROL_CRUCETA:
        return SDL_JoystickNumHats(mando) > 0 && (SDL_JoystickGetHat(mando, 0) & c.numero) != 0 ? 1 : 0;
    default:
        return 0;
    }
}

// A handheld button from player `jugador`'s keys and pad `mando` (none:
// keys only).
int leerBotonDeJugador(int jugador, SDL_Joystick* mando, int boton)
{
    const ControlesJugador& suyos = ajustesActuales()->jugadores[jugador];
    const int accion = accionDeBoton(boton);
    if (accion >= 0) {
        const Uint8* estado = SDL_GetKeyState(nullptr);
        for (int k = 0; k < MAX_TECLAS && suyos.teclas[accion][k] != SDLK_UNKNOWN; k++) {
            if (estado[suyos.teclas[accion][k]]) {
                return 1;
            }
        }
    }
    if (mando == nullptr) {
        return 0;
    }
    if (accion >= 0) {
        for (int k = 0; k < MAX_CONTROLES && suyos.mando[accion][k].tipo != CONTROL_NINGUNO; k++) {
            if (controlPulsado(mando, suyos.mando[accion][k], suyos.zonaMuerta)) {
                return 1;
            }
        }
        return 0;
    }
    return 0;
}

// Whether a key of the game's own that stands for `boton` (a volume
// button) is held.
int teclaDeBoton(int boton)
{
    const Uint8* estado = SDL_GetKeyState(nullptr);
    for (int i = 0; i < NUM_TECLAS_DE_ORDEN; i++) {
        const SDLKey t = TECLAS_DE_ORDEN[i].tecla;
        if (TECLAS_DE_ORDEN[i].reservada != 0 && estado[t] && botonDeTecla(t) == boton) {
            return 1;
        }
    }
    return 0;
}
#endif


} // namespace

int botonDeTecla(SDLKey tecla)
{
#ifdef TUMBLEON_GP2X
    for (const TeclaBoton& t : TECLAS) {
        if (t.tecla == tecla) {
            return t.boton;
        }
    }
#else
    if (teclaReservada(tecla)) {
        switch (ordenDeTecla(tecla, KMOD_NONE)) {
        case ORDEN_VOLUMEN_MAS: return BOTON_VOLUMEN_MAS;
        case ORDEN_VOLUMEN_MENOS: return BOTON_VOLUMEN_MENOS;
        default: return -1;
        }
    }
    constexpr int BOTONES_ACCION[NUM_ACCIONES] = {BOTON_IZQUIERDA, BOTON_DERECHA, BOTON_Y, BOTON_A};
    const ControlesJugador& uno = ajustesActuales()->jugadores[0];
    for (int accion = 0; accion < NUM_ACCIONES; accion++) {
        for (int k = 0; k < MAX_TECLAS && uno.teclas[accion][k] != SDLK_UNKNOWN; k++) {
            if (uno.teclas[accion][k] == tecla) {
                return BOTONES_ACCION[accion];
            }
        }
    }
#endif
    return -1;
}

int leerBoton(SDL_Joystick* mando, int boton)
{
#ifdef TUMBLEON_GP2X
    return mando != nullptr && SDL_JoystickGetButton(mando, boton) ? 1 : 0;
#else
    return teclaDeBoton(boton) || leerBotonDeJugador(0, mando, boton);
#endif
}

int leerBotonSegundo(SDL_Joystick* mando, int boton)
{
#ifdef TUMBLEON_GP2X
    (void)mando;
    (void)boton;
    return 0;
#else
    return leerBotonDeJugador(1, mando, boton);
#endif
}

int sondearEvento(SDL_Event* evento)
{
    if (!SDL_PollEvent(evento)) {
        return 0;
    }
#ifndef TUMBLEON_GP2X
    if (evento->type == SDL_VIDEOEXPOSE || evento->type == SDL_VIDEORESIZE) {
        pantallaAlterada = true;
    } else if (evento->type == SDL_ACTIVEEVENT) {
        // One event tells only what changed, and not all of it (X11 reports a
        // window shown again as active, with no word of the keyboard): the
        // state SDL keeps decides.
        comprobarVentana();
    }
#endif
    return 1;
}

int cambiarPantallaCompleta()
{
    if (alternarPantallaCompleta() == 0) {
        return 0;
    }
#ifndef TUMBLEON_GP2X
    SDL_Surface* pantalla = SDL_GetVideoSurface();
    Ajustes* ajustes = ajustesActuales();
    ajustes->pantallaCompleta = pantalla != nullptr && (pantalla->flags & SDL_FULLSCREEN) != 0 ? 1 : 0;
    guardarAjustes(ajustes);
#endif
    return 1;
}

int pausaPropia() { return pausa.propia ? 1 : 0; }

void comprobarVentana()
{
#if !defined(TUMBLEON_GP2X) && !defined(__EMSCRIPTEN__)
    const Uint8 estado = SDL_GetAppState();
    const Uint8 juega = SDL_APPINPUTFOCUS | SDL_APPACTIVE;
    ponerPausaDeFuera((estado & juega) == juega ? 0 : 1);
#endif
}

void contarComoPausa(Uint32 ms)
{
    // While paused the clock already stands still.
    if (!enPausa()) {
        pausa.acumulada += ms;
    }
}

void cambiarReloj(const Reloj* reloj)
{
    aplicarPausa(false, false);
    relojActual = reloj != nullptr ? *reloj : RELOJ_REAL;
    pausa.acumulada = 0;
}

Uint32 leerReloj()
{
    return (enPausa() ? pausa.inicio : relojActual.milisegundos()) - pausa.acumulada;
}

void ponerPausa(int activa) { aplicarPausa(activa != 0, pausa.deFuera); }

void ponerPausaDeFuera(int fuera) { aplicarPausa(pausa.propia, fuera != 0); }

int enPausa() { return pausa.propia || pausa.deFuera ? 1 : 0; }

void ponerDosJugadores(int activo)
{
#ifndef TUMBLEON_GP2X
    // A key both players have is shared out as two players start.
    if (activo != 0 && !dosJugadoresActivo) {
        repartirTeclas(ajustesActuales());
    }
#endif
    dosJugadoresActivo = activo != 0;
}

int dosJugadores() { return dosJugadoresActivo ? 1 : 0; }

int alternarPantallaCompleta()
{
    pantallaAlterada = true;
    SDL_Surface* pantalla = SDL_GetVideoSurface();
    if (pantalla == nullptr) {
        puts("No se puede cambiar a pantalla completa");
        return 0;
    }
    // The driver blocks while the mode changes: that time is no play.
    const Uint32 antes = relojActual.milisegundos();
    const int hecho = SDL_WM_ToggleFullScreen(pantalla);
    contarComoPausa(relojActual.milisegundos() - antes);
    if (hecho != 0) {
        return 1;
    }
    puts("No se puede cambiar a pantalla completa");
    return 0;
}
int tomarPantallaAlterada()
{
    const bool alterada = pantallaAlterada;
    pantallaAlterada = false;
    return alterada ? 1 : 0;
}

// The real clock's waits are called by name: the web page keeps its stack
// across a wait only through calls it can follow (-sASYNCIFY_IGNORE_INDIRECT,
// cmake/web.cmake), and a test's clock never waits.
void esperarMs(Uint32 ms)
{
    if (relojActual.esperarMs == esperaSdl) {
        esperaSdl(ms);
        return;
    }
    relojActual.esperarMs(ms);
}
Uint32 esperarPaso(Uint32 ms)
{
#ifdef TUMBLEON_GP2X
    esperarMs(ms);
    return 0;
#else
    const Uint32 antes = leerReloj();
    esperarMs(ms);
    const Uint32 tardado = leerReloj() - antes;
    return tardado > ms ? tardado - ms : 0;
#endif
}

void esperarSegundos(unsigned segundos)
{
    if (relojActual.esperarSegundos == esperaSistema) {
        esperaSistema(segundos);
        return;
    }
    relojActual.esperarSegundos(segundos);
}

void entregarAlMenu()
{
    // The menu finds its files relative to its own directory.
    if (chdir(MENU_DIRECTORIO) != 0) {
        // Nothing to do: execl below fails too where the menu is absent.
    }
    fflush(stdout);  // the new program image would drop what is still buffered
    execl(MENU_PROGRAMA, MENU_PROGRAMA, static_cast<char*>(nullptr));
}

std::string carpetaXdg(const char* variable, const char* enCasa)
{
    const char* propia = getenv(variable);
    if (propia != nullptr && propia[0] == '/') {
        return propia;
    }
    const char* casa = getenv("HOME");
    if (casa != nullptr && casa[0] == '/') {
        return std::string(casa) + "/" + enCasa;
    }
    return "";
}
