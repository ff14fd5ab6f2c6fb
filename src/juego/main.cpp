#include "juego/principal.h"

int main()
{
    return ejecutarJuego();
}
