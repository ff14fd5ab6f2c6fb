// The web page has no relay inside it (a page cannot listen): Host needs
// a relay's address (sala_local.h).
#include "red/sala_local.h"

SalaLocal* abrirSalaLocal(std::string* error)
{
    *error = "una pagina no puede escuchar conexiones";
    return nullptr;
}

int puertoDeSalaLocal(const SalaLocal*) { return 0; }
std::vector<std::string> direccionesDeSalaLocal(const SalaLocal*) { return {}; }
void servirSalaLocal(SalaLocal*) {}
void cerrarSalaLocal(SalaLocal*) {}
