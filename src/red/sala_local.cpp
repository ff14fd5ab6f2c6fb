// The relay inside the game (sala_local.h): the relay's core with the same
// thin libwebsockets glue as tools/sala/main.cpp, polled.
#include "red/sala_local.h"

#include "red/azar_sistema.h"
#include "escribir.h"
#include "relevo.h"

#include <libwebsockets.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unordered_map>

namespace {

constexpr uint32_t REVISION_MS = 500;       // idle connections and rooms looked at this often
constexpr uint32_t SALUDO_MAXIMO_S = RELEVO_SALUDO_MAXIMO_S;
constexpr int CABECERA_MAXIMA = 2048;       // bytes of a request's headers

// libwebsockets allocates one of these for each connection, zeroed, with the size given in
// PROTOCOLOS. No constructor or destructor runs on it, so it holds plain data only, and the
// message buffer is a pointer made on ESTABLISHED and deleted on CLOSED.
struct DatosConexion {
    int id;
    Piezas* piezas;                 // a message arriving in pieces; nullptr once closed
};

} // namespace

// The core knows a connection only by its number; conexiones leads from that number back to the
// socket. Numbers count up from 1 and are not given again to a later connection.
struct SalaLocal {
    lws_context* contexto = nullptr;
    Relevo relevo;
    std::unordered_map<int, lws*> conexiones;
    int siguienteId = 1;
    int puerto = 0;
    uint32_t revisadaMs = 0;
    std::chrono::steady_clock::time_point arranque = std::chrono::steady_clock::now();
};

namespace {

// Milliseconds since this relay was made, on a clock that never jumps. The 32 bits wrap after
// about 49.7 days, so times are compared by unsigned subtraction, which stays right across the
// wrap.
uint32_t ahoraMs(const SalaLocal* s)
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s->arranque).count());
}

// An absent header, an empty one or one longer than 255 characters gives an empty string.
std::string cabecera(lws* wsi, lws_token_indexes cual)
{
    char valor[256] = "";
    return lws_hdr_copy(wsi, valor, static_cast<int>(sizeof valor), cual) > 0 ? valor : "";
}

// Each connection the core gave something to send asks for a write callback.
void despachar(SalaLocal* s)
{
    // A number may belong to a connection closed since the core listed it; it is then no longer in
    // the map and is skipped.
    for (int id : s->relevo.porEscribir) {
        auto it = s->conexiones.find(id);
        if (it != s->conexiones.end()) {
            lws_callback_on_writable(it->second);
        }
    }
    s->relevo.porEscribir.clear();
    s->relevo.registro.clear();  // the standalone relay's log; the game keeps none
}

// libwebsockets calls this from lws_service and while the context is destroyed. Returning non-zero
// closes the connection. Every case that hands the core an event ends in despachar, or the replies
// it queued would wait for some later event.
int alSuceder(lws* wsi, lws_callback_reasons razon, void* usuario, void* entrada, size_t largo)
{
    SalaLocal* s = static_cast<SalaLocal*>(lws_context_user(lws_get_context(wsi)));
    DatosConexion* datos = static_cast<DatosConexion*>(usuario);
    switch (razon) {
    case LWS_CALLBACK_ESTABLISHED: {
        datos->id = s->siguienteId++;
        datos->piezas = new Piezas();
        char par[64] = "";
        lws_get_peer_simple(wsi, par, sizeof par);
        s->conexiones[datos->id] = wsi;
        abrirConexion(&s->relevo, datos->id, par, cabecera(wsi, WSI_TOKEN_GET_URI), ahoraMs(s));
        despachar(s);
        return 0;
    }
    case LWS_CALLBACK_RECEIVE: {
        if (datos->piezas == nullptr) {
            return -1;
        }
        // A message can be split into WebSocket fragments, and a fragment into several reads. Only
        // the last read of the last fragment completes it: a final fragment still owed 10 bytes is
        // not complete.
        const bool completo = lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0;
        recibirPieza(&s->relevo, datos->id, datos->piezas, static_cast<const uint8_t*>(entrada), largo, completo, ahoraMs(s));
        despachar(s);
        return 0;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        if (datos->piezas == nullptr) {
            return -1;
        }
        std::vector<uint8_t> mensaje;
        // One message for each write callback, as libwebsockets expects; while more is queued
        // another callback is asked for.
        if (tomarSalida(&s->relevo, datos->id, &mensaje)) {
            if (!escribirMensajeWs(wsi, mensaje)) {
                return -1;
            }
            if (quedaSalida(&s->relevo, datos->id)) {
                lws_callback_on_writable(wsi);
            }
            return 0;
        }
        // Looked at only once the queue is empty, so that a goodbye reaches the other end before
        // the close.
        if (debeCerrarse(&s->relevo, datos->id)) {
            lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
            return -1;
        }
        return 0;
    }
    case LWS_CALLBACK_CLOSED:
        if (datos->piezas != nullptr) {
            // Out of the map first, so that the despachar below cannot ask for a write on the
            // socket being closed.
            s->conexiones.erase(datos->id);
            cerrarConexion(&s->relevo, datos->id, ahoraMs(s));
            delete datos->piezas;
            datos->piezas = nullptr;
            despachar(s);
        }
        return 0;
    default:
        return lws_callback_http_dummy(wsi, razon, usuario, entrada, largo);
    }
}

