// The ball: creation, states, flight, the point cycle and drawing.
#include "ayuda.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"
#include "pelota/pelota.h"
#include "personaje/personaje.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every field but estado and tiempo, for "nothing else changed" checks.
auto camposFijos(const Pelota& p)
{
    return std::make_tuple(p.x, p.y, p.saqueX, p.saqueY, p.angulo, p.giro, p.imagen, p.imagenRapida,
                           p.vy, p.vx, p.velocidad);
}

// Some values that no state entry would write.
Pelota pelotaCualquiera()
{
    Pelota p{};
    p.estado = PELOTA_EN_JUEGO;
    p.x = 250.5f;
    p.y = 180.25f;
    p.saqueX = 560;
    p.saqueY = 17;
    p.angulo = 0.7f;
    p.giro = 0.3f;
    p.tiempo = 57;
    p.vy = -1.5f;
    p.vx = 2.25f;
    p.velocidad = 5.5f;
    return p;
}

// A ball with its pictures and the two characters, standing where created.
class PelotaSdl : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        ASSERT_EQ(crearPelota(&pelota), 0);
        ASSERT_EQ(crearPersonaje(&primero, 1), 0);
        ASSERT_EQ(crearPersonaje(&segundo, 2), 0);
    }
    void TearDown() override
    {
        if (primero != nullptr) liberarPersonaje(primero);
        if (segundo != nullptr) liberarPersonaje(segundo);
        if (pelota != nullptr) liberarPelota(pelota);
        PruebaSdl::TearDown();
    }
    void alejarPersonajes()
    {
        primero->x = -5000;
        segundo->x = 5000;
    }
    void tic() { actualizarPelota(pelota, primero, segundo, &puntaje); }
    Uint8 alfa() const { return imagenDeCuadro(pelota->imagen, 0)->format->alpha; }

    Pelota* pelota = nullptr;
    Personaje* primero = nullptr;
    Personaje* segundo = nullptr;
    Puntaje puntaje{};
};

// ---------------------------------------------------------------- creation

class PelotaCreacion : public PruebaSdl {};

TEST_F(PelotaCreacion, SeCreaEnSaqueHaciaLaIzquierda)
{
    Pelota* p = nullptr;
    CapturaSalida salida;
    ASSERT_EQ(crearPelota(&p), 0);
    EXPECT_EQ(salida.terminar(), "+ cargando: ima/pelota.bmp\n+ cargando: ima/pelota2.bmp\n");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->estado, PELOTA_SAQUE);
    EXPECT_EQ(p->x, 500.0f);
    EXPECT_EQ(p->y, 10.0f);
    EXPECT_EQ(p->saqueX, 100);  // the ball starts on the right half, so the left side serves
    EXPECT_EQ(p->saqueY, 240);
    EXPECT_EQ(p->tiempo, 128);
    EXPECT_EQ(p->angulo, 1.57075f);
    EXPECT_EQ(p->giro, 0.0f);
    EXPECT_EQ(p->velocidad, 4.0f);
    EXPECT_EQ(p->vy, 0.1f);
    EXPECT_EQ(p->vx, 0.1f);
    EXPECT_NE(p->imagen, nullptr);
    EXPECT_NE(p->imagenRapida, nullptr);
    CapturaSalida adios;
    liberarPelota(p);
    EXPECT_EQ(adios.terminar(), "- Liberando la Pelota\n");
}

struct CasoFaltante {
    const char* nombre;
    const char* borrar;
    const char* salida;  // only the loader speaks; both loads are always tried
};
class PelotaSinDibujo : public PruebaSdl, public ::testing::WithParamInterface<CasoFaltante> {};

TEST_P(PelotaSinDibujo, FallaSinTocarElLugar)
{
    carpeta->borrar(GetParam().borrar);
    Pelota centinela{};
    Pelota* p = &centinela;
    CapturaSalida salida;
    EXPECT_EQ(crearPelota(&p), 1);
    EXPECT_EQ(salida.terminar(), GetParam().salida);
    EXPECT_EQ(p, &centinela);
}

