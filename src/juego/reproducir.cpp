#include "juego/reproducir.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "juego/repeticion.h"
#include "personaje/controles.h"
#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* PREFIJO = "partida-";
constexpr const char* EXTENSION = ".rep";
constexpr int NOMBRES_POR_SEGUNDO = 100;  // -2 to -99 after a name already taken

std::string rutaActual;  // rutaDeRepeticion

// What the playback's keys (or the page's buttons) asked for.
struct Mandos {
    bool pausa;
    bool rapida;   // set by the page
    bool salir;
};
Mandos mandos = {false, false, false};
bool reproduciendo = false;

bool esRepeticionNuestra(const fs::path& ruta)
{
    const std::string nombre = ruta.filename().string();
    return nombre.size() > strlen(PREFIJO) + strlen(EXTENSION) && nombre.rfind(PREFIJO, 0) == 0 &&
           ruta.extension() == EXTENSION;
}

// Removes the oldest of the folder's replays (by name, which is their date)
// beyond the newest REPETICIONES_GUARDADAS.
void podarRepeticiones(const fs::path& carpeta)
{
    std::error_code ec;
    std::vector<fs::path> nuestras;
    for (fs::directory_iterator i(carpeta, ec), fin; !ec && i != fin; i.increment(ec)) {
        if (esRepeticionNuestra(i->path())) {
            nuestras.push_back(i->path());
        }
    }
    if (static_cast<int>(nuestras.size()) <= REPETICIONES_GUARDADAS) {
        return;
    }
    std::sort(nuestras.begin(), nuestras.end());
    for (size_t i = 0; i + REPETICIONES_GUARDADAS < nuestras.size(); i++) {
        fs::remove(nuestras[i], ec);
    }
}

// The playback's keys, fixed whatever keys play: Space, Right, Escape; and
// as in a match P (pause), F11 or Alt+Enter (full screen), + and - (music),
// the window's focus (pause). 0 to end.
int atenderEventosDeRepeticion()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            return 0;
        }
        if (e.type == SDL_ACTIVEEVENT) {
            if ((e.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0) {
                ponerPausaDeFuera(e.active.gain == 0 ? 1 : 0);
            }
            continue;
        }
        if (e.type != SDL_KEYDOWN) {
            continue;
        }
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
            return 0;
        case SDLK_SPACE:
        case SDLK_p:
        case SDLK_PAUSE:
            alternarPausaDeRepeticion();
            break;
        case SDLK_F11:
            alternarPantallaCompleta();
            break;
        case SDLK_RETURN:
            if ((e.key.keysym.mod & KMOD_ALT) != 0) {
                alternarPantallaCompleta();
            }
            break;
        default:
            const int boton = botonDeTecla(e.key.keysym.sym);
            if (boton == BOTON_VOLUMEN_MAS || boton == BOTON_VOLUMEN_MENOS) {
                Mix_VolumeMusic(volumenTrasBoton(boton, Mix_VolumeMusic(-1)));
            }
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
    const char* datos = getenv("XDG_DATA_HOME");
    if (datos != nullptr && datos[0] != '\0') {
        return std::string(datos) + "/tumbleon/repeticiones";
    }
    const char* casa = getenv("HOME");
    if (casa != nullptr && casa[0] != '\0') {
        return std::string(casa) + "/.local/share/tumbleon/repeticiones";
    }
    return "";
}

Grabacion* empezarGrabacion(uint32_t semilla, int dosJugadores, int nivel)
{
    const std::string carpeta = carpetaDeRepeticiones();
    if (carpeta.empty()) {
        puts("No se graba la repeticion: no hay carpeta personal (ni XDG_DATA_HOME ni HOME)");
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
    char fecha[32];
    strftime(fecha, sizeof fecha, "%Y-%m-%d_%H-%M-%S", &local);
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
    Grabacion* grabacion = crearGrabacion(archivo, semilla, dosJugadores, nivel, static_cast<int64_t>(ahora));
    if (grabacion == nullptr) {
        printf("No se graba la repeticion: no se puede escribir '%s'\n", ruta.c_str());
        fs::remove(ruta, ec);
        return nullptr;
    }
    rutaActual = ruta;
    podarRepeticiones(carpeta);
    return grabacion;
}

int reproducirPartida(Juego* juego, const Repeticion* repeticion)
{
    Reproduccion lugar;
    iniciarReproduccion(&lugar, repeticion);
    Bucle bucle;
    iniciarBucle(&bucle);
    mandos = Mandos{false, false, false};
    reproduciendo = true;
    bool finDeSet = false;
    int estado = comprobarSucesos(juego, &lugar, &finDeSet);  // a match quit before its first tick
    bool fin = estado != 0;
    while (!fin && atenderEventosDeRepeticion() != 0) {
        if (enPausa()) {
            if (bucle.marcaPausa == 0) {
                mostrarPausa(juego);
                pedirCuadroEntero(juego->dirty);
                bucle.marcaPausa = 1;
            }
            esperarMs(ESPERA_PAUSA);
            continue;
        }
        bucle.marcaPausa = 0;
        const bool rapida = mandos.rapida || teclaDerechaPulsada();
        const int n = calcularPasos() * (rapida ? FACTOR_RAPIDO : 1);
        finDeSet = false;
        for (int i = 0; i < n && !finDeSet && !fin; i++) {
            Entrada entrada = {};
            if (siguienteTicRepetido(&lugar, entrada) == 0) {
                fin = true;
                break;
            }
            avanzarMundo(juego, entrada);
            if (comprobarSucesos(juego, &lugar, &finDeSet) != 0) {
                estado = 1;
                fin = true;
            }
        }
        if (estado != 0) {
            break;
        }
        dibujarJuego(juego);
        if (finDeSet) {
            if (comprobarFinDeSet(juego, &bucle.ganados, &bucle.perdidos) == 0) {
                puts("this replay was made by other rules");
                printf("  el set no termina tras el tic %u\n", lugar.tic);
                estado = 1;
                break;
            }
            pedirCuadroEntero(juego->dirty);
            bool otroSet = false;
            if (comprobarSucesos(juego, &lugar, &otroSet) != 0) {
                estado = 1;
                break;
            }
            if (otroSet) {
                puts("this replay was made by other rules");
                printf("  dos finales de set tras el tic %u\n", lugar.tic);
                estado = 1;
                break;
            }
        }
        juego->puntaje->sets1 = bucle.ganados;
        juego->puntaje->sets2 = bucle.perdidos;
    }
    if (estado == 0 && fin && !repeticion->completa) {
        printf("La repeticion termina aqui, tras el tic %u: la partida se corto mientras se grababa\n", lugar.tic);
    }
    if (mandos.pausa) {
        ponerPausa(0);
    }
    reproduciendo = false;
    return estado;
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
