#include "red/azar_sistema.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/random.h>

void azarDelSistema(uint8_t* destino, size_t cuantos)
{
    size_t hecho = 0;
    while (hecho < cuantos) {
        const ssize_t n = getrandom(destino + hecho, cuantos - hecho, 0);
        if (n > 0) {
            hecho += static_cast<size_t>(n);
        } else if (errno != EINTR) {
            perror("getrandom");
            abort();  // no code or token may come from anything weaker
        }
    }
}
