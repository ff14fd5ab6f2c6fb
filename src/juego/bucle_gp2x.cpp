// The loop on the handheld: no settings to keep, and every wait of the
// game's own (the title, a set's picture, a stall) caught up by the next
// pass's ticks, as the game always played there.
#include "juego/bucle.h"

void recordarVolumen(int) {}

void relojAlEmpezar() {}

void descontarParon() {}

Uint32 empezarDescuento()
{
    return 0;
}

void descontarDesde(Uint32) {}

void buscarMandos(Juego*) {}
