// The language on the handheld: its words and pictures as they always were.
#include "juego/idioma.h"

#include "juego/textos.h"

#include <string>

int idiomaActual()
{
    return IDIOMA_EN;
}

std::string rutaDeImagen(const char* nombre)
{
    return std::string("ima/") + nombre;
}
