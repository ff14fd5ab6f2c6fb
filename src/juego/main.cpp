/*
 * Turns the command line into an exit code or a played game.
 */
#include "juego/principal.h"

int main(int argc, char** argv)
{
    const int estado = leerArgumentos(argc, argv);
    if (estado != JUGAR) {
        return estado;
    }
    return ejecutarJuego();
}
