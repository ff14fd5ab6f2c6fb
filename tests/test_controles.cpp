// The pad, the computer opponent and the order of one logic tick.
#include "ayuda.h"

#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/plataforma.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string flags(const Entrada entrada, int desde)
{
    std::string s;
    for (int i = desde; i < desde + 4; i++) {
        s += entrada[i] ? '1' : '0';
    }
    return s;
}

// ---------------------------------------------------------------- the pad

// A case's name: its place in the table and the flags it expects. The
// default name would print the case's bytes, a heap address among them,
// which differs between ctest's listing of the tests and their run.
template <typename Info>
std::string nombreDelCaso(const Info& info)
{
    return "caso" + std::to_string(info.index) + "_" + info.param.esperado;
}

#ifndef TUMBLEON_GP2X
// Desktop keys stand for the handheld's buttons; flags 0-3 are left, right,
// jump and strike. leerMando fills those four only.
struct CasoMando {
    std::vector<SDLKey> teclas;
    const char* esperado;
};
class ControlesMando : public PruebaSdl, public ::testing::WithParamInterface<CasoMando> {};

TEST_P(ControlesMando, LasTeclasPulsadasDanSusBanderas)
{
    Uint8* estado = SDL_GetKeyState(nullptr);
    for (SDLKey t : GetParam().teclas) {
        estado[t] = 1;
    }
    Entrada entrada = {1, 1, 1, 1, 9, 9, 9, 9};
    leerMando(nullptr, entrada);
    for (SDLKey t : GetParam().teclas) {
        estado[t] = 0;
    }
    EXPECT_EQ(flags(entrada, 0), GetParam().esperado);
    EXPECT_EQ(std::vector<int>(entrada + 4, entrada + 8), (std::vector<int>{9, 9, 9, 9}));
}

INSTANTIATE_TEST_SUITE_P(Controles, ControlesMando,
    ::testing::Values(CasoMando{{}, "0000"},  // no pad, no keys
                      CasoMando{{SDLK_LEFT}, "1000"}, CasoMando{{SDLK_RIGHT}, "0100"},
                      CasoMando{{SDLK_UP}, "0010"}, CasoMando{{SDLK_SPACE}, "0010"},
                      CasoMando{{SDLK_x}, "0001"}, CasoMando{{SDLK_LCTRL}, "0001"},
                      CasoMando{{SDLK_LEFT, SDLK_RIGHT}, "1100"},
                      CasoMando{{SDLK_DOWN, SDLK_z, SDLK_ESCAPE}, "0000"},  // not game keys
                      CasoMando{{SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_x}, "1111"}),
    nombreDelCaso<::testing::TestParamInfo<CasoMando>>);
#else
// The handheld's own buttons: the stick's three left and three right
// positions, Y to jump, A to strike; nothing else plays.
struct CasoBotones {
    std::vector<int> botones;
    const char* esperado;
};
class ControlesBotones : public PruebaSdl, public ::testing::WithParamInterface<CasoBotones> {};

TEST_P(ControlesBotones, LosBotonesSostenidosDanSusBanderas)
{
    for (int b : GetParam().botones) {
        sostenerBoton(b, true);
    }
    Entrada entrada = {1, 1, 1, 1, 9, 9, 9, 9};
    leerMando(MANDO_PRUEBA, entrada);
    Entrada sinMando = {1, 1, 1, 1, 9, 9, 9, 9};
    leerMando(nullptr, sinMando);
    for (int b : GetParam().botones) {
        sostenerBoton(b, false);
    }
    EXPECT_EQ(flags(entrada, 0), GetParam().esperado);
    EXPECT_EQ(flags(sinMando, 0), "0000");  // no pad: nothing held
    EXPECT_EQ(std::vector<int>(entrada + 4, entrada + 8), (std::vector<int>{9, 9, 9, 9}));
}

