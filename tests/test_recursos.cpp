// Picture loading and strip drawing.
#include "ayuda.h"

#include "grafica/recursos.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

class Recursos : public PruebaSdl {};

// The missing file gives one message and a null surface, so callers have to test the result before
// using it.
TEST_F(Recursos, UnaRutaInexistenteSeInformaYNoDaImagen)
{
    CapturaSalida salida;
    SDL_Surface* imagen = cargarImagen("ima/no-existe.bmp", 1);
    EXPECT_EQ(imagen, nullptr);
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/no-existe.bmp'\n");
}

// The file exists and opens but has no BMP header, so it is the decoding that fails; the message
// is the same as for a missing file.
TEST_F(Recursos, UnArchivoQueNoEsBmpSeInformaIgual)
{
    FILE* f = fopen("ima/texto.bmp", "w");
    fputs("esto no es un dibujo\n", f);
    fclose(f);
    CapturaSalida salida;
    EXPECT_EQ(cargarImagen("ima/texto.bmp", 0), nullptr);
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/texto.bmp'\n");
}

TEST_F(Recursos, LaImagenSeConvierteAlFormatoDeLaPantalla)
{
    CapturaSalida salida;
    SDL_Surface* imagen = cargarImagen("ima/bang.bmp", 0);
    ASSERT_NE(imagen, nullptr);
    EXPECT_EQ(salida.terminar(), "+ cargando: ima/bang.bmp\n");
    // The depth of the fixture's screen. Matching it saves SDL a pixel conversion on each blit.
    EXPECT_EQ(imagen->format->BitsPerPixel, 16);
    // Without the key argument no colour is marked as transparent, so magenta would be drawn like
    // any other.
    EXPECT_EQ(imagen->flags & SDL_SRCCOLORKEY, 0u);
    SDL_FreeSurface(imagen);
}

// Draws a 2x1 picture (magenta, green) onto a red screen and reads back.
struct CasoClave {
    // Passed on to cargarImagen as its second argument.
    int conClave;
    bool magentaTransparente;
};
class ClaveMagenta : public Recursos, public ::testing::WithParamInterface<CasoClave> {};

TEST_P(ClaveMagenta, ElMagentaSoloEsTransparenteConClave)
{
    // A 24-bit surface holds both colours exactly; the reduction to the screen's format happens
    // only when the file is loaded.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_Rect izquierda = {0, 0, 1, 1};
    SDL_Rect derecha = {1, 0, 1, 1};
    SDL_FillRect(s, &izquierda, SDL_MapRGB(s->format, 255, 0, 255));
    SDL_FillRect(s, &derecha, SDL_MapRGB(s->format, 0, 255, 0));
    SDL_SaveBMP(s, "ima/dos.bmp");
    SDL_FreeSurface(s);

    SDL_Surface* imagen = cargarImagen("ima/dos.bmp", GetParam().conClave);
    ASSERT_NE(imagen, nullptr);
    if (GetParam().conClave) {
        // SDL_RLEACCELOK records that run-length encoding was asked for. SDL sets SDL_RLEACCEL
        // itself once it has really encoded the surface, which happens at the first blit, so it is
        // not tested at this point.
        EXPECT_EQ(imagen->flags & (SDL_SRCCOLORKEY | SDL_RLEACCELOK), static_cast<Uint32>(SDL_SRCCOLORKEY | SDL_RLEACCELOK));
        // The key is compared in the screen's pixel format because the picture has been converted
        // to it; the 24-bit value of magenta would not match.
        EXPECT_EQ(imagen->format->colorkey, SDL_MapRGB(pantalla->format, 255, 0, 255));
    }
    // Red has no blue in it, so the blue channel alone tells a magenta pixel that was drawn from
    // one that was skipped.
    SDL_FillRect(pantalla, nullptr, SDL_MapRGB(pantalla->format, 255, 0, 0));
    SDL_Rect destino = {10, 10, 0, 0};
    SDL_BlitSurface(imagen, nullptr, pantalla, &destino);
    Uint8 r, g, b;
    leerPixel(pantalla, 10, 10, &r, &g, &b);
    if (GetParam().magentaTransparente) {
        EXPECT_EQ(r, 255); EXPECT_EQ(g, 0); EXPECT_EQ(b, 0);   // the red behind shows
    } else {
        EXPECT_GT(r, 240); EXPECT_EQ(g, 0); EXPECT_GT(b, 240); // magenta drawn
    }
    leerPixel(pantalla, 11, 10, &r, &g, &b);
    EXPECT_EQ(r, 0); EXPECT_GT(g, 240); EXPECT_EQ(b, 0);       // green always drawn
    SDL_FreeSurface(imagen);
}

INSTANTIATE_TEST_SUITE_P(Claves, ClaveMagenta,
                         ::testing::Values(CasoClave{1, true}, CasoClave{0, false}));

