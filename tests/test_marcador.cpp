// The frame bookkeeping list and the scoreboard.
#include "ayuda.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"

namespace {

class Marcador : public PruebaSdl {
protected:
    // The y is twice the x, so an entry found in the list shows which index made it and that x and
    // y were not swapped.
    static SDL_Rect rect(int i) { return {static_cast<Sint16>(i), static_cast<Sint16>(2 * i), 3, 4}; }
};

TEST_F(Marcador, LaListaGuardaHastaVeinteYDescartaElResto)
{
    for (int i = 0; i < 19; i++) {
        agregarRectangulo(lista, rect(i));
    }
    // With the 19 above this fills the last slot, index 19. Its zero width and x tell it apart
    // from the 99 that follows.
    agregarRectangulo(lista, SDL_Rect{0, 0, 0, 0});  // a sprite clipped away counts too
    EXPECT_EQ(lista->numActuales, 20);
    EXPECT_EQ(lista->actuales[19].w, 0);
    agregarRectangulo(lista, rect(99));  // a 21st: dropped, nothing overrun
    EXPECT_EQ(lista->numActuales, 20);
    EXPECT_EQ(lista->actuales[19].x, 0);
}

TEST_F(Marcador, AlPresentarLasAreasPasanAAnterioresEnOrden)
{
    for (int i = 0; i < 19; i++) {
        agregarRectangulo(lista, rect(i));
    }
    // Presenting hands the 19 current areas over to the previous list and resets the current
    // count, so the next frame starts registering from slot 0.
    actualizarPantalla(lista, pantalla);
    EXPECT_EQ(lista->numActuales, 0);
    ASSERT_EQ(lista->numAnteriores, 19);
    for (int i = 0; i < 19; i++) {
        EXPECT_EQ(lista->anteriores[i].x, i);
        EXPECT_EQ(lista->anteriores[i].y, 2 * i);
    }
    // Nothing is registered before these two calls, so the previous areas must drain away instead
    // of being repeated for ever.
    actualizarPantalla(lista, pantalla);
    actualizarPantalla(lista, pantalla);
    EXPECT_EQ(lista->numAnteriores, 0);
}

TEST_F(Marcador, ElFondoSeCopiaSinEscalar)
{
    // A background smaller than the screen repaints only its own size.
    SDL_FillRect(pantalla, nullptr, SDL_MapRGB(pantalla->format, 255, 0, 0));
    escribirBmp("ima/chico.bmp", 100, 50, 0, 0, 255);
    SDL_Surface* chico = cargarImagen("ima/chico.bmp", 0);
    restaurarFondo(lista, pantalla, chico);
    Uint8 r, g, b;
    // The blue picture covers x 0 to 99 and y 0 to 49. This is its last pixel, and the next one
    // checked, one column to the right, must still be the red fill.
    leerPixel(pantalla, 99, 49, &r, &g, &b);
    EXPECT_EQ(b, 255);
    leerPixel(pantalla, 100, 49, &r, &g, &b);
    EXPECT_EQ(r, 255);
    SDL_FreeSurface(chico);
}

// ---------------------------------------------------------------- scoreboard

class PuntajeDibujo : public Marcador {
protected:
    void SetUp() override
    {
        // The order matters: the base prepares the screen and folder, the font must be on disk
        // before crearPuntaje loads it, and the red fill comes last so that digitoEn can recognise
        // untouched screen.
        Marcador::SetUp();
        // Digit d drawn in the grey level 20 * d + 10, frames 30 wide.
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 300, 40, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        for (int d = 0; d < 10; d++) {
            SDL_Rect r = {static_cast<Sint16>(30 * d), 0, 30, 40};
            // The greys run from 10 for digit 0 to 190 for digit 9, all below the red level of 200
            // that digitoEn takes as background.
            const Uint8 gris = static_cast<Uint8>(20 * d + 10);
            SDL_FillRect(s, &r, SDL_MapRGB(s->format, gris, gris, gris));
        }
        SDL_SaveBMP(s, "ima/fuente.bmp");
        SDL_FreeSurface(s);
        CapturaSalida silencio;
        ASSERT_EQ(crearPuntaje(&puntaje), 0);
        SDL_FillRect(pantalla, nullptr, SDL_MapRGB(pantalla->format, 255, 0, 0));
    }
    void TearDown() override
    {
        CapturaSalida silencio;
        liberarPuntaje(puntaje);
        Marcador::TearDown();
    }
    // The digit drawn at screen x, or -1 where none is.
    int digitoEn(int x)
    {
        Uint8 r, g, b;
        // Samples one pixel inside the digit's left and top edges, as digits are drawn from y 10.
        leerPixel(pantalla, x + 1, 11, &r, &g, &b);
        if (r > 200 && g < 10) {
            return -1;  // the red screen behind
        }
        // Digit 7 has grey 150, and 152 / 20 gives 7. A grey may come back up to 12 lower or 7
        // higher and still give the same digit.
        return (g + 2) / 20;  // greys come back slightly rounded from 16 bits
    }
    Puntaje* puntaje = nullptr;
};

struct CasoNumero {
    int valor;
    int decenas;  // -1: nothing drawn
    int unidades;
};
class PuntajeNumeros : public PuntajeDibujo, public ::testing::WithParamInterface<CasoNumero> {};

TEST_P(PuntajeNumeros, SiempreDosCifras)
{
    const CasoNumero& c = GetParam();
    dibujarNumero(puntaje, c.valor, 230, lista, pantalla);
    EXPECT_EQ(digitoEn(230), c.decenas);
    EXPECT_EQ(digitoEn(265), c.unidades);
    ASSERT_EQ(lista->numActuales, 2);
    const SDL_Rect& decenas = lista->actuales[0];
    // Tens that are not drawn still register an area, of width 0, so a number takes two list
    // entries whatever its value. For 100 the tens would be frame 10, but the 300-pixel font ends
    // after frame 9.
    EXPECT_EQ(decenas.w, c.decenas < 0 ? 0 : 30);
    EXPECT_EQ(lista->actuales[1].x, 265);
    EXPECT_EQ(lista->actuales[1].y, 10);
}

INSTANTIATE_TEST_SUITE_P(Numeros, PuntajeNumeros,
                         ::testing::Values(CasoNumero{0, 0, 0}, CasoNumero{7, 0, 7}, CasoNumero{15, 1, 5},
                                           CasoNumero{99, 9, 9}, CasoNumero{100, -1, 0},
                                           CasoNumero{123, -1, 3}));

TEST_F(PuntajeDibujo, ElMarcadorRegistraOchoAreasEnSuOrden)
{
    puntaje->puntos1 = 3;
    puntaje->puntos2 = 12;
    puntaje->sets1 = 1;
    puntaje->sets2 = 0;
    dibujarPuntaje(puntaje, lista, pantalla);
    ASSERT_EQ(lista->numActuales, 8);
    // Four numbers of two digits each, the units 35 pixels right of the tens: points of side 1,
    // points of side 2, then sets in the same order.
    const int xs[8] = {20, 55, 550, 585, 230, 265, 330, 365};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(lista->actuales[i].x, xs[i]);
    }
    EXPECT_EQ(digitoEn(55), 3);
    EXPECT_EQ(digitoEn(550), 1);
    EXPECT_EQ(digitoEn(585), 2);
    EXPECT_EQ(digitoEn(265), 1);
    EXPECT_EQ(digitoEn(365), 0);
}

TEST_F(PuntajeDibujo, SoloElLadoUnoSumaAlJugador)
{
    EXPECT_EQ(puntaje->puntos1, 0);
    EXPECT_EQ(puntaje->puntos2, 0);
    // All four values differ from 1, so each adds a point to side 2, which ends with 4.
    for (int lado : {0, 2, 3, -1}) {
        sumarPunto(puntaje, lado);
    }
    sumarPunto(puntaje, 1);
    EXPECT_EQ(puntaje->puntos1, 1);
    EXPECT_EQ(puntaje->puntos2, 4);
}

// Built on Marcador because the SetUp of PuntajeDibujo would write the font and create a
// scoreboard first.
TEST_F(Marcador, SinFuenteNoHayMarcador)
{
    carpeta->borrar("ima/fuente.bmp");
    Puntaje* puntaje = nullptr;
    CapturaSalida salida;
    EXPECT_EQ(crearPuntaje(&puntaje), 1);
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/fuente.bmp'\n");
    EXPECT_EQ(puntaje, nullptr);
}

} // namespace
