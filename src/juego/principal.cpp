#include "juego/principal.h"

#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "juego/repeticion.h"
#include "juego/reproducir.h"
#include "plataforma/plataforma.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
#ifdef __GLIBC__
// Blocks of this size and more (a picture, the file it is read from) get
// memory of their own from the system and give it back when released, bytes.
constexpr int UMBRAL_MEMORIA_PROPIA = 128 * 1024;
#endif
#ifndef TUMBLEON_GP2X
const char* rutaRepetir = nullptr;  // --repetir FILE: play this replay back
bool sinGrabar = false;             // --sin-grabar: record no replay
#endif
} // namespace

int leerArgumentos(int argc, char* const argv[])
{
#ifdef TUMBLEON_GP2X
    (void)argc;
    (void)argv;
    return 0;
#else
    rutaRepetir = nullptr;  // the web page may start the game again
    sinGrabar = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--dos-jugadores") == 0) {
            ponerDosJugadores(1);
        } else if (strcmp(argv[i], "--sin-grabar") == 0) {
            sinGrabar = true;
        } else if (strcmp(argv[i], "--repetir") == 0 && i + 1 < argc) {
            rutaRepetir = argv[++i];
        } else {
            fprintf(stderr, "uso: %s [--dos-jugadores] [--sin-grabar] [--repetir ARCHIVO]\n", argv[0]);
            return 2;
        }
    }
    return 0;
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

#ifndef TUMBLEON_GP2X
    // A replay is read before the window opens: a bad file costs nothing more.
    Repeticion repeticion;
    if (rutaRepetir != nullptr) {
        std::string error;
        if (cargarRepeticion(rutaRepetir, &repeticion, &error) != 0) {
            printf("%s\n", error.c_str());
            return 1;
        }
    }
#endif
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
    int estado = 0;
#ifndef TUMBLEON_GP2X
    if (rutaRepetir != nullptr) {
        // As the match was: the clouds placed from the default sequence
        // while loading, then its own seed and settings.
        srand(repeticion.semilla);
        ponerDosJugadores(repeticion.dosJugadores);
        juego.nivel = repeticion.nivel;
        estado = reproducirPartida(&juego, &repeticion);
    } else
#endif
    {
        Bucle bucle;
        // The clouds were placed before this, from the generator's default
        // sequence: they start in the same places at every run.
        const auto semilla = static_cast<unsigned>(time(nullptr));
        srand(semilla);
#ifndef TUMBLEON_GP2X
        if (!sinGrabar) {
            juego.grabacion = empezarGrabacion(semilla, dosJugadores(), juego.nivel);
        }
#endif
        iniciarBucle(&bucle);
        while (pasadaBucle(&juego, &bucle) != 0) {
        }
        if (juego.grabacion != nullptr) {
            if (terminarGrabacion(juego.grabacion, huellaDelMundo(&juego)) != 0) {
                printf("No se pudo escribir entera la repeticion '%s'\n", rutaDeRepeticion());
            }
            juego.grabacion = nullptr;
        }
    }
    mostrarFinal(&juego);
    SDL_Quit();
    puts("Terminado el programa");
#ifdef SIGPIPE
    signal(SIGPIPE, SIG_DFL);  // the menu program starts as usual
#endif
    if (estado != 0) {
        return estado;  // the replay did not play as recorded
    }
    entregarAlMenu();
    return 0;
}
