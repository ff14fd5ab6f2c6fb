// Damaged pictures and sounds through the game's own loaders: each one is
// refused the way a missing file is (the message, or silence), and every
// good file of every depth still loads with its pixels in place.
#include "ayuda.h"
#include "corpus/corpus.h"

#include "grafica/recursos.h"
#include "grafica/validar.h"

#include <SDL_mixer.h>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace corpus {
// Test names show the case's name rather than its bytes.
void PrintTo(const Caso& caso, std::ostream* os)
{
    *os << caso.nombre;
}
} // namespace corpus

namespace {

namespace fs = std::filesystem;

constexpr int FRECUENCIA = 22050;  // Hz: the mixer as the fixture opens it, stereo, 16 bits
constexpr Uint32 BYTES_POR_CUADRO = 4;

void escribir(const std::string& ruta, const corpus::Bytes& datos)
{
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(datos.data()), static_cast<std::streamsize>(datos.size()));
}

corpus::Bytes leer(const fs::path& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return corpus::Bytes(std::istreambuf_iterator<char>(f), {});
}

// Pixel of a surface of any depth, as 8-bit r, g, b.
corpus::Color pixel(SDL_Surface* s, int x, int y)
{
    SDL_LockSurface(s);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 valor = 0;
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
    ASSERT_EQ(s->w, corpus::ANCHO);
    ASSERT_EQ(s->h, corpus::ALTO);
    for (int y = 0; y < corpus::ALTO; ++y) {
        for (int x = 0; x < corpus::ANCHO; ++x) {
            const corpus::Color esperado = corpus::colorEsperado(x, y, bits);
            const corpus::Color real = pixel(s, x, y);
            EXPECT_NEAR(real.r, esperado.r, 7) << "x " << x << " y " << y;
            EXPECT_NEAR(real.g, esperado.g, 7) << "x " << x << " y " << y;
            EXPECT_NEAR(real.b, esperado.b, 7) << "x " << x << " y " << y;
        }
    }
}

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
    comprobarPixeles(imagen, bitsDe(caso.datos));
    SDL_FreeSurface(imagen);
}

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
    SDL_FreeSurface(s);
    SDL_Surface* imagen = cargarImagen("ima/ocho.bmp", 0);
    ASSERT_NE(imagen, nullptr);
    comprobarPixeles(imagen, 8);
    SDL_FreeSurface(imagen);
}

TEST(ValidarArchivosDelJuego, LosDibujosYSonidosDelJuegoPasanSusControles)
{
    const fs::path ima = fs::path(TUMBLEON_FUENTES) / "ima";
    if (!fs::exists(ima)) {
        GTEST_SKIP() << "no ima/ in the sources";
    }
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
            EXPECT_TRUE(wavValido(datos.data(), datos.size(), WAV_EFECTO, FRECUENCIA)) << e.path();
            EXPECT_TRUE(cabeceraWavValida(datos.data(), datos.size(), datos.size(), FRECUENCIA)) << e.path();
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
        ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer must be open: " << Mix_GetError();
        escribir("ima/caso.wav", GetParam().datos);
    }
};

TEST_P(SonidoDelCorpus, CargarSonidoLoDaONadaSinMensaje)
{
    const corpus::Bytes& datos = GetParam().datos;
    EXPECT_EQ(wavValido(datos.data(), datos.size(), WAV_EFECTO, FRECUENCIA), GetParam().valido);
    CapturaSalida salida;
    Mix_Chunk* sonido = cargarSonido("ima/caso.wav");
    EXPECT_EQ(salida.terminar(), "");
    if (!GetParam().valido) {
        EXPECT_EQ(sonido, nullptr);
        return;
    }
    ASSERT_NE(sonido, nullptr) << Mix_GetError();
    EXPECT_GT(sonido->alen, 0u);
    Mix_FreeChunk(sonido);
}

TEST_P(SonidoDelCorpus, CargarMusicaLaDaONadaSinMensaje)
{
    const corpus::Bytes& datos = GetParam().datos;
    const bool valida = GetParam().valido && !GetParam().soloEfecto;
    EXPECT_EQ(cabeceraWavValida(datos.data(), datos.size(), datos.size(), FRECUENCIA), valida);
    CapturaSalida salida;
    Mix_Music* musica = cargarMusica("ima/caso.wav");
    EXPECT_EQ(salida.terminar(), "");
    if (!valida) {
        EXPECT_EQ(musica, nullptr);
        return;
    }
    ASSERT_NE(musica, nullptr) << Mix_GetError();
    Mix_FreeMusic(musica);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SonidoDelCorpus, ::testing::ValuesIn(corpus::casosWav()), nombreDePrueba);

// The played length: 80 ms of sound at each rate, loaded by SDL itself
// (no check), lasts 80 ms at the device's rate exactly when the check
// accepts the rate, and the game's loader gives that same length.
struct CasoFrecuencia {
    uint32_t frecuencia;
    uint32_t canales;
    bool aceptada;
};
class DuracionDelSonido : public PruebaSdl, public ::testing::WithParamInterface<CasoFrecuencia> {};

