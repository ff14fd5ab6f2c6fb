#include "red/azar_sistema.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// getentropy: the kernel's generator on a desktop, the platform's
// cryptographic one on the web build (which has no getrandom); at most
// 256 bytes a call.
void azarDelSistema(uint8_t* destino, size_t cuantos)
{
    constexpr size_t POR_LLAMADA = 256;
    for (size_t hecho = 0; hecho < cuantos; hecho += POR_LLAMADA) {
        if (getentropy(destino + hecho, std::min(POR_LLAMADA, cuantos - hecho)) != 0) {
            perror("getentropy");
            abort();  // no code or token may come from anything weaker
        }
    }
}
