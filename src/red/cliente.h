// The online client: one match (or one watch) through the relay
// (tumbleon-sala) over the transport (red/transporte.h), driving the online
// session (red/sesion.h) in real time on a loaded world. Where the local
// player's inputs come from is the caller's (FuenteRed): the game's keys or
// pad, or the match runner's scripted player; a watcher plays both
// players' inputs as the relay gives them, as a replay. Two ways to run it:
// the game calls servirClienteRed once a pass of its own loop (it never
// blocks), the match runner correrClienteRed (the transport's own loop,
// until the end). Not in the handheld configuration.
#ifndef TUMBLEON_CLIENTE_H
#define TUMBLEON_CLIENTE_H

#include "juego/mundo.h"
#include "red/protocolo.h"
#include "red/sesion.h"
#include "red/transporte.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Grabacion;
struct Juego;

enum {
    PAPEL_ANFITRION = 0,  // makes the room, prints "sala: CODE", sends the seed and length
    PAPEL_INVITADO = 1,   // joins the room with the code
    PAPEL_MIRON = 2       // watches the room with the code
};

// Why a client's match ended, besides the protocol's reasons (MOTIVO_*,
// from the session or the relay's goodbye): the client's own.
enum {
    MOTIVO_INALCANZABLE = 100,  // the relay could not be reached (or refused the connection)
    MOTIVO_CORTADA = 101,       // the connection was cut before the match began
    MOTIVO_PROPIO = 102,        // this player left (or the process was told to stop)
    MOTIVO_SIN_RIVAL = 103,     // nobody came to the room
    MOTIVO_RELEVO = 104         // the relay sent what the protocol does not allow (another version, garbage)
};

constexpr uint32_t TICS_POR_SEGUNDO_RED = 100;  // the client's tick clock, real time
constexpr uint32_t PASO_RED_MS = 5;             // the runner's loop wakes this often; the game's passes at most this far apart

struct OpcionesRed {
    int papel = PAPEL_ANFITRION;
    std::string url;                 // ws://HOST[:PORT][/PATH] or wss://...: the relay, or a proxy in front of relays
    std::string codigo;              // the room (joining, watching)
    const char* ca = nullptr;        // wss: a CA file trusted besides the system's (a test's own certificate)
    const char* desde = nullptr;     // the local address to connect from (tests: many clients on loopback)
    uint32_t semilla = 1;            // the host's: the world's random sequence for the match
    uint32_t ticsPartida = 0;        // the host's: the match's length for both sides (0: until one leaves)
    const char* grabar = nullptr;    // keep the match as a replay in this file
    bool grabarEnCarpeta = false;    // ... or in the game's replay folder (empezarGrabacion, reproducir.h)
    // A rematch: the host makes its room under `codigo` too; while that room
    // is still there (the host) or not yet (the guest), the room is asked
    // for again every 250 ms for this long. 0: never.
    uint32_t esperarSalaMs = 0;
};

// The local player's input for the next tick this side sets (bits 0-3:
// left, right, jump, strike): asked for once at the start and again each
// time the session took the one given before.
struct FuenteRed {
    uint8_t (*siguiente)(void* dato) = nullptr;
    void* dato = nullptr;
};

