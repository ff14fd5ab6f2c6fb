#include "juego/principal.h"

#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/en_linea.h"
#include "juego/escenas.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "juego/repeticion.h"
#include "juego/reproducir.h"
#include "juego/teclas.h"
#include "personaje/controles.h"
#include "plataforma/ajustes.h"
#include "plataforma/entrada.h"
#include "plataforma/plataforma.h"
#ifndef TUMBLEON_GP2X
#include "red/protocolo.h"
#endif

#include <SDL_mixer.h>
#include <cerrno>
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
} // namespace

#ifndef TUMBLEON_GP2X
namespace {
// Every option the desktop game takes, as the usage line lists them.
constexpr const char* OPCIONES =
    "[--help] [--dos-jugadores] [--teclas] [--nivel facil|normal|dificil] [--sin-grabar] [--repetir ARCHIVO] "
    "[--servidor URL] [--anfitrion URL [--tics N] | --unirse URL CODIGO | --mirar URL CODIGO]";

// What the command line asked for besides two players: the key set-up
// before play, the opponent's level for this run (-1: the settings'), no
// recording, and a replay to play back instead of a match (none: play).
struct Opciones {
    int teclas;
    int nivel;
    bool sinGrabar;
    const char* repetir;
    const char* servidor;  // --servidor: Play online's relay for this run (not saved)
    int papel;             // --anfitrion, --unirse, --mirar: EN_LINEA_*; -1 none
    const char* url;
    const char* codigo;
    long tics;             // --tics: the host's match length in ticks; 0: until a player leaves
};
Opciones opciones = {0, -1, false, nullptr, nullptr, -1, nullptr, nullptr, 0};

// Whether the player pressed a key, a pad's button or the mouse while the
// title was up (no event is looked at there): the menu opens then. Every
// event queued so far is looked at (the window's own through sondearEvento)
// and dropped; a close request is put back for the first screen.
int teclaDuranteElTitulo()
{
    SDL_Event e;
    int tecla = 0;
    bool cerrar = false;
    while (sondearEvento(&e)) {
        tecla |= e.type == SDL_KEYDOWN || e.type == SDL_JOYBUTTONDOWN || e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        cerrar = cerrar || e.type == SDL_QUIT;
    }
    if (cerrar) {
        SDL_Event salir = {};
        salir.type = SDL_QUIT;
        SDL_PushEvent(&salir);
        return 0;
    }
    return startAbreMenu() ? tecla : 0;
}

// A file named on the command line: a relative path is taken from the
// folder the player typed the command in, CARPETA_INICIAL when a launcher
// that changed folder left it (an absolute path), else the working
// directory.
// --tics' value: 1 to TIC_MAXIMO, else 0.
long numeroDeTics(const char* texto)
{
    char* fin = nullptr;
    errno = 0;
    const long n = strtol(texto, &fin, 10);
    return fin != texto && *fin == '\0' && errno == 0 && n >= 1 && n <= static_cast<long>(TIC_MAXIMO) ? n : 0;
}

// A room code as typed: small letters read as capitals.
std::string aMayusculas(const char* texto)
{
    std::string s = texto;
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

std::string rutaDelJugador(const char* ruta)
{
    const char* inicial = getenv(CARPETA_INICIAL);
    if (ruta[0] == '/' || inicial == nullptr || inicial[0] != '/') {
        return ruta;
    }
    return std::string(inicial) + "/" + ruta;
}
} // namespace
#endif

int leerArgumentos(int argc, char* const argv[])
{
#ifdef TUMBLEON_GP2X
    (void)argc;
    (void)argv;
    return JUGAR;
#else
    opciones = {0, -1, false, nullptr, nullptr, -1, nullptr, nullptr, 0};  // the web page may start the game again
    const char* orden = argc > 0 && argv[0] != nullptr && argv[0][0] != '\0' ? argv[0] : "tumbleon";
    // Each option at most once; nothing takes effect unless all are right.
    // The first thing wrong is named on a line of its own.
    int dos = 0;
    Opciones leidas = {0, -1, false, nullptr, nullptr, -1, nullptr, nullptr, 0};
    bool ayuda = false;
    std::string error;
    const std::string niveles = "facil, normal o dificil";
    for (int i = 1; i < argc && error.empty(); i++) {
        const std::string a = argv[i];
        const bool conValor = i + 1 < argc;
        const bool repetida = (a == "--dos-jugadores" && dos != 0) || (a == "--teclas" && leidas.teclas != 0) ||
                              (a == "--nivel" && leidas.nivel >= 0) || (a == "--sin-grabar" && leidas.sinGrabar) ||
                              (a == "--repetir" && leidas.repetir != nullptr) ||
                              (a == "--servidor" && leidas.servidor != nullptr) || (a == "--tics" && leidas.tics > 0);
        const bool enLinea = a == "--anfitrion" || a == "--unirse" || a == "--mirar";
        const int valores = a == "--anfitrion" ? 1 : 2;
        if (repetida) {
            error = a + " dada dos veces";
        } else if (a == "--help") {
            ayuda = true;
        } else if (a == "--dos-jugadores") {
            dos = 1;
        } else if (a == "--teclas") {
            leidas.teclas = 1;
        } else if (a == "--nivel" && !conValor) {
            error = "--nivel sin nivel (" + niveles + ")";
        } else if (a == "--nivel" && nivelDeNombre(argv[i + 1]) < 0) {
            error = "--nivel " + std::string(argv[i + 1]) + ": no es un nivel (" + niveles + ")";
        } else if (a == "--nivel") {
            leidas.nivel = nivelDeNombre(argv[++i]);
        } else if (a == "--sin-grabar") {
            leidas.sinGrabar = true;
        } else if (a == "--repetir" && !conValor) {
            error = "--repetir sin archivo";
        } else if (a == "--repetir") {
            leidas.repetir = argv[++i];
        } else if (a == "--servidor" && !conValor) {
            error = "--servidor sin direccion (ws://MAQUINA[:PUERTO][/RUTA] o wss://...)";
        } else if (a == "--servidor" && !esDireccionDeServidor(argv[i + 1])) {
            error = "--servidor " + std::string(argv[i + 1]) +
                    ": no es la direccion de un servidor de salas (ws://MAQUINA[:PUERTO][/RUTA] o wss://...)";
        } else if (a == "--servidor") {
            leidas.servidor = argv[++i];
        } else if (a == "--tics" && (!conValor || numeroDeTics(argv[i + 1]) <= 0)) {
            error = "--tics necesita un numero de tics de 1 a " + std::to_string(TIC_MAXIMO);
        } else if (a == "--tics") {
            leidas.tics = numeroDeTics(argv[++i]);
        } else if (enLinea && leidas.papel >= 0) {
            error = a + ": una sola partida en linea por vez";
        } else if (enLinea && i + valores >= argc) {
            error = a + (valores == 1 ? " sin direccion (ws://MAQUINA[:PUERTO][/RUTA])" : " necesita URL y CODIGO");
        } else if (enLinea && !esDireccionDeServidor(argv[i + 1])) {
            error = a + " " + argv[i + 1] +
                    ": no es la direccion de un servidor de salas (ws://MAQUINA[:PUERTO][/RUTA] o wss://...)";
        } else if (enLinea && valores == 2 && !esCodigoSala(aMayusculas(argv[i + 2]))) {
            error = a + " " + argv[i + 1] + " " + argv[i + 2] + ": no es un codigo de sala (" +
                    std::to_string(CODIGO_SALA_LARGO) + " caracteres de " + CODIGO_SALA_ALFABETO + ")";
        } else if (enLinea) {
            leidas.papel = a == "--anfitrion" ? EN_LINEA_ANFITRION : a == "--unirse" ? EN_LINEA_INVITADO : EN_LINEA_MIRON;
            leidas.url = argv[++i];
            leidas.codigo = valores == 2 ? argv[++i] : nullptr;
        } else {
            error = "opcion desconocida: '" + a + "'";
        }
    }
    if (error.empty() && leidas.tics > 0 && leidas.papel != EN_LINEA_ANFITRION) {
        error = "--tics solo con --anfitrion (la duracion de la partida la pone quien hace la sala)";
    }
    if (!error.empty()) {
        fprintf(stderr, "%s: %s\nuso: %s %s\n", orden, error.c_str(), orden, OPCIONES);
        return 2;
    }
    if (ayuda) {
        printf("uso: %s %s\n", orden, OPCIONES);
        return 0;
    }
    if (dos) {
        ponerDosJugadores(1);
    }
    opciones = leidas;
    return JUGAR;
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

#ifndef TUMBLEON_GP2X
    // A replay is read before the window opens: a bad file costs nothing more.
    Repeticion repeticion;
    if (opciones.repetir != nullptr) {
        std::string error;
        if (cargarRepeticion(rutaDelJugador(opciones.repetir).c_str(), &repeticion, &error) != 0) {
            printf("%s\n", error.c_str());
            return 1;
        }
    }
#endif
    Juego juego = {};
    if (inicializarSistema(&juego.pantalla, &juego.joystick, &juego.sonidoInicio, &juego.musica) != 0) {
        return 1;
    }
#ifndef TUMBLEON_GP2X
    cargarAjustes();
    if (opciones.servidor != nullptr) {
        ajustesActuales()->servidorDeLaOrden = opciones.servidor;
    }
#endif
    aplicarAjustes(&juego);
    if (cargarJuego(&juego) != 0) {
        return 1;
    }
    if (dosJugadores()) {
        juego.segundoMando = SDL_JoystickOpen(1);
    }
    Arranque arranque = {0, 0, nullptr, 0, nullptr};
#ifndef TUMBLEON_GP2X
    arranque.teclas = opciones.teclas;
    arranque.grabar = opciones.sinGrabar ? 0 : 1;
    arranque.repetir = opciones.repetir != nullptr ? &repeticion : nullptr;
    arranque.menuTrasTitulo = teclaDuranteElTitulo();
    PedidoEnLinea pedido;
    if (opciones.papel >= 0) {
        pedido.papel = opciones.papel;
        pedido.url = opciones.url;
        pedido.codigo = opciones.codigo != nullptr ? aMayusculas(opciones.codigo) : "";
        pedido.ticsPartida = static_cast<uint32_t>(opciones.tics);
        arranque.enLinea = &pedido;
        arranque.menuTrasTitulo = 0;
    }
#endif
    Escenas escenas;
    iniciarEscenas(&juego, &escenas, &arranque);
    while (pasadaEscenas(&juego, &escenas) != 0) {
    }
    terminarPartida(&juego, &escenas);
    const int estado = escenas.estado;
    liberarEscenas(&escenas);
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
