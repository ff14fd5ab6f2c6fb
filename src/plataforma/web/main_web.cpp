// The web page's entry: the whole game as on a desktop, with the command
// line the page passes to callMain, then the page is told it has ended (with
// the status) so that it can offer another game.
#include "juego/principal.h"

#include <emscripten.h>

int main(int argc, char** argv)
{
    int estado = leerArgumentos(argc, argv);
    if (estado == JUGAR) {
        estado = ejecutarJuego();
    }
    EM_ASM({ if (Module.alTerminar) Module.alTerminar($0); }, estado);
    return estado;
}
