// Desktop game pads, read through stand-ins for SDL's joystick calls (the
// test program links with them wrapped): stick with its dead zone, hat and
// buttons into each action, with today's map and a remapped one; two pads
// for two players; no pad; a pad that stops answering.
#ifndef TUMBLEON_GP2X
#include "ayuda.h"

#include "personaje/controles.h"
#include "plataforma/ajustes.h"
#include "plataforma/plataforma.h"

#include <cstring>

namespace {

// A stand-in pad: what SDL would report for it. `mudo` is a pad that stops
// answering (unplugged): SDL then reports no controls and every read is 0.
struct MandoFalso {
    Uint8 botones[16];
    Sint16 ejes[4];
    Uint8 cruceta;
    bool mudo;
};
MandoFalso mandos[2];
SDL_Joystick* mandoFalso(int i) { return reinterpret_cast<SDL_Joystick*>(&mandos[i]); }
MandoFalso* falso(SDL_Joystick* j)
{
    for (MandoFalso& m : mandos) {
        if (j == reinterpret_cast<SDL_Joystick*>(&m)) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace

extern "C" {
Uint8 __real_SDL_JoystickGetButton(SDL_Joystick* j, int b);
Sint16 __real_SDL_JoystickGetAxis(SDL_Joystick* j, int e);
Uint8 __real_SDL_JoystickGetHat(SDL_Joystick* j, int h);
int __real_SDL_JoystickNumButtons(SDL_Joystick* j);
int __real_SDL_JoystickNumAxes(SDL_Joystick* j);
int __real_SDL_JoystickNumHats(SDL_Joystick* j);

Uint8 __wrap_SDL_JoystickGetButton(SDL_Joystick* j, int b)
{
    MandoFalso* m = falso(j);
    if (m == nullptr) return __real_SDL_JoystickGetButton(j, b);
    return !m->mudo && b >= 0 && b < 16 ? m->botones[b] : 0;
}
Sint16 __wrap_SDL_JoystickGetAxis(SDL_Joystick* j, int e)
{
    MandoFalso* m = falso(j);
    if (m == nullptr) return __real_SDL_JoystickGetAxis(j, e);
    return !m->mudo && e >= 0 && e < 4 ? m->ejes[e] : 0;
}
Uint8 __wrap_SDL_JoystickGetHat(SDL_Joystick* j, int h)
{
    MandoFalso* m = falso(j);
    if (m == nullptr) return __real_SDL_JoystickGetHat(j, h);
    return !m->mudo && h == 0 ? m->cruceta : 0;
}
int __wrap_SDL_JoystickNumButtons(SDL_Joystick* j)
{
    MandoFalso* m = falso(j);
    if (m == nullptr) return __real_SDL_JoystickNumButtons(j);
    return m->mudo ? 0 : 16;
}
int __wrap_SDL_JoystickNumAxes(SDL_Joystick* j)
{
    MandoFalso* m = falso(j);
    if (m == nullptr) return __real_SDL_JoystickNumAxes(j);
    return m->mudo ? 0 : 4;
}
int __wrap_SDL_JoystickNumHats(SDL_Joystick* j)
{
    MandoFalso* m = falso(j);
    if (m == nullptr) return __real_SDL_JoystickNumHats(j);
    return m->mudo ? 0 : 1;
}
}

namespace {

std::string banderas(const Entrada e, int desde)
{
    std::string s;
    for (int i = desde; i < desde + 4; i++) {
        s += e[i] ? '1' : '0';
    }
    return s;
}

// What the pad does, with which map, and the flags of that player.
struct CasoPad {
    const char* nombre;
    int remapeado;   // 1: the remapped set below
    int boton;       // a button held, -1 none
    int eje;         // axis 0..3, -1 none
    Sint16 valor;
    Uint8 cruceta;
    const char* esperado;  // left, right, jump, strike
};

// Remapped: left and right on the second stick's vertical axis (axis 3),
// jump on button 5, strike on the hat's up; dead zone 8000.
void remapear(ControlesJugador* j)
{
    memset(j->mando, 0, sizeof j->mando);
    j->mando[ACCION_IZQUIERDA][0] = {CONTROL_EJE_MENOS, 3};
    j->mando[ACCION_DERECHA][0] = {CONTROL_EJE_MAS, 3};
    j->mando[ACCION_SALTO][0] = {CONTROL_BOTON, 5};
    j->mando[ACCION_GOLPE][0] = {CONTROL_CRUCETA, SDL_HAT_UP};
    j->zonaMuerta = 8000;
}

class MandoEscritorio : public PruebaSdl, public ::testing::WithParamInterface<CasoPad> {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        memset(mandos, 0, sizeof mandos);
        ajustesPorDefecto(ajustesActuales());
    }
    void TearDown() override
    {
        ajustesPorDefecto(ajustesActuales());
        ponerDosJugadores(0);
        PruebaSdl::TearDown();
    }
};

TEST_P(MandoEscritorio, CadaControlDaSuAccion)
{
    const CasoPad& c = GetParam();
    for (int jugador = 0; jugador < 2; jugador++) {
        memset(mandos, 0, sizeof mandos);
        ajustesPorDefecto(ajustesActuales());
        if (c.remapeado) {
            remapear(&ajustesActuales()->jugadores[jugador]);
        }
        MandoFalso& m = mandos[jugador];
        if (c.boton >= 0) m.botones[c.boton] = 1;
        if (c.eje >= 0) m.ejes[c.eje] = c.valor;
        m.cruceta = c.cruceta;
        Entrada e = {};
        if (jugador == 0) {
            leerMando(mandoFalso(0), e);
        } else {
            leerSegundoMando(mandoFalso(1), e);
        }
        EXPECT_EQ(banderas(e, jugador * 4), c.esperado) << "jugador " << jugador + 1;
        EXPECT_EQ(banderas(e, 4 - jugador * 4), "0000") << "jugador " << jugador + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MandoEscritorio,
    ::testing::Values(
        CasoPad{"Quieto", 0, -1, -1, 0, 0, "0000"},
        CasoPad{"PalancaIzquierda", 0, -1, 0, -20000, 0, "1000"},
        CasoPad{"PalancaDerecha", 0, -1, 0, 32767, 0, "0100"},
        CasoPad{"PalancaEnLaZonaMuerta", 0, -1, 0, -16000, 0, "0000"},
        CasoPad{"PalancaJustoFuera", 0, -1, 0, 16001, 0, "0100"},
        CasoPad{"OtroEjeNoMueve", 0, -1, 1, -32768, 0, "0000"},
        CasoPad{"CrucetaIzquierda", 0, -1, -1, 0, SDL_HAT_LEFT, "1000"},
        CasoPad{"CrucetaDiagonal", 0, -1, -1, 0, SDL_HAT_RIGHTDOWN, "0100"},
        CasoPad{"Boton0Salta", 0, 0, -1, 0, 0, "0010"},
        CasoPad{"Boton1Golpea", 0, 1, -1, 0, 0, "0001"},
        CasoPad{"BotonDeStartNoJuega", 0, 7, -1, 0, 0, "0000"},
        CasoPad{"RemapeadoEjeTres", 1, -1, 3, -9000, 0, "1000"},
        CasoPad{"RemapeadoZonaMuertaPropia", 1, -1, 3, 8000, 0, "0000"},
        CasoPad{"RemapeadoEjeCeroYaNo", 1, -1, 0, -32000, 0, "0000"},
        CasoPad{"RemapeadoBoton5", 1, 5, -1, 0, 0, "0010"},
        CasoPad{"RemapeadoBoton0YaNo", 1, 0, -1, 0, 0, "0000"},
        CasoPad{"RemapeadoCrucetaArriba", 1, -1, -1, 0, SDL_HAT_UP, "0001"},
        CasoPad{"RemapeadoCrucetaIzquierdaYaNo", 1, -1, -1, 0, SDL_HAT_LEFT, "0000"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Two players, a pad each: each pad moves its own character only, in the
// same tick; and without a second pad, player 2 still has keys.
TEST_F(MandoEscritorio, DosMandosDosJugadores)
{
    ponerDosJugadores(1);
    mandos[0].ejes[0] = -30000;  // player 1 left
    mandos[1].botones[0] = 1;    // player 2 jumps
    Entrada e = {};
    leerMando(mandoFalso(0), e);
    leerSegundoMando(mandoFalso(1), e);
    EXPECT_EQ(banderas(e, 0), "1000");
    EXPECT_EQ(banderas(e, 4), "0010");
    Entrada sinSegundo = {};
    SDL_GetKeyState(nullptr)[SDLK_d] = 1;
    leerSegundoMando(nullptr, sinSegundo);
    SDL_GetKeyState(nullptr)[SDLK_d] = 0;
    EXPECT_EQ(banderas(sinSegundo, 4), "0100");
}

// No pad at all: nothing held, every button, and keys still play.
TEST_F(MandoEscritorio, SinMando)
{
    for (int boton = 0; boton < NUM_BOTONES; boton++) {
        EXPECT_EQ(leerBoton(nullptr, boton), 0) << boton;
        EXPECT_EQ(leerBotonSegundo(nullptr, boton), 0) << boton;
    }
    SDL_GetKeyState(nullptr)[SDLK_LEFT] = 1;
    Entrada e = {};
    leerMando(nullptr, e);
    SDL_GetKeyState(nullptr)[SDLK_LEFT] = 0;
    EXPECT_EQ(banderas(e, 0), "1000");
}

// A pad unplugged while held: from then on nothing is held (no action stuck
// on), the keys go on working, and nothing fails.
TEST_F(MandoEscritorio, UnMandoQueDejaDeResponder)
{
    mandos[0].ejes[0] = 32767;
    mandos[0].botones[0] = 1;
    Entrada antes = {};
    leerMando(mandoFalso(0), antes);
    EXPECT_EQ(banderas(antes, 0), "0110");
    mandos[0].mudo = true;
    Entrada despues = {};
    leerMando(mandoFalso(0), despues);
    EXPECT_EQ(banderas(despues, 0), "0000");
    SDL_GetKeyState(nullptr)[SDLK_x] = 1;
    Entrada teclas = {};
    leerMando(mandoFalso(0), teclas);
    SDL_GetKeyState(nullptr)[SDLK_x] = 0;
    EXPECT_EQ(banderas(teclas, 0), "0001");
}

} // namespace
#endif
