#include "juego/principal.h"

#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "plataforma/plataforma.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int ejecutarJuego()
{
    // Messages show as they happen, also when standard output is a pipe.
    setvbuf(stdout, nullptr, _IOLBF, 0);
#ifdef SIGPIPE
    // The messages are for information only: a reader that goes away (the
    // game piped into `head`) costs them and nothing else.
    signal(SIGPIPE, SIG_IGN);
#endif

    Juego juego = {};
    if (inicializarSistema(&juego.pantalla, &juego.joystick, &juego.sonidoInicio, &juego.musica) != 0) {
        return 1;
    }
    if (cargarJuego(&juego) != 0) {
        return 1;
    }
    juego.puntaje->sets1 = 0;
    juego.puntaje->sets2 = 0;
    Bucle bucle;
    // The clouds were placed before this, from the generator's default
    // sequence: they start in the same places at every run.
    srand(static_cast<unsigned>(time(nullptr)));
    iniciarBucle(&bucle);
    while (pasadaBucle(&juego, &bucle) != 0) {
    }
    mostrarFinal(&juego);
    SDL_Quit();
    puts("Terminado el programa");
#ifdef SIGPIPE
    signal(SIGPIPE, SIG_DFL);  // the menu program starts as usual
#endif
    entregarAlMenu();
    return 0;
}
