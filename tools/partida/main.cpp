// partida: plays a headless match as fast as the machine goes and reports
// its pace and score. The game's own messages (loading lines and the like)
// go to standard error; standard output carries the report alone.
// Ctrl-C (SIGINT) or SIGTERM stops the match after the tick in play: the
// report of what was played is printed, with the line "interrumpida: N"
// (the signal), and the exit status is 128 + N.
//
//   partida [--carpeta DIR] [--semilla N] [--tics N] [--dibujar] [--sonido]
//           [--nivel facil|normal|dificil] [--espejo]

#include "partida.h"

#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void uso(FILE* salida)
{
    fputs("uso: partida [--carpeta DIR] [--semilla N] [--tics N] [--dibujar] [--sonido]\n"
          "               [--nivel facil|normal|dificil] [--espejo]\n"
          "  --carpeta DIR  carpeta del juego, con ima/ (por defecto la actual)\n"
          "  --semilla N    semilla del guion del jugador 1 (por defecto 1)\n"
          "  --tics N       tics de logica que se juegan (por defecto 1000000)\n"
          "  --dibujar      dibuja un cuadro (dibujarJuego) despues de cada tic\n"
          "  --sonido       abre el audio (dummy) para que los sonidos carguen y suenen\n"
          "  --nivel N      nivel del ordenador de la derecha: facil, normal o dificil (por defecto normal)\n"
          "  --espejo       el jugador 1 es el ordenador normal visto desde la izquierda, no el guion\n",
          salida);
}

// A fingerprint of the world at the end of the match: the ball's state with
// its floats as exact bits, both characters, the score and the clouds. Two
// builds that play the same match print the same value only if they agree
// to the last bit (scripts/web.sh compares the desktop's with the browser's).
unsigned long long huellaDelMundo(const Juego& j)
{
    unsigned long long h = 1469598103934665603ull;
    auto mezclar = [&h](uint32_t v) { h = (h ^ v) * 0x100000001b3ull; };
    auto mezclarFloat = [&mezclar](float f) {
        uint32_t u;
        memcpy(&u, &f, sizeof u);
        mezclar(u);
    };
    const Pelota& b = *j.pelota;
    mezclar(static_cast<uint32_t>(b.estado));
    for (float f : {b.x, b.y, b.vx, b.vy, b.angulo, b.velocidad, b.giro}) {
        mezclarFloat(f);
    }
    mezclar(static_cast<uint32_t>(b.tiempo));
    for (const Personaje* p : {j.personaje1, j.personaje2}) {
        for (int v : {p->estado, p->x, p->y, p->cuadro, p->pose}) {
            mezclar(static_cast<uint32_t>(v));
        }
    }
    mezclar(static_cast<uint32_t>(j.puntaje->puntos1));
    mezclar(static_cast<uint32_t>(j.puntaje->puntos2));
    for (const Nube* n : j.nubes) {
        mezclar(static_cast<uint32_t>(n->x));
    }
    // The opponent's level and memory; at the normal level it keeps none, and
    // the fingerprint is the one the normal opponent always had.
    if (j.nivel != NIVEL_NORMAL) {
        mezclar(static_cast<uint32_t>(j.nivel));
        const MemoriaOrdenador& m = j.memoria;
        for (int i = 0; i < RETRASO_FACIL; i++) {
            mezclarFloat(m.x[i]);
            mezclarFloat(m.y[i]);
        }
        mezclar(static_cast<uint32_t>(m.siguiente));
        mezclar(static_cast<uint32_t>(m.empezada));
    }
    return h;
}

// The signal that asked the match to stop; 0 while none has.
volatile sig_atomic_t senalRecibida = 0;

void alRecibirSenal(int senal)
{
    senalRecibida = senal;
}