INSTANTIATE_TEST_SUITE_P(Controles, ControlesBotones,
    ::testing::Values(CasoBotones{{}, "0000"},
                      CasoBotones{{BOTON_IZQUIERDA}, "1000"}, CasoBotones{{BOTON_ARRIBA_IZQUIERDA}, "1000"},
                      CasoBotones{{BOTON_ABAJO_IZQUIERDA}, "1000"}, CasoBotones{{BOTON_DERECHA}, "0100"},
                      CasoBotones{{BOTON_ARRIBA_DERECHA}, "0100"}, CasoBotones{{BOTON_ABAJO_DERECHA}, "0100"},
                      CasoBotones{{BOTON_Y}, "0010"}, CasoBotones{{BOTON_A}, "0001"},
                      CasoBotones{{BOTON_ARRIBA, BOTON_ABAJO, BOTON_B, BOTON_X, BOTON_START, BOTON_L,
                                   BOTON_R, BOTON_SELECT, BOTON_CLICK}, "0000"},
                      CasoBotones{{BOTON_IZQUIERDA, BOTON_DERECHA, BOTON_Y, BOTON_A}, "1111"}),
    nombreDelCaso<::testing::TestParamInfo<CasoBotones>>);
#endif

// ---------------------------------------------------------------- the opponent

// The opponent reads only the ball's centre and character 2's x.
struct CasoOrdenador {
    float bx, by;
    int cx;
    const char* esperado;  // flags 4 to 7: left, right, jump, strike
};
class OrdenadorDecide : public ::testing::TestWithParam<CasoOrdenador> {};

TEST_P(OrdenadorDecide, DecideSoloConLaPelotaYSuX)
{
    const CasoOrdenador& c = GetParam();
    Pelota pelota{};
    Personaje segundo{};
    Juego juego{};
    juego.pelota = &pelota;
    juego.personaje2 = &segundo;
    pelota.x = c.bx;
    pelota.y = c.by;
    segundo.x = c.cx;
    Entrada entrada = {1, 0, 1, 0, 1, 1, 1, 1};
    decidirOrdenador(&juego, entrada);
    EXPECT_EQ(flags(entrada, 4), c.esperado);
    EXPECT_EQ(flags(entrada, 0), "1010");
}

// Just below a whole number, so that the single-precision sum rounds up to it.
const float ANTES_DE_503 = std::nextafter(503.0f, 0.0f);
const float ANTES_DE_255 = std::nextafter(255.0f, 0.0f);

INSTANTIATE_TEST_SUITE_P(Ordenador, OrdenadorDecide,
    ::testing::Values(
        // Ball over the person's half (height ignored): back into 420..500.
        CasoOrdenador{319.99f, 235.0f, 419, "0100"}, CasoOrdenador{319.99f, 235.0f, 420, "0000"},
        CasoOrdenador{100.0f, 235.0f, 500, "0000"}, CasoOrdenador{100.0f, 235.0f, 501, "1000"},
        // 320.0 is the computer's half: 345 = bx + 25 goes left.
        CasoOrdenador{320.0f, 150.0f, 345, "1000"},
        // Stand 10 to 25 pixels right of the ball.
        CasoOrdenador{400.0f, 150.0f, 425, "1000"}, CasoOrdenador{400.0f, 150.0f, 410, "0100"},
        CasoOrdenador{400.0f, 150.0f, 417, "0000"},
        // bx + 10 is 512.99997 exactly but 513.0 in single precision.
        CasoOrdenador{ANTES_DE_503, 150.0f, 513, "0100"},
        // Height by the lowest point b = by + 25.
        CasoOrdenador{400.0f, 215.0f, 450, "1000"},   // b 240: no jump
        CasoOrdenador{400.0f, 235.0f, 450, "1011"},   // b 260: jump and strike
        CasoOrdenador{400.0f, 255.0f, 450, "1010"},   // b 280: jump only
        CasoOrdenador{400.0f, ANTES_DE_255, 450, "1010"},  // b rounds to 280.0
        CasoOrdenador{400.0f, 275.0f, 450, "1010"},   // b 300
        CasoOrdenador{400.0f, 295.0f, 450, "1000"},   // b 320: no jump
        CasoOrdenador{400.0f, 350.0f, 450, "1000"},   // b 375: low ball, keeps walking
        CasoOrdenador{400.0f, 75.0f, 450, "1000"},    // b 100: keeps walking
        CasoOrdenador{400.0f, 74.0f, 450, "0000"},    // b 99: stands under a high ball
        CasoOrdenador{400.0f, 74.0f, 400, "0000"},
        // From x 617 character 2 can step no further right, so it can never
        // stand 10 pixels right of a ball with bx + 10 >= 617: where it would
        // step right, it jumps and steps left instead, striking as the
        // height says.
        CasoOrdenador{611.0f, 150.0f, 617, "1010"},
        CasoOrdenador{611.0f, 235.0f, 619, "1011"},   // b 260: strike kept
        CasoOrdenador{611.0f, 74.0f, 617, "1010"},    // even under a high ball
        CasoOrdenador{615.0f, 335.0f, 618, "1010"},   // a low ball against the wall
        CasoOrdenador{611.0f, 150.0f, 580, "1010"},   // far from its limit too
        CasoOrdenador{607.0f, 150.0f, 617, "1010"},   // bx + 10 exactly 617
        CasoOrdenador{606.0f, 150.0f, 600, "0100"},   // bx + 10 is 616: steps right as before
        CasoOrdenador{606.0f, 150.0f, 617, "0000"},   // right of bx + 10: stands
        CasoOrdenador{607.5f, 150.0f, 619, "0000"}));  // already right of bx + 10: stands

