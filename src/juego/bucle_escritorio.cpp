// The loop on a desktop and the web page: the player's volume is kept, the
// game's own waits (the title, a set's picture) and a stall owe no ticks,
// and the page opens the pads the browser tells of during play.
#include "juego/bucle.h"

#include "juego/juego.h"
#include "plataforma/ajustes.h"
#include "plataforma/plataforma.h"

void recordarVolumen(int volumen)
{
    Ajustes* ajustes = ajustesActuales();
    if (ajustes->volumen != volumen) {
        ajustes->volumen = volumen;
        guardarAjustes(ajustes);
    }
}

void relojAlEmpezar()
{
    // The loading, the title and the key set-up are no play: the first pass
    // runs one tick, as after a stall.
    relojLogico = static_cast<int32_t>(leerReloj() - static_cast<Uint32>(paso));
}

void descontarParon()
{
    const int32_t e = static_cast<int32_t>(leerReloj() - static_cast<Uint32>(relojLogico));
    if (e > PARON_MAXIMO) {
        contarComoPausa(static_cast<Uint32>(e - paso));
    }
}

Uint32 empezarDescuento()
{
    return leerReloj();
}

void descontarDesde(Uint32 marca)
{
    contarComoPausa(leerReloj() - marca);
}

void buscarMandos(Juego* juego)
{
#ifdef __EMSCRIPTEN__
    // The browser tells of a pad only after its first press.
    if (juego->joystick == nullptr && SDL_NumJoysticks() > 0) {
        juego->joystick = SDL_JoystickOpen(0);
    }
    if (dosJugadores() && juego->segundoMando == nullptr && SDL_NumJoysticks() > 1) {
        juego->segundoMando = SDL_JoystickOpen(1);
    }
#else
    (void)juego;  // SDL knew the desktop's pads at the start
#endif
}
