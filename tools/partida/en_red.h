// The match runner's headless online client: a match through the relay
// (tumbleon-sala) played by the library's online client (red/cliente.h),
// each player the runner's scripted player (a schedule that never looks at
// the world, so its inputs are the same whatever the network did); a
// watcher plays both players' inputs as the relay gives them, as a replay.
// Called by partida's main for --anfitrion, --unirse and --mirar.
#ifndef TUMBLEON_EN_RED_H
#define TUMBLEON_EN_RED_H

#include "partida.h"
#include "red/cliente.h"

#include <cstdint>
#include <cstdio>

// Plays (or watches) one match (crearClienteRed says how it connects).
// The report goes to `informe`: "sala: CODE" (the host, as soon as the
// room is made), each fingerprint exchanged ("huella, tic N: X"), the line
// that ended the match, "huella final, tic N: X", the score as partida
// --repetir prints it. 0 when the match ran to its end with every
// fingerprint equal; 1 otherwise (a line says why); 2 for an address that
// is not a relay's; the replay (red.grabar) is kept either way. The host's
// world is seeded with opciones.semilla. With opciones.espejo this side
// plays the computer opponent's rule (normal) instead of the schedule.
// Stops early, as a player leaving,
// on SIGINT or SIGTERM (senal set).
int jugarEnRed(const OpcionesRed& red, const OpcionesPartida& opciones, FILE* informe,
               volatile const int* senal);

#endif
