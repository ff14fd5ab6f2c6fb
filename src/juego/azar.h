// The game's random sequence: the one the clouds draw from. It is the
// desktop C library's rand() (an additive generator over the last 31 values,
// seeded by a multiplicative one, its first 310 outputs dropped), written
// out here so that every build draws the same numbers whatever its own C
// library has (the browser's and other C libraries differ), and so that its
// state is part of the world and is saved and restored with it
// (juego/mundo.h). Plain C++, no SDL.
#ifndef TUMBLEON_AZAR_H
#define TUMBLEON_AZAR_H

#include <cstdint>

constexpr int AZAR_GRADO = 31;            // values the recurrence keeps
constexpr int AZAR_SEPARACION = 3;        // the value added is this many places behind the one it adds to
constexpr uint32_t AZAR_SEMILLA_INICIAL = 1;  // the sequence of a generator never seeded (the C library's too)
constexpr int AZAR_MAXIMO = 0x7FFFFFFF;   // largest value a draw gives

struct Azar {
    uint32_t valores[AZAR_GRADO];
    int32_t delante;   // the value the next draw adds to; the one added is AZAR_SEPARACION places behind
    int32_t sembrado;  // 0 until seeded: the first draw then seeds with AZAR_SEMILLA_INICIAL
};

// Seeds the sequence as srand(semilla) does (0 counts as 1).
void sembrarAzar(Azar* azar, uint32_t semilla);

// The next value, 0 to AZAR_MAXIMO, as rand() gives it after the same
// srand. A generator never seeded (all zero, as in a zeroed world) draws the
// sequence of AZAR_SEMILLA_INICIAL, as the C library's rand() does before
// any srand. Called by the clouds.
int tirarAzar(Azar* azar);

#endif
