#include "juego/reproducir.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/mundo.h"
#include "juego/pantallas.h"
#include "juego/repeticion.h"
#include "personaje/controles.h"
#include "plataforma/entrada.h"
#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* PREFIJO = "partida-";
constexpr const char* EXTENSION = ".rep";
constexpr int NOMBRES_POR_SEGUNDO = 100;  // -2 to -99 after a name already taken
// Bytes of a replay the rotation reads: its header and first blocks tell
// whether it holds any play.
constexpr size_t BYTES_MIRADOS = 64 * 1024;

std::string rutaActual;  // rutaDeRepeticion
// The file this run records (or recorded last), by device and node: the
// rotation never removes it but for having no play once the match ended.
struct Archivo {
    bool hay;
    dev_t dispositivo;
    ino_t nodo;
};
Archivo archivoActual = {false, 0, 0};

// What the playback's keys (or the page's buttons) asked for.
struct Mandos {
    bool pausa;
    bool rapida;   // set by the page
    bool salir;
};
Mandos mandos = {false, false, false};
bool reproduciendo = false;

// A name the game gives a replay: partida-AAAA-MM-DD_HH-MM-SS.rep, or with
// -2 to -99 before the extension (*numero: 1 without).
bool nombreDelJuego(const std::string& nombre, int* numero)
{
    const std::string forma = std::string(PREFIJO) + "0000-00-00_00-00-00";  // 0: a digit
    const size_t extension = strlen(EXTENSION);
    if (nombre.size() < forma.size() + extension ||
        nombre.compare(nombre.size() - extension, extension, EXTENSION) != 0) {
        return false;
    }
    for (size_t i = 0; i < forma.size(); i++) {
        if (forma[i] == '0' ? nombre[i] < '0' || nombre[i] > '9' : nombre[i] != forma[i]) {
            return false;
        }
    }
    const std::string sufijo = nombre.substr(forma.size(), nombre.size() - forma.size() - extension);
    *numero = 1;
    if (sufijo.empty()) {
        return true;
    }
    if (sufijo.size() < 2 || sufijo.size() > 3 || sufijo[0] != '-' || sufijo[1] == '0' ||
        sufijo.find_first_not_of("0123456789", 1) != std::string::npos) {
        return false;
    }
    *numero = atoi(sufijo.c_str() + 1);
    return *numero >= 2 && *numero < NOMBRES_POR_SEGUNDO;
}

// One of the folder's replays, as the rotation sees it.
struct Guardada {
    std::string ruta;
    int64_t fecha;   // when its match began, from its header
    int numero;      // of its name within that second
    bool conJuego;   // it holds a tick of play (or cannot be read far enough to tell)
    bool actual;     // the file this run records
};

// Looks at one entry of the replay folder. False when it is not a replay the
// game recorded, which the rotation leaves alone: not a regular file (a
// link is not followed, a folder or a pipe not opened), a header that is not
// a replay's, or a file that a game is recording now (empezarGrabacion
// holds a lock on it while it is open).
bool mirarGuardada(const std::string& ruta, Guardada* g)
{
    struct stat enlace {};
    if (lstat(ruta.c_str(), &enlace) != 0 || !S_ISREG(enlace.st_mode)) {
        return false;
    }
    const int fd = open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    std::vector<uint8_t> datos(BYTES_MIRADOS);
    size_t leidos = 0;
    const bool suyo = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == enlace.st_dev &&
                      info.st_ino == enlace.st_ino;
    const bool libre = suyo && flock(fd, LOCK_SH | LOCK_NB) == 0;
    while (libre && leidos < datos.size()) {
        const ssize_t n = read(fd, datos.data() + leidos, datos.size() - leidos);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        leidos += static_cast<size_t>(n);
    }
    close(fd);
    Repeticion r;
    if (!libre || leerCabeceraDeRepeticion(datos.data(), leidos, &r, nullptr) != 0) {
        return false;
    }
    g->ruta = ruta;
    g->fecha = r.fecha;
    g->conJuego = leerRepeticion(datos.data(), leidos, &r, nullptr) != 0 || r.tics > 0;
    g->actual = archivoActual.hay && info.st_dev == archivoActual.dispositivo && info.st_ino == archivoActual.nodo;
    return true;
}

