// The ball against the characters: the contact test, the rebound and its
// speed rules, the wait at the serve point.
#include "ayuda.h"

#include "grafica/puntaje.h"
#include "pelota/pelota.h"
#include "personaje/personaje.h"

#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double PI_JUEGO = 3.1415;  // the game turns leftward directions with this, not with pi
const float ARRIBA_POR_LA_IZQUIERDA = static_cast<float>(PI_JUEGO - std::numbers::pi / 2);
const float ARRIBA_POR_LA_DERECHA = static_cast<float>(std::numbers::pi / 2);

auto campos(const Pelota& p)
{
    return std::make_tuple(p.estado, p.x, p.y, p.angulo, p.giro, p.tiempo, p.vy, p.vx, p.velocidad);
}

// Where a rebound of direction `angulo` off the contact point (cx, cy) puts
// the ball, and how fast it sends it, all worked out in double.
struct Rebote {
    float x, y, vx, vy;
};
Rebote rebote(int cx, int cy, float angulo, float velocidad)
{
    const double a = angulo;
    return {static_cast<float>(cx + std::cos(a) * 55.0), static_cast<float>(cy - std::sin(a) * 55.0),
            static_cast<float>(std::cos(a) * static_cast<double>(velocidad)),
            static_cast<float>(std::sin(a) * static_cast<double>(velocidad))};
}

// ---------------------------------------------------------------- contact test

struct CasoRadio {
    const char* nombre;
    int ax, ay;
    float bx, by;
    int esperado;
};
class ColisionRadio : public ::testing::TestWithParam<CasoRadio> {};

