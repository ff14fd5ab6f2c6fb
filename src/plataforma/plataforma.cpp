#include "plataforma/plataforma.h"

#include <cstdio>
#include <unistd.h>

const char* const MENU_DIRECTORIO = TUMBLEON_MENU_DIR;
const char* const MENU_PROGRAMA = TUMBLEON_MENU_PROGRAMA;

namespace {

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
#endif

Uint32 relojSdl() { return SDL_GetTicks(); }
void esperaSdl(Uint32 ms) { SDL_Delay(ms); }
void esperaSistema(unsigned segundos) { sleep(segundos); }
constexpr Reloj RELOJ_REAL = {relojSdl, esperaSdl, esperaSistema};
Reloj relojActual = RELOJ_REAL;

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
    const Uint8* teclas = SDL_GetKeyState(nullptr);
    for (const TeclaBoton& t : TECLAS) {
        if (t.boton == boton && teclas[t.tecla]) {
            return 1;
        }
    }
    return leerMandoEscritorio(mando, boton);
#endif
}

int sondearEvento(SDL_Event* evento)
{
    if (!SDL_PollEvent(evento)) {
        return 0;
    }
#ifndef TUMBLEON_GP2X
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

void cambiarReloj(const Reloj* reloj)
{
    relojActual = reloj != nullptr ? *reloj : RELOJ_REAL;
}

Uint32 leerReloj() { return relojActual.milisegundos(); }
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
