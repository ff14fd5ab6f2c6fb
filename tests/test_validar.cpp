// Damaged pictures and sounds through the game's own loaders: each one is
// refused the way a missing file is (the message, or silence), and every
// good file of every depth still loads with its pixels in place.
#include "ayuda.h"
#include "corpus/corpus.h"

#include "grafica/recursos.h"
#include "grafica/validar.h"

#include <SDL_mixer.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace corpus {
// Test names show the case's name rather than its bytes.
void PrintTo(const Caso& caso, std::ostream* os)
{
    *os << caso.nombre;
}
} // namespace corpus

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, with no line-ending translation on platforms that do it,
// and trunc drops a longer file left by the previous case. The folder must exist already, because
// ofstream creates only the file.
void escribir(const std::string& ruta, const corpus::Bytes& datos)
{
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(datos.data()), static_cast<std::streamsize>(datos.size()));
}

// A file that can't be opened gives an empty vector, so callers notice it through the size. The
// streambuf iterator reads raw bytes and skips no whitespace.
corpus::Bytes leer(const fs::path& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return corpus::Bytes(std::istreambuf_iterator<char>(f), {});
}

// Pixel of a surface of any depth, as 8-bit r, g, b.
corpus::Color pixel(SDL_Surface* s, int x, int y)
{
    SDL_LockSurface(s);
    // Rows are stepped by pitch, not by width, since SDL pads them: three 24-bit pixels take 9
    // bytes, but the row takes 12.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 valor = 0;
    // The bytes are joined lowest first, as a little-endian machine stores a pixel. At 8 bits the
    // result is a palette index, which SDL_GetRGB looks up in the surface's format.
    for (int i = 0; i < s->format->BytesPerPixel; ++i) {
        valor |= static_cast<Uint32>(p[i]) << (8 * i);
    }
    SDL_UnlockSurface(s);
    corpus::Color c;
    SDL_GetRGB(valor, s->format, &c.r, &c.g, &c.b);
    return c;
}

// Each channel of the 3 x 2 test picture is 0 or 255; 16-bit pixels keep
// 5 or 6 bits of it.
void comprobarPixeles(SDL_Surface* s, int bits)
{
    // A failed ASSERT leaves only this helper, so the calling test goes on and still frees its
    // surface.
    ASSERT_EQ(s->w, corpus::ANCHO);
    ASSERT_EQ(s->h, corpus::ALTO);
    for (int y = 0; y < corpus::ALTO; ++y) {
        for (int x = 0; x < corpus::ANCHO; ++x) {
            const corpus::Color esperado = corpus::colorEsperado(x, y, bits);
            const corpus::Color real = pixel(s, x, y);
            // The margin of 7 covers the loss in a 5-bit channel: 255 may come back as 248.
            EXPECT_NEAR(real.r, esperado.r, 7) << "x " << x << " y " << y;
            EXPECT_NEAR(real.g, esperado.g, 7) << "x " << x << " y " << y;
            EXPECT_NEAR(real.b, esperado.b, 7) << "x " << x << " y " << y;
        }
    }
}

// GoogleTest accepts letters, digits and underscores in a parameter name, so a-b becomes a_b. Two
// cases whose names differ just in that character would clash.
std::string nombreDePrueba(const ::testing::TestParamInfo<corpus::Caso>& info)
{
    std::string nombre = info.param.nombre;
    for (char& c : nombre) {
        if (c == '-') {
            c = '_';
        }
    }
    return nombre;
}

// Byte 14 starts the size of the second BMP header. The 12-byte kind keeps its bit count at offset
// 24, the longer ones at 28. At least 29 bytes are needed, so the tests call this for accepted
// cases only.
int bitsDe(const corpus::Bytes& bmp)
{
    return bmp[14] == 12 ? bmp[24] : bmp[28];
}

// ---------------------------------------------------------------- pictures

class ImagenDelCorpus : public PruebaSdl, public ::testing::WithParamInterface<corpus::Caso> {};

TEST_P(ImagenDelCorpus, CargarImagenLaAceptaConSusPixelesOLaRechazaConSuMensaje)
{
    const corpus::Caso& caso = GetParam();
    // The check itself refuses it: SDL does not get to refuse it or not.
    EXPECT_EQ(bmpValido(caso.datos.data(), caso.datos.size()), caso.valido);
    escribir("ima/caso.bmp", caso.datos);
    // Capture starts after the file is written and ends before the checks, so the text compared is
    // the loader's alone.
    CapturaSalida salida;
    SDL_Surface* imagen = cargarImagen("ima/caso.bmp", 1);
    const std::string texto = salida.terminar();
    if (!caso.valido) {
        EXPECT_EQ(imagen, nullptr);
        EXPECT_EQ(texto, "No se puede cargar: 'ima/caso.bmp'\n");
        return;
    }
    ASSERT_NE(imagen, nullptr);
    EXPECT_EQ(texto, "+ cargando: ima/caso.bmp\n");
    EXPECT_EQ(imagen->format->BitsPerPixel, 16);
    // The expected colours depend on the depth in the file, not on the 16 bits of the loaded
    // surface.
    comprobarPixeles(imagen, bitsDe(caso.datos));
    SDL_FreeSurface(imagen);
}

// Unlike cargarImagen, this loader prints nothing on success either, and no particular surface
// depth is required of it.
TEST_P(ImagenDelCorpus, LeerImagenLaDaTalCualONadaSinMensaje)
{
    const corpus::Caso& caso = GetParam();
    escribir("ima/caso.bmp", caso.datos);
    CapturaSalida salida;
    SDL_Surface* imagen = leerImagen("ima/caso.bmp");
    EXPECT_EQ(salida.terminar(), "");
    if (!caso.valido) {
        EXPECT_EQ(imagen, nullptr);
        return;
    }
    ASSERT_NE(imagen, nullptr);
    comprobarPixeles(imagen, bitsDe(caso.datos));
    SDL_FreeSurface(imagen);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ImagenDelCorpus, ::testing::ValuesIn(corpus::casosBmp()), nombreDePrueba);

