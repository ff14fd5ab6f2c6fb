// The online client's WebSocket to the relay, one connection at a time,
// behind the same few calls on every build: libwebsockets on a desktop
// (transporte_lws.cpp), the JavaScript WebSocket on the web build
// (transporte_web.cpp, the runner under node and the page). Binary
// messages only. Everything it tells the client (AvisosTransporte) is told
// from inside correrTransporte or servirTransporte, on the client's own
// thread. Used by the online client (red/cliente.cpp) alone. Not in the
// handheld configuration.
#ifndef TUMBLEON_TRANSPORTE_H
#define TUMBLEON_TRANSPORTE_H

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t CONEXION_MAXIMA_MS = 5000;  // a connection not open by then has failed

// Where the relay is: ws://HOST[:PORT][/PATH] or wss://..., read by leerDireccionRed.
struct DireccionRed {
    std::string anfitrion;  // HOST
    int puerto = 0;         // PORT, or 80 (ws) / 443 (wss)
    bool tls = false;       // wss://
    std::string base;       // PATH without its last '/' ("" for none)
};

// Reads `url` into *d; false when it is not a ws:// or wss:// URL with a
// host and, when given, a port from 1 to 65535.
bool leerDireccionRed(const std::string& url, DireccionRed* d);

struct AvisosTransporte {
    void* dato = nullptr;                                          // handed back with every call
    void (*abierta)(void* dato) = nullptr;                         // the WebSocket is open
    void (*recibido)(void* dato, std::vector<uint8_t> mensaje) = nullptr;  // one whole message
    void (*cerrada)(void* dato, const std::string& error) = nullptr;       // closed, or never opened
    void (*paso)(void* dato) = nullptr;                            // the client's clock: every pasoMs
    bool (*seguir)(void* dato) = nullptr;                          // false: correrTransporte returns
};

struct Transporte;

// A transport to `direccion`; wss:// trusts `ca` besides the system's CAs
// (nullptr: only those; the web build trusts what its browser does) and
// connects from the local address `desde` (nullptr: any; not on the web).
// nullptr when it cannot start (said on standard error).
Transporte* crearTransporte(const DireccionRed& direccion, const char* ca, const char* desde,
                            const AvisosTransporte& avisos);

// Starts a connection to the relay at the address's base path followed by
// `ruta` (the room's /sala/CODE). Only when none is open or being opened.
// False when it cannot even be tried; otherwise `abierta` or `cerrada`
// follows. A message too long for the protocol arrives as one byte longer
// than MENSAJE_TAMANO_MAXIMO, so that reading it fails with its reason.
bool conectarTransporte(Transporte* t, const std::string& ruta);

// Sends one message on the open connection, after those sent before;
// nothing when none is open.
void enviarPorTransporte(Transporte* t, std::vector<uint8_t> mensaje);

// Closes the open connection with the WebSocket's close, once everything
// sent on it has gone.
void cerrarTransporte(Transporte* t);

// Runs the transport: `paso` about every pasoMs milliseconds and what
// arrives as it arrives, until `seguir` says no.
void correrTransporte(Transporte* t, uint32_t pasoMs);

// One pass without waiting, for a caller with a loop of its own (the
// game's): what has arrived is told (abierta, recibido, cerrada) and what
// is queued is written as far as the socket takes it; `paso` and `seguir`
// are not called.
void servirTransporte(Transporte* t);

void destruirTransporte(Transporte* t);

#endif