// The entry of nulls ends the list for libwebsockets.
const lws_protocols PROTOCOLOS[] = {
    {"tumbleon", alSuceder, sizeof(DatosConexion), RELEVO_MENSAJE_MAXIMO + 1, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

lws_context* escuchar(SalaLocal* s, int puerto)
{
    lws_context_creation_info info = {};
    info.port = puerto;
    info.protocols = PROTOCOLOS;
    info.timeout_secs = SALUDO_MAXIMO_S;
    info.timeout_secs_ah_idle = SALUDO_MAXIMO_S;
    info.max_http_header_data = CABECERA_MAXIMA;
    info.options = LWS_SERVER_OPTION_VALIDATE_UTF8 | LWS_SERVER_OPTION_DISABLE_IPV6;
    info.vhost_name = "tumbleon-sala";
    info.server_string = "tumbleon-sala";
    info.user = s;
    return lws_create_context(&info);
}

} // namespace

SalaLocal* abrirSalaLocal(std::string* error)
{
    SalaLocal* s = new SalaLocal();
    // The core is ready before anything listens, since the callbacks use it from the first
    // connection on. The caller owns the result and gives it back to cerrarSalaLocal.
    iniciarRelevo(&s->relevo, azarDelSistema);
    lws_set_log_level(LLL_ERR, nullptr);
    s->contexto = escuchar(s, PUERTO_SALA_LOCAL);
    if (s->contexto == nullptr) {
        s->contexto = escuchar(s, 0);  // the usual port is taken (a relay of its own runs here, say)
    }
    if (s->contexto == nullptr) {
        *error = "no se puede escuchar en ningun puerto";
        delete s;
        return nullptr;
    }
    // When the system chose the port, only the listening vhost knows which. It is found by the
    // name escuchar gave it, so the two strings must stay equal.
    lws_vhost* vhost = lws_get_vhost_by_name(s->contexto, "tumbleon-sala");
    s->puerto = vhost != nullptr ? lws_get_vhost_listen_port(vhost) : PUERTO_SALA_LOCAL;
    return s;
}

int puertoDeSalaLocal(const SalaLocal* s)
{
    return s->puerto;
}

std::vector<std::string> direccionesDeSalaLocal(const SalaLocal* s)
{
    std::vector<std::string> lista;
    ifaddrs* todas = nullptr;
    // A failure here gives an empty list, the same as a machine with no address to offer.
    if (getifaddrs(&todas) != 0) {
        return lista;
    }
    for (const ifaddrs* i = todas; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) {
            // An interface can be listed without an address, so the pointer is tested before its
            // family is read.
            continue;
        }
        const in_addr a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        // In host order the top byte is the address's first number, so 127 leaves out the whole
        // loopback block and not just one address.
        if ((ntohl(a.s_addr) >> 24) == 127) {
            continue;
        }
        char texto[INET_ADDRSTRLEN] = "";
        if (inet_ntop(AF_INET, &a, texto, sizeof texto) != nullptr) {
            lista.push_back("ws://" + std::string(texto) + ":" + std::to_string(s->puerto));
        }
    }
    freeifaddrs(todas);
    return lista;
}

void servirSalaLocal(SalaLocal* s)
{
    const uint32_t ahora = ahoraMs(s);
    // With a check done at 1000 ms, a pass at 1480 skips it and one at 1510 does it, which puts
    // the next at 2010 or later.
    if (ahora - s->revisadaMs >= REVISION_MS) {
        s->revisadaMs = ahora;
        revisarRelevo(&s->relevo, ahora);
        despachar(s);
    }
    lws_service(s->contexto, -1);  // negative: poll and return, never wait
}

void cerrarSalaLocal(SalaLocal* s)
{
    if (s == nullptr) {
        return;
    }
    // The order matters: the core queues its goodbyes, despachar asks for the write callbacks, and
    // the passes below send them.
    cerrarRelevo(&s->relevo, ahoraMs(s));
    despachar(s);
    for (int i = 0; i < 20 && !s->conexiones.empty(); i++) {
        lws_service(s->contexto, -1);  // the goodbyes written, a few passes at most
    }
    // Destroying the context can still call alSuceder for the connections left, which uses *s;
    // hence the delete comes after.
    lws_context_destroy(s->contexto);
    delete s;
}
