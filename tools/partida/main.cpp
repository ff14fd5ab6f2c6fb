// partida: plays a headless match as fast as the machine goes and reports
// its pace and score. The game's own messages (loading lines and the like)
// go to standard error; standard output carries the report alone.
// Ctrl-C (SIGINT) or SIGTERM stops the match after the tick in play: the
// report of what was played is printed, with the line "interrumpida: N"
// (the signal), and the exit status is 128 + N.
//
//   partida [--carpeta DIR] [--semilla N] [--tics N] [--dibujar] [--sonido]
//   partida [--carpeta DIR] --repetir FILE
//   partida ... --grabar FILE    records the match played as a replay
//
// Without --carpeta the game's pictures (ima/) are looked for in the working
// directory, then in the folders above the runner's own place (the
// project's, for the runner in its build folder), then in the data folder
// of a game installed with this build's prefix.
//
// With --repetir it checks a replay instead: the replay's match is played
// from its flags, every fingerprint in it compared with the world's; it
// prints the score and each fingerprint, and exits 0 when all match, 1 when
// one does not, and 1 with a message for a file it cannot read.
//   partida ... [--nivel facil|normal|dificil] [--espejo]
//
// Online, through the relay (tumbleon-sala), in real time at 100 ticks a
// second, each player the scripted player with its own --semilla:
//   partida --anfitrion URL [--tics N]   makes a room, prints "sala: CODE"
//   partida --unirse URL CODE            joins it (--espejo: played by the computer's rule)
//   partida --mirar URL CODE             watches it
// with --grabar FILE keeping the match as a replay (tools/partida/en_red.h).
// URL: ws://HOST[:PORT][/PATH], or wss://... through TLS, the server's
// certificate verified against the system's CAs, or those of --ca FILE
// (a test's own); --desde ADDRESS connects from that local address.

#include "partida.h"

#ifdef TUMBLEON_EN_RED
#include "en_red.h"
#include "red/protocolo.h"
#endif

#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "juego/repeticion.h"
#include "personaje/controles.h"
#include "plataforma/plataforma.h"
#include "pelota/pelota.h"
#include "personaje/personaje.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void uso(FILE* salida)
{
    fputs("uso: partida [--carpeta DIR] [--semilla N] [--tics N] [--dibujar] [--sonido]\n"
          "               [--nivel facil|normal|dificil] [--espejo]\n"
          "     partida [--carpeta DIR] --repetir ARCHIVO\n"
          "  --carpeta DIR  carpeta del juego, con ima/ (por defecto la actual si la tiene, si no la\n"
          "                 del proyecto por encima del programa o la del juego instalado)\n"
          "  --semilla N    semilla del guion del jugador 1 (por defecto 1)\n"
          "  --tics N       tics de logica que se juegan (por defecto 1000000)\n"
          "  --dibujar      dibuja un cuadro (dibujarJuego) despues de cada tic\n"
          "  --sonido       abre el audio (dummy) para que los sonidos carguen y suenen\n"
          "  --nivel N      nivel del ordenador de la derecha: facil, normal o dificil (por defecto normal)\n"
          "  --espejo       el jugador 1 es el ordenador normal visto desde la izquierda, no el guion\n"
          "  --repetir ARCHIVO  comprueba una repeticion: juega sus tics y compara sus huellas\n"
          "  --grabar ARCHIVO   graba la partida jugada como repeticion (como la graba el juego)\n"
#ifdef TUMBLEON_EN_RED
          "     partida --anfitrion URL [--tics N] [--semilla N] [--grabar ARCHIVO]\n"
          "     partida --unirse URL CODIGO [--semilla N] [--espejo] [--grabar ARCHIVO]\n"
          "     partida --mirar URL CODIGO [--grabar ARCHIVO]\n"
          "  --espejo           en linea: este lado lo juega el ordenador normal, no el guion\n"
          "  --esperar-sala S   una revancha: la sala con ese codigo (tambien la del anfitrion) se pide\n"
          "                     otra vez mientras siga la vieja o no este la nueva, S segundos como mucho\n"
          "  URL                ws://MAQUINA[:PUERTO][/RUTA] o wss://... (TLS, el certificado comprobado)\n"
          "  --anfitrion URL    crea una sala en el servidor de salas, dice su codigo y juega en ella\n"
          "  --unirse URL COD   juega en la sala con ese codigo\n"
          "  --mirar URL COD    mira la partida de la sala con ese codigo\n"
          "  --ca ARCHIVO       wss: confia en los certificados de autoridad de ARCHIVO (los de una prueba)\n"
          "  --desde DIRECCION  direccion local desde la que conectar (pruebas en 127.0.0.0/8)\n"
#endif
          ,
          salida);
}

