#include "juego/principal.h"

#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "juego/teclas.h"
#include "personaje/controles.h"
#include "plataforma/ajustes.h"
#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef __GLIBC__
namespace {
// Blocks of this size and more (a picture, the file it is read from) get
// memory of their own from the system and give it back when released, bytes.
constexpr int UMBRAL_MEMORIA_PROPIA = 128 * 1024;
} // namespace
#endif

#ifndef TUMBLEON_GP2X
namespace {
// What the command line asked for besides two players: the key set-up
// before play, and the opponent's level for this run (-1: the settings').
struct Opciones {
    int teclas;
    int nivel;
};
Opciones opciones = {0, -1};
} // namespace
#endif

int leerArgumentos(int argc, char* const argv[])
{
#ifdef TUMBLEON_GP2X
    (void)argc;
    (void)argv;
    return 0;
#else
    opciones = {0, -1};
    // Each option at most once; nothing takes effect unless all are good.
    int dos = 0;
    Opciones leidas = {0, -1};
    bool bien = true;
    for (int i = 1; i < argc && bien; i++) {
        if (strcmp(argv[i], "--dos-jugadores") == 0 && dos == 0) {
            dos = 1;
        } else if (strcmp(argv[i], "--teclas") == 0 && leidas.teclas == 0) {
            leidas.teclas = 1;
        } else if (strcmp(argv[i], "--nivel") == 0 && leidas.nivel < 0 && i + 1 < argc &&
                   nivelDeNombre(argv[i + 1]) >= 0) {
            leidas.nivel = nivelDeNombre(argv[++i]);
        } else {
            bien = false;
        }
    }
    if (!bien) {
        fprintf(stderr, "uso: %s [--dos-jugadores] [--teclas] [--nivel facil|normal|dificil]\n", argv[0]);
        return 2;
    }
    if (dos) {
        ponerDosJugadores(1);
    }
    opciones = leidas;
    return 0;
#endif
}

void aplicarAjustes(Juego* juego)
{
#ifdef TUMBLEON_GP2X
    (void)juego;
#else
    const Ajustes* ajustes = ajustesActuales();
    juego->nivel = opciones.nivel >= 0 ? opciones.nivel : ajustes->nivel;
    Mix_VolumeMusic(ajustes->volumen);
    if (ajustes->pantallaCompleta && juego->pantalla != nullptr) {
        alternarPantallaCompleta();
    }
#endif
}

int ejecutarJuego()
{
    // Messages show as they happen, also when standard output is a pipe.
    setvbuf(stdout, nullptr, _IOLBF, 0);
#ifdef __GLIBC__
    // glibc raises this threshold by itself once the background's 900 KB file
    // is released, and from then on keeps every released picture (the plain
    // pixels SDL frees when it run-length encodes a keyed one, the files and
    // 24-bit copies read while loading) in its heap, resident. Fixed, they go
    // back to the system.
    mallopt(M_MMAP_THRESHOLD, UMBRAL_MEMORIA_PROPIA);
#endif
#ifdef SIGPIPE
    // The messages are for information only: a reader that goes away (the
    // game piped into `head`) costs them and nothing else.
    signal(SIGPIPE, SIG_IGN);
#endif

    Juego juego = {};
    if (inicializarSistema(&juego.pantalla, &juego.joystick, &juego.sonidoInicio, &juego.musica) != 0) {
        return 1;
    }
#ifndef TUMBLEON_GP2X
    cargarAjustes();
#endif
    aplicarAjustes(&juego);
    if (cargarJuego(&juego) != 0) {
        return 1;
    }
    if (dosJugadores()) {
        juego.segundoMando = SDL_JoystickOpen(1);
    }
    bool jugar = true;
#ifndef TUMBLEON_GP2X
    if (opciones.teclas) {
        jugar = configurarTeclas(&juego) == 0;
    }
#endif
    juego.puntaje->sets1 = 0;
    juego.puntaje->sets2 = 0;
    Bucle bucle;
    // The clouds were placed before this, from the generator's default
    // sequence: they start in the same places at every run.
    srand(static_cast<unsigned>(time(nullptr)));
    iniciarBucle(&bucle);
    while (jugar && pasadaBucle(&juego, &bucle) != 0) {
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
