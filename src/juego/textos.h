// Every word the game shows (the menu, the replay list, the set-up, the
// pictures' words, the web page), from one catalogue in English and Spanish
// (textos.def): a word is asked for by its TEXTO_* number, never written
// where it is drawn.
#ifndef TUMBLEON_TEXTOS_H
#define TUMBLEON_TEXTOS_H

#include <string>
#include <vector>

// The catalogue's languages, its columns.
enum {
    IDIOMA_EN = 0,
    IDIOMA_ES = 1,
    NUM_IDIOMAS
};

enum {
#define TEXTO(nombre, en, es) nombre,
#include "juego/textos.def"
#undef TEXTO
    NUM_TEXTOS
};

// The words of `texto` (TEXTO_*) in the language the game speaks
// (idiomaActual, idioma.h); "" for a number outside the table. Called by
// the menu, the list and the set-up.
const char* textoDe(int texto);

// The words of `texto` in `idioma` (IDIOMA_*); "" for a number or a
// language outside the table. Called by textoDe, the generator (the
// pictures in each language), the page's export and the tests.
const char* textoEnIdioma(int texto, int idioma);

// The number's name without "TEXTO_" ("MENU", "WEB_JUGAR"), the page's key
// for it; "" outside the table.
const char* claveDeTexto(int texto);

// "en" or "es": the language's code as locales and browsers write it; ""
// outside the table.
const char* codigoDeIdioma(int idioma);

// The characters of ima/letras.bmp, one frame each in this order (UTF-8):
// the generator draws them, escribirTexto (teclas.h) shows them.
constexpr const char* LETRAS_DIBUJADAS = "abcdefghijklmnopqrstuvwxyz0123456789_-+:./'()=,?áéíóúüñ¡¿!·";
constexpr int NUM_LETRAS = 59;
constexpr int CELDA_HUECO = -1;  // a space: a gap of one letter's width

// The frames of ima/letras.bmp that write `texto` (UTF-8), one per
// character: a space as CELDA_HUECO, a capital (A-Z, Á, Ñ...) as its small
// letter, any other character (or a broken byte) as the frame of '?'.
// Called by escribirTexto and the tests.
std::vector<int> celdasDeTexto(const std::string& texto);

// Whether every character of `texto` has a frame of its own (capitals
// count as their small letters, spaces as gaps).
bool textoDibujable(const std::string& texto);

#endif
