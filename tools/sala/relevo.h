// The relay's rooms, seats and limits, with no sockets: the WebSocket glue
// (tools/sala/main.cpp) tells it of connections opened and closed and of
// every whole message that arrived, and takes what each connection is to be
// sent and whether it is to be closed. Every message is read with the
// protocol's own checks (red/protocolo.h) before anything uses it; a
// connection that breaks a rule or a limit is sent ADIOS with the reason
// and closed, and nothing of it reaches anyone else. A room is touched only
// by its own connections: one room's traffic never waits on another's.
// The messages and the limits' figures are in docs/protocolo.md.
#ifndef TUMBLEON_RELEVO_H
#define TUMBLEON_RELEVO_H

#include "red/protocolo.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

// The limits, one place.
constexpr size_t RELEVO_MENSAJE_MAXIMO = MENSAJE_TAMANO_MAXIMO;   // bytes of a message in; larger: closed
constexpr int RELEVO_MENSAJES_POR_SEGUNDO = 400;   // per connection, kept up (a player sends about 110)
constexpr int RELEVO_RAFAGA = 1200;                // messages at once after a quiet spell (3 s of them)
constexpr int RELEVO_CONEXIONES_POR_DIRECCION = 16;  // open WebSocket connections from one address
constexpr int RELEVO_CONEXIONES_MAXIMAS = 4096;    // open WebSocket connections in all
constexpr int RELEVO_SALAS_MAXIMAS = 2000;         // rooms in all
constexpr int RELEVO_MIRONES_POR_SALA = 16;        // watchers of one room
constexpr uint32_t RELEVO_SALUDO_MAXIMO_S = 5;     // the TCP connection to the WebSocket handshake, at most
constexpr uint32_t RELEVO_INACTIVIDAD_MS = 30000;  // a connection that sends nothing this long is closed
constexpr uint32_t RELEVO_ASIENTO_GUARDADO_MS = 12000;  // a cut player's seat waits this long (the match, 10 s)
constexpr uint32_t RELEVO_HISTORIA_TICS = 360000;  // each player's inputs kept for watchers: an hour of play
constexpr uint32_t RELEVO_MIRONES_ULTIMOS_MS = 5000;  // players gone: the watchers' last inputs, at most this long
constexpr size_t RELEVO_SALIDA_MAXIMA = 64 * 1024;  // bytes waiting to go to one connection; more: closed

struct ConexionRelevo {
    std::string direccion;       // the client's address, for its limit
    std::string codigoDeRuta;    // the room its URL path named ("": none, a room made here gets a drawn code)
    std::string codigo;          // its room; "" while in none
    int asiento = -1;            // ASIENTO_* in the room
    uint32_t ultimoMs = 0;       // the last message that arrived
    double fichas = RELEVO_RAFAGA;  // messages it may still send now (a bucket refilled with time)
    uint32_t fichasMs = 0;
    std::deque<std::vector<uint8_t>> salida;
    size_t bytesEnSalida = 0;
    bool cerrar = false;         // closed once its queue is written (nothing more is read from it)
    uint32_t vistas[2] = {0, 0}; // a watcher: each player's inputs already sent, in ticks
    bool conPartida = false;     // a watcher: the match's PARTIDA sent (the inputs follow it)
};

struct AsientoRelevo {
    int conexion = -1;           // -1: nobody connected in it
    bool usado = false;          // a player took it once
    bool libre = false;          // its player left (ADIOS or broke a rule): not kept for a return
    uint8_t ficha[FICHA_LARGO] = {};
    uint32_t ausenteDesdeMs = 0;
};

struct SalaRelevo {
    std::string codigo;
    AsientoRelevo asientos[2];
    std::vector<int> mirones;
    std::vector<uint8_t> partida;          // the host's PARTIDA, as a watcher is given it (empty: none yet)
    std::vector<uint8_t> historia[2];      // each player's inputs from tick 1, one a byte
    bool historiaLlena = false;            // past RELEVO_HISTORIA_TICS: no more watchers
    uint32_t abiertaMs = 0;
    uint32_t vaciaDesdeMs = 0;             // both players gone since (0: someone is in)
    uint64_t bytes = 0;                    // in and out of its connections
};

struct Relevo {
    std::unordered_map<int, ConexionRelevo> conexiones;  // by the glue's id
    std::unordered_map<std::string, SalaRelevo> salas;   // by code
    std::unordered_map<std::string, int> porDireccion;   // open connections of each address
    std::vector<int> porEscribir;     // connections given something to send since the glue last looked
    std::deque<std::string> registro; // log lines: a room opened, a room closed
    FuenteAzar azar = nullptr;
    bool cerrando = false;
};

