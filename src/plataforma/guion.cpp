/*
 * One xorshift32 stream feeds the direction, jump and strike countdowns in turn, so changing the
 * order or number of draws changes everything a seed plays afterwards.
 */
#include "plataforma/guion.h"

namespace {

uint32_t siguiente(Guion* g)
{
    uint32_t x = g->azar;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g->azar = x;
    return x;
}

// A whole number from desde to hasta, both included.
int entre(Guion* g, int desde, int hasta)
{
    // Needs hasta >= desde: one less makes the divisor zero.
    return desde + static_cast<int>(siguiente(g) % static_cast<uint32_t>(hasta - desde + 1));
}

} // namespace

void iniciarGuion(Guion* guion, uint32_t semilla)
{
    // A zero state would stay zero through every shift and xor.
    guion->azar = semilla != 0 ? semilla : 0x9E3779B9u;
    guion->direccion = 0;
    guion->restanteDireccion = 0;
    guion->salto = 0;
    guion->restanteSalto = 0;
    guion->golpe = 0;
    guion->restanteGolpe = 0;
}

void siguienteEntrada(Guion* guion, unsigned char* flags)
{
    Guion* g = guion;
    // Counters left at 0 by iniciarGuion draw on the first call; a drawn 5 lasts this tick and
    // four more.
    if (--g->restanteDireccion <= 0) {
        g->direccion = entre(g, 0, 2);
        g->restanteDireccion = entre(g, 5, 60);
    }
    if (--g->restanteSalto <= 0) {
        // 0, 1 or 2 out of ten values jumps; equal draws in a row join into one longer stretch.
        g->salto = entre(g, 0, 9) < 3;
        g->restanteSalto = g->salto ? entre(g, 1, 30) : entre(g, 10, 80);
    }
    if (--g->restanteGolpe <= 0) {
        g->golpe = entre(g, 0, 9) < 4;
        g->restanteGolpe = g->golpe ? entre(g, 1, 20) : entre(g, 5, 40);
    }
    flags[0] = g->direccion == 1;
    flags[1] = g->direccion == 2;
    flags[2] = static_cast<unsigned char>(g->salto);
    flags[3] = static_cast<unsigned char>(g->golpe);
}
