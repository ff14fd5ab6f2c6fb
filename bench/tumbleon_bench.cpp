// Benchmarks of the game's hot paths, each next to its floor in the same run:
//   - one logic tick                  vs  the schedule's input and the clouds' random draws alone
//   - one frame (dibujarJuego)        vs  the same blits and SDL_Flip from a bare loop (SDL floor)
//                                     vs  a plain copy of one screen, 640x480x2 bytes (memory floor)
//   - loading the world               vs  reading and converting the same pictures with SDL alone
//   - releasing the world
//   - what the pictures take in memory, run-length encoded and not (counters)
// Runs headless (dummy video and audio) from the game folder: TUMBLEON_CARPETA,
// or the source folder it was built from. The game's own messages are dropped;
// the report goes to standard output.
#include "partida.h"

#include "grafica/dirty.h"
#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"
#include "juego/azar.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "pelota/pelota.h"
#include "personaje/bang.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/guion.h"
#include "plataforma/plataforma.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

// Every blit the game issues goes through here (the bench links with
// --wrap=SDL_UpperBlit), so one frame's blits can be recorded and replayed
// without the game's code around them.
namespace {
struct Blit {
    SDL_Surface* origen;
    SDL_Rect rectOrigen;
    bool conRectOrigen;
    SDL_Surface* destino;
    SDL_Rect rectDestino;
};
bool grabandoBlits = false;
std::vector<Blit> blitsGrabados;
} // namespace

extern "C" int __real_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);
extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect)
{
    if (grabandoBlits) {
        Blit b = {src, {}, srcrect != nullptr, dst, {}};
        if (srcrect != nullptr) {
            b.rectOrigen = *srcrect;
        }
        if (dstrect != nullptr) {
            b.rectDestino = *dstrect;
        }
        blitsGrabados.push_back(b);
    }
    return __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
}