class Validar : public PruebaSdl {};

TEST_F(Validar, UnBmpDeOchoBitsEscritoPorSdlSeCarga)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, corpus::ANCHO, corpus::ALTO, 8, 0, 0, 0, 0);
    SDL_Color colores[6];
    for (int i = 0; i < 6; ++i) {
        const corpus::Color c = corpus::colorDeIndice(i, 8);
        colores[i] = {c.r, c.g, c.b, 0};
    }
    SDL_SetColors(s, colores, 0, 6);
    for (int y = 0; y < corpus::ALTO; ++y) {
        for (int x = 0; x < corpus::ANCHO; ++x) {
            static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>(corpus::indiceEsperado(x, y, 8));
        }
    }
    ASSERT_EQ(SDL_SaveBMP(s, "ima/ocho.bmp"), 0);
    // The surface is freed before loading, so the pixels compared next can come only from the
    // saved file.
    SDL_FreeSurface(s);
    SDL_Surface* imagen = cargarImagen("ima/ocho.bmp", 0);
    ASSERT_NE(imagen, nullptr);
    comprobarPixeles(imagen, 8);
    SDL_FreeSurface(imagen);
}

// No SDL fixture is needed, because the two checks work on bytes in memory.
TEST(ValidarArchivosDelJuego, LosDibujosYSonidosDelJuegoPasanSusControles)
{
    const fs::path ima = fs::path(TUMBLEON_FUENTES) / "ima";
    if (!fs::exists(ima)) {
        GTEST_SKIP() << "no ima/ in the sources";
    }
    // Counting the checked files keeps a folder without pictures or sounds from passing with
    // nothing tested.
    int vistos = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(ima)) {
        if (!e.is_regular_file()) {
            continue;  // the desktop icon's folder: not read by the game
        }
        const corpus::Bytes datos = leer(e.path());
        if (e.path().extension() == ".bmp") {
            EXPECT_TRUE(bmpValido(datos.data(), datos.size())) << e.path();
            ++vistos;
        } else if (e.path().extension() == ".wav") {
            EXPECT_TRUE(wavValido(datos.data(), datos.size())) << e.path();
            ++vistos;
        }
    }
    EXPECT_GT(vistos, 0);
}

// ---------------------------------------------------------------- sounds

class SonidoDelCorpus : public PruebaSdl, public ::testing::WithParamInterface<corpus::Caso> {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        // A closed mixer would refuse good and bad sounds alike, and the bad cases would then pass
        // for the wrong reason. A fatal failure in SetUp keeps the test body from running.
        ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer must be open: " << Mix_GetError();
        escribir("ima/caso.wav", GetParam().datos);
    }
};

TEST_P(SonidoDelCorpus, CargarSonidoLoDaONadaSinMensaje)
{
    const corpus::Bytes& datos = GetParam().datos;
    EXPECT_EQ(wavValido(datos.data(), datos.size()), GetParam().valido);
    CapturaSalida salida;
    Mix_Chunk* sonido = cargarSonido("ima/caso.wav");
    EXPECT_EQ(salida.terminar(), "");
    if (!GetParam().valido) {
        EXPECT_EQ(sonido, nullptr);
        return;
    }
    ASSERT_NE(sonido, nullptr) << Mix_GetError();
    // A chunk without samples would also be non-null, so its length is checked too.
    EXPECT_GT(sonido->alen, 0u);
    Mix_FreeChunk(sonido);
}

TEST_P(SonidoDelCorpus, CargarMusicaLaDaONadaSinMensaje)
{
    CapturaSalida salida;
    Mix_Music* musica = cargarMusica("ima/caso.wav");
    EXPECT_EQ(salida.terminar(), "");
    if (!GetParam().valido) {
        EXPECT_EQ(musica, nullptr);
        return;
    }
    ASSERT_NE(musica, nullptr) << Mix_GetError();
    Mix_FreeMusic(musica);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SonidoDelCorpus, ::testing::ValuesIn(corpus::casosWav()), nombreDePrueba);

// ---------------------------------------------------------------- the game

TEST(ValidarJuego, ConElFondoDanadoElJuegoLoDiceYTerminaConEstadoUno)
{
    CarpetaJuego carpeta;
    // The real background's header with an INT_MIN height.
    corpus::Bytes fondo = leer(carpeta.ruta("ima/fondo.bmp"));
    // The two usual headers take 14 + 40 = 54 bytes. This also stops the test if the file could
    // not be read, before pon32 writes into the data.
    ASSERT_GT(fondo.size(), 54u);
    // In 32 bits INT_MIN has no positive counterpart, so a negative, top-down height of this value
    // can't be negated. The other bytes stay as they were, which leaves the height as the one
    // cause of refusal.
    corpus::pon32(fondo, corpus::OFS_ALTO, 0x80000000u);
    escribir(carpeta.ruta("ima/fondo.bmp"), fondo);

    const Ejecucion e = ejecutarJuego(carpeta.ruta(""), "dummy");
    EXPECT_EQ(e.estado, 1);
    // The exact match also proves the order of the two messages and that nothing else was printed.
    EXPECT_EQ(e.salida, "No se puede cargar: 'ima/fondo.bmp'\nNo se puede crear el fondo.\n");
}

} // namespace
