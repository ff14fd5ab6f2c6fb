// Comprobaciones de las imágenes y sonidos de ima/ tal como los usa el juego.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "grafica/recursos.h"
#include "juego/idioma.h"
#include "juego/textos.h"

#ifndef TUMBLEON_FUENTES
#error "hace falta TUMBLEON_FUENTES (carpeta del código fuente)"
#endif

namespace fs = std::filesystem;

namespace {

// The path is built from the TUMBLEON_FUENTES macro, so the tests read the pictures and sounds of
// the source tree whatever the working directory holds.
std::string ima(const std::string& nombre) { return std::string(TUMBLEON_FUENTES) + "/ima/" + nombre; }

// A file that can't be opened gives an empty vector and no error, so a caller that reads fixed
// offsets has to check the size first.
std::vector<uint8_t> leer(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Rgb {
    int r, g, b;
    // The match is exact: (254, 0, 255) counts as drawn, not as key.
    bool magenta() const { return r == 255 && g == 0 && b == 255; }
};

// Imagen tal cual está en el archivo, para mirar píxeles.
struct Bmp {
    // Owns the surface and frees it with SDL_FreeSurface. It is null when the load failed, and
    // w(), h() and en() dereference it unchecked, so each test asserts s before calling them.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s{nullptr, SDL_FreeSurface};
    explicit Bmp(const std::string& nombre) : s(SDL_LoadBMP(ima(nombre).c_str()), SDL_FreeSurface) {}
    int w() const { return s->w; }
    int h() const { return s->h; }
    // Coordinates aren't checked against the picture. Rows are reached through pitch, since SDL
    // may pad them beyond w * BytesPerPixel. The bytes are joined lowest first into one value; in
    // an 8-bit picture that value is a palette index, which SDL_GetRGB turns into its colour.
    Rgb en(int x, int y) const {
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        Uint32 v = 0;
        for (int i = 0; i < s->format->BytesPerPixel; i++) v |= Uint32(p[i]) << (8 * i);
        Uint8 r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        return {r, g, b};
    }
};

struct Wav {
    int formato = 0, canales = 0, frecuencia = 0, bits = 0;
    // One entry per instant even in stereo, so size divided by the frequency gives seconds.
    std::vector<int16_t> muestras;  // del primer canal
};

// Walks the RIFF chunks by hand, so the tests see the header fields as stored, before the mixer
// converts anything. A file that isn't RIFF/WAVE comes back with zeros and no samples, which the
// callers' expectations then reject.
Wav leerWav(const std::string& nombre) {
    std::vector<uint8_t> b = leer(ima(nombre));
    auto u16 = [&](size_t o) { return int(b[o] | (b[o + 1] << 8)); };
    auto u32 = [&](size_t o) { return uint32_t(u16(o)) | (uint32_t(u16(o + 2)) << 16); };
    Wav w;
    // The size test comes first because the two names compared after it lie within the first 12
    // bytes.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return w;
    for (size_t o = 12; o + 8 <= b.size();) {
        std::string id(b.begin() + o, b.begin() + o + 4);
        uint32_t largo = u32(o + 4);
        if (id == "fmt ") {
            // These fields must be known before the samples: a data chunk that came before "fmt "
            // would find bits still at 0 and be skipped.
            w.formato = u16(o + 8), w.canales = u16(o + 10), w.frecuencia = int(u32(o + 12)), w.bits = u16(o + 22);
        } else if (id == "data" && w.bits == 16 && w.canales > 0) {
            // Each step jumps a whole instant (2 bytes in mono, 4 in stereo), keeping the first
            // channel. The loop stops at the chunk's declared length or at the end of the file,
            // whichever comes first, so a truncated file gives fewer samples.
            for (size_t i = o + 8; i + 1 < o + 8 + largo && i + 1 < b.size(); i += 2 * w.canales)
                w.muestras.push_back(int16_t(u16(i)));
        }
        // RIFF chunks start at even offsets: one of 5 data bytes takes 8 + 5 + 1 = 14, and without
        // the extra byte the next name would be read shifted.
        o += 8 + largo + (largo & 1);
    }
    return w;
}

// What is expected of a picture that holds its frames side by side in one row. The width limits
// apply to one frame, the height limits to the whole picture, and clave says whether magenta marks
// its transparent part.
struct Cuadros {
    const char* nombre;
    int cuadros;
    bool clave;
    int anchoMin, anchoMax, altoMin, altoMax;  // de cada cuadro
    int bits = 24;  // del archivo: 8 con paleta
};
// Shared by the size, magenta and regeneration tests, so a row added here is checked by all three.
// A row with no last number expects 24 bits.
const Cuadros IMAGENES[] = {
    {"fondo.bmp", 1, false, 640, 640, 480, 480},     {"inicio.bmp", 1, false, 640, 640, 480, 480},
    {"fin.bmp", 1, false, 640, 640, 480, 480},       {"personaje_1.bmp", 10, true, 64, 130, 108, 130},
    {"personaje_2.bmp", 10, true, 64, 130, 108, 130}, {"pelota.bmp", 24, true, 50, 50, 50, 50},
    {"pelota2.bmp", 24, true, 50, 50, 50, 50},       {"nube.bmp", 10, true, 40, 300, 20, 200},
    {"fuente.bmp", 10, true, 12, 35, 20, 60},        {"bang.bmp", 1, true, 50, 110, 50, 110},
    {"win.bmp", 1, true, 100, 639, 40, 479},         {"lose.bmp", 1, true, 100, 639, 40, 479},
    {"pausa.bmp", 1, true, 100, 320, 40, 160},       {"teclas.bmp", 9, true, 240, 240, 30, 30, 8},
    {"letras.bmp", NUM_LETRAS, true, 12, 12, 18, 18},
    // The English ones of those with words (ima/ holds the Spanish ones),
    // with a palette; of the title and the end only their band of words.
    {"en/inicio.bmp", 1, false, 270, 270, 56, 56, 8}, {"en/fin.bmp", 1, false, 586, 586, 136, 136, 8},
    {"en/win.bmp", 1, true, 100, 639, 40, 479, 8},      {"en/lose.bmp", 1, true, 100, 639, 40, 479, 8},
    {"en/pausa.bmp", 1, true, 100, 320, 40, 160, 8},    {"en/teclas.bmp", 9, true, 240, 240, 30, 30, 8},
};
// Names the regeneration test demands from the generator; the sound tests keep their own lists
// with durations.
const char* const SONIDOS[] = {"jump.wav", "hit.wav", "tumbhappy.wav", "musica.wav"};

// Reproduce lo que el juego da por supuesto de los personajes.
constexpr int REF_X = 43, REF_Y = 107, CHOQUE_DX = -6, CHOQUE_DY = -70, CHOQUE_R = 55;

class ImaDelJuego : public ::testing::Test {
protected:
    // Runs once for the whole suite. The driver variables must be set before SDL_Init, which reads
    // them, so that no screen or sound card is needed; the final 1 overrides values already in the
    // environment. Mix_LoadWAV needs the audio open, as it converts to the device's format.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(640, 480, 16, SDL_HWSURFACE | SDL_DOUBLEBUF), nullptr) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 512), 0) << Mix_GetError();
    }
    // Closes in the reverse order of opening: the mixer first, then the SDL it runs on.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(ImaDelJuego, CadaImagenCargaYSusCuadrosTienenLaMedidaEsperada) {
    for (const Cuadros& c : IMAGENES) {
        SCOPED_TRACE(c.nombre);
        // Loaded through the game's own function, then again raw below: the first shows that the
        // game can use it, the second gives the depth stored in the file, and both must agree on
        // size.
        SDL_Surface* s = cargarImagen(ima(c.nombre).c_str(), c.clave ? 1 : 0);
        ASSERT_NE(s, nullptr);
        int w = s->w, h = s->h;
        SDL_FreeSurface(s);
        Bmp raw(c.nombre);
        ASSERT_TRUE(raw.s);
        EXPECT_EQ(raw.s->format->BitsPerPixel, c.bits);
        EXPECT_EQ(w, raw.w());
        EXPECT_EQ(h, raw.h());
        // A remainder would make the frame width fractional and shift each later frame a little
        // more. The key strip, for instance, must be 9 * 240 = 2160 wide.
        EXPECT_EQ(w % c.cuadros, 0);
        EXPECT_GE(w / c.cuadros, c.anchoMin);
        EXPECT_LE(w / c.cuadros, c.anchoMax);
        EXPECT_GE(h, c.altoMin);
        EXPECT_LE(h, c.altoMax);
    }
}

// The colour key removes one exact colour, so a pixel such as (250, 10, 250) would stay on screen
// as a pink fringe. Pure magenta is counted first and never as a near miss. A picture without key
// must hold none at all, and one with key at least one pixel.
TEST_F(ImaDelJuego, ElMagentaSoloApareceComoClaveYNuncaCasiMagenta) {
    for (const Cuadros& c : IMAGENES) {
        SCOPED_TRACE(c.nombre);
        Bmp im(c.nombre);
        ASSERT_TRUE(im.s);
        long clave = 0, casi = 0;
        for (int y = 0; y < im.h(); y++)
            for (int x = 0; x < im.w(); x++) {
                Rgb p = im.en(x, y);
                if (p.magenta()) clave++;
                else if (p.r >= 192 && p.g < 64 && p.b >= 192) casi++;  // un borde suave mezclado con la clave
            }
        EXPECT_EQ(casi, 0);
        if (c.clave) EXPECT_GT(clave, 0);
        else EXPECT_EQ(clave, 0);
    }
}

TEST_F(ImaDelJuego, LosPersonajesApoyanLosPiesEnSuFilaYLlenanSuCirculo) {
    for (const char* nombre : {"personaje_1.bmp", "personaje_2.bmp"}) {
        Bmp im(nombre);
        ASSERT_TRUE(im.s);
        int cw = im.w() / 10;
        // Frame 6 is left out because its feet are off the ground, so the row check can't hold for
        // it.
        for (int k : {0, 1, 2, 3, 4, 5, 7, 8, 9}) {  // el 6 es el salto
            SCOPED_TRACE(std::string(nombre) + " cuadro " + std::to_string(k));
            // -1 means no drawn row found yet, and -1000 is far enough from REF_X for the first
            // drawn pixel to replace it.
            int fila = -1, colPie = -1000;
            // Climbs from the bottom row and stops after the first one with a drawn pixel. That
            // row is still scanned to its end, so colPie is its drawn column nearest to REF_X, not
            // merely the leftmost.
            for (int y = 0; y < im.h() && fila < 0; y++)
                for (int x = 0; x < cw; x++)
                    if (!im.en(k * cw + x, im.h() - 1 - y).magenta()) {
                        fila = im.h() - 1 - y;
                        if (std::abs(x - REF_X) < std::abs(colPie - REF_X)) colPie = x;
                    }
            // With REF_Y at 107 the lowest drawn row must be between 104 and 107: higher and the
            // character floats, lower and it sinks. A blank frame leaves fila at -1 and fails
            // here.
            EXPECT_GE(fila, REF_Y - 3);
            EXPECT_LE(fila, REF_Y);
            EXPECT_LE(std::abs(colPie - REF_X), 16) << "los pies deben quedar bajo el punto de apoyo";
            // La pelota rebota en el círculo: el dibujo debe ocupar la parte que cabe en el cuadro.
            long dentro = 0, lleno = 0;
            for (int y = 0; y < im.h(); y++)
                for (int x = 0; x < cw; x++) {
                    // The circle's centre falls at (43 - 6, 107 - 70) = (37, 37). With radius 55
                    // it reaches from -18 to 92 on both axes, so it overflows the frame at the
                    // left and the top; what lies outside is never visited and doesn't lower the
                    // ratio.
                    int dx = x - (REF_X + CHOQUE_DX), dy = y - (REF_Y + CHOQUE_DY);
                    if (dx * dx + dy * dy > CHOQUE_R * CHOQUE_R) continue;
                    dentro++;
                    lleno += !im.en(k * cw + x, y).magenta();
                }
            // Over 70% of the visible circle must be drawn, or the ball would seem to bounce off
            // empty air.
            EXPECT_GT(double(lleno) / dentro, 0.7);
        }
    }
}

TEST_F(ImaDelJuego, LosDosPersonajesTienenColoresMuyDistintos) {
    // Average red, green and blue of each character over all its frames, leaving out the key,
    // which would pull both averages towards magenta.
    double media[2][3] = {};
    for (int i = 0; i < 2; i++) {
        Bmp im(i == 0 ? "personaje_1.bmp" : "personaje_2.bmp");
        ASSERT_TRUE(im.s);
        long n = 0;
        for (int y = 0; y < im.h(); y++)
            for (int x = 0; x < im.w(); x++)
                if (Rgb p = im.en(x, y); !p.magenta()) media[i][0] += p.r, media[i][1] += p.g, media[i][2] += p.b, n++;
        // With no drawn pixel this is 0 / 0, a NaN, and the comparison at the end fails as it
        // should.
        for (double& v : media[i]) v /= n;
    }
    double d = std::hypot(media[0][0] - media[1][0], media[0][1] - media[1][1], media[0][2] - media[1][2]);
    // Straight-line distance between the two average colours: a gap of 40 in each channel gives
    // about 69 and passes, one of 30 gives about 52 and doesn't.
    EXPECT_GT(d, 60);
}

// Error medio entre el cuadro k y el cuadro 0 girado ang radianes (positivo: agujas del reloj).
double errorGiro(const Bmp& im, int k, int base, double ang) {
    // Adds the differences of the three channels, so the mean returned runs from 0 for identical
    // rings up to 765.
    double suma = 0;
    long n = 0;
    for (int y = 0; y < 50; y++)
        for (int x = 0; x < 50; x++) {
            // Measures from pixel centres: the middle of a 50-pixel frame is at 25, between pixels
            // 24 and 25, hence the half.
            double dx = x + 0.5 - 25, dy = y + 0.5 - 25, r = std::hypot(dx, dy);
            // Compares a ring only. Near the centre a turn hardly moves anything, and the rim is
            // left out; the limit of 20 also keeps the rotated source pixel inside its frame, so
            // no neighbour is read.
            if (r < 6 || r > 20) continue;
            // Lo que ahora está en (dx, dy) estaba antes girado -ang.
            double c = std::cos(-ang), s = std::sin(-ang);
            // With y growing downwards a positive angle is clockwise. For a quarter turn c = 0 and
            // s = -1, so the point 10 to the right of the centre takes its colour from 10 above
            // it: what was on top has moved to the right.
            int sx = int(std::floor(25 + dx * c - dy * s)), sy = int(std::floor(25 + dx * s + dy * c));
            Rgb a = im.en(k * 50 + x, y), b = im.en(base * 50 + sx, sy);
            suma += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            n++;
        }
    return suma / n;
}

TEST_F(ImaDelJuego, LasPelotasSonRedondasYGiranUnaVueltaEnElSentidoDelReloj) {
    // One frame's turn, 15 degrees: 24 of them close the circle.
    const double paso = 2 * std::numbers::pi / 24;
    for (const char* nombre : {"pelota.bmp", "pelota2.bmp"}) {
        SCOPED_TRACE(nombre);
        Bmp im(nombre);
        ASSERT_TRUE(im.s);
        ASSERT_EQ(im.w(), 24 * 50);
        for (int k = 0; k < 24; k++)
            for (int y = 0; y < 50; y++)
                for (int x = 0; x < 50; x++) {
                    // Beyond 25.5 all must be key and within 23.5 all must be drawn. The two
                    // pixels between are left free, since a round edge on a square grid can fall
                    // either way.
                    double r = std::hypot(x + 0.5 - 25, y + 0.5 - 25);
                    bool clave = im.en(k * 50 + x, y).magenta();
                    if (r > 25.5) {
                        // ASSERT stops at the first bad pixel; a wrong strip could otherwise
                        // report up to 60,000 of them.
                        ASSERT_TRUE(clave) << "fuera del círculo en cuadro " << k;
                    } else if (r < 23.5) {
                        ASSERT_FALSE(clave) << "hueco dentro del círculo en cuadro " << k;
                    }
                }
        struct {
            // Each case says that cuadro is base turned by pasos steps. {0, 23, 1} checks that the
            // last frame leads back to the first without a jump, and the others cover small and
            // large turns, up to 9 * 15 = 135 degrees.
            int cuadro, base, pasos;
        } const casos[] = {{1, 0, 1}, {6, 0, 6}, {9, 0, 9}, {0, 23, 1}, {5, 3, 2}, {20, 17, 3}};
        for (auto c : casos) {
            SCOPED_TRACE("cuadro " + std::to_string(c.cuadro) + " desde " + std::to_string(c.base));
            // The same pair is measured turned clockwise, turned the other way and unturned. The
            // first must be less than half the second and under 70% of the third, so a ball that
            // spins backwards or stands still fails.
            double horario = errorGiro(im, c.cuadro, c.base, c.pasos * paso);
            double contrario = errorGiro(im, c.cuadro, c.base, -c.pasos * paso);
            double quieto = errorGiro(im, c.cuadro, c.base, 0);
            EXPECT_LT(horario * 2, contrario);
            EXPECT_LT(horario, quieto * 0.7);
        }
    }
}

TEST_F(ImaDelJuego, LasCifrasSonDistintasYLlevanContorno) {
    Bmp im("fuente.bmp");
    ASSERT_TRUE(im.s);
    int cw = im.w() / 10;
    // Holds the silhouettes already seen. Two digits with the same drawn pixels would collapse
    // into one entry and leave fewer than 10.
    std::set<std::vector<int>> vistas;
    for (int d = 0; d < 10; d++) {
        SCOPED_TRACE(d);
        std::vector<int> forma;
        int oscuros = 0, claros = 0;
        for (int y = 0; y < im.h(); y++)
            for (int x = 0; x < cw; x++) {
                Rgb p = im.en(d * cw + x, y);
                // Stored before the key is skipped, so each shape has one entry per pixel and
                // position counts in the comparison.
                forma.push_back(!p.magenta());
                if (p.magenta()) continue;
                // Approximate brightness from 0 to 255, with green weighing most: (200, 200, 0)
                // gives 180, neither dark nor light. Needing over 40 pixels of each kind proves a
                // dark outline beside a light fill, or the reverse.
                int luz = (p.r * 3 + p.g * 6 + p.b) / 10;
                oscuros += luz < 90, claros += luz > 190;
            }
        EXPECT_GT(oscuros, 40);
        EXPECT_GT(claros, 40);
        vistas.insert(forma);
    }
    EXPECT_EQ(vistas.size(), 10u);
}

// The strips the game writes text with, a frame per character or label:
// nothing drawn reaches the first or last column of its frame, so no
// character spills into its neighbour's ("m" over "l" once read "l|").
TEST_F(ImaDelJuego, CadaLetraQuedaDentroDeSuCuadro) {
    // The first entry spells out std::pair because the list's type is deduced from it; the plain
    // braces after it are converted to that type.
    for (const auto& [nombre, cuadros] : {std::pair{"letras.bmp", NUM_LETRAS}, {"fuente.bmp", 10}, {"teclas.bmp", 9},
                                             {"en/teclas.bmp", 9}}) {
        SCOPED_TRACE(nombre);
        Bmp im(nombre);
        ASSERT_TRUE(im.s);
        ASSERT_EQ(im.w() % cuadros, 0);
        const int ancho = im.w() / cuadros;
        for (int k = 0; k < cuadros; k++) {
            int pintados = 0;
            for (int y = 0; y < im.h(); y++) {
                // Looks at the two edge columns of the frame: with 12-pixel letters, frame 2 is
                // checked at columns 24 and 35.
                for (int x : {k * ancho, k * ancho + ancho - 1}) pintados += !im.en(x, y).magenta();
            }
            EXPECT_EQ(pintados, 0) << "frame " << k << " reaches its edge";
        }
    }
}

TEST_F(ImaDelJuego, LosSonidosCarganYSonPcm16BitsA22050) {
    struct {
        const char* nombre;
        double minSeg, maxSeg;
    } const casos[] = {{"jump.wav", 0.05, 0.6}, {"hit.wav", 0.05, 0.6}, {"tumbhappy.wav", 1.5, 3.0}, {"musica.wav", 20, 40}};
    for (auto c : casos) {
        SCOPED_TRACE(c.nombre);
        Wav w = leerWav(c.nombre);
        // Code 1 in a WAV header is uncompressed PCM.
        EXPECT_EQ(w.formato, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.frecuencia, 22050);
        EXPECT_TRUE(w.canales == 1 || w.canales == 2);
        // Dividing by the fixed rate is right because the frequency was checked above. A file
        // leerWav rejected gives 0 seconds and fails the minimum too.
        double seg = double(w.muestras.size()) / 22050;
        EXPECT_GE(seg, c.minSeg);
        EXPECT_LE(seg, c.maxSeg);
        Mix_Chunk* ch = Mix_LoadWAV(ima(c.nombre).c_str());
        EXPECT_NE(ch, nullptr) << Mix_GetError();
        if (ch) Mix_FreeChunk(ch);
    }
    // Music goes through a different mixer call from effects, so musica.wav must load both ways.
    Mix_Music* m = Mix_LoadMUS(ima("musica.wav").c_str());
    EXPECT_NE(m, nullptr) << Mix_GetError();
    if (m) Mix_FreeMusic(m);
}

TEST_F(ImaDelJuego, LaMusicaEnlazaSinSaltoYDejaOirLosEfectos) {
    Wav m = leerWav("musica.wav");
    // Stops here on a missing or tiny file, since front(), back() and the percentile below need
    // samples.
    ASSERT_GT(m.muestras.size(), 1000u);
    const auto& s = m.muestras;
    std::vector<int> pasos;
    double cuadrados = 0;
    int pico = 0;
    for (size_t i = 0; i < s.size(); i++) {
        if (i + 1 < s.size()) pasos.push_back(std::abs(s[i + 1] - s[i]));
        cuadrados += double(s[i]) * s[i];
        pico = std::max(pico, std::abs(int(s[i])));
    }
    std::sort(pasos.begin(), pasos.end());
    // The step that 90% of neighbouring samples don't exceed: with 1000 steps, the one at index
    // 900 once sorted.
    int p90 = pasos[pasos.size() * 90 / 100];
    // Al volver a empezar, el salto entre la última muestra y la primera no destaca entre los saltos normales.
    EXPECT_LE(std::abs(s.front() - s.back()), std::max(p90, 64));
    EXPECT_LT(pico, 32000) << "la música no debe saturar";
    double rms = std::sqrt(cuadrados / s.size());
    for (const char* efecto : {"jump.wav", "hit.wav"}) {
        Wav e = leerWav(efecto);
        int pe = 0;
        for (int16_t v : e.muestras) pe = std::max(pe, std::abs(int(v)));
        // Compares the effect's loudest sample with the music's mean level: if that is 3000, the
        // effect must peak above 9000. An effect that couldn't be read has peak 0 and fails.
        EXPECT_GT(pe, 3 * rms) << efecto;
    }
}

// The title's and the end's English words are a band the game draws over
// ima/'s picture at its place: the band's size, inside the picture.
TEST_F(ImaDelJuego, LasBandasDePalabrasTienenSuMedida) {
    for (const BandaDePalabras& b : BANDAS_DE_PALABRAS) {
        SCOPED_TRACE(b.nombre);
        Bmp comun(b.nombre), banda(std::string("en/") + b.nombre);
        ASSERT_TRUE(comun.s && banda.s);
        EXPECT_EQ(banda.w(), b.w);
        EXPECT_EQ(banda.h(), b.h);
        // Bounds the corner as well as the size: a band 270 by 56 on a 640 by 480 picture can
        // start no further than x = 370, y = 424.
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= comun.w() && b.y + b.h <= comun.h());
    }
}

