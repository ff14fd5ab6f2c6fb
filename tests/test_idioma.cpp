// The language the game speaks, chosen from the environment, and its
// catalogue of words in each language.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grafica/recursos.h"
#include "juego/idioma.h"
#include "juego/pantallas.h"
#include "juego/textos.h"

namespace {

// As gettext reads it: LANGUAGE's first known language unless the locale
// is C; else the first set of LC_ALL, LC_MESSAGES, LANG; English otherwise.
TEST(Idioma, ElDelEntorno) {
    const char* N = nullptr;
    const struct {
        const char *language, *lcAll, *lcMessages, *lang;
        int idioma;
    } casos[] = {
        {N, N, N, N, IDIOMA_EN},
        {N, N, N, "es_ES.UTF-8", IDIOMA_ES},
        {N, N, N, "es", IDIOMA_ES},
        {N, N, N, "es_MX@euro", IDIOMA_ES},
        {N, N, N, "ES-es", IDIOMA_ES},
        {N, N, N, "en_GB.UTF-8", IDIOMA_EN},
        {N, N, N, "fr_FR.UTF-8", IDIOMA_EN},
        {N, N, N, "esperanto", IDIOMA_EN},
        {N, N, N, "C.UTF-8", IDIOMA_EN},
        {N, N, "es_ES", "en_US", IDIOMA_ES},         // LC_MESSAGES before LANG
        {N, "en_US", "es_ES", "es_ES", IDIOMA_EN},   // LC_ALL before both
        {N, "", "", "es_ES", IDIOMA_ES},             // empty is not set
        {N, "fr_FR", N, "es_ES", IDIOMA_EN},         // the first set decides, known or not
        {"es", N, N, "en_US.UTF-8", IDIOMA_ES},      // LANGUAGE first
        {"fr:de:es:en", N, N, "en_US", IDIOMA_ES},   // its first known language wins
        {"en:es", N, N, "es_ES", IDIOMA_EN},
        {"fr", N, N, "es_ES", IDIOMA_ES},            // none known: the locale's
        {"::es_AR:", N, N, N, IDIOMA_ES},
        {"", N, N, "es_ES", IDIOMA_ES},
        {"es", "C", N, N, IDIOMA_EN},                // a C locale ignores LANGUAGE
        {"es", N, N, "POSIX", IDIOMA_EN},
        {"es", N, N, "C.UTF-8", IDIOMA_EN},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") + " " +
                     (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(idiomaDeEntorno(c.language, c.lcAll, c.lcMessages, c.lang), c.idioma);
    }
}

// Every word has both languages, and every character of the game's words
// a letter to be drawn with (the pictures' words too: the generator draws
// them with the font, but they must read on the letters as well). The
// page's (WEB_*) are the browser's to draw.
TEST(Textos, CadaUnoEnLosDosIdiomasYDibujable) {
    for (int t = 0; t < NUM_TEXTOS; t++) {
        SCOPED_TRACE(claveDeTexto(t));
        EXPECT_STRNE(claveDeTexto(t), "");
        const bool dePagina = std::string(claveDeTexto(t)).rfind("WEB_", 0) == 0;
        for (int idioma = 0; idioma < NUM_IDIOMAS; idioma++) {
            const std::string palabras = textoEnIdioma(t, idioma);
            EXPECT_FALSE(palabras.empty()) << codigoDeIdioma(idioma);
            if (!dePagina) {
                EXPECT_TRUE(textoDibujable(palabras)) << codigoDeIdioma(idioma) << ": " << palabras;
            }
        }
    }
    EXPECT_STREQ(textoEnIdioma(NUM_TEXTOS, IDIOMA_EN), "");
    EXPECT_STREQ(textoEnIdioma(TEXTO_MENU, NUM_IDIOMAS), "");
    EXPECT_STREQ(textoEnIdioma(-1, IDIOMA_ES), "");
}

TEST(Textos, LasClavesSonLosNombresYNoSeRepiten) {
    EXPECT_STREQ(claveDeTexto(TEXTO_MENU), "MENU");
    EXPECT_STREQ(claveDeTexto(TEXTO_IMAGEN_NO_VALE), "IMAGEN_NO_VALE");
    for (int a = 0; a < NUM_TEXTOS; a++)
        for (int b = a + 1; b < NUM_TEXTOS; b++) EXPECT_STRNE(claveDeTexto(a), claveDeTexto(b));
}

// The letters' frames: one per character, accented and Spanish signs their
// own, capitals as small letters, anything else (or a broken byte) as '?'.
TEST(Textos, LasCeldasDeUnTexto) {
    const std::string letras = LETRAS_DIBUJADAS;
    auto cuadro = [&](const std::string& c) {
        // Frame of the character c: the count of characters before it.
        size_t antes = 0;
        for (size_t i = 0; i < letras.find(c); i++) antes += (static_cast<unsigned char>(letras[i]) & 0xC0) != 0x80;
        return static_cast<int>(antes);
    };
    const int q = cuadro("?");
    const struct {
        std::string texto;
        std::vector<int> celdas;
    } casos[] = {
        {"", {}},
        {"ab z", {0, 1, CELDA_HUECO, 25}},
        {"AZ", {0, 25}},
        {"¿Sí?", {cuadro("¿"), cuadro("s"), cuadro("í"), q}},
        {"ÑÜÁ", {cuadro("ñ"), cuadro("ü"), cuadro("á")}},
        {"¡ya!", {cuadro("¡"), cuadro("y"), cuadro("a"), cuadro("!")}},
        {"a·b", {0, cuadro("·"), 1}},
        {"é€ß", {cuadro("é"), q, q}},
        {"a\xC3", {0, q}},              // cut in the middle of a character
        {"\xA9x", {q, cuadro("x")}},    // a lone continuation byte
        {"\xF0\x9F\x98\x80!", {q, cuadro("!")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(celdasDeTexto(c.texto), c.celdas);
    }
    EXPECT_EQ(static_cast<int>(celdasDeTexto(LETRAS_DIBUJADAS).size()), NUM_LETRAS);
    EXPECT_FALSE(textoDibujable("€"));
    EXPECT_TRUE(textoDibujable("Ya está ocupada"));
}

}  // namespace

namespace {

// A picture in the language's folder when it is there, the one of ima/
// when it is missing; the handheld's always ima/'s.
TEST(Idioma, LaImagenDelIdiomaOLaDeIma) {
#ifdef TUMBLEON_GP2X
    const std::string enIngles = "ima/win.bmp";
#else
    const std::string enIngles = "ima/en/win.bmp";
#endif
    if (idiomaActual() != IDIOMA_EN) GTEST_SKIP() << "the tests speak English (LANGUAGE=en)";
    namespace fs = std::filesystem;
    const fs::path antes = fs::current_path();
    const fs::path tmp = fs::temp_directory_path() / ("tumbleon_idioma_" + std::to_string(getpid()));
    fs::create_directories(tmp / "ima" / "en");
    fs::current_path(tmp);
    std::ofstream("ima/win.bmp") << "x";
    EXPECT_EQ(rutaDeImagen("win.bmp"), "ima/win.bmp");
    std::ofstream("ima/en/win.bmp") << "x";
    EXPECT_EQ(rutaDeImagen("win.bmp"), enIngles);
    EXPECT_EQ(rutaDeImagen("lose.bmp"), "ima/lose.bmp");  // neither: the loader says it is missing
    fs::current_path(antes);
    fs::remove_all(tmp);
}

}  // namespace

namespace {

// The colour of pixel (x, y) of a surface as it was read (any depth).
uint32_t colorEn(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    for (int i = 0; i < s->format->BytesPerPixel; i++) v |= uint32_t(p[i]) << (8 * i);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// The English title: ima/'s with the band of ima/en/ over it at its place;
// a band of another size, or none, leaves ima/'s as it is (and so does the
// handheld, always).
TEST(Idioma, ElTituloConSuBandaDePalabras) {
#ifdef TUMBLEON_GP2X
    const bool conBanda = false;
#else
    const bool conBanda = true;
#endif
    if (idiomaActual() != IDIOMA_EN) GTEST_SKIP() << "the tests speak English (LANGUAGE=en)";
    namespace fs = std::filesystem;
    const fs::path fuentes = std::string(TUMBLEON_FUENTES) + "/ima";
    const fs::path antes = fs::current_path();
    const fs::path tmp = fs::temp_directory_path() / ("tumbleon_banda_" + std::to_string(getpid()));
    fs::create_directories(tmp / "ima" / "en");
    fs::copy_file(fuentes / "inicio.bmp", tmp / "ima" / "inicio.bmp");
    fs::current_path(tmp);
    const BandaDePalabras* b = bandaDePalabras("inicio.bmp");
    ASSERT_NE(b, nullptr);
    SDL_Surface* comun = leerImagen("ima/inicio.bmp");
    ASSERT_NE(comun, nullptr);
    const int dentroX = b->x + b->w / 2, dentroY = b->y + b->h / 2;
    for (const char* banda : {"", "en/win.bmp", "en/inicio.bmp"}) {
        SCOPED_TRACE(banda);
        fs::remove(tmp / "ima" / "en" / "inicio.bmp");
        if (*banda) fs::copy_file(fuentes / banda, tmp / "ima" / "en" / "inicio.bmp");
        SDL_Surface* imagen = leerConPalabras("inicio.bmp");
        ASSERT_NE(imagen, nullptr);
        EXPECT_EQ(imagen->w, comun->w);
        EXPECT_EQ(colorEn(imagen, 5, 5), colorEn(comun, 5, 5));
        EXPECT_EQ(colorEn(imagen, b->x - 1, b->y - 1), colorEn(comun, b->x - 1, b->y - 1));
        if (conBanda && std::string(banda) == "en/inicio.bmp") {
            SDL_Surface* palabras = leerImagen("ima/en/inicio.bmp");
            ASSERT_NE(palabras, nullptr);
            int distintos = 0;
            for (int y = 0; y < b->h; y++)
                for (int x = 0; x < b->w; x++)
                    distintos += colorEn(imagen, b->x + x, b->y + y) != colorEn(palabras, x, y);
            EXPECT_EQ(distintos, 0);
            SDL_FreeSurface(palabras);
        } else {
            EXPECT_EQ(colorEn(imagen, dentroX, dentroY), colorEn(comun, dentroX, dentroY));
        }
        SDL_FreeSurface(imagen);
    }
    SDL_FreeSurface(comun);
    fs::current_path(antes);
    fs::remove_all(tmp);
}

}  // namespace
