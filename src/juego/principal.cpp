#include "juego/principal.h"

#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "plataforma/plataforma.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int leerArgumentos(int argc, char* const argv[])
{
#ifdef TUMBLEON_GP2X
    (void)argc;
    (void)argv;
    return 0;
#else
    if (argc <= 1) {
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--dos-jugadores") == 0) {
        ponerDosJugadores(1);
        return 0;
    }
    fprintf(stderr, "uso: %s [--dos-jugadores]\n", argv[0]);
    return 2;
#endif
}

int ejecutarJuego()
{
    // Messages show as they happen, also when standard output is a pipe.
    setvbuf(stdout, nullptr, _IOLBF, 0);

    Juego juego = {};
    if (inicializarSistema(&juego.pantalla, &juego.joystick, &juego.sonidoInicio, &juego.musica) != 0) {
        return 1;
    }
    if (cargarJuego(&juego) != 0) {
        return 1;
    }
    if (dosJugadores()) {
        juego.segundoMando = SDL_JoystickOpen(1);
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
    entregarAlMenu();
    return 0;
}
