// Recorded play: a few thousand ticks of the whole world, driven by a seeded
// stand-in player, compared tick by tick with a committed recording. Any
// change to the game's logic that changes play shows up here; when the change
// is meant, record again (README, "For developers").
#include "ayuda.h"

#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "pelota/pelota.h"
#include "personaje/bang.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/guion.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int TICS = 6000;           // one minute of play
constexpr uint32_t SEMILLA_JUGADOR = 2026;
constexpr unsigned SEMILLA_NUBES = 7;
const char* const GRABACION = TUMBLEON_FUENTES "/tests/datos/partida.txt";

// Floats as their exact bit patterns: a one-ulp difference must show.
std::string bits(float f)
{
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    char texto[9];
    snprintf(texto, sizeof texto, "%08x", u);
    return texto;
}

std::string linea(int tic, const Juego& j)
{
    const Pelota& b = *j.pelota;
    std::ostringstream s;
    s << tic << ' ' << b.estado << ' ' << bits(b.x) << ' ' << bits(b.y) << ' ' << bits(b.vx) << ' '
      << bits(b.vy) << ' ' << bits(b.angulo) << ' ' << bits(b.velocidad) << ' ' << b.tiempo;
    for (const Personaje* p : {j.personaje1, j.personaje2}) {
        s << " | " << p->estado << ' ' << p->x << ' ' << p->y << ' ' << p->cuadro << ' ' << p->pose;
    }
    s << " | " << j.puntaje->puntos1 << ' ' << j.puntaje->puntos2 << ' ' << j.nubes[0]->x;
    return s.str();
}

class Grabacion : public PruebaSdl {};

TEST_F(Grabacion, LaPartidaSeJuegaIgualQueLaGrabada)
{
    Juego juego = {};
    juego.pantalla = pantalla;
    // As in the game: the clouds take their places from the generator's
    // default sequence, and play follows a seed given after loading.
    {
        CapturaSalida silencio;
        ASSERT_EQ(crearFondo(&juego), 0);
        ASSERT_EQ(crearObjetos(&juego), 0);
    }
    sembrarAzar(&juego.azar, SEMILLA_NUBES);
    Guion guion;
    iniciarGuion(&guion, SEMILLA_JUGADOR);
    std::vector<std::string> lineas;
    int puntos = 0;
    for (int tic = 1; tic <= TICS; tic++) {
        Entrada entrada = {};
        siguienteEntrada(&guion, entrada);
        tomarEntrada(&juego, fuentesDadas(0), entrada);
        avanzarMundo(&juego, entrada);
        lineas.push_back(linea(tic, juego));
        puntos = juego.puntaje->puntos1 + juego.puntaje->puntos2;
    }
    EXPECT_GE(puntos, 5) << "the recording should hold whole rallies";

    if (getenv("TUMBLEON_REGRABAR") != nullptr) {
        std::ofstream f(GRABACION);
        for (const std::string& l : lineas) {
            f << l << '\n';
        }
        GTEST_SKIP() << "recorded " << lineas.size() << " ticks into " << GRABACION;
    }
    std::ifstream f(GRABACION);
    ASSERT_TRUE(f.good()) << "no recording at " << GRABACION;
    std::string esperada;
    for (const std::string& l : lineas) {
        ASSERT_TRUE(std::getline(f, esperada)) << "the recording ends early";
        // The first tick that differs is the one worth reading.
        ASSERT_EQ(l, esperada);
    }
    CapturaSalida silencio;
    liberarJuego(&juego);
}

// ---- the same minute drawn, frame by frame ------------------------------

// Desktop SDL only: the browser's SDL has neither run-length encoding nor
// the format's colour key and alpha fields.
#ifndef __EMSCRIPTEN__

// The keyed pictures are run-length encoded by SDL (cargarImagen asks for
// it), which must draw exactly what the plain colour-keyed blit draws. The
// minute is drawn twice, once with the pictures as loaded and once with every
// keyed picture set back to the colour key alone, and every frame's pixels
// are compared, in the 16-bit screen of the handheld and the 32-bit one of a
// usual desktop. The fading ball (per-surface alpha on a keyed strip) and the
// hit effects are drawn in the minute; the test counts them.

// A fingerprint of every visible pixel of the screen: each 64-bit word goes
// through xor and an odd multiplier, both one-to-one, so a frame that differs
// in a single word never gives the same value.
uint64_t huella(SDL_Surface* pantalla)
{
    SDL_LockSurface(pantalla);
    uint64_t h = 1469598103934665603ull;
    const size_t bytesFila = static_cast<size_t>(pantalla->w) * pantalla->format->BytesPerPixel;
    for (int y = 0; y < pantalla->h; y++) {
        const auto* fila = static_cast<const unsigned char*>(pantalla->pixels) + y * pantalla->pitch;
        for (size_t i = 0; i + 8 <= bytesFila; i += 8) {
            uint64_t palabra;
            memcpy(&palabra, fila + i, sizeof palabra);
            h = (h ^ palabra) * 0x100000001b3ull;
        }
    }
    SDL_UnlockSurface(pantalla);
    return h;
}