// ---------------------------------------------------------------- the levels

// Each level in a few telling positions. The opponent first sees the ball
// at `antes` for `ticsAntes` ticks, then at `ahora` (in the state and with
// the speed given) for `ticsAhora` ticks; the flags are those of the last.
struct PelotaVista {
    float x, y, vx, vy;
    int estado;
};
struct CasoNivel {
    const char* nombre;
    int nivel;
    PelotaVista antes;
    int ticsAntes;
    PelotaVista ahora;
    int ticsAhora;
    int cx;
    const char* esperado;  // flags 4 to 7: left, right, jump, strike
};
class NivelDecide : public ::testing::TestWithParam<CasoNivel> {};

TEST_P(NivelDecide, CadaNivelVeSuPelota)
{
    const CasoNivel& c = GetParam();
    Pelota pelota{};
    Personaje segundo{};
    Juego juego{};
    juego.pelota = &pelota;
    juego.personaje2 = &segundo;
    juego.nivel = c.nivel;
    segundo.x = c.cx;
    Entrada entrada = {1, 0, 1, 0, 1, 1, 1, 1};
    for (const auto& [vista, tics] : {std::pair{c.antes, c.ticsAntes}, std::pair{c.ahora, c.ticsAhora}}) {
        for (int t = 0; t < tics; t++) {
            pelota = Pelota{};
            pelota.estado = vista.estado;
            pelota.x = vista.x;
            pelota.y = vista.y;
            pelota.vx = vista.vx;
            pelota.vy = vista.vy;
            decidirOrdenador(&juego, entrada);
        }
    }
    EXPECT_EQ(flags(entrada, 4), c.esperado);
    EXPECT_EQ(flags(entrada, 0), "1010");
    // Looking ahead plays the flight on a copy: the ball itself stays put.
    EXPECT_EQ(pelota.x, c.ahora.x);
    EXPECT_EQ(pelota.y, c.ahora.y);
}

