// Recorded play: a few thousand ticks of the whole world, driven by a seeded
// stand-in player, compared tick by tick with a committed recording. Any
// change to the game's logic that changes play shows up here; when the change
// is meant, record again (README, "For developers").
#include "ayuda.h"

#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/guion.h"

#include <cstdlib>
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
    srand(1);
    {
        CapturaSalida silencio;
        ASSERT_EQ(crearFondo(&juego), 0);
        ASSERT_EQ(crearObjetos(&juego), 0);
    }
    srand(SEMILLA_NUBES);
    Guion guion;
    iniciarGuion(&guion, SEMILLA_JUGADOR);
    std::vector<std::string> lineas;
    int puntos = 0;
    for (int tic = 1; tic <= TICS; tic++) {
        Entrada entrada = {};
        siguienteEntrada(&guion, entrada);
        avanzarJuego(&juego, entrada);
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

} // namespace
