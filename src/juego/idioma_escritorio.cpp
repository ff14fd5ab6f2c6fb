// The language on a desktop and on the web: the environment's.
#include "juego/idioma.h"

#include "juego/textos.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int idiomaActual()
{
    // Static, so later changes to the environment do not alter the language during a run.
    static const int idioma =
        idiomaDeEntorno(getenv("LANGUAGE"), getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG"));
    return idioma;
}

std::string rutaDeImagen(const char* nombre)
{
    const std::string carpeta = carpetaDeIdioma(idiomaActual());
    if (!carpeta.empty()) {
        const std::string suya = "ima/" + carpeta + nombre;
        // Opened just to learn whether the picture is there; a language without its own copy falls
        // through to ima/.
        if (FILE* f = fopen(suya.c_str(), "rb")) {
            fclose(f);
            return suya;
        }
    }
    return std::string("ima/") + nombre;
}