// Over the person's half, and low over the computer's, standing still.
constexpr PelotaVista LEJOS = {100.0f, 235.0f, 0.0f, 0.0f, PELOTA_EN_JUEGO};
constexpr PelotaVista A_TIRO = {400.0f, 235.0f, 0.0f, 0.0f, PELOTA_EN_JUEGO};  // b 260: jump and strike
// Falling at 3 pixels a tick with its lowest point at 225: five ticks on it
// is at 240.6, in reach of a jump and a strike.
constexpr PelotaVista CAYENDO = {400.0f, 200.0f, 0.0f, -3.0f, PELOTA_EN_JUEGO};
// Just short of the net, flying right at 4 pixels a tick.
constexpr PelotaVista HACIA_LA_RED = {310.0f, 150.0f, 4.0f, 0.0f, PELOTA_EN_JUEGO};
// The same ball waiting to be served: it does not fly, whatever its speed.
constexpr PelotaVista ESPERANDO = {310.0f, 150.0f, 4.0f, 0.0f, PELOTA_ESPERA};
// Heading for the right wall at 10 pixels a tick: five ticks on it is back
// at 585 (normal, seeing it at 600, steps right from 600; hard stands).
constexpr PelotaVista A_LA_PARED = {600.0f, 150.0f, 10.0f, 0.0f, PELOTA_EN_JUEGO};
// About to land: the flight ahead stops at the floor.
constexpr PelotaVista ATERRIZANDO = {400.0f, 395.0f, 0.0f, -5.0f, PELOTA_EN_JUEGO};

template <typename Info>
std::string nombreDeNivel(const Info& info)
{
    return info.param.nombre;
}

INSTANTIATE_TEST_SUITE_P(Niveles, NivelDecide,
    ::testing::Values(
        // Normal keeps nothing: only the ball of this tick counts.
        CasoNivel{"normal_olvida", NIVEL_NORMAL, LEJOS, 100, A_TIRO, 1, 450, "1011"},
        CasoNivel{"normal_no_adelanta", NIVEL_NORMAL, LEJOS, 0, CAYENDO, 1, 450, "1000"},
        CasoNivel{"normal_red", NIVEL_NORMAL, LEJOS, 0, HACIA_LA_RED, 1, 450, "0000"},
        CasoNivel{"normal_pared", NIVEL_NORMAL, LEJOS, 0, A_LA_PARED, 1, 600, "0100"},
        // Easy sees the ball as it was 40 ticks ago: the 40th tick still
        // shows the old one, the 41st the new.
        CasoNivel{"facil_aun_lejos", NIVEL_FACIL, LEJOS, 100, A_TIRO, RETRASO_FACIL, 450, "0000"},
        CasoNivel{"facil_ya_a_tiro", NIVEL_FACIL, LEJOS, 100, A_TIRO, RETRASO_FACIL + 1, 450, "1011"},
        CasoNivel{"facil_al_empezar", NIVEL_FACIL, A_TIRO, 1, LEJOS, 5, 450, "1011"},  // the first ball it saw
        CasoNivel{"facil_tarde_a_la_red", NIVEL_FACIL, A_TIRO, RETRASO_FACIL, LEJOS, RETRASO_FACIL, 501, "1011"},
        // Hard sees where the flight takes a ball in play five ticks on.
        CasoNivel{"dificil_salta_antes", NIVEL_DIFICIL, LEJOS, 0, CAYENDO, 1, 450, "1011"},
        CasoNivel{"dificil_cruza_antes", NIVEL_DIFICIL, LEJOS, 0, HACIA_LA_RED, 1, 450, "1000"},
        CasoNivel{"dificil_saque_quieto", NIVEL_DIFICIL, LEJOS, 0, ESPERANDO, 1, 450, "0000"},
        CasoNivel{"dificil_rebote_pared", NIVEL_DIFICIL, LEJOS, 0, A_LA_PARED, 1, 600, "0000"},
        CasoNivel{"dificil_suelo", NIVEL_DIFICIL, LEJOS, 0, ATERRIZANDO, 1, 450, "1000"},
        CasoNivel{"dificil_olvida", NIVEL_DIFICIL, A_TIRO, 100, LEJOS, 1, 450, "0000"}),
    nombreDeNivel<::testing::TestParamInfo<CasoNivel>>);

