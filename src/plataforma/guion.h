// A seeded, repeatable stand-in for the person at the pad: it holds the
// directions, jump and strike for random stretches of ticks, as a player
// would. Used by the match runner and the recorded-play tests in place of
// the pad; the game itself never uses it.
#ifndef TUMBLEON_GUION_H
#define TUMBLEON_GUION_H

#include <cstdint>

struct Guion {
    uint32_t azar;        // xorshift32 state, never 0
    int direccion;        // 0 none, 1 left, 2 right
    int restanteDireccion;
    int salto;            // 0 or 1
    int restanteSalto;
    int golpe;            // 0 or 1
    int restanteGolpe;
};

// Starts a schedule; the same seed gives the same flags, tick after tick.
void iniciarGuion(Guion* guion, uint32_t semilla);

// Character 1's four flags for the next tick into flags[0..3] (left, right,
// jump, strike); flags 4 to 7 are left alone.
void siguienteEntrada(Guion* guion, unsigned char* flags);

#endif
