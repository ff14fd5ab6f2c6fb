// The input layer: the game's own keys and a desktop pad's controls as the
// game's orders, from the one table.
#ifndef TUMBLEON_GP2X
#include "ayuda.h"

#include "plataforma/ajustes.h"
#include "plataforma/entrada.h"

#include <string>

namespace {

SDL_Event pulsar(SDLKey tecla, SDLMod mod = KMOD_NONE)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = tecla;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event boton(int mando, int numero)
{
    SDL_Event e = {};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = static_cast<Uint8>(mando);
    e.jbutton.button = static_cast<Uint8>(numero);
    e.jbutton.state = SDL_PRESSED;
    return e;
}

SDL_Event eje(int numero, int valor)
{
    SDL_Event e = {};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.which = 0;
    e.jaxis.axis = static_cast<Uint8>(numero);
    e.jaxis.value = static_cast<Sint16>(valor);
    return e;
}

struct CasoTecla {
    const char* nombre;
    SDLKey tecla;
    SDLMod mod;
    int orden;
    int reservada;  // no player's action may have it
};
class EntradaTeclas : public ::testing::TestWithParam<CasoTecla> {};

TEST_P(EntradaTeclas, CadaTeclaDaSuOrden)
{
    const CasoTecla& c = GetParam();
    const SDL_Event e = pulsar(c.tecla, c.mod);
    EXPECT_EQ(ordenDeEvento(&e), c.orden);
    EXPECT_EQ(teclaReservada(c.tecla), c.reservada);
    EXPECT_EQ(teclaDelJuego(c.tecla), c.reservada) << "the settings refuse exactly the reserved keys";
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, EntradaTeclas,
    ::testing::Values(CasoTecla{"Escape", SDLK_ESCAPE, KMOD_NONE, ORDEN_START, 1},
                      CasoTecla{"Enter", SDLK_RETURN, KMOD_NONE, ORDEN_ELEGIR, 1},
                      CasoTecla{"AltEnter", SDLK_RETURN, KMOD_LALT, ORDEN_PANTALLA_COMPLETA, 1},
                      CasoTecla{"AltGrEnter", SDLK_RETURN, KMOD_RALT, ORDEN_PANTALLA_COMPLETA, 1},
                      CasoTecla{"ShiftEnter", SDLK_RETURN, KMOD_LSHIFT, ORDEN_ELEGIR, 1},
                      CasoTecla{"F11", SDLK_F11, KMOD_NONE, ORDEN_PANTALLA_COMPLETA, 1},
                      CasoTecla{"P", SDLK_p, KMOD_NONE, ORDEN_PAUSA, 1},
                      CasoTecla{"Pausa", SDLK_PAUSE, KMOD_NONE, ORDEN_PAUSA, 1},
                      CasoTecla{"Igual", SDLK_EQUALS, KMOD_NONE, ORDEN_VOLUMEN_MAS, 1},
                      CasoTecla{"MenosTeclado", SDLK_KP_MINUS, KMOD_NONE, ORDEN_VOLUMEN_MENOS, 1},
                      // Play keys as well: they move the menu, not the game.
                      CasoTecla{"Arriba", SDLK_UP, KMOD_NONE, ORDEN_ARRIBA, 0},
                      CasoTecla{"Espacio", SDLK_SPACE, KMOD_NONE, ORDEN_ESPACIO, 0},
                      CasoTecla{"EnterDelTeclado", SDLK_KP_ENTER, KMOD_NONE, ORDEN_ELEGIR, 0},
                      CasoTecla{"Retroceso", SDLK_BACKSPACE, KMOD_NONE, ORDEN_VOLVER, 0},
                      CasoTecla{"UnaLetra", SDLK_x, KMOD_NONE, ORDEN_NINGUNA, 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Entrada, SoltarUnaTeclaNoEsOrden)
{
    SDL_Event e = pulsar(SDLK_ESCAPE);
    e.type = SDL_KEYUP;
    EXPECT_EQ(ordenDeEvento(&e), ORDEN_NINGUNA);
    e.type = SDL_QUIT;
    EXPECT_EQ(ordenDeEvento(&e), ORDEN_CERRAR);
}

// A desktop pad: Start (7 or 9) and Back (6, 8) open the menu, the first
// two face buttons choose and go back; Back gives way to a player's action
// that has it.
class EntradaMando : public PruebaSdl {
protected:
    void TearDown() override
    {
        ajustesPorDefecto(ajustesActuales());
        PruebaSdl::TearDown();
    }
};

TEST_F(EntradaMando, LosBotonesDelMando)
{
    struct Caso {
        int mando;
        int boton;
        int orden;
    };
    for (Caso c : {Caso{0, 7, ORDEN_START}, Caso{0, 9, ORDEN_START}, Caso{0, 6, ORDEN_START}, Caso{1, 8, ORDEN_START},
                   Caso{0, 0, ORDEN_ELEGIR}, Caso{1, 1, ORDEN_VOLVER}, Caso{0, 3, ORDEN_NINGUNA}}) {
        const SDL_Event e = boton(c.mando, c.boton);
        EXPECT_EQ(ordenDeEvento(&e), c.orden) << "pad " << c.mando << " button " << c.boton;
    }
    // Player 2 jumps with button 6: on that pad it is no Back, on player 1's it is.
    ajustesActuales()->jugadores[1].mando[ACCION_SALTO][0] = {CONTROL_BOTON, 6};
    SDL_Event e = boton(1, 6);
    EXPECT_EQ(ordenDeEvento(&e), ORDEN_NINGUNA);
    e = boton(0, 6);
    EXPECT_EQ(ordenDeEvento(&e), ORDEN_START);
}

// A held stick gives its order once, when it leaves the dead zone; it must
// come back inside before the same way counts again.
TEST_F(EntradaMando, ElPaloDaUnaOrdenPorEmpujon)
{
    struct Paso {
        int eje;
        int valor;
        int orden;
    };
    const Paso pasos[] = {
        {1, 30000, ORDEN_ABAJO},  {1, 32000, ORDEN_NINGUNA}, {1, 20000, ORDEN_NINGUNA}, {1, 100, ORDEN_NINGUNA},
        {1, 30000, ORDEN_ABAJO},  {1, -30000, ORDEN_ARRIBA}, {1, 0, ORDEN_NINGUNA},     {0, -20000, ORDEN_IZQUIERDA},
        {0, 20000, ORDEN_DERECHA}, {0, 5000, ORDEN_NINGUNA}, {3, 30000, ORDEN_NINGUNA},
    };
    for (const Paso& p : pasos) {
        const SDL_Event e = eje(p.eje, p.valor);
        EXPECT_EQ(ordenDeEvento(&e), p.orden) << "axis " << p.eje << " at " << p.valor;
    }
}

TEST_F(EntradaMando, LaCruceta)
{
    struct Caso {
        Uint8 valor;
        int orden;
    };
    for (Caso c : {Caso{SDL_HAT_UP, ORDEN_ARRIBA}, Caso{SDL_HAT_DOWN, ORDEN_ABAJO}, Caso{SDL_HAT_LEFT, ORDEN_IZQUIERDA},
                   Caso{SDL_HAT_RIGHT, ORDEN_DERECHA}, Caso{SDL_HAT_CENTERED, ORDEN_NINGUNA},
                   Caso{SDL_HAT_RIGHTUP, ORDEN_NINGUNA}}) {
        SDL_Event e = {};
        e.type = SDL_JOYHATMOTION;
        e.jhat.value = c.valor;
        EXPECT_EQ(ordenDeEvento(&e), c.orden) << int(c.valor);
    }
}

} // namespace
#endif