// The mirrored opponent on the left: the normal rule with x measured from
// the right edge, its left and right swapped.
TEST(NivelDecide, ElEspejoJuegaLaMismaReglaDesdeLaIzquierda)
{
    struct Caso {
        float bx, by;
        int cx;                // character 1's x
        const char* esperado;  // flags 0 to 3
    };
    const Caso casos[] = {
        {240.0f, 235.0f, 190, "0111"},  // seen as (400, 235) from x 450: to the net, jump and strike
        {240.0f, 235.0f, 230, "1011"},  // from x 410: back, jump and strike
        {400.0f, 235.0f, 221, "1000"},  // ball over the other half: back into 140..220
        {400.0f, 235.0f, 139, "0100"},
        {400.0f, 235.0f, 180, "0000"},
        {29.0f, 150.0f, 23, "0110"},    // against the left wall: away from it, and jump
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "ball (" << c.bx << ", " << c.by << "), character 1 at " << c.cx);
        Pelota pelota{};
        Personaje primero{};
        Juego juego{};
        juego.pelota = &pelota;
        juego.personaje1 = &primero;
        pelota.x = c.bx;
        pelota.y = c.by;
        primero.x = c.cx;
        Entrada entrada = {1, 1, 1, 1, 9, 0, 9, 0};
        decidirOrdenadorEspejo(&juego, entrada);
        EXPECT_EQ(flags(entrada, 0), c.esperado);
        EXPECT_EQ(std::vector<int>(entrada + 4, entrada + 8), (std::vector<int>{9, 0, 9, 0}));
    }
}

// ---------------------------------------------------------------- the tick

class ControlesTick : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        CapturaSalida silencio;
        ASSERT_EQ(crearObjetos(&juego), 0);
    }
    void TearDown() override
    {
        {
            CapturaSalida silencio;
            liberarJuego(&juego);
        }
        PruebaSdl::TearDown();
    }
    Juego juego{};
};

TEST_F(ControlesTick, ElOrdenadorDecideConLaPelotaDelTickAnterior)
{
    Pelota* pelota = juego.pelota;
    cambiarEstadoPelota(pelota, PELOTA_EN_JUEGO);
    pelota->x = 319.5f;  // crosses to the right half in this tick, far above everyone
    pelota->y = 100.0f;
    pelota->vx = 1.0f;
    pelota->vy = 0.0f;
    juego.personaje2->x = 460;  // in the waiting zone, but right of a ball over its half
    juego.joystick = MANDO_PRUEBA;
    sostenerBoton(BOTON_DERECHA, true);
    actualizarJuego(&juego);
    sostenerBoton(BOTON_DERECHA, false);
    ASSERT_GE(pelota->x, 320.0f);
    EXPECT_EQ(juego.personaje1->estado, PERSONAJE_DERECHA);  // the pad, read in this tick
    EXPECT_EQ(juego.personaje2->estado, PERSONAJE_PARADO);   // decided before the ball moved
    actualizarJuego(&juego);
    EXPECT_EQ(juego.personaje1->estado, PERSONAJE_PARADO);
    EXPECT_EQ(juego.personaje2->estado, PERSONAJE_IZQUIERDA);
}

// A ball in play that character 2 cannot get behind, against the right wall,
// with character 1 standing still: the computer must not keep it up for ever.
// Without its rule near the wall the first case is sent straight up again and
// again, and the others ride level with its contact point against the wall.
TEST_F(ControlesTick, UnaPelotaContraLaParedDerechaAcabaEnPunto)
{
    struct Caso {
        float x, y, velocidad;
        int personaje2;
    };
    const Caso casos[] = {
        {611.0f, 300.0f, 6.0f, 617},
        {612.0f, 305.0f, 1.0f, 618},
        {615.0f, 360.0f, 1.0f, 617},
        {615.0f, 360.0f, 1.0f, 580},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "ball (" << c.x << ", " << c.y << "), character 2 at " << c.personaje2);
        Pelota* pelota = juego.pelota;
        cambiarEstadoPelota(pelota, PELOTA_EN_JUEGO);
        pelota->x = c.x;
        pelota->y = c.y;
        pelota->vx = 0.0f;
        pelota->vy = 0.0f;
        pelota->velocidad = c.velocidad;
        juego.personaje2->x = c.personaje2;
        juego.personaje2->y = SUELO_Y;
        juego.personaje2->velocidadY = 0;
        cambiarEstadoPersonaje(juego.personaje2, PERSONAJE_PARADO);
        const int antes = juego.puntaje->puntos1 + juego.puntaje->puntos2;
        int tics = 0;
        // Three minutes of play, far more than any rally needs.
        while (juego.puntaje->puntos1 + juego.puntaje->puntos2 == antes && tics < 18000) {
            Entrada entrada = {};
            tomarEntrada(&juego, fuentesDadas(0), entrada);
            avanzarMundo(&juego, entrada);
            tics++;
        }
        EXPECT_LT(tics, 18000);
    }
}

