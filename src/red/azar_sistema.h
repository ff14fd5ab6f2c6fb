// The system's generator, for what must not be guessed: room codes and
// seat tokens. The relay (tools/sala) and the online client
// (tools/partida/en_red.cpp, on a desktop and on the web build) link it.
#ifndef TUMBLEON_AZAR_SISTEMA_H
#define TUMBLEON_AZAR_SISTEMA_H

#include <cstddef>
#include <cstdint>

// Fills `destino` with `cuantos` bytes from the system's generator. Never
// returns anything weaker: if the generator fails it says so and aborts.
void azarDelSistema(uint8_t* destino, size_t cuantos);

#endif
