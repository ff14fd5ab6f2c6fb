/*
 * Turns locale names into one of the game's languages, and a language into the place of its
 * pictures. idiomaDeEntorno decides which variables count and passes each name to idiomaDeNombre,
 * whose -1 means that the next candidate gets its turn. The environment's values come in as
 * arguments, so no state is kept here.
 */
#include "juego/idioma.h"

#include "juego/textos.h"

#include <cctype>
#include <cstring>
#include <string>

int idiomaDeNombre(const char* nombre)
{
    if (nombre == nullptr) {
        return -1;
    }
    // The language is what comes before the territory, the encoding or the
    // modifier ("es" of "es_ES.UTF-8@euro", of "es-MX").
    std::string primero;
    for (const char* c = nombre; *c != '\0' && strchr("_-.@", *c) == nullptr; c++) {
        primero += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    }
    for (int idioma = 0; idioma < NUM_IDIOMAS; idioma++) {
        if (primero == codigoDeIdioma(idioma)) {
            return idioma;
        }
    }
    return -1;
}

int idiomaDeEntorno(const char* language, const char* lcAll, const char* lcMessages, const char* lang)
{
    const char* local = nullptr;
    for (const char* v : {lcAll, lcMessages, lang}) {
        if (v != nullptr && *v != '\0') {
            local = v;
            break;
        }
    }
    // Tested before LANGUAGE, so LANG=C with LANGUAGE=es still gives English. With no locale set
    // at all, LANGUAGE is still consulted.
    if (local != nullptr && (strcmp(local, "C") == 0 || strncmp(local, "C.", 2) == 0 || strcmp(local, "POSIX") == 0)) {
        return IDIOMA_EN;
    }
    if (language != nullptr) {
        const std::string lista = language;
        // "fr:es" is cut at 0 to 2 and 3 to 5; then desde is 6, past the size of 5, and the loop
        // ends.
        for (size_t desde = 0; desde <= lista.size();) {
            size_t hasta = lista.find(':', desde);
            if (hasta == std::string::npos) {
                hasta = lista.size();
            }
            const int idioma = idiomaDeNombre(lista.substr(desde, hasta - desde).c_str());
            if (idioma >= 0) {
                return idioma;
            }
            desde = hasta + 1;
        }
    }
    // local may still be null here; idiomaDeNombre answers -1 for it.
    const int idioma = idiomaDeNombre(local);
    return idioma >= 0 ? idioma : IDIOMA_EN;
}

const char* carpetaDeIdioma(int idioma)
{
    return idioma == IDIOMA_EN ? "en/" : "";
}

const BandaDePalabras* bandaDePalabras(const char* nombre)
{
    for (const BandaDePalabras& b : BANDAS_DE_PALABRAS) {
        if (strcmp(b.nombre, nombre) == 0) {
            return &b;
        }
    }
    return nullptr;
}
