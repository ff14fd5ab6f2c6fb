// The online protocol: the messages two games (and the relay between them)
// exchange, binary, little-endian, one message per WebSocket message. Every
// message starts with its type byte; the layouts are tabled in
// docs/protocolo.md. leerMensaje checks every field before anything uses
// it: a message that fails gives a reason and is never acted on. Plain
// C++, no SDL, no sockets; the fuzz target links it alone.
#ifndef TUMBLEON_PROTOCOLO_H
#define TUMBLEON_PROTOCOLO_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t PROTOCOLO_VERSION = 1;
constexpr uint8_t PROTOCOLO_MAGIA[4] = {'T', 'B', 'L', 'N'};  // opens every hello

// Message types (the first byte).
enum {
    MENSAJE_HOLA = 1,         // hello: protocol version and the build's rules fingerprint
    MENSAJE_CREAR_SALA = 2,   // to the relay: a new room, this client in seat 0
    MENSAJE_UNIRSE = 3,       // to the relay: seat 1 of the room with this code
    MENSAJE_MIRAR = 4,        // to the relay: watch the room with this code
    MENSAJE_SALA = 5,         // from the relay: the room's code, the seat and its token
    MENSAJE_PARTIDA = 6,      // the host's seed and options
    MENSAJE_ENTRADAS = 7,     // a run of one player's inputs, with the sender's time-keeping
    MENSAJE_ACUSE = 8,        // acknowledgement: the other's inputs held up to a tick
    MENSAJE_HUELLA = 9,       // the world's fingerprint after a confirmed tick
    MENSAJE_PING = 10,        // asks for a PONG with the same mark
    MENSAJE_PONG = 11,        // answers a PING
    MENSAJE_ADIOS = 12,       // the end, with its reason
    MENSAJE_VOLVER = 13,      // to the relay: back to a seat after a cut, proven by its token
    MENSAJE_RIVAL = 14,       // from the relay to a player: the other seat's player is in the room, or not
    MENSAJE_VISTA = 15,       // from the relay to a watcher: one player's message (PARTIDA, ENTRADAS, HUELLA, ADIOS)
    MENSAJE_ULTIMO = MENSAJE_VISTA
};

// Why a match or a connection ends (ADIOS).
enum {
    MOTIVO_FIN = 0,              // the match reached its end, or the player left it
    MOTIVO_VERSION = 1,          // another protocol version
    MOTIVO_REGLAS = 2,           // a build that plays by other rules
    MOTIVO_MENSAJE = 3,          // a message failed its checks
    MOTIVO_DESINCRONIA = 4,      // the fingerprints after a tick differ (tic says which)
    MOTIVO_SILENCIO = 5,         // the other side went silent for too long
    MOTIVO_SALA_LLENA = 6,       // the room has both players
    MOTIVO_SALA_DESCONOCIDA = 7, // no room has that code
    MOTIVO_LIMITE = 8,           // the relay's limits (size, rate, connections)
    MOTIVO_CIERRE = 9,           // the relay is shutting down
    MOTIVO_FICHA = 10,           // no seat of that room has that token
    MOTIVO_ULTIMO = MOTIVO_FICHA
};

// Room codes: short, read aloud easily, hard to guess. Nine characters of 31
// (no 0, O, 1, I or L): 31^9, more than 2^44.
constexpr int CODIGO_SALA_LARGO = 9;
constexpr const char* CODIGO_SALA_ALFABETO = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr int FICHA_LARGO = 16;      // bytes of a seat's token (the relay's, opaque here)

constexpr int ASIENTO_ANFITRION = 0;  // character 1, the host, who sends PARTIDA
constexpr int ASIENTO_INVITADO = 1;   // character 2
constexpr int ASIENTO_MIRON = 2;      // a watcher

