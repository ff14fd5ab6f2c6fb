#include "juego/textos.h"

#include "juego/idioma.h"

#include <cstdint>

namespace {

struct Texto {
    const char* clave;
    const char* palabras[NUM_IDIOMAS];  // in IDIOMA_* order
};

// The game in the page never shows the page's words (TEXTO_WEB_*: textos.js
// carries them to the page's scripts) nor those the generator draws into
// the pictures (TEXTO_IMAGEN_*): its code, which the page downloads, keeps
// only their keys. TUMBLEON_TEXTOS_WEB: the program that writes textos.js.
#if defined(__EMSCRIPTEN__) && !defined(TUMBLEON_TEXTOS_WEB)
constexpr bool empiezaPor(const char* texto, const char* prefijo)
{
    return *prefijo == '\0' || (*texto == *prefijo && empiezaPor(texto + 1, prefijo + 1));
}
constexpr bool fueraDelJuego(const char* clave)
{
    return empiezaPor(clave, "WEB_") || empiezaPor(clave, "IMAGEN_");
}
#define PALABRAS(clave, en, es) {fueraDelJuego(clave) ? "" : en, fueraDelJuego(clave) ? "" : es}
#else
#define PALABRAS(clave, en, es) {en, es}
#endif

// In TEXTO_* order; the key leaves out the "TEXTO_" every name starts with.
constexpr Texto TEXTOS[NUM_TEXTOS] = {
#define TEXTO(nombre, en, es) {&#nombre[6], PALABRAS(&#nombre[6], en, es)},
#include "juego/textos.def"
#undef TEXTO
};
#undef PALABRAS

constexpr const char* CODIGOS[NUM_IDIOMAS] = {"en", "es"};

// The characters of `texto` as code points; a broken sequence gives -1
// for each byte of it.
std::vector<int32_t> caracteres(const std::string& texto)
{
    std::vector<int32_t> r;
    for (size_t i = 0; i < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[i]);
        const int largo = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        int32_t punto = largo == 1 ? c : largo == 2 ? (c & 0x1F) : largo == 3 ? (c & 0x0F) : (c & 0x07);
        bool bien = largo > 0 && i + largo <= texto.size();
        for (int k = 1; bien && k < largo; k++) {
            const auto s = static_cast<unsigned char>(texto[i + k]);
            bien = (s & 0xC0) == 0x80;
            punto = (punto << 6) | (s & 0x3F);
        }
        r.push_back(bien ? punto : -1);
        i += bien ? largo : 1;
    }
    return r;
}

// A capital as its small letter: A-Z, and the Latin-1 capitals (Á, Ñ, Ü...).
int32_t minuscula(int32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    return c;
}

// The frame of `c`, -1 when it has none.
int cuadroDe(int32_t c)
{
    static const std::vector<int32_t> letras = caracteres(LETRAS_DIBUJADAS);
    for (size_t k = 0; k < letras.size(); k++) {
        if (letras[k] == minuscula(c)) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

} // namespace

const char* textoEnIdioma(int texto, int idioma)
{
    if (texto < 0 || texto >= NUM_TEXTOS || idioma < 0 || idioma >= NUM_IDIOMAS) {
        return "";
    }
    return TEXTOS[texto].palabras[idioma];
}

const char* textoDe(int texto)
{
    return textoEnIdioma(texto, idiomaActual());
}

const char* claveDeTexto(int texto)
{
    return texto >= 0 && texto < NUM_TEXTOS ? TEXTOS[texto].clave : "";
}

const char* codigoDeIdioma(int idioma)
{
    return idioma >= 0 && idioma < NUM_IDIOMAS ? CODIGOS[idioma] : "";
}

std::vector<int> celdasDeTexto(const std::string& texto)
{
    const int interrogacion = cuadroDe('?');
    std::vector<int> celdas;
    for (int32_t c : caracteres(texto)) {
        const int cuadro = cuadroDe(c);
        celdas.push_back(c == ' ' ? CELDA_HUECO : cuadro >= 0 ? cuadro : interrogacion);
    }
    return celdas;
}

bool textoDibujable(const std::string& texto)
{
    for (int32_t c : caracteres(texto)) {
        if (c != ' ' && cuadroDe(c) < 0) {
            return false;
        }
    }
    return true;
}
