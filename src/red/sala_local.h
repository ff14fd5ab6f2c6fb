// The relay inside the game, for the menu's Host when no relay is set
// (`servidor`, --servidor): the relay's own core (tools/sala/relevo.h:
// rooms, seats, limits, every message checked) behind a libwebsockets
// server listening on every IPv4 address of this machine, so that a player
// on the local network can join. Served one pass at a time from the game's
// loop, never waiting. The desktop's only: not on the web page, not on the
// handheld.
#ifndef TUMBLEON_SALA_LOCAL_H
#define TUMBLEON_SALA_LOCAL_H

#include <string>
#include <vector>

constexpr int PUERTO_SALA_LOCAL = 7681;  // the relay's usual port; another free one when it is taken

struct SalaLocal;

// Starts listening: on PUERTO_SALA_LOCAL, or on any free port when that one
// is taken. nullptr with the reason in *error when it cannot listen at all.
SalaLocal* abrirSalaLocal(std::string* error);

// The port it listens on.
int puertoDeSalaLocal(const SalaLocal* sala);

// The addresses to give the other player: ws://A.B.C.D:PORT for each IPv4
// address of this machine but the loopback ones (none when it has none).
std::vector<std::string> direccionesDeSalaLocal(const SalaLocal* sala);

// One pass without waiting: connections, messages, the relay's upkeep.
void servirSalaLocal(SalaLocal* sala);

// Tells every connection the relay is shutting down and stops listening.
void cerrarSalaLocal(SalaLocal* sala);

#endif