// Asking for the key must not harm a picture that does not use it. The last pixel of the 80x80
// picture is read over black, where a skipped pixel would give 0 in each channel.
TEST_F(Recursos, UnaImagenConClaveSinMagentaEsOpaca)
{
    SDL_Surface* imagen = cargarImagen("ima/bang.bmp", 1);
    ASSERT_NE(imagen, nullptr);
    SDL_FillRect(pantalla, nullptr, 0);
    SDL_Rect destino = {0, 0, 0, 0};
    SDL_BlitSurface(imagen, nullptr, pantalla, &destino);
    // SDL_BlitSurface writes the size really drawn back into the destination rectangle.
    EXPECT_EQ(destino.w, 80);
    Uint8 r, g, b;
    leerPixel(pantalla, 79, 79, &r, &g, &b);
    EXPECT_GT(r, 240); EXPECT_GT(g, 190); EXPECT_EQ(b, 0);
    SDL_FreeSurface(imagen);
}

// Strips of 10 frames: 105 pixels wide gives 10-pixel frames (the last 5
// columns unused); a frame index of 10 lies outside a 100-pixel strip.
struct CasoCuadro {
    // Width of the strip written for the case, always cut into 10 frames and 20 pixels high.
    int anchoTira;
    int cuadro;
    Sint16 x;
    Sint16 y;
    Sint16 xEsperada;
    Uint16 anchoEsperado;
    Uint16 altoEsperado;
};
class TiraDeCuadros : public Recursos, public ::testing::WithParamInterface<CasoCuadro> {};

TEST_P(TiraDeCuadros, DibujaElCuadroYDevuelveLoDibujado)
{
    escribirBmp("ima/tira.bmp", GetParam().anchoTira, 20, 0, 0, 255);
    Tira* tira = cargarTira("ima/tira.bmp", 10);
    ASSERT_NE(tira, nullptr);
    const CasoCuadro& c = GetParam();
    // The size given is no input: 999 must neither stretch nor limit the frame, and it must be
    // replaced by what was drawn.
    SDL_Rect rect = {c.x, c.y, 999, 999};
    // Returns 0 even where clipping leaves nothing to draw; the caller learns that from a size of
    // 0.
    EXPECT_EQ(dibujarCuadro(tira, c.cuadro, pantalla, &rect), 0);
    EXPECT_EQ(rect.x, c.xEsperada);
    EXPECT_EQ(rect.w, c.anchoEsperado);
    EXPECT_EQ(rect.h, c.altoEsperado);
    liberarTira(tira);
}

// At x = -4 four of the ten columns are off screen, which leaves 6 from x = 0; at 635 only 640 -
// 635 = 5 fit. Frame 10 of the 100-pixel strip would start at column 100, just past its end. When
// nothing is drawn x keeps the value given, as with 700.
INSTANTIATE_TEST_SUITE_P(
    Cuadros, TiraDeCuadros,
    ::testing::Values(CasoCuadro{105, 0, 100, 100, 100, 10, 20},    // first frame
                      CasoCuadro{105, 9, 100, 100, 100, 10, 20},    // last frame: 10 wide, not 15
                      CasoCuadro{100, 10, 100, 100, 100, 0, 0},     // index n: nothing drawn
                      CasoCuadro{105, 3, -4, 100, 0, 6, 20},        // clipped on the left
                      CasoCuadro{105, 3, 635, 100, 635, 5, 20},     // clipped on the right
                      CasoCuadro{105, 3, 700, 100, 700, 0, 0},      // wholly off screen
                      CasoCuadro{105, 3, 100, -30, 100, 0, 0}));    // wholly above

// The strip is four pixels wide and has two frames, so frame 1 starts at column 2. Drawn at the
// screen's corner it must show green; red there would mean that the offset into the strip was
// lost.
TEST_F(Recursos, UnCuadroDibujaSuPropiaParteDeLaTira)
{
    // Frame 0 red, frame 1 green, side by side.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_Rect a = {0, 0, 2, 1};
    SDL_Rect b2 = {2, 0, 2, 1};
    SDL_FillRect(s, &a, SDL_MapRGB(s->format, 255, 0, 0));
    SDL_FillRect(s, &b2, SDL_MapRGB(s->format, 0, 255, 0));
    SDL_SaveBMP(s, "ima/rg.bmp");
    SDL_FreeSurface(s);
    Tira* tira = cargarTira("ima/rg.bmp", 2);
    ASSERT_NE(tira, nullptr);
    SDL_Rect rect = {0, 0, 0, 0};
    dibujarCuadro(tira, 1, pantalla, &rect);
    Uint8 r, g, b;
    leerPixel(pantalla, 0, 0, &r, &g, &b);
    EXPECT_EQ(r, 0); EXPECT_GT(g, 240);
    liberarTira(tira);
}


// Every strip the game draws, at the screen depths the game meets: each frame
// drawn as the game draws it gives, pixel for pixel and area for area, what
// a blit of that frame's part of the strip as loaded gives; at rest and
// clipped at each edge of the screen, opaque and faded. The screen is small
// (the largest frame, a character's 86x107, fits at rest with room around
// it): every case compares it whole, 1,360 cases a depth.
struct CasoTira {
    const char* archivo;
    // Number of frames the strip is cut into.
    int n;
};
class TirasDelJuego : public PruebaSdl, public ::testing::WithParamInterface<int> {};