// The rotation: of the replays the game recorded in `carpeta` (named by it,
// mirarGuardada), removes those without play, but for this run's while it
// is recorded, and keeps the newest REPETICIONES_GUARDADAS with play by the
// time kept in each (then by the number of its name within a second), this
// run's among them whatever its time.
void podarCarpeta(const std::string& carpeta)
{
    std::error_code ec;
    std::vector<Guardada> conJuego;
    int guardadas = 0;
    for (fs::directory_iterator i(carpeta, ec), fin; !ec && i != fin; i.increment(ec)) {
        Guardada g{};
        if (!nombreDelJuego(i->path().filename().string(), &g.numero) || !mirarGuardada(i->path().string(), &g)) {
            continue;
        }
        if (g.actual) {
            guardadas += g.conJuego ? 1 : 0;
        } else if (!g.conJuego) {
            unlink(g.ruta.c_str());  // a match quit (or killed) before its first tick
        } else {
            conJuego.push_back(g);
        }
    }
    std::sort(conJuego.begin(), conJuego.end(), [](const Guardada& a, const Guardada& b) {
        if (a.fecha != b.fecha) {
            return a.fecha > b.fecha;
        }
        return a.numero != b.numero ? a.numero > b.numero : a.ruta > b.ruta;
    });
    for (const Guardada& g : conJuego) {
        if (guardadas < REPETICIONES_GUARDADAS) {
            guardadas++;
        } else {
            unlink(g.ruta.c_str());
        }
    }
}

// The playback's orders, fixed whatever keys play: Space (or P) pauses,
// Escape ends; as in a match the player's pause, full screen and the
// volume (atenderOrdenComun), the window's focus (sondearEvento). 0 to end.
int atenderEventosDeRepeticion(Reproductor* r)
{
    SDL_Event e;
    while (sondearEvento(&e)) {
        const int orden = ordenDeEvento(&e);
        switch (orden) {
        case ORDEN_CERRAR:
            r->cerrada = true;
            return 0;
        case ORDEN_START:
            return 0;
        case ORDEN_ESPACIO:
        case ORDEN_PAUSA:
            alternarPausaDeRepeticion();
            break;
        default:
            atenderOrdenComun(orden);
            break;
        }
    }
    return mandos.salir ? 0 : 1;
}

bool teclaDerechaPulsada()
{
    const Uint8* teclas = SDL_GetKeyState(nullptr);
    return teclas != nullptr && teclas[SDLK_RIGHT] != 0;
}

void avisarDivergencia(const char* que, uint32_t tic, uint64_t esperada, uint64_t obtenida)
{
    puts("this replay was made by other rules");
    printf("  %s tras el tic %u: esperada %016llx, obtenida %016llx\n", que, tic,
           static_cast<unsigned long long>(esperada), static_cast<unsigned long long>(obtenida));
}

// The events recorded after the tick just played, up to a set's end (the
// events after it are checked once the set has ended): 1 when the world
// differs from the recorded one. *finDeSet is set when a set ended here.
int comprobarSucesos(Juego* juego, Reproduccion* lugar, bool* finDeSet)
{
    while (const Suceso* s = siguienteSuceso(lugar)) {
        if (s->tipo == SUCESO_FIN_DE_SET) {
            *finDeSet = true;
            return 0;
        }
        const uint64_t huella = huellaDelMundo(juego);
        if (huella != s->huella) {
            avisarDivergencia(s->tipo == SUCESO_FINAL ? "huella final" : "huella", s->tic, s->huella, huella);
            return 1;
        }
    }
    return 0;
}

} // namespace

std::string carpetaDeRepeticiones()
{
    const std::string datos = carpetaXdg("XDG_DATA_HOME", ".local/share");
    return datos.empty() ? "" : datos + "/tumbleon/repeticiones";
}

