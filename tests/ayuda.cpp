/*
 * Builds the surroundings the tests run in and undoes them afterwards. PruebaSdl starts SDL, moves
 * into a CarpetaJuego and creates the frame list; its TearDown releases these and takes the fakes
 * off. The fake clock and window keep their state in statics, so a value left by one test would
 * reach the next unless it is reset. Output is captured by redirecting the file descriptor, while
 * whole runs of the game go through a shell and a pipe.
 */
#include "ayuda.h"

#include "juego/juego.h"
#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

void escribirBmp(const std::string& ruta, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_SaveBMP(s, ruta.c_str());
    SDL_FreeSurface(s);
}

CarpetaJuego::CarpetaJuego()
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char plantilla[] = "/tmp/tumbleon-prueba-XXXXXX";
    dir_ = mkdtemp(plantilla);
    anterior_ = fs::current_path();
    fs::create_directories(dir_ + "/ima");
    // Every picture at the size the game draws it; strips in plain colours.
    struct Imagen {
        const char* nombre;
        int w, h;
        Uint8 r, g, b;
    };
    const Imagen imagenes[] = {
        {"fondo.bmp", 640, 480, 40, 120, 200},     {"inicio.bmp", 640, 480, 250, 250, 0},
        {"fin.bmp", 640, 480, 0, 0, 0},            {"win.bmp", 400, 160, 0, 200, 0},
        {"lose.bmp", 400, 160, 200, 0, 0},         {"nube.bmp", 1000, 60, 255, 255, 255},
        {"fuente.bmp", 300, 40, 0, 0, 0},          {"personaje_1.bmp", 1000, 110, 200, 40, 40},
        {"personaje_2.bmp", 1000, 110, 40, 40, 200}, {"bang.bmp", 80, 80, 255, 200, 0},
        {"pelota.bmp", 1200, 50, 250, 250, 250},   {"pelota2.bmp", 1200, 50, 250, 120, 0},
        {"pausa.bmp", 260, 100, 90, 30, 160},      {"teclas.bmp", 2160, 30, 100, 100, 100},
        {"letras.bmp", 576, 18, 255, 255, 255},
    };
    for (const Imagen& i : imagenes) {
        escribirBmp(dir_ + "/ima/" + i.nombre, i.w, i.h, i.r, i.g, i.b);
    }
    fs::current_path(dir_);
}

CarpetaJuego::~CarpetaJuego()
{
    // The process leaves the folder before deleting it; otherwise its working directory would no
    // longer exist and the next CarpetaJuego could not read current_path.
    fs::current_path(anterior_);
    fs::remove_all(dir_);
}

void CarpetaJuego::borrar(const std::string& relativa) const
{
    fs::remove(ruta(relativa));
}

void PruebaSdl::SetUp()
{
    // Always with a mixer (SDL_INIT_AUDIO), as the game has: the mixer keeps
    // its channel count across a close, so playing after a closed device
    // would touch freed channels when a whole suite runs in one process.
    const int abierto = iniciarSdlSinPantalla(SDL_INIT_AUDIO | SDL_INIT_JOYSTICK, &pantalla);
    // A failed ASSERT returns from SetUp only: googletest skips the test body but still runs
    // TearDown, which therefore has to cope with carpeta and lista still null.
    ASSERT_NE(abierto, SIN_PANTALLA_SDL) << SDL_GetError();
    ASSERT_NE(pantalla, nullptr) << SDL_GetError();
    ASSERT_EQ(abierto, 0);
    carpeta = new CarpetaJuego();
    // Lives until SetUp returns, so whatever creating the list prints is discarded.
    CapturaSalida silencio;
    ASSERT_EQ(crearDirtyRectangles(&lista), 0);
}