INSTANTIATE_TEST_SUITE_P(
    PelotaCasos, PelotaSinDibujo,
    ::testing::Values(CasoFaltante{"falta_rapida", "ima/pelota2.bmp",
                                   "+ cargando: ima/pelota.bmp\nNo se puede cargar: 'ima/pelota2.bmp'\n"},
                      CasoFaltante{"falta_lenta", "ima/pelota.bmp",
                                   "No se puede cargar: 'ima/pelota.bmp'\n+ cargando: ima/pelota2.bmp\n"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- states

struct CasoSaque {
    const char* nombre;
    float x;
    int saqueX;
};
class PelotaPuntoDeSaque : public ::testing::TestWithParam<CasoSaque> {};

TEST_P(PelotaPuntoDeSaque, SeEligeSegunLaMitadDondeEstaLaPelota)
{
    Pelota p = pelotaCualquiera();
    p.x = GetParam().x;
    cambiarEstadoPelota(&p, PELOTA_SAQUE);
    EXPECT_EQ(p.estado, PELOTA_SAQUE);
    EXPECT_EQ(p.saqueX, GetParam().saqueX);
    EXPECT_EQ(p.saqueY, 240);
    EXPECT_EQ(p.tiempo, 128);
    EXPECT_EQ(p.giro, 0.0f);
    EXPECT_EQ(p.velocidad, 4.0f);
    EXPECT_EQ(p.x, GetParam().x);
    EXPECT_EQ(p.angulo, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(
    PelotaCasos, PelotaPuntoDeSaque,
    ::testing::Values(CasoSaque{"en_la_red", 320.0f, 560},
                      CasoSaque{"apenas_a_la_derecha", std::nextafter(320.0f, 1000.0f), 100},
                      CasoSaque{"apenas_a_la_izquierda", std::nextafter(320.0f, 0.0f), 560},
                      CasoSaque{"lejos_a_la_derecha", 600.0f, 100}, CasoSaque{"lejos_a_la_izquierda", 40.0f, 560}),
    [](const auto& info) { return std::string(info.param.nombre); });

struct CasoCambio {
    int estado;
    int tiempo;  // what tiempo should be afterwards
};
class PelotaCambioSimple : public ::testing::TestWithParam<CasoCambio> {};

// Play, wait and point only set the state (the point also restarts the
// countdown); in particular a fast ball stays fast through the point.
TEST_P(PelotaCambioSimple, SoloCambiaElEstado)
{
    const Pelota antes = pelotaCualquiera();
    Pelota p = antes;
    cambiarEstadoPelota(&p, GetParam().estado);
    EXPECT_EQ(p.estado, GetParam().estado);
    EXPECT_EQ(p.tiempo, GetParam().tiempo);
    EXPECT_EQ(camposFijos(p), camposFijos(antes));
}

INSTANTIATE_TEST_SUITE_P(PelotaCasos, PelotaCambioSimple,
                         ::testing::Values(CasoCambio{PELOTA_EN_JUEGO, 57}, CasoCambio{PELOTA_ESPERA, 57},
                                           CasoCambio{PELOTA_PUNTO, 128}));

class PelotaEstadoInvalido : public PelotaSdl, public ::testing::WithParamInterface<int> {};

TEST_P(PelotaEstadoInvalido, AvisaYNoTocaNada)
{
    // A character right under the ball: a tick that tested it would move the ball.
    pelota->x = 94.0f;
    pelota->y = 310.0f;
    primero->x = 100;
    primero->y = 430;
    pelota->estado = GetParam();
    const Pelota antes = *pelota;
    const Uint8 alfaAntes = alfa();
    const Uint32 banderasAntes = imagenDeCuadro(pelota->imagen, 0)->flags;
    for (int i = 0; i < 2; ++i) {
        CapturaSalida salida;
        tic();
        EXPECT_EQ(salida.terminar(), "pelota: el estado " + std::to_string(GetParam()) + " es invalido\n");
    }
    EXPECT_EQ(pelota->estado, antes.estado);
    EXPECT_EQ(pelota->tiempo, antes.tiempo);
    EXPECT_EQ(camposFijos(*pelota), camposFijos(antes));
    EXPECT_EQ(alfa(), alfaAntes);
    EXPECT_EQ(imagenDeCuadro(pelota->imagen, 0)->flags, banderasAntes);
    EXPECT_EQ(puntaje.puntos1 + puntaje.puntos2, 0);
}

INSTANTIATE_TEST_SUITE_P(PelotaCasos, PelotaEstadoInvalido, ::testing::Values(7, -1, 4));

// ---------------------------------------------------------------- flight

// One tick in play, far from both characters.
struct CasoVuelo {
    const char* nombre;
    float x, y, vx, vy;              // before the tick
    float xFin, yFin, vxFin, vyFin;  // after it
    int estado;                      // PELOTA_PUNTO when it landed
    int puntos1, puntos2;
};
class PelotaVuelo : public ::testing::TestWithParam<CasoVuelo> {};

TEST_P(PelotaVuelo, UnTicEnJuego)
{
    const CasoVuelo& c = GetParam();
    Personaje lejos{};
    lejos.x = 5000;
    lejos.y = SUELO_Y;
    Puntaje puntaje{};
    Pelota p{};
    p.estado = PELOTA_EN_JUEGO;
    p.x = c.x;
    p.y = c.y;
    p.vx = c.vx;
    p.vy = c.vy;
    p.velocidad = 4.0f;
    actualizarPelota(&p, &lejos, &lejos, &puntaje);
    EXPECT_EQ(p.x, c.xFin);
    EXPECT_EQ(p.y, c.yFin);
    EXPECT_EQ(p.vx, c.vxFin);
    EXPECT_EQ(p.vy, c.vyFin);
    EXPECT_EQ(p.estado, c.estado);
    EXPECT_EQ(puntaje.puntos1, c.puntos1);
    EXPECT_EQ(puntaje.puntos2, c.puntos2);
}

// Gravity is taken off in double precision and rounded back.
const float GRAVEDAD_DESDE_0 = static_cast<float>(0.0 - 0.04);
const float GRAVEDAD_DESDE_025 = static_cast<float>(0.25 - 0.04);  // 0.209999993f, not 0.210000008f
const float GRAVEDAD_DESDE_3 = static_cast<float>(3.0 - 0.04);
// Leaves a rise of under a nanopixel: the ball ends the step where it was.
const float GRAVEDAD_DESDE_004 = static_cast<float>(static_cast<double>(0.04f) - 0.04);

const std::vector<CasoVuelo> VUELOS = {
    {"gravedad_desde_reposo", 100, 100, 0, 0, 100, 100.0f - GRAVEDAD_DESDE_0, 0, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"gravedad_en_doble", 100, 100, 0, 0.25f, 100, 100.0f - GRAVEDAD_DESDE_025, 0, GRAVEDAD_DESDE_025, PELOTA_EN_JUEGO, 0, 0},
    // -5.96 less gravity is -6.0: the ball hits y 410, sits on 405 and leaves at half speed.
    {"rebote_en_el_suelo", 100, 404, 2, -5.96f, 102, 405, 1, 3.0f, PELOTA_PUNTO, 0, 1},
    {"pared_izquierda", 26, 100, -3, 0, 25, 100.0f - GRAVEDAD_DESDE_0, 3, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"pared_derecha", 614, 100, 3, 0, 615, 100.0f - GRAVEDAD_DESDE_0, -3, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"techo", 100, 26, 0, 3.0f, 100, 25, 0, -GRAVEDAD_DESDE_3, PELOTA_EN_JUEGO, 0, 0},
    // Exactly on a wall, the ceiling or the floor is still inside the court.
    {"justo_en_la_pared_izquierda", 27, 100, -2, 0, 25, 100.0f - GRAVEDAD_DESDE_0, -2, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"justo_en_la_pared_derecha", 613, 100, 2, 0, 615, 100.0f - GRAVEDAD_DESDE_0, 2, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"justo_en_el_techo", 100, 25, 0, 0.04f, 100, 25.0f - GRAVEDAD_DESDE_004, 0, GRAVEDAD_DESDE_004, PELOTA_EN_JUEGO, 0, 0},
    {"apoyada_en_el_suelo", 100, 405, 0, 0.04f, 100, 405.0f - GRAVEDAD_DESDE_004, 0, GRAVEDAD_DESDE_004, PELOTA_EN_JUEGO, 0, 0},
    // Falls at -3.0 onto the top of the net and goes back up 1.2 times as
    // fast; 3.6f in double, 3.6000001f if done in float.
    {"encima_de_la_red", 300, 267, 0, -2.96f, 300, 255, 0, 3.6f, PELOTA_EN_JUEGO, 0, 0},
    {"encima_de_la_red_por_poco", 300, 279, 0, 0, 300, 255, 0,
     static_cast<float>(static_cast<double>(GRAVEDAD_DESDE_0) * -1.2), PELOTA_EN_JUEGO, 0, 0},
    // Resting on the net top without reaching into it, and level with it (a side hit).
    {"roza_la_red_por_arriba", 300, 255, 0, 0.04f, 300, 255.0f - GRAVEDAD_DESDE_004, 0, GRAVEDAD_DESDE_004, PELOTA_EN_JUEGO, 0, 0},
    {"a_la_altura_de_la_red", 298, 280, 2, 0.04f, 290, 280.0f - GRAVEDAD_DESDE_004, -2, GRAVEDAD_DESDE_004, PELOTA_EN_JUEGO, 0, 0},
    {"lado_izquierdo_de_la_red", 298, 300, 2, 0, 290, 300.0f - GRAVEDAD_DESDE_0, -2, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"red_justo_en_el_medio", 318, 300, 2, 0, 290, 300.0f - GRAVEDAD_DESDE_0, -2, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"lado_derecho_de_la_red", 319, 300, 2, 0, 350, 300.0f - GRAVEDAD_DESDE_0, -2, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"desde_la_derecha_contra_la_red", 342, 300, -2, 0, 350, 300.0f - GRAVEDAD_DESDE_0, 2, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    // Edge exactly on the net's face: not a touch.
    {"roza_la_red_por_la_izquierda", 288, 300, 2, 0, 290, 300.0f - GRAVEDAD_DESDE_0, 2, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    {"roza_la_red_por_la_derecha", 352, 300, -2, 0, 350, 300.0f - GRAVEDAD_DESDE_0, -2, GRAVEDAD_DESDE_0, PELOTA_EN_JUEGO, 0, 0},
    // Landings: the side on whose half the ball did not land scores.
    {"cae_en_289", 289, 404, 0, -1.96f, 289, 405, 0, 1.0f, PELOTA_PUNTO, 0, 1},
    {"cae_en_351", 351, 404, 0, -1.96f, 351, 405, 0, 1.0f, PELOTA_PUNTO, 1, 0},
    // A landing inside the net's band is pushed out first.
    {"cae_en_la_red_en_320", 320, 404, 0, -1.96f, 290, 405, 0, 1.0f, PELOTA_PUNTO, 0, 1},
    {"cae_en_la_red_en_320_5", 320.5f, 404, 0, -1.96f, 350, 405, 0, 1.0f, PELOTA_PUNTO, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(PelotaCasos, PelotaVuelo, ::testing::ValuesIn(VUELOS),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- point cycle

// A ball thrown by hand over the left half: it flies, bounces off the left
// wall, lands on the left half (a point for the right side), fades out, and
// spirals in to the serve point of the side that won, (560, 240), to wait.
TEST_F(PelotaSdl, UnaPelotaLanzadaAMano)
{
    alejarPersonajes();
    pelota->estado = PELOTA_EN_JUEGO;
    pelota->x = 120.0f;
    pelota->y = 300.0f;
    pelota->vx = -3.0f;
    pelota->vy = 1.0f;
    bool rebotoEnLaPared = false;
    int tics = 0;
    while (pelota->estado == PELOTA_EN_JUEGO && tics < 1000) {
        tic();
        tics++;
        rebotoEnLaPared = rebotoEnLaPared || pelota->vx > 0.0f;
    }
    ASSERT_EQ(pelota->estado, PELOTA_PUNTO);
    EXPECT_TRUE(rebotoEnLaPared);
    EXPECT_LT(pelota->x, 320.0f);
    EXPECT_EQ(puntaje.puntos1, 0);
    EXPECT_EQ(puntaje.puntos2, 1);
    for (int i = 0; i < 129; i++) {
        tic();
    }
    ASSERT_EQ(pelota->estado, PELOTA_SAQUE);
    EXPECT_EQ(pelota->saqueX, 560);
    for (int i = 0; i < 129; i++) {
        tic();
    }
    ASSERT_EQ(pelota->estado, PELOTA_ESPERA);
    EXPECT_NEAR(pelota->x, 560.0f, 1.0f);
    EXPECT_NEAR(pelota->y, 240.0f, 1.0f);
    EXPECT_EQ(puntaje.puntos2, 1);  // bounces after the point score nothing
}

TEST_F(PelotaSdl, CicloDePuntoSaqueYEspera)
{
    // Just landed on the right half, fast; the right character stands on it.
    pelota->x = 500.0f;
    pelota->y = 405.0f;
    pelota->vx = 0.0f;
    pelota->vy = 0.0f;
    pelota->angulo = 0.7f;
    pelota->giro = 0.5f;
    pelota->velocidad = 5.5f;
    cambiarEstadoPelota(pelota, PELOTA_PUNTO);
    primero->x = -5000;
    segundo->x = 506;
    segundo->tiempoPose = 0;

    // Fade-out: 254, 252, ..., 2, 0, and 0 again in the tick that starts the serve.
    for (int k = 1; k <= 129; ++k) {
        tic();
        SCOPED_TRACE("punto, tic " + std::to_string(k));
        ASSERT_EQ(pelota->estado, k <= 128 ? PELOTA_PUNTO : PELOTA_SAQUE);
        EXPECT_EQ(alfa(), k <= 128 ? 256 - 2 * k : 0);
        EXPECT_NE(imagenDeCuadro(pelota->imagen, 0)->flags & SDL_SRCALPHA, 0u);
    }
    EXPECT_EQ(puntaje.puntos1 + puntaje.puntos2, 0);  // bounces after the point score nothing
    EXPECT_EQ(segundo->tiempoPose, 0);                // and nobody touched the ball
    EXPECT_EQ(pelota->saqueX, 100);
    EXPECT_EQ(pelota->saqueY, 240);
    EXPECT_EQ(pelota->tiempo, 128);
    EXPECT_EQ(pelota->giro, 0.0f);
    EXPECT_EQ(pelota->velocidad, 4.0f);

    // Spiral in, fading in: 1, 3, ..., 255, then 255 in the tick that starts the wait.
    alejarPersonajes();
    float angulo = 0.7f;
    float x = 0.0f;
    float y = 0.0f;
    for (int k = 1; k <= 129; ++k) {
        tic();
        SCOPED_TRACE("saque, tic " + std::to_string(k));
        angulo = static_cast<float>(static_cast<double>(angulo) + 0.1);
        EXPECT_EQ(pelota->angulo, angulo);
        if (k <= 128) {
            const int t = 129 - k;
            x = static_cast<float>(100.0 + t * std::cos(static_cast<double>(angulo)));
            y = static_cast<float>(240.0 + t * std::cos(static_cast<double>(angulo) + 1.0471666666666668));
        }
        ASSERT_EQ(pelota->estado, k <= 128 ? PELOTA_SAQUE : PELOTA_ESPERA);
        EXPECT_EQ(pelota->x, x);
        EXPECT_EQ(pelota->y, y);
        EXPECT_EQ(alfa(), k <= 128 ? 2 * k - 1 : 255);
    }
    EXPECT_EQ(imagenDeCuadro(pelota->imagenRapida, 0)->flags & SDL_SRCALPHA, 0u);  // only the slow strip fades
    EXPECT_NEAR(pelota->x, 100.0f, 1.0f);
    EXPECT_NEAR(pelota->y, 240.0f, 1.0f);

    // Waits in the air with nobody near.
    const Pelota espera = *pelota;
    for (int k = 0; k < 50; ++k) {
        tic();
    }
    EXPECT_EQ(pelota->estado, PELOTA_ESPERA);
    EXPECT_EQ(camposFijos(*pelota), camposFijos(espera));

    // Until a character reaches it.
    primero->x = static_cast<int>(pelota->x) + 6;
    primero->y = static_cast<int>(pelota->y) + 70 + 40;
    tic();
    EXPECT_EQ(pelota->estado, PELOTA_EN_JUEGO);
}

// ---------------------------------------------------------------- drawing

class PelotaDibujo : public PelotaSdl {
protected:
    void SetUp() override
    {
        PelotaSdl::SetUp();
        SDL_FillRect(pantalla, nullptr, 0);
    }
    // Draws and returns the one rectangle recorded.
    SDL_Rect dibujar()
    {
        const int antes = lista->numActuales;
        dibujarPelota(pelota, lista, pantalla);
        EXPECT_EQ(lista->numActuales, antes + 1);
        return lista->actuales[lista->numActuales - 1];
    }
    bool pixelEs(int x, int y, Uint8 r, Uint8 g, Uint8 b)
    {
        Uint8 er, eg, eb, pr, pg, pb;
        SDL_GetRGB(SDL_MapRGB(pantalla->format, r, g, b), pantalla->format, &er, &eg, &eb);
        leerPixel(pantalla, x, y, &pr, &pg, &pb);
        return er == pr && eg == pg && eb == pb;
    }
};

struct CasoGiro {
    const char* nombre;
    float cuadro, giro;
    float cuadroFin;
    int dibujado;
};
class PelotaGiro : public PelotaDibujo, public ::testing::WithParamInterface<CasoGiro> {};

Uint8 rojoDelCuadro(int i) { return static_cast<Uint8>(i * 10); }

TEST_P(PelotaGiro, AvanzaDaLaVueltaYDibujaElCuadro)
{
    // A strip whose 24 frames each have their own colour.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 24 * 50, 50, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    for (int i = 0; i < 24; ++i) {
        SDL_Rect r = {static_cast<Sint16>(i * 50), 0, 50, 50};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, rojoDelCuadro(i), 100, 50));
    }
    SDL_SaveBMP(s, "ima/pelota.bmp");
    SDL_FreeSurface(s);
    liberarPelota(pelota);
    pelota = nullptr;
    ASSERT_EQ(crearPelota(&pelota), 0);

    pelota->x = 300.0f;
    pelota->y = 200.0f;
    pelota->velocidad = 4.0f;
    pelota->giro = GetParam().giro;
    cuadroPelota = GetParam().cuadro;
    dibujar();
    EXPECT_EQ(cuadroPelota, GetParam().cuadroFin);
    EXPECT_TRUE(pixelEs(300, 200, rojoDelCuadro(GetParam().dibujado), 100, 50));
}

INSTANTIATE_TEST_SUITE_P(PelotaCasos, PelotaGiro,
                         ::testing::Values(CasoGiro{"pasa_de_23", 22.5f, 0.8f, 0.0f, 0},
                                           CasoGiro{"baja_de_0", 0.3f, -0.5f, 23.0f, 23},
                                           CasoGiro{"quieta_en_23", 23.0f, 0.0f, 23.0f, 23},
                                           CasoGiro{"llega_justo_a_23", 22.5f, 0.5f, 23.0f, 23},
                                           CasoGiro{"llega_justo_a_0", 0.5f, -0.5f, 0.0f, 0},
                                           CasoGiro{"trunca_el_cuadro", 5.5f, 1.25f, 6.75f, 6}),
                         [](const auto& info) { return std::string(info.param.nombre); });

struct CasoTira {
    float velocidad;
    bool rapida;
};
class PelotaTira : public PelotaDibujo, public ::testing::WithParamInterface<CasoTira> {};

TEST_P(PelotaTira, LaRapidaDesdeVelocidad5)
{
    pelota->x = 300.0f;
    pelota->y = 200.0f;
    pelota->giro = 0.0f;
    pelota->velocidad = GetParam().velocidad;
    cuadroPelota = 3.0f;
    dibujar();
    // The fixture's slow strip is near-white, the fast one orange.
    if (GetParam().rapida) {
        EXPECT_TRUE(pixelEs(300, 200, 250, 120, 0));
    } else {
        EXPECT_TRUE(pixelEs(300, 200, 250, 250, 250));
    }
}

INSTANTIATE_TEST_SUITE_P(PelotaCasos, PelotaTira,
                         ::testing::Values(CasoTira{5.0f, true}, CasoTira{4.99f, false}, CasoTira{6.0f, true},
                                           CasoTira{1.0f, false}));

struct CasoRecorte {
    const char* nombre;
    float x, y;
    SDL_Rect esperado;  // only w and h when nothing is drawn
};
class PelotaRecorte : public PelotaDibujo, public ::testing::WithParamInterface<CasoRecorte> {};

TEST_P(PelotaRecorte, GuardaLoQueRealmenteSeDibujo)
{
    pelota->x = GetParam().x;
    pelota->y = GetParam().y;
    pelota->giro = 0.0f;
    pelota->velocidad = 4.0f;
    cuadroPelota = 0.0f;
    const SDL_Rect r = dibujar();
    const SDL_Rect& e = GetParam().esperado;
    EXPECT_EQ(r.w, e.w);
    EXPECT_EQ(r.h, e.h);
    if (e.w > 0) {
        EXPECT_EQ(r.x, e.x);
        EXPECT_EQ(r.y, e.y);
        EXPECT_TRUE(pixelEs(e.x, e.y, 250, 250, 250));
    } else {
        EXPECT_TRUE(pixelEs(639, static_cast<int>(GetParam().y), 0, 0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    PelotaCasos, PelotaRecorte,
    ::testing::Values(CasoRecorte{"entera", 300.9f, 200.9f, {275, 175, 50, 50}},
                      CasoRecorte{"fuera_por_la_derecha", 688.0f, 240.0f, {0, 0, 0, 0}},
                      // x - 25 is -15: only 35 columns show.
                      CasoRecorte{"cortada_por_la_izquierda", 10.0f, 240.0f, {0, 215, 35, 50}},
                      // -14.5 truncates to -14, not -15.
                      CasoRecorte{"cortada_trunca_hacia_cero", 10.5f, 240.0f, {0, 215, 36, 50}},
                      CasoRecorte{"esquina_inferior_derecha", 630.0f, 470.0f, {605, 445, 35, 35}}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