Grabacion* empezarGrabacion(uint32_t semilla, int dosJugadores, int nivel)
{
    const std::string carpeta = carpetaDeRepeticiones();
    if (carpeta.empty()) {
        puts("No se graba la repeticion: no hay carpeta personal (ni XDG_DATA_HOME ni HOME es una ruta absoluta)");
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(carpeta, ec);
    if (ec) {
        printf("No se graba la repeticion: no se puede crear la carpeta '%s': %s\n", carpeta.c_str(),
               ec.message().c_str());
        return nullptr;
    }
    const time_t ahora = time(nullptr);
    struct tm local {};
    localtime_r(&ahora, &local);
    // What strftime's "%Y-%m-%d_%H-%M-%S" writes, without strftime, which
    // the page's runtime carries in 6 KB of script.
    char fecha[48];
    snprintf(fecha, sizeof fecha, "%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    FILE* archivo = nullptr;
    std::string ruta;
    int error = 0;
    for (int n = 1; n < NOMBRES_POR_SEGUNDO && archivo == nullptr; n++) {
        ruta = carpeta + "/" + PREFIJO + fecha + (n > 1 ? "-" + std::to_string(n) : "") + EXTENSION;
        archivo = fopen(ruta.c_str(), "wbx");  // never over a replay already there
        error = errno;
        if (archivo == nullptr && error != EEXIST) {
            break;
        }
    }
    if (archivo == nullptr) {
        printf("No se graba la repeticion: no se puede escribir '%s': %s\n", ruta.c_str(), strerror(error));
        return nullptr;
    }
    // Held while the match is recorded (until the file is closed): another
    // game's rotation leaves a locked file alone.
    flock(fileno(archivo), LOCK_EX | LOCK_NB);
    struct stat info {};
    archivoActual = {fstat(fileno(archivo), &info) == 0, info.st_dev, info.st_ino};
    Grabacion* grabacion = crearGrabacion(archivo, semilla, dosJugadores, nivel, static_cast<int64_t>(ahora));
    if (grabacion == nullptr) {
        printf("No se graba la repeticion: no se puede escribir '%s'\n", ruta.c_str());
        fs::remove(ruta, ec);
        archivoActual.hay = false;
        return nullptr;
    }
    rutaActual = ruta;
    podarCarpeta(carpeta);
    return grabacion;
}

void podarRepeticiones()
{
    if (!archivoActual.hay || rutaActual.empty()) {
        return;
    }
    const std::string carpeta = fs::path(rutaActual).parent_path().string();
    Guardada g{};
    if (mirarGuardada(rutaActual, &g) && g.actual && !g.conJuego) {
        unlink(rutaActual.c_str());
        rutaActual.clear();
        archivoActual.hay = false;
    }
    podarCarpeta(carpeta);
}

void empezarReproduccion(Juego* juego, const Repeticion* repeticion, Reproductor* r)
{
    r->repeticion = repeticion;
    iniciarReproduccion(&r->lugar, repeticion);
    iniciarBucle(&r->bucle);
    mandos = Mandos{false, false, false};
    reproduciendo = true;
    bool finDeSet = false;
    r->estado = comprobarSucesos(juego, &r->lugar, &finDeSet);  // a match quit before its first tick
    r->fin = r->estado != 0;
    r->cerrada = false;
}

int pasadaReproduccion(Juego* juego, Reproductor* r)
{
    if (r->fin || atenderEventosDeRepeticion(r) == 0) {
        return 0;
    }
    Bucle& bucle = r->bucle;
    if (enPausa()) {
        if (bucle.marcaPausa == 0) {
            mostrarPausa(juego);
            pedirCuadroEntero(juego->dirty);
            bucle.marcaPausa = 1;
        }
        esperarMs(ESPERA_PAUSA);
        return 1;
    }
    bucle.marcaPausa = 0;
    const bool rapida = mandos.rapida || teclaDerechaPulsada();
    const int n = calcularPasos() * (rapida ? FACTOR_RAPIDO : 1);
    bool finDeSet = false;
    for (int i = 0; i < n && !finDeSet && !r->fin; i++) {
        Entrada entrada = {};
        if (siguienteTicRepetido(&r->lugar, entrada) == 0) {
            r->fin = true;
            break;
        }
        tomarEntrada(juego, fuentesDadas(r->repeticion->dosJugadores), entrada);
        avanzarMundo(juego, entrada);
        if (comprobarSucesos(juego, &r->lugar, &finDeSet) != 0) {
            r->estado = 1;
            r->fin = true;
        }
    }
    if (r->estado != 0) {
        return 0;
    }
    dibujarJuego(juego);
    if (finDeSet) {
        if (comprobarFinDeSet(juego, &bucle.ganados, &bucle.perdidos) == 0) {
            puts("this replay was made by other rules");
            printf("  el set no termina tras el tic %u\n", r->lugar.tic);
            r->estado = 1;
            return 0;
        }
        pedirCuadroEntero(juego->dirty);
        bool otroSet = false;
        if (comprobarSucesos(juego, &r->lugar, &otroSet) != 0) {
            r->estado = 1;
            return 0;
        }
        if (otroSet) {
            puts("this replay was made by other rules");
            printf("  dos finales de set tras el tic %u\n", r->lugar.tic);
            r->estado = 1;
            return 0;
        }
    }
    juego->puntaje->sets1 = bucle.ganados;
    juego->puntaje->sets2 = bucle.perdidos;
    return r->fin ? 0 : 1;
}

int acabarReproduccion(Reproductor* r)
{
    if (r->estado == 0 && r->fin && !r->repeticion->completa) {
        printf("La repeticion termina aqui, tras el tic %u: la partida se corto mientras se grababa\n", r->lugar.tic);
    }
    if (mandos.pausa) {
        ponerPausa(0);
    }
    reproduciendo = false;
    return r->estado;
}

int reproducirPartida(Juego* juego, const Repeticion* repeticion)
{
    Reproductor r;
    empezarReproduccion(juego, repeticion, &r);
    while (pasadaReproduccion(juego, &r) != 0) {
    }
    return acabarReproduccion(&r);
}

void puntuarRepeticion(Juego* juego, const Mundo* inicial, const Repeticion* repeticion, FichaRepeticion* f)
{
    restaurarMundo(juego, inicial);
    sembrarAzar(&juego->azar, repeticion->semilla);
    juego->nivel = repeticion->nivel;
    f->fecha = repeticion->fecha;
    f->dosJugadores = repeticion->dosJugadores;
    f->nivel = repeticion->nivel;
    f->sets1 = f->sets2 = 0;
    f->estado = FICHA_BIEN;
    Reproduccion lugar;
    iniciarReproduccion(&lugar, repeticion);
    Puntaje* puntaje = juego->puntaje;
    while (f->estado == FICHA_BIEN) {
        // The events after the ticks so far, as the playback checks them: a
        // set's end resets the points, the sets count at the pass's end.
        while (const Suceso* s = siguienteSuceso(&lugar)) {
            if (s->tipo == SUCESO_FIN_DE_SET) {
                const int ganador = ganadorDelSet(puntaje->puntos1, puntaje->puntos2);
                (ganador == 1 ? f->sets1 : f->sets2) += ganador != 0 ? 1 : 0;
                f->estado = ganador != 0 ? FICHA_BIEN : FICHA_OTRAS_REGLAS;
                puntaje->puntos1 = 0;
                puntaje->puntos2 = 0;
            } else if (huellaDelMundo(juego) != s->huella) {
                f->estado = FICHA_OTRAS_REGLAS;
            }
        }
        puntaje->sets1 = f->sets1;
        puntaje->sets2 = f->sets2;
        Entrada entrada = {};
        if (f->estado != FICHA_BIEN || siguienteTicRepetido(&lugar, entrada) == 0) {
            break;
        }
        tomarEntrada(juego, fuentesDadas(repeticion->dosJugadores), entrada);
        moverMundo(juego, entrada);
    }
    f->puntos1 = puntaje->puntos1;
    f->puntos2 = puntaje->puntos2;
}

std::vector<FichaRepeticion> listarRepeticiones(Juego* juego, const Mundo* inicial)
{
    std::vector<FichaRepeticion> fichas;
    const std::string carpeta = carpetaDeRepeticiones();
    std::error_code ec;
    for (fs::directory_iterator i(carpeta, ec), fin; !ec && i != fin; i.increment(ec)) {
        int numero = 0;
        // The match under way records into its own file: not a replay yet.
        const bool grabandose = juego->grabacion != nullptr && i->path().string() == rutaActual;
        if (!grabandose && nombreDelJuego(i->path().filename().string(), &numero)) {
            FichaRepeticion f{};
            f.ruta = i->path().string();
            f.estado = FICHA_BIEN;
            fichas.push_back(f);
        }
    }
    // Names carry the local date and time, then -2, -3...: newest first.
    std::sort(fichas.begin(), fichas.end(), [](const FichaRepeticion& a, const FichaRepeticion& b) {
        int na = 1, nb = 1;
        const std::string fa = fs::path(a.ruta).filename().string(), fb = fs::path(b.ruta).filename().string();
        nombreDelJuego(fa, &na);
        nombreDelJuego(fb, &nb);
        const std::string ca = fa.substr(0, strlen(PREFIJO) + 19), cb = fb.substr(0, strlen(PREFIJO) + 19);
        return ca != cb ? ca > cb : na > nb;
    });
    Mundo antes;
    guardarMundo(juego, &antes);
    const int nivel = juego->nivel;
    for (FichaRepeticion& f : fichas) {
        struct stat info {};
        Repeticion r;
        if (lstat(f.ruta.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            f.estado = FICHA_DANADA;
            f.porQue = "no es un archivo";
        } else if (cargarRepeticion(f.ruta.c_str(), &r, &f.porQue) != 0) {
            f.estado = FICHA_DANADA;
        } else {
            puntuarRepeticion(juego, inicial, &r, &f);
        }
    }
    restaurarMundo(juego, &antes);
    juego->nivel = nivel;
    return fichas;
}

const char* rutaDeRepeticion()
{
    return rutaActual.c_str();
}

void alternarPausaDeRepeticion()
{
    if (!reproduciendo) {
        return;
    }
    mandos.pausa = !mandos.pausa;
    ponerPausa(mandos.pausa ? 1 : 0);
}

void ponerRepeticionRapida(int rapida)
{
    mandos.rapida = reproduciendo && rapida != 0;
}

void terminarRepeticion()
{
    mandos.salir = reproduciendo;
}
