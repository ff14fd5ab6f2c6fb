// The match runner's headless online client: a match through the relay
// (tumbleon-sala), over a WebSocket (libwebsockets), driving the online
// session (red/sesion.h) in real time. Each player plays the runner's
// scripted player (a schedule that never looks at the world, so its inputs
// are the same whatever the network did); a watcher plays both players'
// inputs as the relay gives them, as a replay. Called by partida's main for
// --anfitrion, --unirse and --mirar.
#ifndef TUMBLEON_EN_RED_H
#define TUMBLEON_EN_RED_H

#include "partida.h"

#include <cstdint>
#include <cstdio>
#include <string>

enum {
    PAPEL_ANFITRION = 0,  // makes the room, prints "sala: CODE", sends the seed and length
    PAPEL_INVITADO = 1,   // joins the room with the code
    PAPEL_MIRON = 2       // watches the room with the code
};

constexpr uint32_t TICS_POR_SEGUNDO_RED = 100;  // the client's tick clock, real time

struct OpcionesRed {
    int papel = PAPEL_ANFITRION;
    std::string url;                 // ws://HOST:PORT
    std::string codigo;              // the room (joining, watching)
    uint32_t ticsPartida = 0;        // the host's: the match's length for both sides
    const char* grabar = nullptr;    // keep the match as a replay here
};

// Plays (or watches) one match. The report goes to `informe`: "sala: CODE"
// (the host, as soon as the room is made), each fingerprint exchanged
// ("huella, tic N: X"), the line that ended the match, "huella final, tic
// N: X", the score as partida --repetir prints it. 0 when the match ran to
// its end with every fingerprint equal; 1 otherwise (a line says why); the
// replay is kept either way. Stops early, as a player leaving, on SIGINT or
// SIGTERM (senal set).
int jugarEnRed(const OpcionesRed& red, const OpcionesPartida& opciones, FILE* informe,
               volatile const int* senal);

#endif
