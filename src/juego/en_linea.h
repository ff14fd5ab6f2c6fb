// The online screens of the loop (escenas.h), on a desktop and the web
// page: the wait (connecting, the room's code and the addresses to give,
// waiting for the other player, and at the end the one line that says how
// it ended) and the online match itself, whose other side's inputs come
// from the remote peer through the relay (red/cliente.h) and this side's
// from the player's own keys or pad (player 1's set, whichever seat). The
// host plays left, the guest right; a watcher's both sides come from the
// relay. No pause online: P does nothing and losing the focus stops
// nothing. Every line shown is also printed on standard error (and handed
// to the page's Module.alAvisoRed); the host's room code is printed as
// "sala: CODE" on standard output (and handed to Module.alSala). A build
// without an online client (no libwebsockets; a cross-build) has
// en_linea_sin.cpp instead: it says so and goes back. Not in the handheld
// build.
#ifndef TUMBLEON_EN_LINEA_H
#define TUMBLEON_EN_LINEA_H

#include <cstdint>
#include <string>

struct Juego;
struct Escenas;
struct EnLinea;

// Who this game is in the room (the online client's PAPEL_*).
enum {
    EN_LINEA_ANFITRION = 0,  // makes the room, plays left
    EN_LINEA_INVITADO = 1,   // joins with the code, plays right
    EN_LINEA_MIRON = 2       // watches with the code
};

struct PedidoEnLinea {
    int papel;           // EN_LINEA_*
    std::string url;     // the relay: ws://HOST[:PORT][/PATH] or wss://...
    std::string codigo;  // joining or watching: the room's
    uint32_t ticsPartida = 0;  // the host's: the match's length in ticks (0: until a player leaves)
    bool revancha = false;     // a rematch: the host makes its room under `codigo` again, the guest waits for it
};

// Whether this build plays online.
bool hayJuegoEnLinea();

// At the end of a match played to its end, the line offers a rematch
// (Enter): the same room's code, made again by the host, joined again by
// the guest; each waits for the other up to ESPERA_REVANCHA_MS, so it
// happens when both agree.
constexpr uint32_t ESPERA_REVANCHA_MS = 20000;

// Starts an online match from the loop: the match under way ended (its
// replay kept), two players on the world as loaded, the wait screen
// (PANTALLA_ESPERA_RED). When it ends the loop goes to `tras`
// (PANTALLA_MENU or PANTALLA_FIN); escenas->estado becomes 1 when it did
// not play to its end with every fingerprint equal, where `tras` is
// PANTALLA_FIN. The match is recorded when escenas->grabar says so. Called
// by the menu and the command line (empezarEnEscritorio).
void empezarEnLinea(Juego* juego, Escenas* escenas, const PedidoEnLinea& pedido, int tras);

// The passes of PANTALLA_ESPERA_RED and PANTALLA_EN_LINEA are declared
// with the other screens' (escenas.h): Escape on the wait goes back at once
// (the other side told); in the match it leaves it (told, the line, back).
// Closing the window leaves too.

// The menu's Play online (PANTALLA_MENU_RED): Host, Join, Watch, the
// room's code and the relay's address typed in (the address starts as the
// settings' servidor, or --servidor's); Enter starts, Escape goes back to
// the menu. Called by the menu.
void abrirMenuEnLinea(Juego* juego, Escenas* escenas);

// Releases the screens' state (an online match still on is left, told).
// Called by liberarEscenas.
void liberarEnLinea(Escenas* escenas);

#endif