TEST_P(DuracionDelSonido, SoloSeAceptanLasFrecuenciasQueSuenanASuVelocidad)
{
    const CasoFrecuencia& c = GetParam();
    const uint32_t cuadros = c.frecuencia * 2 / 25;  // 80 ms
    const Uint32 esperados = FRECUENCIA * 2 / 25;
    const corpus::Bytes datos = corpus::crearWav(corpus::tono(c.canales, c.frecuencia, 16, cuadros));
    EXPECT_EQ(wavValido(datos.data(), datos.size(), WAV_EFECTO, FRECUENCIA), c.aceptada);
    EXPECT_EQ(cabeceraWavValida(datos.data(), datos.size(), datos.size(), FRECUENCIA), c.aceptada);

    Mix_Chunk* deSdl = Mix_LoadWAV_RW(SDL_RWFromConstMem(datos.data(), static_cast<int>(datos.size())), 1);
    ASSERT_NE(deSdl, nullptr) << Mix_GetError();
    const Uint32 cuadrosDeSdl = deSdl->alen / BYTES_POR_CUADRO;
    Mix_FreeChunk(deSdl);
    if (c.aceptada) {
        EXPECT_EQ(cuadrosDeSdl, esperados);
    } else {
        EXPECT_GT(std::fabs(static_cast<double>(cuadrosDeSdl) / esperados - 1.0), 0.05) << cuadrosDeSdl;
    }

    escribir("ima/caso.wav", datos);
    Mix_Chunk* sonido = cargarSonido("ima/caso.wav");
    if (!c.aceptada) {
        EXPECT_EQ(sonido, nullptr);
        return;
    }
    ASSERT_NE(sonido, nullptr);
    EXPECT_EQ(sonido->alen / BYTES_POR_CUADRO, esperados);
    Mix_FreeChunk(sonido);
}

INSTANTIATE_TEST_SUITE_P(Frecuencias, DuracionDelSonido,
                         ::testing::Values(CasoFrecuencia{8000, 1, false}, CasoFrecuencia{11025, 1, true},
                                           CasoFrecuencia{16000, 2, false}, CasoFrecuencia{22050, 2, true},
                                           CasoFrecuencia{24000, 1, false}, CasoFrecuencia{32000, 1, false},
                                           CasoFrecuencia{44100, 2, true}, CasoFrecuencia{48000, 2, false},
                                           CasoFrecuencia{88200, 1, true}, CasoFrecuencia{96000, 1, false},
                                           CasoFrecuencia{176400, 2, true}));

// Effects SDL decodes itself: the whole sound at its length, every sample
// in place.
struct CasoEfecto {
    const char* nombre;
    corpus::Bytes datos;
    Uint32 cuadros;     // at the device's rate
    int16_t valor;      // every sample's value; 0: not checked
};
class EfectoDecodificado : public PruebaSdl, public ::testing::WithParamInterface<CasoEfecto> {};

TEST_P(EfectoDecodificado, SeCargaEnteroYExacto)
{
    const CasoEfecto& c = GetParam();
    escribir("ima/caso.wav", c.datos);
    Mix_Chunk* sonido = cargarSonido("ima/caso.wav");
    ASSERT_NE(sonido, nullptr) << Mix_GetError();
    EXPECT_EQ(sonido->alen / BYTES_POR_CUADRO, c.cuadros);
    if (c.valor != 0) {
        const Sint16* muestras = reinterpret_cast<const Sint16*>(sonido->abuf);
        int distintas = 0;
        for (Uint32 i = 0; i < sonido->alen / 2; ++i) {
            distintas += muestras[i] != c.valor;
        }
        EXPECT_EQ(distintas, 0);
    }
    Mix_FreeChunk(sonido);
}

corpus::Bytes adpcm(uint32_t formato, uint32_t canales, uint32_t frecuencia, uint32_t bloque, int16_t valor)
{
    return corpus::crearAdpcm({formato, canales, frecuencia, bloque, 3, valor});
}

