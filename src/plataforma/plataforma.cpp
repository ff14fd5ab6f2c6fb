#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <cstdio>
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

// Desktop keys and the handheld buttons they stand for.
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

#ifndef TUMBLEON_GP2X
// The second player's keys, on the left of the keyboard.
constexpr TeclaBoton TECLAS_SEGUNDO[] = {
    {SDLK_a, BOTON_IZQUIERDA}, {SDLK_d, BOTON_DERECHA}, {SDLK_w, BOTON_Y}, {SDLK_s, BOTON_A},
};

// A desktop game pad: stick or hat for left and right, two face buttons for
// jump and strike, and its start button (7 on most pads, 9 on some).
constexpr Sint16 UMBRAL_EJE = 16000;

int botonDeMando(int boton)
{
    switch (boton) {
    case 0: return BOTON_Y;
    case 1: return BOTON_A;
    case 7:
    case 9: return BOTON_START;
    default: return -1;
    }
}

int leerMandoEscritorio(SDL_Joystick* mando, int boton)
{
    if (mando == nullptr) {
        return 0;
    }
    const Uint8 hat = SDL_JoystickNumHats(mando) > 0 ? SDL_JoystickGetHat(mando, 0) : 0;
    const Sint16 eje = SDL_JoystickNumAxes(mando) > 0 ? SDL_JoystickGetAxis(mando, 0) : 0;
    switch (boton) {
    case BOTON_IZQUIERDA: return (hat & SDL_HAT_LEFT) != 0 || eje < -UMBRAL_EJE;
    case BOTON_DERECHA: return (hat & SDL_HAT_RIGHT) != 0 || eje > UMBRAL_EJE;
    default: break;
    }
    const int n = SDL_JoystickNumButtons(mando);
    for (int b = 0; b < n; b++) {
        if (botonDeMando(b) == boton && SDL_JoystickGetButton(mando, b)) {
            return 1;
        }
    }
    return 0;
}

// Whether a key of `teclas` that stands for `boton` is held.
template <size_t N>
int teclaDeBoton(const TeclaBoton (&teclas)[N], int boton)
{
    const Uint8* estado = SDL_GetKeyState(nullptr);
    for (const TeclaBoton& t : teclas) {
        if (t.boton == boton && estado[t.tecla]) {
            return 1;
        }
    }
    return 0;
}

// The desktop's own keys: acts on one and says so (true), or false for any
// other key.
bool atenderTeclaDeEscritorio(const SDL_keysym& tecla)
{
    switch (tecla.sym) {
    case SDLK_p:
    case SDLK_PAUSE:
        ponerPausa(pausa.propia ? 0 : 1);
        return true;
    case SDLK_F11:
        alternarPantallaCompleta();
        return true;
    case SDLK_RETURN:
        if ((tecla.mod & KMOD_ALT) == 0) {
            return false;
        }
        alternarPantallaCompleta();
        return true;
    default:
        return false;
    }
}
#endif


} // namespace

int botonDeTecla(SDLKey tecla)
{
    for (const TeclaBoton& t : TECLAS) {
        if (t.tecla == tecla) {
            return t.boton;
        }
    }
    return -1;
}

int leerBoton(SDL_Joystick* mando, int boton)
{
#ifdef TUMBLEON_GP2X
    return mando != nullptr && SDL_JoystickGetButton(mando, boton) ? 1 : 0;
#else
    return teclaDeBoton(TECLAS, boton) || leerMandoEscritorio(mando, boton);
#endif
}

int leerBotonSegundo(SDL_Joystick* mando, int boton)
{
#ifdef TUMBLEON_GP2X
    (void)mando;
    (void)boton;
    return 0;
#else
    return teclaDeBoton(TECLAS_SEGUNDO, boton) || leerMandoEscritorio(mando, boton);
#endif
}

int sondearEvento(SDL_Event* evento)
{
    if (!SDL_PollEvent(evento)) {
        return 0;
    }
#ifndef TUMBLEON_GP2X
    if (evento->type == SDL_KEYDOWN && atenderTeclaDeEscritorio(evento->key.keysym)) {
        return 1;
    }
    if (evento->type == SDL_VIDEOEXPOSE || evento->type == SDL_VIDEORESIZE) {
        pantallaAlterada = true;
        return 1;
    }
    if (evento->type == SDL_ACTIVEEVENT) {
        // One event tells only what changed, and not all of it (X11 reports a
        // window shown again as active, with no word of the keyboard): the
        // state SDL keeps decides.
        comprobarVentana();
        return 1;
    }
    if (evento->type == SDL_KEYDOWN || evento->type == SDL_KEYUP) {
        const int boton = botonDeTecla(evento->key.keysym.sym);
        if (boton >= 0) {
            // The event types are wider than a byte in the browser's SDL.
            const bool abajo = evento->type == SDL_KEYDOWN;
            evento->jbutton.type = abajo ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
            evento->jbutton.which = 0;
            evento->jbutton.button = static_cast<Uint8>(boton);
            evento->jbutton.state = abajo ? SDL_PRESSED : SDL_RELEASED;
        }
    } else if (evento->type == SDL_JOYBUTTONDOWN || evento->type == SDL_JOYBUTTONUP) {
        // A desktop pad's own numbers mean nothing here: keep the buttons that
        // stand for a handheld one, turn the rest into a number nobody uses.
        const int boton = botonDeMando(evento->jbutton.button);
        evento->jbutton.button = static_cast<Uint8>(boton >= 0 ? boton : NUM_BOTONES);
    }
#endif
    return 1;
}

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

void ponerDosJugadores(int activo) { dosJugadoresActivo = activo != 0; }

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

void esperarMs(Uint32 ms) { relojActual.esperarMs(ms); }
void esperarSegundos(unsigned segundos) { relojActual.esperarSegundos(segundos); }

void entregarAlMenu()
{
    // The menu finds its files relative to its own directory.
    if (chdir(MENU_DIRECTORIO) != 0) {
        // Nothing to do: execl below fails too where the menu is absent.
    }
    fflush(stdout);  // the new program image would drop what is still buffered
    execl(MENU_PROGRAMA, MENU_PROGRAMA, static_cast<char*>(nullptr));
}