TEST_F(ImaDelJuego, ImaCabeEnSeisMegas) {
    // What the game reads in one language: the files of ima/, each in place
    // of its namesake where the language's folder (ima/en/) has one. The
    // icons (icono/) are installed beside it, never loaded.
    const fs::path raiz = std::string(TUMBLEON_FUENTES) + "/ima";
    std::map<std::string, uintmax_t> comunes;
    // The empty path stands for the base language, which reads the common files with nothing in
    // their place.
    std::vector<fs::path> idiomas = {fs::path()};
    for (auto& e : fs::directory_iterator(raiz)) {
        if (e.is_regular_file()) comunes[e.path().filename().string()] = e.file_size();
        else if (e.is_directory() && e.path().filename() != "icono") idiomas.push_back(e.path());
    }
    for (const fs::path& carpeta : idiomas) {
        SCOPED_TRACE(carpeta.string());
        // A fresh copy for each language, so one folder's replacements don't leak into the next
        // total. Assigning by name swaps the size of a namesake and adds a file that has none.
        std::map<std::string, uintmax_t> leidos = comunes;
        if (!carpeta.empty())
            for (auto& e : fs::directory_iterator(carpeta)) leidos[e.path().filename().string()] = e.file_size();
        uintmax_t total = 0;
        for (const auto& [nombre, tamano] : leidos) total += tamano;
        // The limit holds for each language apart, not for the sum of all folders.
        EXPECT_LT(total, 6000000u);
    }
}

