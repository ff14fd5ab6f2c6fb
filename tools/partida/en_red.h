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
    std::string url;                 // ws://HOST[:PORT][/PATH] or wss://...: the relay, or a proxy in front of relays
    std::string codigo;              // the room (joining, watching)
    const char* ca = nullptr;        // wss: a CA file trusted besides the system's (a test's own certificate)
    const char* desde = nullptr;     // the local address to connect from (tests: many clients on loopback)
    uint32_t ticsPartida = 0;        // the host's: the match's length for both sides
    const char* grabar = nullptr;    // keep the match as a replay here
};

// Plays (or watches) one match. Every connection goes to PATH/sala/CODE,
// the room's code in the path, so that a proxy in front of several relays
// sends the room's players and watchers to the same one: the host draws its
// room's code (the system's generator) before it connects, and draws
// another when a room already has it. wss:// verifies the server's
// certificate against the system's CAs (and red.ca); it never goes on
// without. The report goes to `informe`: "sala: CODE"
// (the host, as soon as the room is made), each fingerprint exchanged
// ("huella, tic N: X"), the line that ended the match, "huella final, tic
// N: X", the score as partida --repetir prints it. 0 when the match ran to
// its end with every fingerprint equal; 1 otherwise (a line says why); the
// replay is kept either way. Stops early, as a player leaving, on SIGINT or
// SIGTERM (senal set).
int jugarEnRed(const OpcionesRed& red, const OpcionesPartida& opciones, FILE* informe,
               volatile const int* senal);

#endif