// A new relay; `azar` gives the codes' and tokens' bytes.
void iniciarRelevo(Relevo* relevo, FuenteAzar azar);

// What a connection's URL path says (leerRuta).
enum {
    RUTA_SIN_SALA = 0,  // "/": a room made on it gets a code the relay draws
    RUTA_SALA = 1,      // "/sala/CODE": every room it makes, joins, watches or returns to is CODE's
    RUTA_MALA = 2       // anything else: refused
};

// Reads the path of a connection's request (the glue's, before any
// message): RUTA_SALA with the code in *codigo when it names a well-formed
// one. The path names the room so that a proxy in front of several relays
// can send every connection of one room to the same relay.
int leerRuta(const std::string& ruta, std::string* codigo);

// The address a connection is counted under (its limit): `par`, the
// socket's peer, unless `par` is the trusted proxy `proxy` (the glue's
// --proxy; "" when none) and the proxy named the client in `reenviada`
// (X-Forwarded-For): then the last address of it, the one the proxy itself
// wrote. A header from anyone else is never believed.
std::string direccionDelCliente(const std::string& par, const std::string& reenviada, const std::string& proxy);

// A WebSocket connection is open (handshake done), from `direccion`, its
// request's path `ruta` (leerRuta). Over a limit of connections (from the
// address, or in all) or with a path it refuses, it is sent ADIOS and marked
// to close.
void abrirConexion(Relevo* relevo, int id, const std::string& direccion, const std::string& ruta, uint32_t ahoraMs);

// One whole message from connection `id`. Checked, then acted on: a room
// made, joined, watched or returned to; a player's message passed on to the
// other player (and what a watcher needs, to the watchers). A message that
// fails, comes too fast or is not for this connection's place closes it
// with its reason. On a connection whose path named a code, CREAR_SALA
// makes the room under that code (a room already has it: ADIOS 6, room
// full) and a message naming another code is refused (ADIOS 3).
void recibirDeConexion(Relevo* relevo, int id, const uint8_t* datos, size_t tamano, uint32_t ahoraMs);

// The glue saw a message grow past RELEVO_MENSAJE_MAXIMO: closed with ADIOS.
void mensajeDemasiadoGrande(Relevo* relevo, int id);

// A message arriving in pieces (a WebSocket's fragments) on one connection.
struct Piezas {
    std::vector<uint8_t> parcial;  // what came of it so far
    bool demasiado = false;        // it grew past the limit: what is left of it is dropped
};

// One piece of connection `id`'s message, `ultima` when it ends it: a
// whole message goes to recibirDeConexion; one that grows past
// RELEVO_MENSAJE_MAXIMO to mensajeDemasiadoGrande, the rest of it dropped
// (the connection closes once its ADIOS is written). Called by the relay's
// and the game's own relay's libwebsockets glue.
void recibirPieza(Relevo* relevo, int id, Piezas* piezas, const uint8_t* datos, size_t tamano, bool ultima,
                  uint32_t ahoraMs);

// The connection is gone. A player's seat is kept for a return with its
// token for RELEVO_ASIENTO_GUARDADO_MS (the other player is told, RIVAL 0);
// a room with nobody left in it and no seat kept closes (logged).
void cerrarConexion(Relevo* relevo, int id, uint32_t ahoraMs);

// Every half second or so: idle connections closed, seats kept too long
// given up, rooms with nobody left closed.
void revisarRelevo(Relevo* relevo, uint32_t ahoraMs);

// The next message to send to `id`, oldest first; false when none. A
// watcher's inputs are made here from the room's record, a message at a time,
// so that a watcher who is slow or came late never fills a queue.
bool tomarSalida(Relevo* relevo, int id, std::vector<uint8_t>* mensaje);

// Like tomarSalida, but only a message already queued, never a watcher's
// inputs made from the room's record (those are paced by its socket).
bool tomarEncolada(Relevo* relevo, int id, std::vector<uint8_t>* mensaje);

// tomarSalida would give a message, or the connection is to be closed: the
// glue asks for another write callback only then.
bool quedaSalida(const Relevo* relevo, int id);

// The connection's queue is written and it is to be closed.
bool debeCerrarse(const Relevo* relevo, int id);

// The relay is stopping: every connection is sent ADIOS (shutting down) and
// marked to close; every room is closed (logged).
void cerrarRelevo(Relevo* relevo, uint32_t ahoraMs);

// The code's room, or nullptr.
const SalaRelevo* salaDe(const Relevo* relevo, const std::string& codigo);

#endif
