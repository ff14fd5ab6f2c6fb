// The online client's WebSocket on a desktop: libwebsockets (transporte.h).
#include "transporte.h"

#include "red/protocolo.h"

#include <libwebsockets.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>

struct Transporte;

// The client's clock, a libwebsockets timer: the timer first, so that its
// callback finds the rest.
struct RelojTransporte {
    lws_sorted_usec_list_t sul;
    Transporte* t;
};

struct Transporte {
    DireccionRed direccion;
    const char* desde = nullptr;
    AvisosTransporte avisos;
    lws_context* contexto = nullptr;
    lws* wsi = nullptr;          // the connection open or being opened; nullptr: none
    bool enCurso = false;        // a connection tried whose end the client has not been told
    bool abierta = false;
    bool cerrando = false;       // closed once what was sent has gone
    std::string ruta;
    std::deque<std::vector<uint8_t>> salida;
    std::vector<uint8_t> parcial;
    std::string error;           // why the connection failed, as libwebsockets said
    RelojTransporte reloj = {};
    uint32_t pasoMs = 0;
    lws_usec_t pasoDebidoUs = 0;  // when the next `paso` is due (libwebsockets' clock)
};

namespace {

// The connection is gone (or never was): the client is told once.
void perdida(Transporte* t)
{
    if (!t->enCurso) {
        return;
    }
    t->enCurso = false;
    t->wsi = nullptr;
    t->abierta = false;
    t->cerrando = false;
    t->salida.clear();
    t->parcial.clear();
    const std::string error = std::move(t->error);
    t->error.clear();
    t->avisos.cerrada(t->avisos.dato, error);
}

int alSuceder(lws* wsi, lws_callback_reasons razon, void*, void* entrada, size_t largo)
{
    Transporte* t = static_cast<Transporte*>(lws_context_user(lws_get_context(wsi)));
    // Only the connection of now: an older one's last callbacks are not the
    // client's. A connection that failed may have been forgotten already
    // (libwebsockets clears t->wsi before it says why).
    const bool fallo = razon == LWS_CALLBACK_CLIENT_CONNECTION_ERROR || razon == LWS_CALLBACK_CLIENT_CLOSED;
    if (t == nullptr || (wsi != t->wsi && !(fallo && t->wsi == nullptr))) {
        return lws_callback_http_dummy(wsi, razon, nullptr, entrada, largo);
    }
    switch (razon) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        t->abierta = true;
        t->avisos.abierta(t->avisos.dato);
        return 0;
    case LWS_CALLBACK_CLIENT_RECEIVE: {
        const uint8_t* p = static_cast<const uint8_t*>(entrada);
        if (t->parcial.size() + largo > MENSAJE_TAMANO_MAXIMO) {
            t->parcial.assign(MENSAJE_TAMANO_MAXIMO + 1, 0);  // read as too long, with its reason
        } else {
            t->parcial.insert(t->parcial.end(), p, p + largo);
        }
        if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
            std::vector<uint8_t> mensaje = std::move(t->parcial);
            t->parcial.clear();
            t->avisos.recibido(t->avisos.dato, std::move(mensaje));
        }
        return 0;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
        if (t->salida.empty()) {
            if (t->cerrando) {
                // Closed with the WebSocket's handshake, after what is written
                // has gone: a socket dropped with the other's messages unread
                // is reset, and a proxy between may then lose the last inputs
                // and the goodbye on their way to the relay.
                lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                return -1;
            }
            return 0;
        }
        const std::vector<uint8_t> mensaje = std::move(t->salida.front());
        t->salida.pop_front();
        std::vector<uint8_t> marco(LWS_PRE + mensaje.size());
        memcpy(marco.data() + LWS_PRE, mensaje.data(), mensaje.size());
        if (lws_write(wsi, marco.data() + LWS_PRE, mensaje.size(), LWS_WRITE_BINARY) <
            static_cast<int>(mensaje.size())) {
            return -1;
        }
        if (!t->salida.empty() || t->cerrando) {
            lws_callback_on_writable(wsi);
        }
        return 0;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        if (entrada != nullptr && largo > 0) {
            t->error = std::string(static_cast<const char*>(entrada), largo);  // a certificate refused, say
        }
        perdida(t);
        return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
        perdida(t);
        return 0;
    default:
        return lws_callback_http_dummy(wsi, razon, nullptr, entrada, largo);
    }
}

