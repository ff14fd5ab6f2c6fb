// The handheld's events as orders (entrada.h): its pad's own buttons; it
// reads no keyboard and has no menu of the game's (Start quits).
#include "plataforma/entrada.h"
#include "plataforma/plataforma.h"

int ordenDeEvento(const SDL_Event* e)
{
    if (e->type == SDL_QUIT) {
        return ORDEN_CERRAR;
    }
    if (e->type != SDL_JOYBUTTONDOWN) {
        return ORDEN_NINGUNA;
    }
    switch (e->jbutton.button) {
    case BOTON_START: return ORDEN_START;
    case BOTON_VOLUMEN_MAS: return ORDEN_VOLUMEN_MAS;
    case BOTON_VOLUMEN_MENOS: return ORDEN_VOLUMEN_MENOS;
    default: return ORDEN_NINGUNA;
    }
}

int startAbreMenu()
{
    return 0;
}