INSTANTIATE_TEST_SUITE_P(
    Efectos, EfectoDecodificado,
    ::testing::Values(
        // Blocks of 500 (MS) and 505 or 1017 (IMA) samples per channel.
        CasoEfecto{"ms_mono", adpcm(2, 1, 22050, 256, 1000), 3 * 500, 1000},
        CasoEfecto{"ms_estereo", adpcm(2, 2, 22050, 512, -3000), 3 * 500, -3000},
        CasoEfecto{"ima_mono_11025", adpcm(0x11, 1, 11025, 256, 1200), 2 * 3 * 505, 1200},
        CasoEfecto{"ima_estereo_44100", adpcm(0x11, 2, 44100, 1024, -3000), 3 * 1017 / 2, -3000},
        // Written into a pipe: the 64 frames there are.
        CasoEfecto{"pcm_de_largo_desconocido", corpus::largoDesconocido(corpus::crearWav(corpus::Wav{})), 64, 0}),
    [](const ::testing::TestParamInfo<CasoEfecto>& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- files that are not files

// In place of an asset: a FIFO without a writer (opening it for reading
// would wait for ever), a folder, a device. Each is a missing file. An
// alarm turns a hang into a failure.
class NoEsUnArchivo : public PruebaSdl, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        const std::string tipo = GetParam();
        for (const char* ruta : {"ima/caso.bmp", "ima/caso.wav"}) {
            if (tipo == "fifo") {
                ASSERT_EQ(mkfifo(ruta, 0600), 0);
            } else if (tipo == "carpeta") {
                ASSERT_EQ(mkdir(ruta, 0700), 0);
            } else {
                ASSERT_EQ(symlink("/dev/zero", ruta), 0);
            }
        }
        alarm(30);
    }
    void TearDown() override
    {
        alarm(0);
        PruebaSdl::TearDown();
    }
};

TEST_P(NoEsUnArchivo, CadaCargadorLoTrataComoUnArchivoQueFalta)
{
    CapturaSalida salida;
    EXPECT_EQ(cargarImagen("ima/caso.bmp", 1), nullptr);
    EXPECT_EQ(leerImagen("ima/caso.bmp"), nullptr);
    EXPECT_EQ(cargarSonido("ima/caso.wav"), nullptr);
    EXPECT_EQ(cargarMusica("ima/caso.wav"), nullptr);
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/caso.bmp'\n");
}

INSTANTIATE_TEST_SUITE_P(Tipos, NoEsUnArchivo, ::testing::Values("fifo", "carpeta", "dispositivo"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---------------------------------------------------------------- long music

// The music is streamed: a file of any length plays, only its headers are
// checked. Made sparse, so the test writes only the header.
struct CasoMusica {
    const char* nombre;
    uint64_t bytesDeMuestras;   // declared in the data chunk
    uint64_t tamanoArchivo;
    bool aceptada;
};
class MusicaLarga : public PruebaSdl, public ::testing::WithParamInterface<CasoMusica> {};

TEST_P(MusicaLarga, SeAceptaSinLeerlaEntera)
{
    const CasoMusica& c = GetParam();
    corpus::Bytes cabecera = corpus::crearWav(corpus::tono(2, 44100, 16, 1));
    cabecera.resize(44);
    corpus::pon32(cabecera, 4, static_cast<uint32_t>(c.bytesDeMuestras + 36));
    corpus::pon32(cabecera, 40, static_cast<uint32_t>(c.bytesDeMuestras));
    escribir("ima/musica.wav", cabecera);
    ASSERT_EQ(truncate("ima/musica.wav", static_cast<off_t>(c.tamanoArchivo)), 0);
    Mix_Music* musica = cargarMusica("ima/musica.wav");
    EXPECT_EQ(musica != nullptr, c.aceptada);
    if (musica != nullptr) {
        EXPECT_EQ(Mix_PlayMusic(musica, -1), 0) << Mix_GetError();
        Mix_HaltMusic();
        Mix_FreeMusic(musica);
    }
}

constexpr uint64_t NUEVE_MINUTOS = 9ull * 60 * 44100 * 4;  // 44.1 kHz, stereo, 16 bits: 95 MB

INSTANTIATE_TEST_SUITE_P(
    Largos, MusicaLarga,
    ::testing::Values(CasoMusica{"nueve_minutos", NUEVE_MINUTOS, 44 + NUEVE_MINUTOS, true},
                      CasoMusica{"nueve_minutos_cortada", NUEVE_MINUTOS, 44 + NUEVE_MINUTOS - 4, false},
                      // As a program writes it into a pipe: played once and
                      // then silent, never looping, in SDL_mixer.
                      CasoMusica{"largo_desconocido", 0x7FFFF000, 44 + 4 * 22050, false}),
    [](const ::testing::TestParamInfo<CasoMusica>& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- the game

TEST(ValidarJuego, ConElFondoDanadoElJuegoLoDiceYTerminaConEstadoUno)
{
    CarpetaJuego carpeta;
    // The real background's header with an INT_MIN height.
    corpus::Bytes fondo = leer(carpeta.ruta("ima/fondo.bmp"));
    ASSERT_GT(fondo.size(), 54u);
    corpus::pon32(fondo, corpus::OFS_ALTO, 0x80000000u);
    escribir(carpeta.ruta("ima/fondo.bmp"), fondo);

    const Ejecucion e = ejecutarBinarioEnCarpeta(carpeta.ruta(""), "dummy");
    EXPECT_EQ(e.estado, 1);
    EXPECT_EQ(e.salida, "No se puede cargar: 'ima/fondo.bmp'\nNo se puede crear el fondo.\n");
}

} // namespace