// The value of option `opcion`, a decimal number from 0 to `maximo`; false
// with a message on standard error when it is not one.
bool leerNumero(const char* opcion, const char* texto, unsigned long long maximo, unsigned long long* valor)
{
    char* fin = nullptr;
    errno = 0;
    *valor = strtoull(texto, &fin, 10);
    if (*texto == '\0' || *texto == '-' || *texto == '+' || *fin != '\0') {
        fprintf(stderr, "partida: %s espera un numero: %s\n", opcion, texto);
        return false;
    }
    if (errno == ERANGE || *valor > maximo) {
        fprintf(stderr, "partida: %s fuera de rango (0 a %llu): %s\n", opcion, maximo, texto);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    OpcionesPartida opciones;
    unsigned long long tics = 1000000;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        const bool hayValor = i + 1 < argc;
        unsigned long long n = 0;
        if (strcmp(arg, "--carpeta") == 0 && hayValor) {
            opciones.carpeta = argv[++i];
        } else if (strcmp(arg, "--semilla") == 0 && hayValor) {
            if (!leerNumero(arg, argv[++i], UINT32_MAX, &n)) {
                return 2;
            }
            opciones.semilla = static_cast<uint32_t>(n);
        } else if (strcmp(arg, "--tics") == 0 && hayValor) {
            // The match counts its ticks in a long long.
            if (!leerNumero(arg, argv[++i], INT64_MAX, &n)) {
                return 2;
            }
            tics = n;
        } else if (strcmp(arg, "--nivel") == 0 && hayValor) {
            opciones.nivel = nivelDeNombre(argv[++i]);
            if (opciones.nivel < 0) {
                fprintf(stderr, "partida: --nivel espera facil, normal o dificil: %s\n", argv[i]);
                return 2;
            }
        } else if (strcmp(arg, "--espejo") == 0) {
            opciones.espejo = true;
        } else if (strcmp(arg, "--dibujar") == 0) {
            opciones.dibujar = true;
        } else if (strcmp(arg, "--sonido") == 0) {
            opciones.sonido = true;
        } else if (strcmp(arg, "--ayuda") == 0 || strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
            uso(stdout);
            return 0;
        } else {
            fprintf(stderr, "partida: argumento no valido: %s\n", arg);
            uso(stderr);
            return 2;
        }
    }

    // The report keeps standard output; the game prints to standard error.
    fflush(stdout);
    FILE* informe = fdopen(dup(STDOUT_FILENO), "w");
    if (informe == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        perror("partida");
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);  // the game's messages as they happen

    // Before SDL starts: it then leaves these handlers in place.
    signal(SIGINT, alRecibirSenal);
    signal(SIGTERM, alRecibirSenal);
    Partida partida;
    if (iniciarPartida(&partida, opciones) != 0) {
        return 1;
    }
    const auto inicio = std::chrono::steady_clock::now();
    for (unsigned long long t = 0; t < tics && senalRecibida == 0; t++) {
        jugarTic(&partida);
    }
    const auto fin = std::chrono::steady_clock::now();
    const double segundos = std::chrono::duration<double>(fin - inicio).count();
    const int puntosSet1 = partida.juego.puntaje->puntos1;
    const int puntosSet2 = partida.juego.puntaje->puntos2;
    const unsigned long long huella = huellaDelMundo(partida.juego);
    terminarPartida(&partida);

    fprintf(informe, "semilla: %u\n", opciones.semilla);
    fprintf(informe, "nivel: %s\n", nombreDeNivel(opciones.nivel));
    fprintf(informe, "jugador 1: %s\n", opciones.espejo ? "espejo" : "guion");
    fprintf(informe, "tics: %lld\n", partida.tics);
    fprintf(informe, "cuadros: %lld\n", partida.cuadros);
    fprintf(informe, "segundos: %.6f\n", segundos);
    fprintf(informe, "tics por segundo: %.0f\n", segundos > 0.0 ? static_cast<double>(partida.tics) / segundos : 0.0);
    fprintf(informe, "puntos: %lld - %lld\n", partida.puntos1, partida.puntos2);
    fprintf(informe, "sets: %d - %d\n", partida.sets1, partida.sets2);
    fprintf(informe, "set en juego: %d - %d\n", puntosSet1, puntosSet2);
    fprintf(informe, "toques: %lld\n", partida.toques);
    fprintf(informe, "saques: %lld\n", partida.saques);
    fprintf(informe, "huella: %016llx\n", huella);
    if (senalRecibida != 0) {
        fprintf(informe, "interrumpida: %d\n", static_cast<int>(senalRecibida));
    }
    fclose(informe);
    return senalRecibida != 0 ? 128 + senalRecibida : 0;
}