// Inputs: one player's four flags per tick (bit 0 left, 1 right, 2 jump,
// 3 strike), two ticks a byte, the earlier in the low half.
constexpr int ENTRADAS_POR_MENSAJE = 128;  // at most, in one message
constexpr uint32_t TIC_MAXIMO = 7u * 24u * 3600u * 100u;  // a week of ticks: no tick beyond it is valid
constexpr int VENTAJA_MAXIMA = 4096;       // |ventaja| in 1/16 ticks (256 ticks)
constexpr size_t ENTRADAS_TAMANO_MAXIMO = 16 + ENTRADAS_POR_MENSAJE / 2;  // the largest ENTRADAS
constexpr size_t MENSAJE_TAMANO_MAXIMO = 2 + ENTRADAS_TAMANO_MAXIMO;       // the largest, a VISTA of one

struct Mensaje {
    int tipo;                          // MENSAJE_*
    // HOLA
    uint16_t version;
    uint64_t reglas;                   // the rules fingerprint of the sender's build
    // UNIRSE, MIRAR, SALA, VOLVER
    char codigo[CODIGO_SALA_LARGO];    // not terminated
    // SALA, VOLVER (a player's seat only), VISTA (the player who sent it)
    int asiento;                       // ASIENTO_*
    uint8_t ficha[FICHA_LARGO];        // SALA, VOLVER
    // RIVAL
    int enSala;                        // 1: the other seat's player is connected; 0: it is not (yet, or now)
    // VISTA: the type of the player's message carried; its fields are those below
    int visto;                         // MENSAJE_PARTIDA, MENSAJE_ENTRADAS, MENSAJE_HUELLA or MENSAJE_ADIOS
    // PARTIDA
    uint32_t semilla;                  // the world's random sequence after loading
    uint32_t ticsPartida;              // the match's length in ticks; 0: no end
    // ENTRADAS
    uint32_t primero;                  // tick of the first input, from 1
    int cuenta;                        // inputs, 1 to ENTRADAS_POR_MENSAJE
    uint8_t entradas[ENTRADAS_POR_MENSAJE];  // one per tick, 0 to 15
    uint32_t presente;                 // the sender's ticks played when sent
    int32_t ventaja;                   // the sender's mean advantage, 1/16 ticks
    // ENTRADAS, ACUSE
    uint32_t acuse;                    // the receiver's inputs held, up to this tick (0: none)
    // HUELLA, ADIOS
    uint32_t tic;
    uint64_t huella;                   // HUELLA
    int motivo;                        // ADIOS: MOTIVO_*
    // PING, PONG
    uint32_t marca;
};

// Appends the message's bytes to *salida. The message must hold valid
// fields (those leerMensaje accepts).
void escribirMensaje(const Mensaje& mensaje, std::vector<uint8_t>* salida);

// Reads one whole message. 0 when every field is valid; 1 with a one-line
// reason in *error otherwise (*mensaje is then unspecified). Never reads
// outside the buffer. A HOLA of another version or with another magic word
// is read (its version said) when its length is that of this version's:
// the session refuses it with its own line.
int leerMensaje(const uint8_t* datos, size_t tamano, Mensaje* mensaje, std::string* error);

// A message with every field zero of the given type.
Mensaje mensajeVacio(int tipo);

// The name of a reason (ADIOS) for the one line the player sees.
const char* nombreDeMotivo(int motivo);

// Random bytes for codes and tokens (the relay's and the clients': the
// system's generator, red/azar_sistema.h; the tests': a fixed sequence).
using FuenteAzar = void (*)(uint8_t* destino, size_t cuantos);

// A new room code: CODIGO_SALA_LARGO characters of CODIGO_SALA_ALFABETO,
// each drawn evenly from `azar`. The relay draws one for a room asked for
// without a code; a host's client draws the code it asks for.
std::string codigoNuevo(FuenteAzar azar);

// Whether `texto` is a room code: CODIGO_SALA_LARGO characters, each of
// CODIGO_SALA_ALFABETO.
bool esCodigoSala(const std::string& texto);

#endif