#ifndef TUMBLEON_GP2X
// ---------------------------------------------------------------- two players

// The second player's keys give flags 4-7 and touch nothing else; the first
// player's keys are not theirs.
class ControlesSegundoMando : public PruebaSdl, public ::testing::WithParamInterface<CasoMando> {};

TEST_P(ControlesSegundoMando, SusTeclasDanLasBanderasDelPersonajeDos)
{
    Uint8* estado = SDL_GetKeyState(nullptr);
    for (SDLKey t : GetParam().teclas) {
        estado[t] = 1;
    }
    Entrada entrada = {9, 9, 9, 9, 1, 1, 1, 1};
    leerSegundoMando(nullptr, entrada);
    for (SDLKey t : GetParam().teclas) {
        estado[t] = 0;
    }
    EXPECT_EQ(flags(entrada, 4), GetParam().esperado);
    EXPECT_EQ(std::vector<int>(entrada, entrada + 4), (std::vector<int>{9, 9, 9, 9}));
}

INSTANTIATE_TEST_SUITE_P(Controles, ControlesSegundoMando,
    ::testing::Values(CasoMando{{}, "0000"}, CasoMando{{SDLK_a}, "1000"}, CasoMando{{SDLK_d}, "0100"},
                      CasoMando{{SDLK_w}, "0010"}, CasoMando{{SDLK_s}, "0001"},
                      CasoMando{{SDLK_a, SDLK_d, SDLK_w, SDLK_s}, "1111"},
                      CasoMando{{SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_x, SDLK_SPACE, SDLK_LCTRL}, "0000"}),
    nombreDelCaso<::testing::TestParamInfo<CasoMando>>);

// One tick with the ball over the person's half and character 2 right of
// its waiting zone: the computer walks it left; two players move each their
// own character from their own keys, and nobody moves it when nobody
// presses.
struct CasoDosJugadores {
    const char* nombre;
    int dos;
    std::vector<SDLKey> teclas;
    int estado1, estado2;
};
class ControlesDosJugadores : public ControlesTick, public ::testing::WithParamInterface<CasoDosJugadores> {
protected:
    void TearDown() override
    {
        ponerDosJugadores(0);
        ControlesTick::TearDown();
    }
};

