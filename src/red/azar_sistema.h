// The system's generator (getrandom), for what must not be guessed: room
// codes and seat tokens. Desktop only: the relay (tools/sala) and the
// headless online client (tools/partida/en_red.cpp) link it.
#ifndef TUMBLEON_AZAR_SISTEMA_H
#define TUMBLEON_AZAR_SISTEMA_H

#include <cstddef>
#include <cstdint>

// Fills `destino` with `cuantos` bytes from the kernel's generator. Never
// returns anything weaker: if the generator fails it says so and aborts.
void azarDelSistema(uint8_t* destino, size_t cuantos);

#endif