TEST_P(TirasDelJuego, CadaCuadroDibujaLoQueSuParteDeLaTira)
{
    // The game's real pictures from the source tree, instead of the fixture's own.
    const std::string ima = std::string(TUMBLEON_FUENTES) + "/ima/";
    constexpr int ANCHO = 240, ALTO = 180;
    // Comes before any picture is loaded, because loading converts to the format of the current
    // screen. The pointer has to be replaced, since SDL gives up the previous screen when the mode
    // changes.
    pantalla = SDL_SetVideoMode(ANCHO, ALTO, GetParam(), SDL_HWSURFACE | SDL_DOUBLEBUF);
    ASSERT_NE(pantalla, nullptr) << SDL_GetError();
    // Copies the whole screen buffer, row padding included, so two drawings can be compared after
    // the second has overwritten the first. The lock is needed before pixels may be read.
    const auto pixeles = [&] {
        SDL_LockSurface(pantalla);
        const auto* p = static_cast<const Uint8*>(pantalla->pixels);
        std::vector<Uint8> copia(p, p + static_cast<size_t>(pantalla->pitch) * pantalla->h);
        SDL_UnlockSurface(pantalla);
        return copia;
    };
    const Uint32 gris = SDL_MapRGB(pantalla->format, 90, 120, 150);
    // One place at rest, then one across the left, right, top and bottom edge in turn. The zero
    // sizes are filled in by the drawing calls.
    const SDL_Rect lugares[] = {
        {60, 40, 0, 0}, {-7, 30, 0, 0}, {ANCHO - 10, 50, 0, 0}, {60, -9, 0, 0}, {60, ALTO - 10, 0, 0}};
    // The frame counts add up to 136; with two alpha settings and five places that makes the 1,360
    // cases.
    for (const CasoTira c : {CasoTira{"nube.bmp", 10}, CasoTira{"fuente.bmp", 10}, CasoTira{"personaje_1.bmp", 10},
                             CasoTira{"personaje_2.bmp", 10}, CasoTira{"pelota.bmp", 24}, CasoTira{"pelota2.bmp", 24},
                             CasoTira{"teclas.bmp", 8}, CasoTira{"letras.bmp", 40}}) {
        CapturaSalida silencio;
        Tira* tira = cargarTira((ima + c.archivo).c_str(), c.n);
        // The reference: the same file as one surface, loaded with the magenta key so that its
        // transparent pixels agree with those of the strip.
        SDL_Surface* entera = cargarImagen((ima + c.archivo).c_str(), 1);
        ASSERT_NE(tira, nullptr) << c.archivo;
        ASSERT_NE(entera, nullptr) << c.archivo;
        ASSERT_EQ(tira->ancho, entera->w / c.n);
        // -1 stands for no fading and has to come first, because an alpha value stays on both
        // surfaces once it is set.
        for (const int alfa : {-1, 100}) {
            if (alfa >= 0) {
                ponerAlfaTira(tira, static_cast<Uint8>(alfa));
                SDL_SetAlpha(entera, SDL_SRCALPHA | SDL_RLEACCEL, static_cast<Uint8>(alfa));
            }
            for (int i = 0; i < c.n; i++) {
                for (const SDL_Rect& lugar : lugares) {
                    SCOPED_TRACE(std::string(c.archivo) + " cuadro " + std::to_string(i) + " en " +
                                 std::to_string(lugar.x) + "," + std::to_string(lugar.y) + " alfa " +
                                 std::to_string(alfa));
                    SDL_FillRect(pantalla, nullptr, gris);
                    // A copy, since drawing overwrites the rectangle and the same place is used
                    // again for the next frames.
                    SDL_Rect juego = lugar;
                    dibujarCuadro(tira, i, pantalla, &juego);
                    const std::vector<Uint8> delJuego = pixeles();
                    SDL_FillRect(pantalla, nullptr, gris);
                    // Frame i starts i frame widths into the strip; for the third frame of a
                    // 10-pixel strip that is column 20.
                    SDL_Rect parte = {static_cast<Sint16>(i * tira->ancho), 0, static_cast<Uint16>(tira->ancho),
                                      static_cast<Uint16>(entera->h)};
                    SDL_Rect deLaTira = lugar;
                    SDL_BlitSurface(entera, &parte, pantalla, &deLaTira);
                    ASSERT_TRUE(pixeles() == delJuego);
                    // SDL_Rect has no comparison of its own, so the four fields are tied together
                    // and compared in one go.
                    ASSERT_EQ(std::tie(juego.x, juego.y, juego.w, juego.h),
                              std::tie(deLaTira.x, deLaTira.y, deLaTira.w, deLaTira.h));
                }
            }
        }
        SDL_FreeSurface(entera);
        liberarTira(tira);
    }
}

// The depth names the test, giving 16bits and 32bits.
INSTANTIATE_TEST_SUITE_P(Profundidades, TirasDelJuego, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "bits"; });

} // namespace