TEST_P(ControlesDosJugadores, CadaPersonajeConSusTeclas)
{
    const CasoDosJugadores& c = GetParam();
    ponerDosJugadores(c.dos);
    juego.pelota->x = 100.0f;
    juego.pelota->y = 240.0f;
    juego.personaje2->x = 540;
    Uint8* teclas = SDL_GetKeyState(nullptr);
    for (SDLKey t : c.teclas) {
        teclas[t] = 1;
    }
    actualizarJuego(&juego);
    for (SDLKey t : c.teclas) {
        teclas[t] = 0;
    }
    EXPECT_EQ(juego.personaje1->estado, c.estado1);
    EXPECT_EQ(juego.personaje2->estado, c.estado2);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ControlesDosJugadores,
    ::testing::Values(
        CasoDosJugadores{"ElOrdenadorJuega", 0, {}, PERSONAJE_PARADO, PERSONAJE_IZQUIERDA},
        CasoDosJugadores{"SinOpcionLasTeclasNoCuentan", 0, {SDLK_d, SDLK_w}, PERSONAJE_PARADO, PERSONAJE_IZQUIERDA},
        CasoDosJugadores{"NadiePulsaNadieSeMueve", 1, {}, PERSONAJE_PARADO, PERSONAJE_PARADO},
        CasoDosJugadores{"D", 1, {SDLK_d}, PERSONAJE_PARADO, PERSONAJE_DERECHA},
        CasoDosJugadores{"A", 1, {SDLK_a}, PERSONAJE_PARADO, PERSONAJE_IZQUIERDA},
        CasoDosJugadores{"W", 1, {SDLK_w}, PERSONAJE_PARADO, PERSONAJE_SALTO},
        CasoDosJugadores{"FlechaSoloMueveAlUno", 1, {SDLK_RIGHT}, PERSONAJE_DERECHA, PERSONAJE_PARADO},
        CasoDosJugadores{"LosDosALaVez", 1, {SDLK_LEFT, SDLK_d}, PERSONAJE_IZQUIERDA, PERSONAJE_DERECHA}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- sources

// Each source fills its own side's four flags and nothing else, on either
// side: the keys of player 1 on the right are an online guest's, the
// computer on the left is the match runner's and plays the right's rule
// seen in a mirror (the ball over the other half, the character outside its
// waiting zone: the right one walks left, the left one right); a given side
// keeps what it holds.
struct CasoFuente {
    const char* nombre;
    int fuente, lado;
    std::vector<SDLKey> teclas;
    float pelotaX;
    int x1, x2;
    std::vector<int> esperado;  // the side's four flags
};
class ControlesFuentes : public ControlesTick, public ::testing::WithParamInterface<CasoFuente> {};

TEST_P(ControlesFuentes, CadaFuenteLlenaSoloSuLado)
{
    const CasoFuente& c = GetParam();
    juego.pelota->x = c.pelotaX;
    juego.pelota->y = 240.0f;
    juego.personaje1->x = c.x1;
    juego.personaje2->x = c.x2;
    Uint8* teclas = SDL_GetKeyState(nullptr);
    for (SDLKey t : c.teclas) {
        teclas[t] = 1;
    }
    Entrada entrada = {7, 7, 7, 7, 7, 7, 7, 7};
    tomarLado(&juego, c.fuente, c.lado, entrada);
    for (SDLKey t : c.teclas) {
        teclas[t] = 0;
    }
    const int suyo = c.lado * 4;
    const int otro = 4 - suyo;
    EXPECT_EQ(std::vector<int>(entrada + suyo, entrada + suyo + 4), c.esperado);
    EXPECT_EQ(std::vector<int>(entrada + otro, entrada + otro + 4), (std::vector<int>{7, 7, 7, 7}));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ControlesFuentes,
    ::testing::Values(
        CasoFuente{"DadaIzquierda", FUENTE_DADA, LADO_IZQUIERDO, {SDLK_LEFT}, 100.0f, 100, 540, {7, 7, 7, 7}},
        CasoFuente{"DadaDerecha", FUENTE_DADA, LADO_DERECHO, {SDLK_a}, 100.0f, 100, 540, {7, 7, 7, 7}},
        CasoFuente{"TeclasIzquierda", FUENTE_MANDO, LADO_IZQUIERDO, {SDLK_LEFT, SDLK_a}, 100.0f, 100, 540,
                   {1, 0, 0, 0}},
        CasoFuente{"TeclasDerecha", FUENTE_MANDO, LADO_DERECHO, {SDLK_UP, SDLK_w}, 100.0f, 100, 540, {0, 0, 1, 0}},
        CasoFuente{"SegundasDerecha", FUENTE_SEGUNDO_MANDO, LADO_DERECHO, {SDLK_d, SDLK_RIGHT}, 100.0f, 100, 540,
                   {0, 1, 0, 0}},
        CasoFuente{"SegundasIzquierda", FUENTE_SEGUNDO_MANDO, LADO_IZQUIERDO, {SDLK_s}, 100.0f, 100, 540,
                   {0, 0, 0, 1}},
        CasoFuente{"OrdenadorDerecha", FUENTE_ORDENADOR, LADO_DERECHO, {SDLK_a}, 100.0f, 100, 540, {1, 0, 0, 0}},
        CasoFuente{"OrdenadorIzquierda", FUENTE_ORDENADOR, LADO_IZQUIERDO, {SDLK_LEFT}, 540.0f, 100, 540,
                   {0, 1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.nombre); });
#endif

} // namespace