// The signal that asked the match to stop; 0 while none has.
volatile int senalRecibida = 0;  // written by a signal handler: a sig_atomic_t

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

// The game's folder when --carpeta is not given (see the top of this file);
// "" when none holds the pictures.
std::string carpetaDelJuego()
{
    const auto tieneIma = [](const std::string& carpeta) {
        struct stat info {};
        return stat((carpeta + "/ima/fondo.bmp").c_str(), &info) == 0 && S_ISREG(info.st_mode);
    };
    if (tieneIma(".")) {
        return ".";
    }
    char propia[4096];
    const ssize_t largo = readlink("/proc/self/exe", propia, sizeof propia - 1);
    if (largo > 0) {
        std::string carpeta(propia, static_cast<size_t>(largo));
        for (size_t barra = carpeta.rfind('/'); barra != std::string::npos && barra > 0; barra = carpeta.rfind('/')) {
            carpeta.resize(barra);
            if (tieneIma(carpeta)) {
                return carpeta;
            }
        }
    }
#ifdef TUMBLEON_DATOS_INSTALADOS
    if (tieneIma(TUMBLEON_DATOS_INSTALADOS)) {
        return TUMBLEON_DATOS_INSTALADOS;
    }
#endif
    return "";
}

// partida --repetir: the replay's match, tick by tick, its sets ended where
// they were, every fingerprint compared. 0 when all match, 1 otherwise.
int comprobarRepeticion(const char* ruta, OpcionesPartida opciones, FILE* informe)
{
    Repeticion repeticion;
    std::string error;
    if (cargarRepeticion(ruta, &repeticion, &error) != 0) {
        fprintf(stderr, "partida: %s\n", error.c_str());
        fclose(informe);
        return 1;
    }
    // As in the game: the clouds placed from the default sequence, then the
    // match's own seed.
    opciones.comoElJuego = true;
    opciones.semilla = repeticion.semilla;
    Partida partida;
    if (iniciarPartida(&partida, opciones) != 0) {
        fclose(informe);
        return 1;
    }
    ponerDosJugadores(repeticion.dosJugadores);
    partida.juego.nivel = repeticion.nivel;
    fprintf(informe, "semilla: %u\n", repeticion.semilla);
    fprintf(informe, "dos jugadores: %s\n", repeticion.dosJugadores ? "si" : "no");
    fprintf(informe, "nivel: %s\n", nombreDeNivel(repeticion.nivel));

    Reproduccion lugar;
    iniciarReproduccion(&lugar, &repeticion);
    int huellas = 0;
    int distintas = 0;
    auto sucesos = [&]() {
        while (const Suceso* s = siguienteSuceso(&lugar)) {
            if (s->tipo == SUCESO_FIN_DE_SET) {
                if (cerrarSet(&partida) == 0) {
                    fprintf(informe, "fin de set tras el tic %u: el set no ha terminado\n", s->tic);
                    distintas++;
                }
                continue;
            }
            const unsigned long long huella = huellaDelMundo(&partida.juego);
            const bool igual = huella == s->huella;
            fprintf(informe, "huella%s tic %u: %016llx %s\n", s->tipo == SUCESO_FINAL ? " final," : ",", s->tic,
                    static_cast<unsigned long long>(s->huella), igual ? "igual" : "DISTINTA");
            if (!igual) {
                fprintf(informe, "  obtenida: %016llx\n", huella);
            }
            huellas++;
            distintas += igual ? 0 : 1;
        }
    };
    sucesos();
    Entrada entrada = {};
    while (distintas == 0 && siguienteTicRepetido(&lugar, entrada) != 0) {
        jugarTicConEntrada(&partida, entrada);
        sucesos();
    }
    fprintf(informe, "tics: %lld de %u\n", partida.tics, repeticion.tics);
    fprintf(informe, "puntos: %lld - %lld\n", partida.puntos1, partida.puntos2);
    fprintf(informe, "sets: %d - %d\n", partida.sets1, partida.sets2);
    fprintf(informe, "set en juego: %d - %d\n", partida.juego.puntaje->puntos1, partida.juego.puntaje->puntos2);
    fprintf(informe, "huellas: %d, distintas: %d\n", huellas, distintas);
    if (!repeticion.completa) {
        fprintf(informe, "cortada: la repeticion termina sin su bloque final\n");
    }
    terminarPartida(&partida);
    if (distintas != 0) {
        fprintf(informe, "this replay was made by other rules\n");
    }
    fclose(informe);
    return distintas == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    OpcionesPartida opciones;
    unsigned long long tics = 1000000;
    const char* repetir = nullptr;
    const char* grabar = nullptr;
    // Online (en_red.h): read on every build, used where it is built in.
    int papel = -1;  // PAPEL_*
    [[maybe_unused]] const char* url = nullptr;
    [[maybe_unused]] const char* codigo = nullptr;
    [[maybe_unused]] const char* ca = nullptr;
    [[maybe_unused]] const char* desde = nullptr;
    [[maybe_unused]] bool conTics = false;
    [[maybe_unused]] uint32_t esperarSala = 0;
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
            conTics = true;
        } else if ((strcmp(arg, "--anfitrion") == 0 && hayValor) ||
                   ((strcmp(arg, "--unirse") == 0 || strcmp(arg, "--mirar") == 0) && i + 2 < argc)) {
            papel = strcmp(arg, "--anfitrion") == 0 ? 0 : strcmp(arg, "--unirse") == 0 ? 1 : 2;
            url = argv[++i];
            if (papel != 0) {
                codigo = argv[++i];
            }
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
        } else if (strcmp(arg, "--repetir") == 0 && hayValor) {
            repetir = argv[++i];
        } else if (strcmp(arg, "--grabar") == 0 && hayValor) {
            grabar = argv[++i];
        } else if (strcmp(arg, "--ca") == 0 && hayValor) {
            ca = argv[++i];
        } else if (strcmp(arg, "--esperar-sala") == 0 && hayValor) {
            if (!leerNumero(arg, argv[++i], 600, &n)) {
                return 2;
            }
            esperarSala = static_cast<uint32_t>(n) * 1000;
        } else if (strcmp(arg, "--desde") == 0 && hayValor) {
            desde = argv[++i];
        } else if (strcmp(arg, "--ayuda") == 0 || strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
            uso(stdout);
            return 0;
        } else {
            fprintf(stderr, "partida: argumento no valido: %s\n", arg);
            uso(stderr);
            return 2;
        }
    }

    std::string carpeta;
    if (opciones.carpeta == nullptr) {
        carpeta = carpetaDelJuego();
        if (carpeta.empty()) {
            fprintf(stderr, "partida: no se encuentra ima/ (los dibujos del juego) ni aqui ni por encima del "
                            "programa: --carpeta DIR le dice donde esta el juego\n");
            return 1;
        }
        opciones.carpeta = carpeta.c_str();
    }

    // The report keeps standard output; the game prints to standard error.
    fflush(stdout);
    FILE* informe = fdopen(dup(STDOUT_FILENO), "w");
    if (informe == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        perror("partida");
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);  // the game's messages as they happen

    if (repetir != nullptr) {
        return comprobarRepeticion(repetir, opciones, informe);
    }

    // The match runs in the game's folder: a relative path is the caller's.
    std::string rutaGrabar;
    if (grabar != nullptr && grabar[0] != '/') {
        char* actual = getcwd(nullptr, 0);
        rutaGrabar = std::string(actual != nullptr ? actual : ".") + "/" + grabar;
        free(actual);
        grabar = rutaGrabar.c_str();
    }

    if (papel >= 0) {
#ifdef TUMBLEON_EN_RED
        OpcionesRed red;
        red.papel = papel;
        red.url = url;
        red.ca = ca;
        red.desde = desde;
        red.grabar = grabar;
        red.esperarSalaMs = esperarSala;
        if (codigo != nullptr) {
            Mensaje prueba = mensajeVacio(MENSAJE_UNIRSE);
            std::vector<uint8_t> bytes = {static_cast<uint8_t>(MENSAJE_UNIRSE)};
            bytes.insert(bytes.end(), codigo, codigo + strlen(codigo));
            std::string error;
            if (leerMensaje(bytes.data(), bytes.size(), &prueba, &error) != 0) {
                fprintf(stderr, "partida: %s no es un codigo de sala (%d caracteres de %s)\n", codigo,
                        CODIGO_SALA_LARGO, CODIGO_SALA_ALFABETO);
                fclose(informe);
                return 2;
            }
            red.codigo = codigo;
        }
        if (conTics && tics > TIC_MAXIMO) {
            fprintf(stderr, "partida: --tics en linea es como mucho %u (una semana)\n", TIC_MAXIMO);
            fclose(informe);
            return 2;
        }
        red.ticsPartida = conTics ? static_cast<uint32_t>(tics) : 0;
        signal(SIGINT, alRecibirSenal);
        signal(SIGTERM, alRecibirSenal);
        signal(SIGPIPE, SIG_IGN);
        const int resultado = jugarEnRed(red, opciones, informe, &senalRecibida);
        fclose(informe);
        // exit, not return: on the web build main has slept (ASYNCIFY) and
        // what it returns no longer reaches the process's status.
        exit(resultado);
#else
        fprintf(stderr, "partida: este programa se construyo sin juego en linea\n");
        fclose(informe);
        return 2;
#endif
    }

    // Before SDL starts: it then leaves these handlers in place.
    signal(SIGINT, alRecibirSenal);
    signal(SIGTERM, alRecibirSenal);
    // A recorded match is seeded as the game seeds one, so that it plays back.
    opciones.comoElJuego = grabar != nullptr;
    Partida partida;
    if (iniciarPartida(&partida, opciones) != 0) {
        return 1;
    }
    if (grabar != nullptr) {
        // As the game: the seed is given after loading (here the schedule's).
        FILE* archivo = fopen(grabar, "wb");
        partida.juego.grabacion =
            archivo != nullptr ? crearGrabacion(archivo, opciones.semilla, 0, partida.juego.nivel, 0) : nullptr;
        if (partida.juego.grabacion == nullptr) {
            fprintf(stderr, "partida: no se puede escribir '%s'\n", grabar);
            terminarPartida(&partida);
            return 1;
        }
    }
    const auto inicio = std::chrono::steady_clock::now();
    for (unsigned long long t = 0; t < tics && senalRecibida == 0; t++) {
        jugarTic(&partida);
    }
    const auto fin = std::chrono::steady_clock::now();
    const double segundos = std::chrono::duration<double>(fin - inicio).count();
    const int puntosSet1 = partida.juego.puntaje->puntos1;
    const int puntosSet2 = partida.juego.puntaje->puntos2;
    const unsigned long long huella = huellaDelMundo(&partida.juego);
    if (partida.juego.grabacion != nullptr && terminarGrabacion(partida.juego.grabacion, huella) != 0) {
        fprintf(stderr, "partida: no se pudo escribir entera '%s'\n", grabar);
    }
    partida.juego.grabacion = nullptr;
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
