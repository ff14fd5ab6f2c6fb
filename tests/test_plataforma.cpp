// The desktop stand-in for the handheld's pad.
#include "ayuda.h"

#include "plataforma/plataforma.h"

namespace {

#ifndef TUMBLEON_GP2X
struct CasoTecla {
    SDLKey tecla;
    // The button expected for the key, or -1 for a key that has none.
    int boton;
};
class PlataformaTeclas : public PruebaSdl, public ::testing::WithParamInterface<CasoTecla> {};

TEST_P(PlataformaTeclas, CadaTeclaEsUnBotonDelMando)
{
    const CasoTecla& c = GetParam();
    EXPECT_EQ(botonDeTecla(c.tecla), c.boton);
    if (c.boton < 0) {
        return;
    }
    // SDL hands out its own key array, so writing to it acts as a press without any event. The
    // null first argument to leerBoton means that no pad is there.
    Uint8* teclas = SDL_GetKeyState(nullptr);
    EXPECT_EQ(leerBoton(nullptr, c.boton), 0);
    teclas[c.tecla] = 1;
    EXPECT_EQ(leerBoton(nullptr, c.boton), 1);
    // Released again so that the key does not stay held in SDL's array.
    teclas[c.tecla] = 0;
}

// Several keys may share a button, as Up and Space do.
INSTANTIATE_TEST_SUITE_P(
    Mapa, PlataformaTeclas,
    ::testing::Values(CasoTecla{SDLK_LEFT, BOTON_IZQUIERDA}, CasoTecla{SDLK_RIGHT, BOTON_DERECHA},
                      CasoTecla{SDLK_UP, BOTON_Y}, CasoTecla{SDLK_SPACE, BOTON_Y},
                      CasoTecla{SDLK_x, BOTON_A}, CasoTecla{SDLK_LCTRL, BOTON_A},
                      CasoTecla{SDLK_ESCAPE, -1}, CasoTecla{SDLK_RETURN, -1},
                      CasoTecla{SDLK_PLUS, BOTON_VOLUMEN_MAS}, CasoTecla{SDLK_KP_PLUS, BOTON_VOLUMEN_MAS},
                      CasoTecla{SDLK_MINUS, BOTON_VOLUMEN_MENOS},
                      CasoTecla{SDLK_KP_MINUS, BOTON_VOLUMEN_MENOS}, CasoTecla{SDLK_DOWN, -1},
                      CasoTecla{SDLK_a, -1}));
#endif

TEST(Plataforma, SinMandoNiTeclasTodoEstaSuelto)
{
    // Must come before SDL_Init, which picks the video driver; the dummy one needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0);
    for (int boton = 0; boton < NUM_BOTONES; boton++) {
        EXPECT_EQ(leerBoton(nullptr, boton), 0) << boton;
    }
    SDL_Quit();
}

} // namespace