const lws_protocols PROTOCOLOS[] = {
    {"tumbleon", alSuceder, 0, MENSAJE_TAMANO_MAXIMO + 1, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

void alReloj(lws_sorted_usec_list_t* sul)
{
    Transporte* t = reinterpret_cast<RelojTransporte*>(sul)->t;
    t->avisos.paso(t->avisos.dato);
    t->pasoDebidoUs = lws_now_usecs() + t->pasoMs * LWS_US_PER_MS;
    lws_sul_schedule(t->contexto, 0, sul, alReloj, t->pasoMs * LWS_US_PER_MS);
}

} // namespace

Transporte* crearTransporte(const DireccionRed& direccion, const char* ca, const char* desde,
                            const AvisosTransporte& avisos)
{
    Transporte* t = new Transporte();
    t->direccion = direccion;
    t->desde = desde;
    t->avisos = avisos;
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info = {};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = PROTOCOLOS;
    info.connect_timeout_secs = CONEXION_MAXIMA_MS / 1000;
    info.user = t;
    if (direccion.tls) {
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.client_ssl_ca_filepath = ca;  // nullptr: the system's CAs
    }
    t->contexto = lws_create_context(&info);
    if (t->contexto == nullptr) {
        fprintf(stderr, "no se puede preparar la conexion\n");
        delete t;
        return nullptr;
    }
    return t;
}

bool conectarTransporte(Transporte* t, const std::string& ruta)
{
    if (t->wsi != nullptr) {
        return false;
    }
    t->ruta = t->direccion.base + ruta;
    lws_client_connect_info info = {};
    info.context = t->contexto;
    info.address = t->direccion.anfitrion.c_str();
    info.port = t->direccion.puerto;
    info.path = t->ruta.c_str();
    info.host = t->direccion.anfitrion.c_str();
    info.origin = t->direccion.anfitrion.c_str();
    info.protocol = "tumbleon";
    info.ssl_connection = t->direccion.tls ? LCCSCF_USE_SSL : 0;  // the certificate and its name checked
    info.iface = t->desde;
    info.pwsi = &t->wsi;
    t->enCurso = true;  // a failure said at once, inside the call, is the client's too
    if (lws_client_connect_via_info(&info) == nullptr) {
        t->enCurso = false;
        t->wsi = nullptr;
        return false;
    }
    return true;
}

void enviarPorTransporte(Transporte* t, std::vector<uint8_t> mensaje)
{
    if (!t->abierta || t->cerrando) {
        return;
    }
    t->salida.push_back(std::move(mensaje));
    lws_callback_on_writable(t->wsi);
}

void cerrarTransporte(Transporte* t)
{
    if (t->abierta && !t->cerrando) {
        t->cerrando = true;
        lws_callback_on_writable(t->wsi);  // the last messages, then the WebSocket's close
    }
}

void correrTransporte(Transporte* t, uint32_t pasoMs)
{
    t->pasoMs = pasoMs;
    t->reloj.t = t;
    t->pasoDebidoUs = lws_now_usecs() + pasoMs * LWS_US_PER_MS;
    lws_sul_schedule(t->contexto, 0, &t->reloj.sul, alReloj, pasoMs * LWS_US_PER_MS);
    while (t->avisos.seguir(t->avisos.dato) && lws_service(t->contexto, 0) >= 0) {
        // libwebsockets waits for its next timer in whole milliseconds,
        // rounded down: in the last one before the step is due it would
        // poll without waiting, again and again, on every step. That last
        // fraction is slept here instead.
        const lws_usec_t falta = t->pasoDebidoUs - lws_now_usecs();
        if (falta > 0 && falta < LWS_US_PER_MS) {
            std::this_thread::sleep_for(std::chrono::microseconds(falta));
        }
    }
    lws_sul_cancel(&t->reloj.sul);
}

void servirTransporte(Transporte* t)
{
    // A negative timeout: libwebsockets polls and returns, never waiting.
    lws_service(t->contexto, -1);
}

void destruirTransporte(Transporte* t)
{
    if (t != nullptr) {
        lws_context_destroy(t->contexto);
        delete t;
    }
}