void PruebaSdl::TearDown()
{
    RelojFalso::quitar();
#ifdef TUMBLEON_VENTANA_FALSA
    VentanaFalsa::quitar();
#endif
    if (lista != nullptr) {
        CapturaSalida silencio;
        liberarDirtyRectangles(lista);
        lista = nullptr;
    }
    delete carpeta;
    Mix_CloseAudio();
    SDL_Quit();
}

CapturaSalida::CapturaSalida()
{
    // Text already buffered belongs to the real output; unflushed, it would end up in the capture
    // file.
    fflush(stdout);
    char plantilla[] = "/tmp/tumbleon-salida-XXXXXX";
    const int fd = mkstemp(plantilla);
    archivo_ = plantilla;
    copia_ = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

CapturaSalida::~CapturaSalida()
{
    terminar();
}

std::string CapturaSalida::terminar()
{
    // copia_ is -1 once the capture has ended, so the destructor does nothing after an explicit
    // terminar, and a second call returns an empty string.
    if (copia_ < 0) {
        return {};
    }
    // The flush must come before the descriptor is put back, or the last buffered text would go to
    // the real output and be missing from the result.
    fflush(stdout);
    dup2(copia_, STDOUT_FILENO);
    close(copia_);
    copia_ = -1;
    std::ifstream f(archivo_);
    std::stringstream texto;
    texto << f.rdbuf();
    fs::remove(archivo_);
    return texto.str();
}

Uint32 RelojFalso::ahora = 0;
Uint32 RelojFalso::deMasMs = 0;
std::vector<Uint32> RelojFalso::esperasMs;
std::vector<unsigned> RelojFalso::esperasSegundos;

namespace {
Uint32 leerFalso() { return RelojFalso::ahora; }
void esperarFalsoMs(Uint32 ms)
{
    RelojFalso::esperasMs.push_back(ms);
    // With ahora at 100 and deMasMs at 6, a wait of 10 records 10 but leaves the clock at 116.
    RelojFalso::ahora += ms + RelojFalso::deMasMs;
}
void esperarFalsoSegundos(unsigned s)
{
    RelojFalso::esperasSegundos.push_back(s);
    RelojFalso::ahora += s * 1000u;
}
} // namespace

void RelojFalso::instalar(Uint32 inicio)
{
    ahora = inicio;
    deMasMs = 0;
    esperasMs.clear();
    esperasSegundos.clear();
    // Static, so the pointer handed to cambiarReloj stays valid after this function returns.
    static const Reloj falso = {leerFalso, esperarFalsoMs, esperarFalsoSegundos};
    cambiarReloj(&falso);
}

void RelojFalso::quitar()
{
    cambiarReloj(nullptr);
}

#ifdef TUMBLEON_VENTANA_FALSA
bool VentanaFalsa::estadoPuesto = false;
Uint8 VentanaFalsa::estado = 0;
bool VentanaFalsa::cambioPuesto = false;
Uint32 VentanaFalsa::msCambio = 0;

void VentanaFalsa::poner(Uint8 estadoInicial)
{
    estadoPuesto = true;
    estado = estadoInicial;
}

void VentanaFalsa::suceso(Uint8 cambio, Uint8 gana)
{
    // Sets or clears only the bits in cambio: from 7, losing 2 leaves 5, and gaining 2 again gives
    // 7. SDL_GetAppState shows the result only after poner has been called.
    estado = gana != 0 ? (estado | cambio) : (estado & ~cambio);
    SDL_Event e = {};
    e.type = SDL_ACTIVEEVENT;
    e.active.state = cambio;
    e.active.gain = gana;
    SDL_PushEvent(&e);
}

void VentanaFalsa::quitar()
{
    estadoPuesto = false;
    cambioPuesto = false;
}

extern "C" Uint8 __real_SDL_GetAppState();
extern "C" Uint8 __wrap_SDL_GetAppState()
{
    return VentanaFalsa::estadoPuesto ? VentanaFalsa::estado : __real_SDL_GetAppState();
}

extern "C" int __real_SDL_WM_ToggleFullScreen(SDL_Surface* pantalla);
extern "C" int __wrap_SDL_WM_ToggleFullScreen(SDL_Surface* pantalla)
{
    if (!VentanaFalsa::cambioPuesto) {
        return __real_SDL_WM_ToggleFullScreen(pantalla);
    }
    RelojFalso::ahora += VentanaFalsa::msCambio;
    return 1;
}
#endif

#ifdef TUMBLEON_GP2X
namespace {
Uint8 botonesPrueba[NUM_BOTONES];
}
// Only an address to compare against: the wrapper below catches it before SDL could treat it as a
// joystick, and passes other pads on to the real function.
SDL_Joystick* const MANDO_PRUEBA = reinterpret_cast<SDL_Joystick*>(botonesPrueba);

extern "C" Uint8 __real_SDL_JoystickGetButton(SDL_Joystick* mando, int boton);
extern "C" Uint8 __wrap_SDL_JoystickGetButton(SDL_Joystick* mando, int boton)
{
    if (mando != MANDO_PRUEBA) {
        return __real_SDL_JoystickGetButton(mando, boton);
    }
    return boton >= 0 && boton < NUM_BOTONES ? botonesPrueba[boton] : 0;
}

void sostenerBoton(int boton, bool sostenido)
{
    ASSERT_TRUE(boton >= 0 && boton < NUM_BOTONES) << boton;
    botonesPrueba[boton] = sostenido ? 1 : 0;
}
#else
SDL_Joystick* const MANDO_PRUEBA = nullptr;

void sostenerBoton(int boton, bool sostenido)
{
    for (int k = 0; k < SDLK_LAST; k++) {
        if (botonDeTecla(static_cast<SDLKey>(k)) == boton) {
            // SDL_GetKeyState returns SDL's own array, so the write is seen by later reads of the
            // key state; no key event is queued.
            SDL_GetKeyState(nullptr)[k] = sostenido ? 1 : 0;
            return;
        }
    }
    FAIL() << "no key stands for button " << boton;
}
#endif

void leerPixel(SDL_Surface* s, int x, int y, Uint8* r, Uint8* g, Uint8* b)
{
    SDL_LockSurface(s);
    // pitch counts bytes and may include padding, so the row is found in bytes before the pointer
    // is cast to the pixel's width.
    const Uint8* fila = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 valor = 0;
    switch (s->format->BytesPerPixel) {
    case 2: valor = reinterpret_cast<const Uint16*>(fila)[x]; break;
    case 4: valor = reinterpret_cast<const Uint32*>(fila)[x]; break;
    // Three bytes per pixel, lowest first: 0x10, 0x20, 0x30 give 0x302010.
    default: valor = fila[x * 3] | fila[x * 3 + 1] << 8 | fila[x * 3 + 2] << 16; break;
    }
    SDL_UnlockSurface(s);
    SDL_GetRGB(valor, s->format, r, g, b);
}

Ejecucion ejecutarBinarioEnCarpeta(const std::string& carpeta, const char* video, const std::string& argumentos)
{
    // Replays go to the scratch folder, never to the home of whoever runs the tests.
    const std::string orden = "cd '" + carpeta + "' && XDG_DATA_HOME='" + carpeta + "/datos' SDL_VIDEODRIVER=" + video +
                              " SDL_AUDIODRIVER=dummy " TUMBLEON_EMULADOR "'" TUMBLEON_EJECUTABLE "' " + argumentos +
                              " 2>/dev/null";
    FILE* tubo = popen(orden.c_str(), "r");
    if (tubo == nullptr) {
        return {-1, ""};
    }
    std::string texto;
    char bloque[512];
    size_t n;
    // Reads until the game closes its output, so it cannot block on a full pipe while pclose waits
    // for it.
    while ((n = fread(bloque, 1, sizeof bloque, tubo)) > 0) {
        texto.append(bloque, n);
    }
    const int estado = pclose(tubo);
    return {WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, texto};
}
