// The game's own rules for the page's settings panel (ajustes.js), so that
// the page refuses exactly what the game would and keeps no copy of them.
// The page calls these by their C names (exported in cmake/web.cmake), also
// while the game is running: they neither wait nor touch the game's state.
#include "plataforma/ajustes.h"

extern "C" {

// 0 when `nombre` is a key name of the settings file (nombreDeTecla) that an
// action may have; 1 when no key has that name; 2 when it is one of the
// game's own keys (teclaDelJuego).
int teclaParaAccion(const char* nombre)
{
    const SDLKey tecla = teclaDeNombre(nombre);
    if (tecla == SDLK_UNKNOWN) {
        return 1;
    }
    return teclaDelJuego(tecla) ? 2 : 0;
}

// The problems the game finds in the settings file at `ruta` (leerAjustes,
// into settings of its own: those in force are left as they are), each
// printed as the game prints it when it starts.
int problemasDeAjustes(const char* ruta)
{
    Ajustes ajustes;
    return leerAjustes(&ajustes, ruta);
}

}  // extern "C"