namespace {

constexpr uint32_t SEMILLA = 1;
// Ticks played before measuring: past the first serve, into the rallies.
constexpr int TICS_PREVIOS = 3000;

const char* carpetaJuego()
{
    const char* carpeta = getenv("TUMBLEON_CARPETA");
    return carpeta != nullptr ? carpeta : TUMBLEON_FUENTES;
}

bool empezar(Partida* partida, benchmark::State& state)
{
    OpcionesPartida opciones;
    opciones.carpeta = carpetaJuego();
    opciones.semilla = SEMILLA;
    if (iniciarPartida(partida, opciones) != 0) {
        state.SkipWithError("no se puede cargar el juego");
        return false;
    }
    for (int i = 0; i < TICS_PREVIOS; i++) {
        jugarTic(partida);
    }
    return true;
}

// ---- one logic tick ----------------------------------------------------

void BM_Tic(benchmark::State& state)
{
    Partida partida;
    if (!empezar(&partida, state)) {
        return;
    }
    for (auto _ : state) {
        jugarTic(&partida);
    }
    state.counters["tics_por_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["toques"] = static_cast<double>(partida.toques);
    terminarPartida(&partida);
}
BENCHMARK(BM_Tic);

// What every tick does whatever the game: the schedule's four flags and the
// six clouds' draws from the world's random sequence.
void BM_TicSuelo(benchmark::State& state)
{
    Guion guion;
    iniciarGuion(&guion, SEMILLA);
    Entrada entrada = {};
    Azar azar = {};
    sembrarAzar(&azar, SEMILLA);
    for (auto _ : state) {
        siguienteEntrada(&guion, entrada);
        for (int i = 0; i < NUM_NUBES; i++) {
            benchmark::DoNotOptimize(tirarAzar(&azar));
        }
        benchmark::DoNotOptimize(entrada);
    }
}
BENCHMARK(BM_TicSuelo);

// ---- one frame -----------------------------------------------------------

// A world in the middle of a rally, ball in play, no hit effect showing, so
// that every frame of the measurement issues the same blits.
bool mundoEnJuego(Partida* partida, benchmark::State& state)
{
    if (!empezar(partida, state)) {
        return false;
    }
    Juego* juego = &partida->juego;
    while (juego->pelota->estado != PELOTA_EN_JUEGO) {
        jugarTic(partida);
    }
    juego->personaje1->bang->restante = 0;
    juego->personaje2->bang->restante = 0;
    dibujarJuego(juego);
    return true;
}

void BM_Cuadro(benchmark::State& state)
{
    Partida partida;
    if (!mundoEnJuego(&partida, state)) {
        return;
    }
    for (auto _ : state) {
        dibujarJuego(&partida.juego);
    }
    terminarPartida(&partida);
}
BENCHMARK(BM_Cuadro);

// The SDL floor: the blits the frame above issues, recorded once, issued
// again by a bare loop, then SDL_Flip.
void BM_CuadroSueloSdl(benchmark::State& state)
{
    Partida partida;
    if (!mundoEnJuego(&partida, state)) {
        return;
    }
    blitsGrabados.clear();
    grabandoBlits = true;
    dibujarJuego(&partida.juego);
    grabandoBlits = false;
    const std::vector<Blit> blits = blitsGrabados;
    SDL_Surface* pantalla = partida.juego.pantalla;
    for (auto _ : state) {
        for (const Blit& b : blits) {
            SDL_Rect origen = b.rectOrigen;
            SDL_Rect destino = b.rectDestino;
            SDL_BlitSurface(b.origen, b.conRectOrigen ? &origen : nullptr, b.destino, &destino);
        }
        SDL_Flip(pantalla);
    }
    state.counters["blits"] = static_cast<double>(blits.size());
    terminarPartida(&partida);
}
BENCHMARK(BM_CuadroSueloSdl);

// The memory floor: one screen's worth of bytes copied.
void BM_CuadroSueloMemoria(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(PANTALLA_ANCHO) * PANTALLA_ALTO * (PANTALLA_BPP / 8);
    std::vector<unsigned char> origen(bytes, 0x5A);
    std::vector<unsigned char> destino(bytes, 0);
    for (auto _ : state) {
        memcpy(destino.data(), origen.data(), bytes);
        benchmark::DoNotOptimize(destino.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CuadroSueloMemoria);

// A pass as the game plays it, one tick then one frame, through rallies,
// fades and serves alike (informative: the blits vary from pass to pass).
void BM_TicYCuadro(benchmark::State& state)
{
    Partida partida;
    if (!empezar(&partida, state)) {
        return;
    }
    for (auto _ : state) {
        jugarTic(&partida);
        dibujarJuego(&partida.juego);
    }
    terminarPartida(&partida);
}
BENCHMARK(BM_TicYCuadro);

// Area a frame repaints from the background and presents, in pixels, over a
// minute of play (6000 ticks, a frame after each), as the frame list gives
// them on this (software) screen: counters, averaged per frame, and the
// share of frames presented whole.
int64_t sumarAreas(const SDL_Rect* rects, int n)
{
    int64_t total = 0;
    for (int i = 0; i < n; i++) {
        total += static_cast<int64_t>(rects[i].w) * rects[i].h;
    }
    return total;
}

void BM_AreaPorCuadro(benchmark::State& state)
{
    constexpr int CUADROS = 6000;
    Partida partida;
    if (!empezar(&partida, state)) {
        return;
    }
    DirtyRectangles* lista = partida.juego.dirty;
    SDL_Surface* pantalla = partida.juego.pantalla;
    const int64_t todo = static_cast<int64_t>(pantalla->w) * pantalla->h;
    int64_t restaurada = 0;
    int64_t presentada = 0;
    int64_t enteros = 0;
    for (auto _ : state) {
        for (int i = 0; i < CUADROS; i++) {
            jugarTic(&partida);
            // As restaurarFondo and actualizarPantalla take them.
            SDL_Rect rects[2 * MAX_RECTANGULOS];
            std::copy(lista->anteriores, lista->anteriores + lista->numAnteriores, rects);
            const bool entero = lista->entero != 0 || !dibujoParcial(pantalla);
            const int n = entero ? 0 : recortarYUnir(rects, lista->numAnteriores, pantalla->w, pantalla->h);
            restaurada += entero ? todo : sumarAreas(rects, n);
            dibujarJuego(&partida.juego);
            // After the frame its own areas are the list's previous ones.
            std::copy(lista->anteriores, lista->anteriores + lista->numAnteriores, rects + n);
            const int m = recortarYUnir(rects, n + lista->numAnteriores, pantalla->w, pantalla->h);
            const int64_t area = sumarAreas(rects, m);
            const bool flip = entero || area * 1000 > todo * UMBRAL_PANTALLA_ENTERA;
            presentada += flip ? todo : area;
            enteros += flip;
        }
    }
    const double cuadros = static_cast<double>(state.iterations()) * CUADROS;
    state.counters["area_restaurada"] = static_cast<double>(restaurada) / cuadros;
    state.counters["area_presentada"] = static_cast<double>(presentada) / cuadros;
    state.counters["cuadros_enteros"] = static_cast<double>(enteros) / cuadros;
    terminarPartida(&partida);
}
BENCHMARK(BM_AreaPorCuadro)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- loading -------------------------------------------------------------

Uint32 relojQuieto() { return 0; }
void sinEsperaMs(Uint32) {}
void sinEsperaSegundos(unsigned) {}
constexpr Reloj RELOJ_INSTANTANEO = {relojQuieto, sinEsperaMs, sinEsperaSegundos};

// Headless SDL (iniciarSdlSinPantalla) in the game folder, for the loading
// benchmarks; no audio device, so the title's jingle is not played.
class Pantalla {
public:
    explicit Pantalla(benchmark::State& state)
    {
        char* anterior = getcwd(nullptr, 0);
        anterior_ = anterior != nullptr ? anterior : ".";
        free(anterior);
        if (chdir(carpetaJuego()) != 0) {
            state.SkipWithError("no se puede iniciar SDL en la carpeta del juego");
            return;
        }
        const int abierto = iniciarSdlSinPantalla(0, &pantalla_);
        if (abierto == SIN_PANTALLA_SDL) {
            state.SkipWithError("no se puede iniciar SDL en la carpeta del juego");
        } else if (abierto != 0) {
            state.SkipWithError("no se puede poner el modo de video");
        }
    }
    ~Pantalla()
    {
        SDL_Quit();
        if (chdir(anterior_.c_str()) != 0) {
            perror("chdir");
        }
    }
    SDL_Surface* pantalla() const { return pantalla_; }

private:
    SDL_Surface* pantalla_ = nullptr;
    std::string anterior_;
};

void BM_CargarMundo(benchmark::State& state)
{
    Pantalla p(state);
    if (p.pantalla() == nullptr) {
        return;
    }
    for (auto _ : state) {
        Juego juego = {};
        juego.pantalla = p.pantalla();
        if (crearFondo(&juego) != 0 || crearObjetos(&juego) != 0) {
            state.SkipWithError("falta una imagen");
            break;
        }
        state.PauseTiming();
        liberarJuego(&juego);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CargarMundo)->Unit(benchmark::kMillisecond);

// The whole load of the game: title picture shown, the waits instant, then
// background and objects.
void BM_CargarJuego(benchmark::State& state)
{
    Pantalla p(state);
    if (p.pantalla() == nullptr) {
        return;
    }
    cambiarReloj(&RELOJ_INSTANTANEO);
    for (auto _ : state) {
        Juego juego = {};
        juego.pantalla = p.pantalla();
        if (cargarJuego(&juego) != 0) {
            state.SkipWithError("falta una imagen");
            break;
        }
        state.PauseTiming();
        liberarJuego(&juego);
        state.ResumeTiming();
    }
    cambiarReloj(nullptr);
}
BENCHMARK(BM_CargarJuego)->Unit(benchmark::kMillisecond);

// The loading floor: the same fourteen pictures read and converted to the
// screen's format by SDL alone.
void BM_CargarSuelo(benchmark::State& state)
{
    Pantalla p(state);
    if (p.pantalla() == nullptr) {
        return;
    }
    const char* const imagenes[] = {
        "ima/fondo.bmp",       "ima/pelota.bmp",      "ima/pelota2.bmp", "ima/personaje_1.bmp",
        "ima/bang.bmp",        "ima/personaje_2.bmp", "ima/bang.bmp",    "ima/fuente.bmp",
        "ima/nube.bmp",        "ima/nube.bmp",        "ima/nube.bmp",    "ima/nube.bmp",
        "ima/nube.bmp",        "ima/nube.bmp",
    };
    SDL_Surface* cargadas[std::size(imagenes)] = {};
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(imagenes); i++) {
            SDL_Surface* leida = SDL_LoadBMP(imagenes[i]);
            cargadas[i] = SDL_DisplayFormat(leida);
            SDL_FreeSurface(leida);
        }
        state.PauseTiming();
        for (SDL_Surface*& s : cargadas) {
            SDL_FreeSurface(s);
            s = nullptr;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CargarSuelo)->Unit(benchmark::kMillisecond);

void BM_LiberarMundo(benchmark::State& state)
{
    Pantalla p(state);
    if (p.pantalla() == nullptr) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Juego juego = {};
        juego.pantalla = p.pantalla();
        const bool cargado = crearFondo(&juego) == 0 && crearObjetos(&juego) == 0;
        state.ResumeTiming();
        liberarJuego(&juego);
        if (!cargado) {
            state.SkipWithError("falta una imagen");
            break;
        }
    }
}
// Each iteration loads a world untimed first: a fixed count keeps the run short.
BENCHMARK(BM_LiberarMundo)->Unit(benchmark::kMicrosecond)->Iterations(100);

// ---- memory of the pictures --------------------------------------------

// Bytes the C library has handed out and not had back (heap blocks and
// blocks with memory of their own).
double memoriaEnUso()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The world loaded and drawn once in a screen of state.range(0) bits: what it
// takes with its keyed pictures run-length encoded, as the game has them
// (bytes_rle), and with the same pictures back to plain pixels under the
// colour key alone (bytes_plano). The bang pictures are not drawn in that
// frame, so they stay plain in both. The time is not a figure.
void BM_MemoriaImagenes(benchmark::State& state)
{
    char* anterior = getcwd(nullptr, 0);
    if (chdir(carpetaJuego()) != 0 || SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no se puede iniciar SDL en la carpeta del juego");
        free(anterior);
        return;
    }
    SDL_Surface* pantalla = SDL_SetVideoMode(PANTALLA_ANCHO, PANTALLA_ALTO, static_cast<int>(state.range(0)),
                                             SDL_HWSURFACE | SDL_DOUBLEBUF);
    double rle = 0;
    double plano = 0;
    for (auto _ : state) {
        const double antes = memoriaEnUso();
        Juego juego = {};
        juego.pantalla = pantalla;
        if (pantalla == nullptr || crearFondo(&juego) != 0 || crearObjetos(&juego) != 0) {
            state.SkipWithError("no se puede cargar el juego");
            break;
        }
        dibujarJuego(&juego);
        rle = memoriaEnUso() - antes;
        Tira* tiras[] = {juego.pelota->imagen, juego.pelota->imagenRapida, juego.personaje1->imagen,
                         juego.personaje2->imagen, juego.puntaje->fuente, juego.nubes[0]->imagen,
                         juego.nubes[1]->imagen, juego.nubes[2]->imagen, juego.nubes[3]->imagen,
                         juego.nubes[4]->imagen, juego.nubes[5]->imagen};
        for (const Tira* tira : tiras) {
            for (int i = 0; i < tira->n; i++) {
                SDL_Surface* s = imagenDeCuadro(tira, i);
                SDL_SetColorKey(s, SDL_SRCCOLORKEY, s->format->colorkey);
            }
        }
        plano = memoriaEnUso() - antes;
        liberarJuego(&juego);
    }
    state.counters["bytes_rle"] = rle;
    state.counters["bytes_plano"] = plano;
    SDL_Quit();
    if (anterior != nullptr && chdir(anterior) != 0) {
        perror("chdir");
    }
    free(anterior);
}
BENCHMARK(BM_MemoriaImagenes)->Arg(16)->Arg(32)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    std::string formato = "console";
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--benchmark_format=", 19) == 0) {
            formato = argv[i] + 19;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The report keeps standard output; the game's loading lines are dropped.
    fflush(stdout);
    const int fdInforme = dup(STDOUT_FILENO);
    const int nulo = open("/dev/null", O_WRONLY);
    if (fdInforme < 0 || nulo < 0 || dup2(nulo, STDOUT_FILENO) < 0) {
        perror("tumbleon_bench");
        return 1;
    }
    close(nulo);
    std::ofstream informe("/dev/fd/" + std::to_string(fdInforme));
    benchmark::ConsoleReporter consola(isatty(fdInforme) ? benchmark::ConsoleReporter::OO_Defaults
                                                         : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::JSONReporter json;
    benchmark::BenchmarkReporter* pantalla =
        formato == "json" ? static_cast<benchmark::BenchmarkReporter*>(&json) : &consola;
    pantalla->SetOutputStream(&informe);
    pantalla->SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(pantalla);
    benchmark::Shutdown();
    return 0;
}
