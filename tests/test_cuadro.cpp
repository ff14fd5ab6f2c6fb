// Drawing only what changed: the areas a frame repaints and presents, and
// the recorded minute drawn that way showing, on the screen surface and in
// the window, exactly the pixels of a whole repaint at every tick, across
// set ends, a pause, a full-screen toggle, an exposed window and a list that
// overflows. Built for node too (the web build's SDL, on canvases that hold
// their pixels): there the canvas is the window, SDL_Flip and
// SDL_UpdateRects hand it the areas at the browser's next animation frame,
// which the test lets come after most ticks, several frames apart, and the
// canvas must then hold the screen's pixels; the screen is 32-bit whatever
// is asked; the page never lets the game toggle full screen, and no canvas
// is exposed.
#include "ayuda.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "plataforma/guion.h"
#include "plataforma/plataforma.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// ---- the window stand-in ------------------------------------------------
//
// The tests link with SDL_Flip and SDL_UpdateRects wrapped: while `ventana`
// is set, what each presents is copied from the screen surface into it, as
// a window receives it; every presented rectangle must be inside the screen
// and not empty. Not in the web build (no window there).
namespace {
SDL_Surface* ventana = nullptr;
int presentacionesParciales = 0;
int rectangulosMalos = 0;
} // namespace

#ifndef __EMSCRIPTEN__
namespace {

void copiarAVentana(SDL_Surface* s, const SDL_Rect& r)
{
    const int bpp = s->format->BytesPerPixel;
    SDL_LockSurface(s);
    for (int y = r.y; y < r.y + r.h; y++) {
        memcpy(static_cast<Uint8*>(ventana->pixels) + y * ventana->pitch + r.x * bpp,
               static_cast<const Uint8*>(s->pixels) + y * s->pitch + r.x * bpp, static_cast<size_t>(r.w) * bpp);
    }
    SDL_UnlockSurface(s);
}
} // namespace

extern "C" int __real_SDL_Flip(SDL_Surface* pantalla);
extern "C" void __real_SDL_UpdateRects(SDL_Surface* pantalla, int n, SDL_Rect* rects);

extern "C" int __wrap_SDL_Flip(SDL_Surface* pantalla)
{
    if (ventana != nullptr && pantalla == SDL_GetVideoSurface()) {
        copiarAVentana(pantalla, SDL_Rect{0, 0, static_cast<Uint16>(pantalla->w), static_cast<Uint16>(pantalla->h)});
    }
    return __real_SDL_Flip(pantalla);
}

extern "C" void __wrap_SDL_UpdateRects(SDL_Surface* pantalla, int n, SDL_Rect* rects)
{
    if (ventana != nullptr && pantalla == SDL_GetVideoSurface()) {
        presentacionesParciales++;
        for (int i = 0; i < n; i++) {
            const SDL_Rect& r = rects[i];
            if (r.x < 0 || r.y < 0 || r.w == 0 || r.h == 0 || r.x + r.w > pantalla->w || r.y + r.h > pantalla->h) {
                rectangulosMalos++;
                continue;
            }
            copiarAVentana(pantalla, r);
        }
    }
    __real_SDL_UpdateRects(pantalla, n, rects);
}
#endif

namespace {

// ---- clipping and merging -------------------------------------------------

struct CasoRecorte {
    const char* nombre;
    std::vector<SDL_Rect> entrada;
    std::vector<SDL_Rect> esperada;  // in any order
};

std::string texto(std::vector<SDL_Rect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
        return std::tie(a.x, a.y, a.w, a.h) < std::tie(b.x, b.y, b.w, b.h);
    });
    std::string s;
    for (const SDL_Rect& r : rects) {
        s += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
             std::to_string(r.h) + ")";
    }
    return s;
}

// Named by the case in ctest's list, not by its bytes.
void PrintTo(const CasoRecorte& caso, std::ostream* os) { *os << caso.nombre; }

class Recorte : public ::testing::TestWithParam<CasoRecorte> {};

