// The language the game speaks: English or Spanish (IDIOMA_*, textos.h).
#ifndef TUMBLEON_IDIOMA_H
#define TUMBLEON_IDIOMA_H

#include <string>

// The language of one locale name or language tag: "es", "es_ES.UTF-8",
// "es-MX", "ES" give IDIOMA_ES, "en..." IDIOMA_EN; -1 for any other (or
// null, or empty).
int idiomaDeNombre(const char* nombre);

// The language the environment asks for, as gettext reads it: the
// locale is the first set (non-empty) of LC_ALL, LC_MESSAGES and LANG; a
// "C" or "POSIX" locale speaks English; otherwise the first known language
// of LANGUAGE (names separated by ':') wins, then the locale's own;
// English when none is known. Null for a variable not set. Called by
// idiomaActual and the tests.
int idiomaDeEntorno(const char* language, const char* lcAll, const char* lcMessages, const char* lang);

// The language of the game's words, read once from the environment at the
// first call (on the web, the page puts its choice in LANGUAGE). The
// handheld always speaks as it did: English words, the pictures of ima/.
int idiomaActual();

// The path of the picture `nombre` ("win.bmp") in the language of the
// game: "ima/en/win.bmp" when the language has its own and it is there,
// "ima/win.bmp" otherwise (the pictures of ima/ are drawn in Spanish, as
// the handheld shows them). Called by the title, set-end, pause and end
// screens and the set-up.
std::string rutaDeImagen(const char* nombre);

// The screen-sized pictures with words (the title and the end) keep in
// the language's folder only the band of their words: a picture of the
// band's size, drawn over ima/'s at the band's place. Pixels of the
// 640x480 picture. Written by the generator, read by leerConPalabras
// (pantallas.h) and the window and browser tests.
struct BandaDePalabras {
    const char* nombre;
    int x, y, w, h;
};
constexpr BandaDePalabras BANDAS_DE_PALABRAS[] = {
    {"inicio.bmp", 186, 166, 270, 56},
    {"fin.bmp", 29, 58, 586, 136},
};

// The band of the picture `nombre`, or null when it has none (its
// language's picture is whole).
const BandaDePalabras* bandaDePalabras(const char* nombre);

// The folder of ima/ holding the pictures drawn in `idioma`: "en/"; "" for
// Spanish (ima/ itself). Called by rutaDeImagen and the generator.
const char* carpetaDeIdioma(int idioma);

#endif