TEST_F(ImaDelJuego, RegenerarDaExactamenteLosMismosArchivos) {
#ifndef TUMBLEON_GENERADOR
    GTEST_SKIP() << "sin generador_ima en esta compilación";
#else
    // The process number keeps two test runs at once from writing into the same folder; leftovers
    // under that name are removed before generating.
    fs::path tmp = fs::temp_directory_path() / ("tumbleon_ima_" + std::to_string(getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    // Both paths go in quotes so that a space in them doesn't split the command.
    std::string orden = std::string("\"") + TUMBLEON_GENERADOR + "\" \"" + tmp.string() + "\"";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
    // Archivos de la carpeta y de sus subcarpetas (el icono del escritorio), por su ruta relativa.
    auto archivos = [](const fs::path& raiz) {
        std::set<std::string> r;
        // Relative names such as "en/win.bmp" make the two trees comparable although their roots
        // differ.
        for (auto& e : fs::recursive_directory_iterator(raiz))
            if (e.is_regular_file()) r.insert(fs::relative(e.path(), raiz).string());
        return r;
    };
    std::set<std::string> nuevos = archivos(tmp), guardados = archivos(std::string(TUMBLEON_FUENTES) + "/ima");
    // Compares the sets both ways: a file the generator no longer makes fails just like one
    // missing from ima/.
    EXPECT_EQ(nuevos, guardados);
    for (const std::string& n : nuevos) {
        SCOPED_TRACE(n);
        // Compares byte by byte. A file missing from ima/ reads as empty, so it fails here as well
        // as in the set comparison.
        EXPECT_TRUE(leer(tmp / n) == leer(ima(n))) << "el archivo de ima/ no coincide con el regenerado";
    }
    // Ties the tables above to the generator: a picture or sound listed there but no longer
    // generated fails by name.
    for (const Cuadros& c : IMAGENES) EXPECT_TRUE(nuevos.count(c.nombre));
    for (const char* s : SONIDOS) EXPECT_TRUE(nuevos.count(s));
    for (int lado : {32, 64, 128, 256, 192, 512}) EXPECT_TRUE(nuevos.count("icono/tumbleon_" + std::to_string(lado) + ".png")) << lado;
    EXPECT_TRUE(nuevos.count("icono/tumbleon_mascara_512.png"));
    fs::remove_all(tmp);
#endif
}

// El escritorio busca el icono por su medida (hicolor/NNxNN/apps) y la página
// web instalada por la que dice su manifiesto: cada PNG es cuadrado de esa
// medida, RGBA de 8 bits para que las esquinas sean transparentes. El
// enmascarable no tiene esquinas: el sistema recorta su forma del cuadrado lleno.
TEST(IconoDelEscritorio, CadaTamanoEsUnPngRgbaDeEsaMedida) {
    const struct {
        const char* nombre;
        int lado;
    } iconos[] = {{"tumbleon_32.png", 32},   {"tumbleon_64.png", 64},   {"tumbleon_128.png", 128},
                  {"tumbleon_256.png", 256}, {"tumbleon_192.png", 192}, {"tumbleon_512.png", 512},
                  {"tumbleon_mascara_512.png", 512}};
    for (const auto& icono : iconos) {
        SCOPED_TRACE(icono.nombre);
        const int lado = icono.lado;
        std::vector<uint8_t> b = leer(ima(std::string("icono/") + icono.nombre));
        // 33 bytes are the 8 of the signature plus the whole IHDR chunk (4 of length, 4 of name,
        // 13 of data, 4 of checksum), enough for all the fixed offsets read below.
        ASSERT_GE(b.size(), 33u);
        const uint8_t firma[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(firma, firma + 8, b.begin()));
        EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
        // PNG stores numbers with the highest byte first, the opposite of the WAV reader above: 0,
        // 0, 2, 0 is 512. Width is at 16 and height at 20.
        auto be32 = [&](size_t o) { return int(b[o] << 24 | b[o + 1] << 16 | b[o + 2] << 8 | b[o + 3]); };
        EXPECT_EQ(be32(16), lado);
        EXPECT_EQ(be32(20), lado);
        EXPECT_EQ(b[24], 8) << "bits por canal";
        EXPECT_EQ(b[25], 6) << "tipo de color RGBA";
    }
}

}  // namespace