TEST_P(Recorte, RecortaALaPantallaYUneLoQueConviene)
{
    std::vector<SDL_Rect> rects = GetParam().entrada;
    const int n = recortarYUnir(rects.data(), static_cast<int>(rects.size()), 640, 480);
    rects.resize(static_cast<size_t>(n));
    EXPECT_EQ(texto(rects), texto(GetParam().esperada));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Recorte,
    ::testing::Values(
        CasoRecorte{"dentro", {{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
        CasoRecorte{"izquierda_y_arriba", {{-20, -5, 50, 10}}, {{0, 0, 30, 5}}},
        CasoRecorte{"derecha_y_abajo", {{620, 470, 86, 107}}, {{620, 470, 20, 10}}},
        CasoRecorte{"fuera_y_vacios", {{700, 10, 50, 50}, {-100, 10, 50, 50}, {5, 5, 0, 0}, {5, 5, 10, 0}}, {}},
        CasoRecorte{"bordes_que_se_tocan", {{0, 0, 100, 50}, {100, 0, 100, 50}}, {{0, 0, 200, 50}}},
        CasoRecorte{"uno_dentro_de_otro", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
        CasoRecorte{"solapados", {{0, 0, 100, 100}, {20, 10, 100, 100}}, {{0, 0, 120, 110}}},
        CasoRecorte{"en_diagonal", {{0, 0, 100, 100}, {100, 100, 100, 100}}, {{0, 0, 100, 100}, {100, 100, 100, 100}}},
        CasoRecorte{"lejanos", {{0, 0, 50, 50}, {500, 400, 50, 50}}, {{0, 0, 50, 50}, {500, 400, 50, 50}}}),
    [](const ::testing::TestParamInfo<CasoRecorte>& i) { return std::string(i.param.nombre); });

// ---- the recorded minute, whole and in part ---------------------------

constexpr int TICS = 6000;
constexpr uint32_t SEMILLA_JUGADOR = 2026;
constexpr unsigned SEMILLA_NUBES = 7;

// What happens after the frame of a tick, besides play.
enum {
    NADA,
    SET_GANADO,        // side 1 at 15: the win picture over the frame
    SET_PERDIDO,       // side 2 at 15: the lose picture
    PAUSA,             // a pause with its mark, the window covered meanwhile, and its end
    PANTALLA_COMPLETA, // a full-screen toggle, the window's pixels lost
    EXPUESTA,          // the window exposed, its pixels lost
    DESBORDE,          // the next frame's list overflows
};
constexpr struct {
    int tic;
    int suceso;
} SUCESOS[] = {{700, SET_GANADO},  {1400, SET_PERDIDO}, {2100, PAUSA},    {2800, PANTALLA_COMPLETA},
               {3500, EXPUESTA},   {4200, DESBORDE},    {4201, DESBORDE}, {5000, PAUSA}};

#ifdef __EMSCRIPTEN__
// The page's canvas as node holds it (nodo.js), RGBA, read as it is.
EM_JS(void, leerLienzo, (unsigned char* destino), { HEAPU8.set(Module.canvas.pixeles, destino); });
// The browser's next animation frame (nodo.js), which presents.
EM_JS(void, animar, (), { Module.animar(); });
// After the animation frames of ticks 2, 3 and 4 of every 5: up to three
// of the game's frames presented together.
bool animaTras(int tic) { return tic % 5 >= 2; }
// Whether the canvas holds the screen's pixels, alpha included.
bool lienzoEsPantalla(SDL_Surface* s)
{
    std::vector<unsigned char> lienzo(static_cast<size_t>(s->h) * s->pitch);
    leerLienzo(lienzo.data());
    return memcmp(lienzo.data(), s->pixels, lienzo.size()) == 0;
}
#endif

// Every visible pixel, 64 bits at a time (rows are a multiple of 8 bytes).
uint64_t huella(SDL_Surface* s)
{
    uint64_t h = 1469598103934665603ull;
    const size_t bytesFila = static_cast<size_t>(s->w) * s->format->BytesPerPixel;
    const auto recorrer = [&](const unsigned char* pixeles, int pitch) {
        for (int y = 0; y < s->h; y++) {
            const unsigned char* fila = pixeles + y * pitch;
            for (size_t i = 0; i + 8 <= bytesFila; i += 8) {
                uint64_t palabra;
                memcpy(&palabra, fila + i, sizeof palabra);
                h = (h ^ palabra) * 0x100000001b3ull;
            }
        }
    };
#ifdef __EMSCRIPTEN__
    if (s == SDL_GetVideoSurface()) {
        std::vector<unsigned char> lienzo(static_cast<size_t>(s->h) * bytesFila);
        leerLienzo(lienzo.data());
        recorrer(lienzo.data(), static_cast<int>(bytesFila));
        return h;
    }
#endif
    SDL_LockSurface(s);
    recorrer(static_cast<const unsigned char*>(s->pixels), s->pitch);
    SDL_UnlockSurface(s);
    return h;
}

// What the window held before it was covered or lost is gone. On the web,
// where the canvas keeps its pixels, it is wiped all the same (after
// whatever was still waiting for an animation frame), so that each run of
// the minute starts from the same canvas, and it says so as a canvas whose
// context was lost and given back does: the page, which puts only the
// pixels that changed, must then put them all.
#ifdef __EMSCRIPTEN__
EM_JS(void, ensuciarLienzo, (), {
    Module.animar();
    new Uint32Array(Module.canvas.pixeles.buffer).fill(0xFF03FE01);
    Module.canvas.avisar('contextrestored');
});
#endif
void ensuciarVentana()
{
#ifdef __EMSCRIPTEN__
    ensuciarLienzo();
#endif
    if (ventana != nullptr) {
        SDL_FillRect(ventana, nullptr, SDL_MapRGB(ventana->format, 1, 254, 3));
    }
}

struct Cuadros {
    std::vector<uint64_t> pantalla;  // the screen surface after each tick's frame
    std::vector<uint64_t> ventana;   // what was presented, after each tick's frame
    int lienzoDistinto = 0;          // web: animation frames after which the canvas was not the screen
};

class CuadroParcial : public PruebaSdl, public ::testing::WithParamInterface<int> {
protected:
    // The minute with a frame after every tick; `entero` asks for a whole
    // frame every time, as every frame was drawn before.
    Cuadros dibujar(bool entero)
    {
        Cuadros c;
        Juego juego = {};
        juego.pantalla = pantalla;
        {
            CapturaSalida silencio;
            if (crearFondo(&juego) != 0 || crearObjetos(&juego) != 0) {
                ADD_FAILURE() << "the world does not load";
                return c;
            }
        }
        ensuciarVentana();
        cuadroPelota = 0.0f;
        sembrarAzar(&juego.azar, SEMILLA_NUBES);
        Guion guion;
        iniciarGuion(&guion, SEMILLA_JUGADOR);
        Bucle bucle;
        iniciarBucle(&bucle);
        for (int tic = 1; tic <= TICS; tic++) {
            Entrada entrada = {};
            siguienteEntrada(&guion, entrada);
            tomarEntrada(&juego, fuentesDadas(0), entrada);
            avanzarMundo(&juego, entrada);
            if (entero) {
                pedirCuadroEntero(juego.dirty);
            }
            dibujarJuego(&juego);
#ifdef __EMSCRIPTEN__
            if (animaTras(tic)) {
                animar();
                c.lienzoDistinto += lienzoEsPantalla(pantalla) ? 0 : 1;
            }
#endif
            c.pantalla.push_back(huella(pantalla));
            c.ventana.push_back(ventana != nullptr ? huella(ventana) : 0);
            for (const auto& s : SUCESOS) {
                if (s.tic == tic) {
                    suceder(&juego, &bucle, s.suceso);
                }
            }
        }
        CapturaSalida silencio;
        liberarJuego(&juego);
        return c;
    }

    void suceder(Juego* juego, Bucle* bucle, int suceso)
    {
        CapturaSalida silencio;
        switch (suceso) {
        case SET_GANADO:
        case SET_PERDIDO:
            (suceso == SET_GANADO ? juego->puntaje->puntos1 : juego->puntaje->puntos2) = PUNTOS_SET;
            EXPECT_EQ(comprobarFinDeSet(juego, &bucle->ganados, &bucle->perdidos), 1);
            break;
        case PAUSA:
            // Through the main loop: the pass that finds the pause shows the
            // mark, the window is covered, and the pass after its end ticks
            // once (the pad untouched) and draws.
            ponerPausa(1);
            EXPECT_EQ(pasadaBucle(juego, bucle), 1);
            ensuciarVentana();
            EXPECT_EQ(pasadaBucle(juego, bucle), 1);
            ponerPausa(0);
            relojLogico = static_cast<int32_t>(leerReloj());
            EXPECT_EQ(pasadaBucle(juego, bucle), 1);
            break;
#ifndef __EMSCRIPTEN__
        case PANTALLA_COMPLETA:
            alternarPantallaCompleta();
            ensuciarVentana();
            break;
        case EXPUESTA: {
            SDL_Event e = {};
            e.type = SDL_VIDEOEXPOSE;
            SDL_PushEvent(&e);
            EXPECT_EQ(procesarEventos(), 1);
            ensuciarVentana();
            break;
        }
#endif
        case DESBORDE:
            // Areas recorded before the frame fill the list: the frame's own
            // sprites do not fit.
            for (int i = 0; i < MAX_RECTANGULOS; i++) {
                agregarRectangulo(juego->dirty, SDL_Rect{0, 0, 0, 0});
            }
            break;
        default:
            break;
        }
    }

    void SetUp() override
    {
        PruebaSdl::SetUp();
        // The game's own pictures, keyed edges and all.
        const std::filesystem::path ima = std::filesystem::path(TUMBLEON_FUENTES) / "ima";
        for (const auto& archivo : std::filesystem::directory_iterator(ima)) {
            if (archivo.path().extension() == ".bmp") {
                std::filesystem::copy_file(archivo.path(),
                                           carpeta->ruta("ima/" + archivo.path().filename().string()),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        RelojFalso::instalar(100000);
    }

    void TearDown() override
    {
        if (ventana != nullptr) {
            SDL_FreeSurface(ventana);
            ventana = nullptr;
        }
        PruebaSdl::TearDown();
    }
};

TEST_P(CuadroParcial, CadaCuadroDelMinutoEsElDeUnRepintadoEntero)
{
#ifdef TUMBLEON_GP2X
    // Every frame there is repainted and flipped whole: nothing to compare,
    // and a minute of frames under the ARM emulator would take many minutes.
    GTEST_SKIP() << "the handheld configuration draws every frame whole";
#endif
    pantalla = SDL_SetVideoMode(640, 480, GetParam(), SDL_HWSURFACE | SDL_DOUBLEBUF);
    ASSERT_NE(pantalla, nullptr) << SDL_GetError();
    ASSERT_EQ(pantalla->format->BitsPerPixel, GetParam());
#ifndef __EMSCRIPTEN__
    const SDL_PixelFormat* f = pantalla->format;
    ventana = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    ASSERT_NE(ventana, nullptr);
#endif

    const Cuadros enteros = dibujar(true);
    presentacionesParciales = 0;
    rectangulosMalos = 0;
    const Cuadros parciales = dibujar(false);
    ASSERT_EQ(enteros.pantalla.size(), static_cast<size_t>(TICS));
    ASSERT_EQ(parciales.pantalla.size(), static_cast<size_t>(TICS));
#ifndef __EMSCRIPTEN__
    if (dibujoParcial(pantalla)) {
        EXPECT_GT(presentacionesParciales, TICS / 2) << "most frames should be presented in part";
    }
#endif
    EXPECT_EQ(rectangulosMalos, 0) << "rectangles presented outside the screen or empty";
    EXPECT_EQ(enteros.lienzoDistinto, 0) << "the canvas is not the screen after an animation frame (whole)";
    EXPECT_EQ(parciales.lienzoDistinto, 0) << "the canvas is not the screen after an animation frame (in part)";
    for (int i = 0; i < TICS; i++) {
        ASSERT_EQ(parciales.pantalla[i], enteros.pantalla[i]) << "screen surface differs after tick " << i + 1;
        ASSERT_EQ(parciales.ventana[i], enteros.ventana[i]) << "window differs after tick " << i + 1;
    }
}

#ifdef __EMSCRIPTEN__
INSTANTIATE_TEST_SUITE_P(Profundidades, CuadroParcial, ::testing::Values(32),
#else
INSTANTIATE_TEST_SUITE_P(Profundidades, CuadroParcial, ::testing::Values(16, 32),
#endif
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "bits"; });

} // namespace
