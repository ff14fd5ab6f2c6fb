// Title, set-end and end screens.
#include "ayuda.h"

#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "juego/pantallas.h"

namespace {

// Runs the title, set-end and farewell screens on a real surface and checks the pixels, the
// captured text and the pauses. A fake clock logs each wait in seconds, which lets a test check a
// two-second pause by reading the log. SetUp paints the screen blue, so a blue pixel later means
// that nothing was drawn there. The Juego starts zeroed and gets only a screen and a score;
// teardown releases it before the base fixture.
class Pantallas : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        RelojFalso::instalar(0);
        juego.pantalla = pantalla;
        CapturaSalida silencio;
        ASSERT_EQ(crearPuntaje(&juego.puntaje), 0);
        SDL_FillRect(pantalla, nullptr, SDL_MapRGB(pantalla->format, 0, 0, 255));
    }
    void TearDown() override
    {
        CapturaSalida silencio;
        liberarJuego(&juego);
        PruebaSdl::TearDown();
    }
    // The margin of 7 per channel absorbs rounding in a shallower pixel format: in five bits, 250
    // can come back as 248 or 255.
    bool colorEn(int x, int y, Uint8 r, Uint8 g, Uint8 b)
    {
        Uint8 pr, pg, pb;
        leerPixel(pantalla, x, y, &pr, &pg, &pb);
        return std::abs(pr - r) < 8 && std::abs(pg - g) < 8 && std::abs(pb - b) < 8;
    }
    Juego juego = {};
    int ganados = 0;
    int perdidos = 0;
};

TEST_F(Pantallas, ElTituloSeCentraEsperaYSeLibera)
{
    // Odd sizes make both divisions inexact, so the test also pins down the rounding.
    escribirBmp("ima/inicio.bmp", 101, 51, 250, 250, 0);
    CapturaSalida salida;
    EXPECT_EQ(mostrarInicio(&juego), 0);
    EXPECT_EQ(salida.terminar(), "");
    // (640 - 101) / 2 = 269 and (480 - 51) / 2 = 214, truncated.
    EXPECT_TRUE(colorEn(269, 214, 250, 250, 0));
    // The last pixel is at 269 + 100 and 214 + 50; columns 268 and 370 are the first ones outside
    // the picture.
    EXPECT_TRUE(colorEn(369, 264, 250, 250, 0));
    EXPECT_TRUE(colorEn(268, 214, 0, 0, 255));
    EXPECT_TRUE(colorEn(370, 264, 0, 0, 255));
    // The braces make a list with one element, so this demands exactly one wait, of 2 seconds.
    EXPECT_EQ(RelojFalso::esperasSegundos, std::vector<unsigned>{2});
    EXPECT_EQ(juego.inicio, nullptr);
}

TEST_F(Pantallas, UnaImagenMayorQueLaPantallaSeRecorta)
{
    // Centring gives a negative corner, (640 - 700) / 2 = -30 and (480 - 500) / 2 = -10, so the
    // picture must fill the screen from corner to corner.
    escribirBmp("ima/grande.bmp", 700, 500, 0, 250, 0);
    SDL_Surface* grande = SDL_LoadBMP("ima/grande.bmp");
    mostrarCentrada(pantalla, grande);
    EXPECT_TRUE(colorEn(0, 0, 0, 250, 0));
    EXPECT_TRUE(colorEn(639, 479, 0, 250, 0));
    SDL_FreeSurface(grande);
}

// Points go in; the printed text and the set tallies are expected out. When both tallies are 0 the
// set goes on, and the test picks its branch by that.
struct CasoSet {
    int puntos1, puntos2;
    const char* salida;
    int ganados, perdidos;
};
class PantallasSet : public Pantallas, public ::testing::WithParamInterface<CasoSet> {};

