// Clouds: creation from the generator, drift, wrap and clipped drawing.
#include "ayuda.h"

#include "grafica/dirty.h"
#include "grafica/nube.h"
#include "juego/azar.h"

namespace {

// Checks clouds against a generator with known seeds: a test draws the numbers itself, sows the
// same seed again, then expects creation or movement to have used those numbers in the same order.
// Drawing is judged by the rectangle left in the dirty list, which must cover just the visible
// part. The fixture owns the cloud and frees it before the base teardown runs; the pointer is
// still null after a failed creation, so teardown tests it first.
class Nubes : public PruebaSdl {
protected:
    void TearDown() override
    {
        CapturaSalida silencio;
        if (nube != nullptr) {
            liberarNube(nube);
        }
        PruebaSdl::TearDown();
    }
    // A seed whose first draw has the given parity.
    static unsigned semillaConPrimeraTirada(int paridad)
    {
        // There is no upper bound: the search ends at the first seed that fits. It draws from a
        // local generator, so the caller must sow the returned seed into its own.
        for (unsigned s = 1;; s++) {
            Azar a = {};
            sembrarAzar(&a, s);
            if (tirarAzar(&a) % 2 == paridad) {
                return s;
            }
        }
    }
    Nube* nube = nullptr;
    Azar azar = {};
};

TEST_F(Nubes, SeCreaConTresTiradasEnOrdenXFormaAltura)
{
    sembrarAzar(&azar, 42);
    // Declarators in one declaration run left to right, so a, b and c are surely the first, second
    // and third draws.
    const int a = tirarAzar(&azar), b = tirarAzar(&azar), c = tirarAzar(&azar), siguiente = tirarAzar(&azar);
    sembrarAzar(&azar, 42);
    CapturaSalida salida;
    ASSERT_EQ(crearNube(&nube, &azar), 0);
    EXPECT_EQ(salida.terminar(), "+ cargando: ima/nube.bmp\n");
    EXPECT_EQ(nube->x, a % 640);
    EXPECT_EQ(nube->cuadro, b % 10);
    EXPECT_EQ(nube->y, c % 300);
    EXPECT_EQ(nube->xInicio, -60);
    EXPECT_EQ(nube->xLimite, 700);
    EXPECT_EQ(tirarAzar(&azar), siguiente);  // exactly three draws taken
}

TEST_F(Nubes, SinImagenNoHayNubeNiMasMensaje)
{
    carpeta->borrar("ima/nube.bmp");
    CapturaSalida salida;
    EXPECT_EQ(crearNube(&nube, &azar), 1);
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/nube.bmp'\n");
    EXPECT_EQ(nube, nullptr);
}

TEST_F(Nubes, En700UnaTiradaImparLaDevuelveALaIzquierdaConLaSiguienteForma)
{
    // The temporary capture lives until the whole expression ends, so it swallows the loading
    // message while the comma yields crearNube's result.
    ASSERT_EQ((CapturaSalida(), crearNube(&nube, &azar)), 0);
    const unsigned semilla = semillaConPrimeraTirada(1);
    sembrarAzar(&azar, semilla);
    // Skips the parity draw; the next one gives the new height. Swapping the two draws in
    // actualizarNube would break this test.
    tirarAzar(&azar);
    const int altura = tirarAzar(&azar) % 300;
    nube->x = 700;
    nube->cuadro = 9;
    sembrarAzar(&azar, semilla);
    actualizarNube(nube, &azar);
    EXPECT_EQ(nube->x, -60);
    EXPECT_EQ(nube->cuadro, 0);
    EXPECT_EQ(nube->y, altura);

    nube->x = 700;
    sembrarAzar(&azar, semillaConPrimeraTirada(0));
    actualizarNube(nube, &azar);  // an even draw: no step, no wrap
    EXPECT_EQ(nube->x, 700);
}

TEST_F(Nubes, SiempreDentroDeSusLimites)
{
    ASSERT_EQ((CapturaSalida(), crearNube(&nube, &azar)), 0);
    sembrarAzar(&azar, 7);
    int vueltas = 0;
    for (int tic = 0; tic < 200000; tic++) {
        const int antes = nube->x;
        actualizarNube(nube, &azar);
        ASSERT_GE(nube->x, -60);
        ASSERT_LE(nube->x, 700);
        ASSERT_GE(nube->y, 0);
        ASSERT_LT(nube->y, 300);
        ASSERT_GE(nube->cuadro, 0);
        ASSERT_LE(nube->cuadro, 9);
        // x falls only on a wrap, so this counts crossings: 200000 / 1500 is about 133,
        // comfortably over 100.
        vueltas += nube->x < antes;
    }
    EXPECT_GT(vueltas, 100);  // about one crossing every 1500 ticks
}

struct CasoDibujo {
    int x, y;
    Sint16 xRect, yRect;
    Uint16 w, h;
};
class NubesDibujo : public Nubes, public ::testing::WithParamInterface<CasoDibujo> {};

// The fixture's cloud frames are 100 x 60.
TEST_P(NubesDibujo, SeRegistraSoloLoVisible)
{
    ASSERT_EQ((CapturaSalida(), crearNube(&nube, &azar)), 0);
    const CasoDibujo& c = GetParam();
    nube->x = c.x;
    nube->y = c.y;
    dibujarNube(nube, lista, pantalla);
    // A cloud that is wholly off screen still records one rectangle, with zero width and height.
    ASSERT_EQ(lista->numActuales, 1);
    const SDL_Rect& r = lista->actuales[0];
    EXPECT_EQ(r.x, c.xRect);
    EXPECT_EQ(r.y, c.yRect);
    EXPECT_EQ(r.w, c.w);
    EXPECT_EQ(r.h, c.h);
}

// The frame's corner lies at (x - 43, y - 107). With x = 0 it starts at -43, so 100 - 43 = 57
// columns show and the recorded x becomes 0. At x = 690 the corner is 647, past the last column
// 639, and that x is kept with an empty size.
INSTANTIATE_TEST_SUITE_P(Casos, NubesDibujo,
                         ::testing::Values(CasoDibujo{300, 200, 257, 93, 100, 60},
                                           CasoDibujo{0, 200, 0, 93, 57, 60},    // entering from the left
                                           CasoDibujo{-60, 200, 0, 93, 0, 0},    // still wholly off screen
                                           CasoDibujo{300, 150, 257, 43, 100, 60},
                                           CasoDibujo{300, 120, 257, 13, 100, 60},
                                           CasoDibujo{300, 0, 257, 0, 0, 0},     // above the top
                                           CasoDibujo{690, 200, 647, 93, 0, 0}));

} // namespace