TEST_P(ColisionRadio, MideConLasDistanciasTruncadas)
{
    const CasoRadio& c = GetParam();
    EXPECT_EQ(dentroDelRadio(c.ax, c.ay, c.bx, c.by, 55), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    ColisionCasos, ColisionRadio,
    ::testing::Values(
        // 38.9 and 38.9 is 55.01 away, but 38 and 38 only 53.74.
        CasoRadio{"diagonal_arriba_38_9", 94, 360, 132.9f, 321.1f, 1},
        // Below and to the right the offsets are negative: -38.9 truncates to -38, not -39.
        CasoRadio{"diagonal_abajo_38_9", 94, 360, 132.9f, 398.9f, 1},
        CasoRadio{"derecha_38_9_arriba_39", 94, 360, 132.9f, 321.0f, 1},
        CasoRadio{"derecha_39_abajo_38_9", 94, 360, 133.0f, 398.9f, 1},
        CasoRadio{"diagonal_39_39", 94, 360, 133.0f, 321.0f, 0},
        CasoRadio{"diagonal_39_38", 94, 360, 133.0f, 322.0f, 1},
        CasoRadio{"justo_a_55", 94, 360, 94.0f, 305.0f, 0},
        CasoRadio{"a_54_5", 94, 360, 94.0f, 305.5f, 1},
        CasoRadio{"a_55_5", 94, 360, 94.0f, 304.5f, 0},
        CasoRadio{"en_el_centro", 94, 360, 94.0f, 360.0f, 1}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- rebound

// Character 1 at (100, 430): contact point (94, 360). The second character
// stays far away.
class ColisionSdl : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        ASSERT_EQ(crearPersonaje(&primero, 1), 0);
        ASSERT_EQ(crearPersonaje(&segundo, 2), 0);
        primero->x = 100;
        primero->y = 430;
        primero->estado = PERSONAJE_PARADO;
        primero->tiempoPose = 0;
        segundo->x = 5000;
        segundo->tiempoPose = 0;
        pelota.estado = PELOTA_ESPERA;
        pelota.velocidad = 4.0f;
        pelota.angulo = 0.5f;
    }
    void TearDown() override
    {
        liberarPersonaje(primero);
        liberarPersonaje(segundo);
        PruebaSdl::TearDown();
    }
    void ponerPelota(float x, float y)
    {
        pelota.x = x;
        pelota.y = y;
    }
    void tic() { actualizarPelota(&pelota, primero, segundo, &puntaje); }

    Personaje* primero = nullptr;
    Personaje* segundo = nullptr;
    Pelota pelota{};
    Puntaje puntaje{};
};

TEST_F(ColisionSdl, PelotaJustoEncimaDelPersonajeSubeCasiRecta)
{
    ponerPelota(94.0f, 310.0f);
    tic();
    EXPECT_EQ(pelota.estado, PELOTA_EN_JUEGO);
    // The ball is not right of the contact point, so it counts as going left.
    EXPECT_EQ(pelota.angulo, ARRIBA_POR_LA_IZQUIERDA);
    EXPECT_NEAR(pelota.x, 94.005f, 0.001f);
    EXPECT_NEAR(pelota.y, 305.0f, 0.0001f);
    EXPECT_NEAR(pelota.vy, 4.0f, 0.0001f);  // the speed from before the touch
    EXPECT_EQ(pelota.velocidad, static_cast<float>(4.0 * 0.7));
    EXPECT_EQ(primero->pose, POSE_ARRIBA);
    EXPECT_EQ(primero->tiempoPose, TIEMPO_POSE);
    EXPECT_EQ(segundo->tiempoPose, 0);
}

struct CasoToque {
    const char* nombre;
    float x, y;    // the ball
    bool toca;
    float angulo;  // direction of the rebound when it touches
};
class ColisionToque : public ColisionSdl, public ::testing::WithParamInterface<CasoToque> {};

TEST_P(ColisionToque, ColocaLaPelotaEnElCirculoYLaLanza)
{
    const CasoToque& c = GetParam();
    primero->estado = PERSONAJE_SALTO;  // keeps the speed as it is
    ponerPelota(c.x, c.y);
    const Pelota antes = pelota;
    tic();
    if (!c.toca) {
        EXPECT_EQ(campos(pelota), campos(antes));
        EXPECT_EQ(primero->tiempoPose, 0);
        return;
    }
    const Rebote r = rebote(94, 360, c.angulo, 4.0f);
    EXPECT_EQ(pelota.angulo, c.angulo);
    EXPECT_EQ(pelota.x, r.x);
    EXPECT_EQ(pelota.y, r.y);
    EXPECT_EQ(pelota.vx, r.vx);
    EXPECT_EQ(pelota.vy, r.vy);
    EXPECT_LE(pelota.y, 360.0f);  // always on the upper half of the circle
    EXPECT_EQ(pelota.velocidad, 4.0f);
    EXPECT_EQ(pelota.estado, PELOTA_EN_JUEGO);
    EXPECT_EQ(primero->tiempoPose, TIEMPO_POSE);
}

const float ATAN_20_30 = static_cast<float>(std::atan(20.0 / 30.0));
const float ATAN_20_30_IZQUIERDA = static_cast<float>(PI_JUEGO - std::atan(20.0 / 30.0));

INSTANTIATE_TEST_SUITE_P(
    ColisionCasos, ColisionToque,
    ::testing::Values(
        CasoToque{"encima", 94.0f, 310.0f, true, ARRIBA_POR_LA_IZQUIERDA},
        // Half a pixel to the right truncates to no offset, but it is to the right.
        CasoToque{"encima_medio_pixel_a_la_derecha", 94.5f, 330.0f, true, ARRIBA_POR_LA_DERECHA},
        CasoToque{"derecha_arriba", 124.0f, 340.0f, true, ATAN_20_30},
        CasoToque{"derecha_abajo", 124.0f, 380.0f, true, ATAN_20_30},
        CasoToque{"derecha_abajo_con_fraccion", 124.7f, 380.9f, true, ATAN_20_30},
        CasoToque{"izquierda_arriba", 64.0f, 340.0f, true, ATAN_20_30_IZQUIERDA},
        CasoToque{"izquierda_abajo", 64.0f, 380.0f, true, ATAN_20_30_IZQUIERDA},
        CasoToque{"a_la_altura_derecha", 124.0f, 360.0f, true, 0.0f},
        CasoToque{"a_la_altura_izquierda", 64.0f, 360.0f, true, static_cast<float>(PI_JUEGO)},
        CasoToque{"diagonal_38_9", 132.9f, 321.1f, true, static_cast<float>(std::atan(1.0))},
        // Directions where the arctangent done in float would come out one step off.
        CasoToque{"derecha_6_sobre_5", 99.0f, 354.0f, true, static_cast<float>(std::atan(6.0 / 5.0))},
        CasoToque{"izquierda_7_sobre_4", 90.0f, 353.0f, true, static_cast<float>(PI_JUEGO - std::atan(7.0 / 4.0))},
        CasoToque{"fuera_a_55", 94.0f, 305.0f, false, 0.0f}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- speed rules

// Character at x 106 (contact point (100, 360)); the ball at an offset from
// the contact point.
struct CasoVelocidad {
    const char* nombre;
    int estado;  // the character's
    float velocidad;
    float dx, dy;
    float esperada;
};
class ColisionVelocidad : public ColisionSdl, public ::testing::WithParamInterface<CasoVelocidad> {};

TEST_P(ColisionVelocidad, LaVelocidadDelProximoToque)
{
    const CasoVelocidad& c = GetParam();
    primero->x = 106;
    primero->estado = c.estado;
    pelota.velocidad = c.velocidad;
    ponerPelota(100.0f + c.dx, 360.0f + c.dy);
    tic();
    ASSERT_EQ(pelota.estado, PELOTA_EN_JUEGO);
    EXPECT_EQ(pelota.velocidad, c.esperada);
    EXPECT_NE(pelota.vy, -20.0f);  // far from the net: no smash
}

INSTANTIATE_TEST_SUITE_P(
    ColisionCasos, ColisionVelocidad,
    ::testing::Values(
        // 3.1500001f in double, 3.14999986f in float.
        CasoVelocidad{"parado", PERSONAJE_PARADO, 4.5f, 30, 0, static_cast<float>(4.5 * 0.7)},
        CasoVelocidad{"parado_no_baja_de_1", PERSONAJE_PARADO, 1.2f, 30, 0, 1.0f},
        // Walking right: the ball placed at or left of the feet slows down.
        CasoVelocidad{"derecha_pelota_atras", PERSONAJE_DERECHA, 3.0f, -30, 0, static_cast<float>(3.0 * 0.6)},
        // Placed 3.3 px right of the contact point: still left of the feet at 106.
        CasoVelocidad{"derecha_pelota_antes_de_los_pies", PERSONAJE_DERECHA, 3.0f, 3, -50,
                      static_cast<float>(3.0 * 0.6)},
        CasoVelocidad{"derecha_pelota_delante", PERSONAJE_DERECHA, 3.0f, 30, 0, 3.0f},
        CasoVelocidad{"izquierda_pelota_atras", PERSONAJE_IZQUIERDA, 3.0f, 30, 0, static_cast<float>(3.0 * 0.6)},
        CasoVelocidad{"izquierda_pelota_antes_de_los_pies", PERSONAJE_IZQUIERDA, 3.0f, 3, -50, 3.0f},
        CasoVelocidad{"izquierda_pelota_delante", PERSONAJE_IZQUIERDA, 3.0f, -30, 0, 3.0f},
        CasoVelocidad{"salto", PERSONAJE_SALTO, 3.0f, 30, 0, 3.0f},
        CasoVelocidad{"golpe_no_pasa_de_6", PERSONAJE_GOLPE, 4.0f, 30, 0, 6.0f},
        CasoVelocidad{"golpe_triplica", PERSONAJE_GOLPE, 1.5f, 30, 0, 4.5f},
        CasoVelocidad{"estado_desconocido", 9, 3.0f, 30, 0, 3.0f}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A strike placing the ball between x 220 and 380 (exclusive) drives it down.
// The ball is put level with the contact point, 30 px to one side: the
// rebound then goes straight sideways and places it 55 px from the contact
// point (to the right exactly; to the left 54.9999998 px, which rounds to a
// whole number at these x).
struct CasoRemate {
    const char* nombre;
    int xPersonaje;
    bool izquierda;  // ball left of the contact point
    float xColocada;
    bool remate;
};
class ColisionRemate : public ColisionSdl, public ::testing::WithParamInterface<CasoRemate> {};

TEST_P(ColisionRemate, SoloCercaDeLaRed)
{
    const CasoRemate& c = GetParam();
    primero->x = c.xPersonaje;
    primero->estado = PERSONAJE_GOLPE;
    const int cx = c.xPersonaje - 6;
    ponerPelota(static_cast<float>(c.izquierda ? cx - 30 : cx + 30), 360.0f);
    tic();
    ASSERT_EQ(pelota.x, c.xColocada);
    const Rebote r = rebote(cx, 360, c.izquierda ? static_cast<float>(PI_JUEGO) : 0.0f, 4.0f);
    EXPECT_EQ(pelota.vy, c.remate ? -20.0f : r.vy);
    EXPECT_EQ(pelota.vx, r.vx);  // the smash keeps the sideways speed
    EXPECT_EQ(pelota.velocidad, 6.0f);
    EXPECT_EQ(pelota.estado, PELOTA_EN_JUEGO);
}

INSTANTIATE_TEST_SUITE_P(ColisionCasos, ColisionRemate,
                         ::testing::Values(CasoRemate{"derecha_en_230", 181, false, 230.0f, true},
                                           CasoRemate{"derecha_en_220", 171, false, 220.0f, false},
                                           CasoRemate{"derecha_en_221", 172, false, 221.0f, true},
                                           CasoRemate{"derecha_en_379", 330, false, 379.0f, true},
                                           CasoRemate{"derecha_en_380", 331, false, 380.0f, false},
                                           CasoRemate{"izquierda_en_220", 281, true, 220.0f, false},
                                           CasoRemate{"izquierda_en_300", 361, true, 300.0f, true},
                                           CasoRemate{"izquierda_en_380", 441, true, 380.0f, false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- odd touches

// The ball's centre within a pixel of the contact point: no offset to take a
// direction from. It still has to leave somewhere sensible, straight up.
struct CasoSinDistancia {
    const char* nombre;
    float x, y;
    float angulo;
};
class ColisionSinDistancia : public ColisionSdl, public ::testing::WithParamInterface<CasoSinDistancia> {};

TEST_P(ColisionSinDistancia, SaleHaciaArribaSinValoresRotos)
{
    ponerPelota(GetParam().x, GetParam().y);
    tic();
    EXPECT_EQ(pelota.estado, PELOTA_EN_JUEGO);
    for (float v : {pelota.x, pelota.y, pelota.vx, pelota.vy, pelota.angulo, pelota.velocidad}) {
        EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(pelota.angulo, GetParam().angulo);
    EXPECT_NEAR(std::hypot(pelota.x - 94.0f, pelota.y - 360.0f), 55.0f, 0.001f);
    EXPECT_NEAR(pelota.vy, 4.0f, 0.0001f);
}

INSTANTIATE_TEST_SUITE_P(
    ColisionCasos, ColisionSinDistancia,
    ::testing::Values(CasoSinDistancia{"en_el_punto", 94.0f, 360.0f, ARRIBA_POR_LA_IZQUIERDA},
                      CasoSinDistancia{"medio_pixel_abajo_a_la_derecha", 94.5f, 360.5f, ARRIBA_POR_LA_DERECHA},
                      CasoSinDistancia{"medio_pixel_arriba_a_la_izquierda", 93.5f, 359.5f, ARRIBA_POR_LA_IZQUIERDA}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(ColisionSdl, EnEsperaTocanLosDosYMandaElSegundo)
{
    // Character 1 at 300 sends the ball 55 px to its right, into the reach
    // of character 2 at 395, which could not reach it where it was.
    primero->x = 300;
    segundo->x = 395;
    segundo->y = 430;
    segundo->estado = PERSONAJE_PARADO;
    ponerPelota(324.0f, 360.0f);
    tic();

    const Rebote primeraVez = rebote(294, 360, 0.0f, 4.0f);
    ASSERT_EQ(primeraVez.x, 349.0f);
    const float velocidad1 = static_cast<float>(4.0 * 0.7);
    // From (349, 360), character 2's contact point (389, 360) is 40 px to the right.
    const float angulo2 = static_cast<float>(PI_JUEGO);
    const Rebote segundaVez = rebote(389, 360, angulo2, velocidad1);
    EXPECT_EQ(pelota.angulo, angulo2);
    EXPECT_EQ(pelota.x, segundaVez.x);
    EXPECT_EQ(pelota.y, segundaVez.y);
    EXPECT_EQ(pelota.vx, segundaVez.vx);
    EXPECT_EQ(pelota.vy, segundaVez.vy);
    EXPECT_EQ(pelota.velocidad, static_cast<float>(static_cast<double>(velocidad1) * 0.7));
    EXPECT_EQ(pelota.estado, PELOTA_EN_JUEGO);
    EXPECT_EQ(primero->tiempoPose, TIEMPO_POSE);
    EXPECT_EQ(segundo->tiempoPose, TIEMPO_POSE);
}

TEST_F(ColisionSdl, TocarLaPelotaAlCaerCuentaElPuntoYSigueElJuego)
{
    // Lands at x 200 (left half, side 2 scores) right above character 1.
    primero->x = 206;
    pelota.estado = PELOTA_EN_JUEGO;
    pelota.angulo = 0.5f;
    pelota.vx = 0.0f;
    pelota.vy = -1.96f;
    ponerPelota(200.0f, 404.0f);
    tic();
    EXPECT_EQ(puntaje.puntos1, 0);
    EXPECT_EQ(puntaje.puntos2, 1);
    EXPECT_EQ(pelota.estado, PELOTA_EN_JUEGO);
    EXPECT_EQ(pelota.angulo, ARRIBA_POR_LA_IZQUIERDA);
    EXPECT_EQ(pelota.giro, cosf(0.5f));  // the spin follows the direction the ball came with
    EXPECT_EQ(primero->tiempoPose, TIEMPO_POSE);
    tic();  // flying up again: no second point
    EXPECT_EQ(puntaje.puntos1 + puntaje.puntos2, 1);
}

} // namespace