struct Minuto {
    std::vector<uint64_t> huellas;  // one per frame
    int fundidos = 0;               // frames with the ball partly transparent
    int golpes = 0;                 // frames with a hit effect showing
};

// The recorded minute with a frame drawn after every tick.
Minuto dibujarMinuto(SDL_Surface* pantalla, bool soloClave)
{
    Minuto m;
    Juego juego = {};
    juego.pantalla = pantalla;
    {
        CapturaSalida silencio;
        if (crearFondo(&juego) != 0 || crearObjetos(&juego) != 0) {
            ADD_FAILURE() << "the world does not load";
            return m;
        }
    }
    if (soloClave) {
        std::vector<SDL_Surface*> conClave = {juego.personaje1->bang->imagen, juego.personaje2->bang->imagen};
        std::vector<Tira*> tiras = {juego.pelota->imagen, juego.pelota->imagenRapida, juego.personaje1->imagen,
                                    juego.personaje2->imagen, juego.puntaje->fuente};
        for (Nube* nube : juego.nubes) {
            tiras.push_back(nube->imagen);
        }
        for (const Tira* tira : tiras) {
            for (int i = 0; i < tira->n; i++) {
                conClave.push_back(imagenDeCuadro(tira, i));
            }
        }
        for (SDL_Surface* s : conClave) {
            SDL_SetColorKey(s, SDL_SRCCOLORKEY, s->format->colorkey);
        }
    }
    cuadroPelota = 0.0f;  // as at program start
    sembrarAzar(&juego.azar, SEMILLA_NUBES);
    Guion guion;
    iniciarGuion(&guion, SEMILLA_JUGADOR);
    for (int tic = 1; tic <= TICS; tic++) {
        Entrada entrada = {};
        siguienteEntrada(&guion, entrada);
        tomarEntrada(&juego, fuentesDadas(0), entrada);
        avanzarMundo(&juego, entrada);
        const Pelota& b = *juego.pelota;
        const SDL_Surface* lenta = imagenDeCuadro(b.imagen, 0);
        const Uint8 alfa = lenta->format->alpha;
        m.fundidos += b.velocidad < 5.0f &&  // the slow strip, which fades
                       (lenta->flags & SDL_SRCALPHA) && alfa > 0 && alfa < 255;
        m.golpes += juego.personaje1->bang->restante > 0 || juego.personaje2->bang->restante > 0;
        dibujarJuego(&juego);
        m.huellas.push_back(huella(pantalla));
    }
    CapturaSalida silencio;
    liberarJuego(&juego);
    return m;
}

class MinutoDibujado : public PruebaSdl, public ::testing::WithParamInterface<int> {};

TEST_P(MinutoDibujado, ConYSinCodificacionRleCadaCuadroTieneLosMismosPixeles)
{
#ifdef TUMBLEON_GP2X
    // The handheld's screen is 16-bit. Its native build checks the 32-bit
    // one too; under the ARM emulator that run was most of the stage's test
    // time, for a depth no handheld draws at.
    if (GetParam() == 32 && std::string(TUMBLEON_EMULADOR) != "") {
        GTEST_SKIP() << "the handheld's screen is 16-bit; 32 bits is checked natively";
    }
#endif
    // The game's own pictures, which have magenta edges, in the scratch folder.
    const std::filesystem::path ima = std::filesystem::path(TUMBLEON_FUENTES) / "ima";
    for (const auto& archivo : std::filesystem::directory_iterator(ima)) {
        if (archivo.path().extension() == ".bmp") {
            std::filesystem::copy_file(archivo.path(), carpeta->ruta("ima/" + archivo.path().filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    pantalla = SDL_SetVideoMode(640, 480, GetParam(), SDL_HWSURFACE | SDL_DOUBLEBUF);
    ASSERT_NE(pantalla, nullptr) << SDL_GetError();
    ASSERT_EQ(pantalla->format->BitsPerPixel, GetParam());

    const Minuto rle = dibujarMinuto(pantalla, false);
    const Minuto clave = dibujarMinuto(pantalla, true);
    ASSERT_EQ(rle.huellas.size(), static_cast<size_t>(TICS));
    ASSERT_EQ(clave.huellas.size(), static_cast<size_t>(TICS));
    EXPECT_GT(rle.fundidos, 200) << "the minute should fade the ball out and in";
    EXPECT_GT(rle.golpes, 20) << "the minute should show hit effects";
    int distintos = 0;
    int primero = 0;
    for (int i = 0; i < TICS; i++) {
        if (rle.huellas[i] != clave.huellas[i]) {
            primero = distintos++ == 0 ? i + 1 : primero;
        }
    }
    EXPECT_EQ(distintos, 0) << "the first frame that differs is drawn after tick " << primero;
}

INSTANTIATE_TEST_SUITE_P(Profundidades, MinutoDibujado, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "bits"; });
#endif

} // namespace