struct ClienteRed {
    OpcionesRed red;
    Juego* juego = nullptr;
    FuenteRed fuente;
    FILE* informe = nullptr;            // the runner's report lines ("sala: CODE", fingerprints...); nullptr: none
    volatile const int* senal = nullptr;  // non-zero: stop, as a player leaving
    // The connection.
    Transporte* transporte = nullptr;
    bool enCurso = false;        // a connection tried (open or opening) that has not ended
    bool conectado = false;      // ... and open
    std::string ruta = "/";      // /sala/CODE: the room's, for a proxy to route by
    int codigosProbados = 1;     // the host: codes asked for so far
    bool otroCodigo = false;     // the host: a room had its code; another is drawn once the relay closes
    bool mismaSala = false;      // a rematch: the same room asked for again once the relay closes
    std::string error;           // why the last connection failed, as the transport said
    uint32_t ultimoIntentoMs = 0;
    uint32_t ultimoLatidoMs = 0;
    // The room.
    bool enSala = false;
    std::string codigo;
    int asiento = -1;
    uint8_t ficha[FICHA_LARGO] = {};
    // The match.
    std::unique_ptr<Sesion> sesion;
    bool iniciada = false;
    bool cortada = false;        // this side's connection is down (trying to come back)
    bool rivalAusente = false;   // the relay said the other player's connection is down
    uint32_t relojMs = 0;        // when the clock started
    uint64_t ticsDelReloj = 0;   // ticks owed so far and handed to the session
    uint8_t entradaSiguiente = 0;  // the source's input for the next tick this side sets
    Grabacion* grabacion = nullptr;
    bool esperando = false;      // the last pass found the window full
    int sonidos = 0;             // sounds the session played since the caller last took them
    bool finDeSet = false;       // a confirmed set's end since the caller last looked
    // The score, from the confirmed ticks.
    uint32_t ultimoConfirmado = 0;
    long long puntos1 = 0, puntos2 = 0;
    int sets1 = 0, sets2 = 0;
    Mundo ultimoMundo{};
    bool ultimoFinDeSet = false;
    int huellas = 0;
    // A watcher.
    bool conPartida = false;
    uint32_t ticsPartida = 0;
    uint32_t vistos = 0;          // ticks played here
    std::vector<uint8_t> historia[2];
    std::map<uint32_t, uint64_t> propias;   // fingerprints of ticks played here
    std::multimap<uint32_t, uint64_t> ajenas;  // the players', for ticks not played yet
    int comparadas = 0;
    int distintas = 0;
    // The end.
    bool terminado = false;
    bool despidiendo = false;
    uint32_t despedidaMs = 0;
    std::string linea;           // the line that ended it (the runner's words)
    int motivo = -1;             // MOTIVO_*: why, once ended
    bool bien = false;           // played to its end with every fingerprint equal
    uint64_t huellaFinal = 0;    // acabarClienteRed: the last confirmed world's
    uint32_t ticFinal = 0;
};

// A client on `juego` (loaded, its clouds placed, nothing played; two
// players), and its first connection. Every connection goes to
// PATH/sala/CODE, the room's code in the path, so that a proxy in front of
// several relays sends the room's players and watchers to the same one:
// the host draws its room's code (the system's generator) before it
// connects, and draws another when a room already has it. wss:// verifies
// the server's certificate against the system's CAs (and red.ca); it never
// goes on without. nullptr when red.url is not a relay's address (said by
// the caller, leerDireccionRed); otherwise a client, maybe ended already
// (the transport could not start: its line says so).
ClienteRed* crearClienteRed(const OpcionesRed& red, Juego* juego, FuenteRed fuente, FILE* informe,
                            volatile const int* senal);

// The game's: one pass, never waiting. What arrived, then the step: the
// session's ticks owed by the clock (played into the world), retries,
// keep-alive, the end.
void servirClienteRed(ClienteRed* cliente);

// The runner's: the transport's loop, the step every PASO_RED_MS, until
// the end has been said and the connection closed.
void correrClienteRed(ClienteRed* cliente);

// False once the end has been said and the connection closed (or the
// goodbye has had its time): acabarClienteRed may follow.
bool clienteRedSigue(const ClienteRed* cliente);

// The player leaves: the other side is told (ADIOS), the match ends.
void dejarClienteRed(ClienteRed* cliente);

// The end: the transport closed, the last confirmed world's fingerprint
// (huellaFinal, ticFinal), the replay finished with it and kept (a line
// on standard error when it could not be written whole).
void acabarClienteRed(ClienteRed* cliente);

void destruirClienteRed(ClienteRed* cliente);

// 16 hex digits, as the reports print fingerprints.
std::string hexDeHuella(uint64_t huella);

#endif