TEST_P(PantallasSet, UnSetTerminaConQuinceExactos)
{
    const CasoSet& c = GetParam();
    juego.puntaje->puntos1 = c.puntos1;
    juego.puntaje->puntos2 = c.puntos2;
    CapturaSalida salida;
    const int termino = comprobarFinDeSet(&juego, &ganados, &perdidos);
    EXPECT_EQ(salida.terminar(), c.salida);
    EXPECT_EQ(ganados, c.ganados);
    EXPECT_EQ(perdidos, c.perdidos);
    if (c.ganados + c.perdidos > 0) {
        EXPECT_EQ(termino, 1);
        EXPECT_EQ(juego.puntaje->puntos1, 0);
        EXPECT_EQ(juego.puntaje->puntos2, 0);
        EXPECT_EQ(RelojFalso::esperasSegundos, std::vector<unsigned>{2});
    } else {
        EXPECT_EQ(termino, 0);
        EXPECT_EQ(juego.puntaje->puntos1, c.puntos1);
        EXPECT_TRUE(RelojFalso::esperasSegundos.empty());
    }
}

// At 15 to 15 the first side takes the set, and only that side's tally rises. 16 to 0 does not end
// it, because the comparison is for equality with 15.
INSTANTIATE_TEST_SUITE_P(Casos, PantallasSet,
                         ::testing::Values(CasoSet{15, 3, "+ cargando: ima/win.bmp\n", 1, 0},
                                           CasoSet{8, 15, "+ cargando: ima/lose.bmp\n", 0, 1},
                                           CasoSet{15, 15, "+ cargando: ima/win.bmp\n", 1, 0},
                                           CasoSet{14, 14, "", 0, 0},
                                           CasoSet{16, 0, "", 0, 0}));

TEST_F(Pantallas, ElCartelDeSetSeVeCentradoSobreLoQueHabia)
{
    juego.puntaje->puntos2 = 15;
    {
        CapturaSalida silencio;
        comprobarFinDeSet(&juego, &ganados, &perdidos);
    }
    // The fixture's lose picture is 400 x 160, red: corner at (120, 160).
    EXPECT_TRUE(colorEn(120, 160, 200, 0, 0));
    // (640 - 400) / 2 = 120, so column 119 is just left of the picture and keeps the earlier
    // frame: the sign is drawn without clearing the screen.
    EXPECT_TRUE(colorEn(119, 160, 0, 0, 255));
}

TEST_F(Pantallas, SinCartelElSetTerminaIgual)
{
    carpeta->borrar("ima/win.bmp");
    juego.puntaje->puntos1 = 15;
    CapturaSalida salida;
    // A missing picture costs only the picture: the set is still counted, the points are cleared
    // and the pause is kept.
    EXPECT_EQ(comprobarFinDeSet(&juego, &ganados, &perdidos), 1);
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/win.bmp'\n");
    EXPECT_EQ(ganados, 1);
    EXPECT_EQ(juego.puntaje->puntos1, 0);
    EXPECT_EQ(RelojFalso::esperasSegundos, std::vector<unsigned>{2});
    EXPECT_TRUE(colorEn(320, 240, 0, 0, 255));  // the last frame stays
}

TEST_F(Pantallas, LaDespedidaDuraDosSegundos)
{
    CapturaSalida salida;
    mostrarFinal(&juego);
    EXPECT_EQ(salida.terminar(), "");
    // Unlike the title picture, this one stays in the Juego after being shown.
    EXPECT_NE(juego.fin, nullptr);
    EXPECT_TRUE(colorEn(320, 240, 0, 0, 0));
    EXPECT_EQ(RelojFalso::esperasSegundos, std::vector<unsigned>{2});
}

TEST_F(Pantallas, SinDespedidaSeSalta)
{
    carpeta->borrar("ima/fin.bmp");
    CapturaSalida salida;
    mostrarFinal(&juego);
    EXPECT_EQ(salida.terminar(), "No se puede crear el final.\n");
    EXPECT_EQ(juego.fin, nullptr);
    // Here a missing picture also drops the pause, whereas the end of a set waits regardless.
    EXPECT_TRUE(RelojFalso::esperasSegundos.empty());
}

} // namespace
