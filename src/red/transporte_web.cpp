// The online client's WebSocket on the web build: the JavaScript
// WebSocket of the browser, or of node (transporte.h). Its events are
// queued in JavaScript as they come and handed over between the client's
// steps. The runner's loop (correrTransporte) waits with emscripten_sleep,
// so the program is linked with ASYNCIFY; the game calls servirTransporte
// from its own loop, whose waits give the browser its turn.
#include "transporte.h"

#include "red/protocolo.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

namespace {

enum {
    EVENTO_NINGUNO = 0,
    EVENTO_ABIERTA = 1,
    EVENTO_MENSAJE = 2,  // its bytes follow
    EVENTO_CERRADA = 3   // the reason follows, as UTF-8
};

// Opens a WebSocket to `url` with the relay's subprotocol; its events go
// to the queue tagged with `numero`, so that an older connection's late
// events are told apart. 0 when the URL or the platform refuses it at once.
EM_JS(int, abrirWebSocket, (const char* url, int numero), {
    var red = Module.tumbleonRed || (Module.tumbleonRed = {cola : [], ws : null});
    var ws;
    try {
        ws = new WebSocket(UTF8ToString(url), "tumbleon");
    } catch (e) {
        return 0;
    }
    ws.binaryType = "arraybuffer";
    var cerrada = false;  // node's WebSocket may end with an error and no close
    var cerrar = function(porque) {
        if (!cerrada) {
            cerrada = true;
            red.cola.push([ numero, 3, new TextEncoder().encode(porque) ]);
        }
    };
    ws.onopen = function() { red.cola.push([ numero, 1, null ]); };
    ws.onmessage = function(e) {
        // A text message is not the protocol's: empty bytes, refused when read.
        red.cola.push([ numero, 2, e.data instanceof ArrayBuffer ? new Uint8Array(e.data) : new Uint8Array(0) ]);
    };
    ws.onclose = function(e) { cerrar(e.code == 1000 || e.code == 1005 ? "" : "cerrada, " + e.code); };
    ws.onerror = function() { cerrar("error"); };
    red.ws = ws;
    return 1;
});

// Sends `largo` bytes on the open WebSocket.
EM_JS(void, enviarWebSocket, (const uint8_t* datos, int largo), {
    var red = Module.tumbleonRed;
    if (red && red.ws && red.ws.readyState == 1) {
        red.ws.send(HEAPU8.slice(datos, datos + largo));
    }
});

// Closes the WebSocket with the close handshake, after what was sent.
EM_JS(void, cerrarWebSocket, (), {
    var red = Module.tumbleonRed;
    if (red && red.ws) {
        red.ws.close(1000);
    }
});

// The next event of the queue: its kind (EVENTO_*), its connection's
// number in *numero, its bytes copied to `destino` (at most `maximo`; their
// whole length in *largo).
EM_JS(int, tomarEventoWebSocket, (int* numero, uint8_t* destino, int maximo, int* largo), {
    var red = Module.tumbleonRed;
    if (!red || red.cola.length == 0) {
        return 0;
    }
    var e = red.cola.shift();
    HEAP32[numero >> 2] = e[0];
    var datos = e[2] || new Uint8Array(0);
    HEAP32[largo >> 2] = datos.length;
    HEAPU8.set(datos.subarray(0, maximo), destino);
    return e[1];
});

// Milliseconds of the page's (or node's) monotonic clock.
EM_JS(double, relojWeb, (), { return performance.now(); });

} // namespace

struct Transporte {
    DireccionRed direccion;
    AvisosTransporte avisos;
    int numero = 0;        // the connection of now (tags its events)
    bool enCurso = false;  // a connection tried whose end the client has not been told
    bool abierta = false;
};

Transporte* crearTransporte(const DireccionRed& direccion, const char*, const char*, const AvisosTransporte& avisos)
{
    Transporte* t = new Transporte();
    t->direccion = direccion;
    t->avisos = avisos;
    return t;
}

bool conectarTransporte(Transporte* t, const std::string& ruta)
{
    if (t->enCurso) {
        return false;
    }
    const DireccionRed& d = t->direccion;
    const std::string url = std::string(d.tls ? "wss://" : "ws://") + d.anfitrion + ":" + std::to_string(d.puerto) +
                            d.base + ruta;
    t->numero++;
    t->enCurso = abrirWebSocket(url.c_str(), t->numero) != 0;
    return t->enCurso;
}

void enviarPorTransporte(Transporte* t, std::vector<uint8_t> mensaje)
{
    if (t->abierta) {
        enviarWebSocket(mensaje.data(), static_cast<int>(mensaje.size()));
    }
}

void cerrarTransporte(Transporte* t)
{
    if (t->abierta) {
        cerrarWebSocket();
    }
}

namespace {

// Hands over the queued events to the client; false when `seguir` said no
// on the way (correrTransporte's loop, when it asks).
bool atenderEventos(Transporte* t, bool preguntar)
{
    static uint8_t datos[MENSAJE_TAMANO_MAXIMO + 1];
    int numero = 0;
    int largo = 0;
    int evento;
    while ((evento = tomarEventoWebSocket(&numero, datos, static_cast<int>(sizeof datos), &largo)) != 0) {
        if (numero != t->numero || !t->enCurso) {
            continue;  // an older connection's
        }
        const size_t tamano = static_cast<size_t>(std::min<int>(largo, static_cast<int>(sizeof datos)));
        if (evento == EVENTO_ABIERTA) {
            t->abierta = true;
            t->avisos.abierta(t->avisos.dato);
        } else if (evento == EVENTO_MENSAJE) {
            t->avisos.recibido(t->avisos.dato, std::vector<uint8_t>(datos, datos + tamano));
        } else if (evento == EVENTO_CERRADA) {
            t->abierta = false;
            t->enCurso = false;
            t->avisos.cerrada(t->avisos.dato, std::string(reinterpret_cast<const char*>(datos), tamano));
        }
        if (preguntar && !t->avisos.seguir(t->avisos.dato)) {
            return false;
        }
    }
    return true;
}

} // namespace

void correrTransporte(Transporte* t, uint32_t pasoMs)
{
    double pasoDebido = relojWeb() + pasoMs;
    while (t->avisos.seguir(t->avisos.dato)) {
        if (!atenderEventos(t, true)) {
            return;
        }
        const double ahora = relojWeb();
        if (ahora >= pasoDebido) {
            t->avisos.paso(t->avisos.dato);
            pasoDebido = std::max(pasoDebido + pasoMs, ahora);
        }
        // Messages wait in the queue at most a step; the events come in while asleep.
        emscripten_sleep(static_cast<unsigned>(std::max(0.0, pasoDebido - relojWeb())));
    }
}

void servirTransporte(Transporte* t)
{
    // The page's events came in while the game's loop waited (its own
    // waits give the browser its turn); the sends went out as they were made.
    atenderEventos(t, false);
}

void destruirTransporte(Transporte* t)
{
    if (t != nullptr && t->abierta) {
        cerrarWebSocket();
    }
    delete t;
}
