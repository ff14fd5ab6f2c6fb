// tumbleon-sala: the relay for online play. Two games meet in a room named
// by a short code and exchange their players' inputs through it; watchers of
// the room are given both players' inputs and play the match as it goes.
// WebSocket (libwebsockets), binary messages (docs/protocolo.md); with
// --pagina the same port also serves the published web page, so one
// command hosts online play for browsers and desktops alike.
//
//   tumbleon-sala [--puerto N] [--escuchar DIRECCION] [--pagina CARPETA] [--proxy DIRECCION] [--medir]
//
// Every connection may name its room in its URL path, /sala/CODE, so that
// a proxy in front of several relays (paquete/nginx.conf) sends all of a
// room's connections to one relay; "/" lets the relay draw the code. Behind
// such a proxy every connection comes from the proxy's address: --proxy
// names it, and the limit per address then counts the client the proxy
// names in X-Forwarded-For (from anyone else that header is ignored).
//
// --medir (the benchmark's, docs/rendimiento.md): each message's time
// inside the relay, from the moment it was read to the moment what it made
// was written out, summed up at the end as "dentro: p50 X us, p99 Y us".
//
// --puerto 0 takes any free port. Standard output: the line
// "escuchando en DIRECCION:PUERTO" once it listens, then one line per room
// opened and closed (code, duration, bytes); nothing per message. SIGTERM
// or SIGINT: every client is told (ADIOS, the relay is shutting down) and
// the relay exits 0. The rooms and limits are tools/sala/relevo.h; this
// file is the thin glue between them and libwebsockets.

#include "escribir.h"
#include "relevo.h"
#include "red/azar_sistema.h"

#include <libwebsockets.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t REVISION_MS = 500;        // idle connections and rooms looked at this often
constexpr uint32_t CIERRE_MAXIMO_MS = 2000;  // after SIGTERM, the clients' goodbyes are written for this long at most
constexpr uint16_t PUERTO_POR_DEFECTO = 7681;
constexpr int ROTA_MAXIMO_S = 2;  // a connection whose socket failed a write is closed by then at the latest
// Descriptors the relay keeps open at most: its connections, and 64 of its
// own (the listening socket, libwebsockets' pipe, the page's files).
constexpr rlim_t DESCRIPTORES = RELEVO_CONEXIONES_MAXIMAS + 64;

struct DatosConexion {
    int id;
    Piezas* piezas;                 // a message arriving in pieces
    bool rota;                      // its socket failed a write: nothing more is written to it
};

Relevo relevo;
std::unordered_map<int, lws*> conexiones;
int siguienteId = 1;
lws_context* contexto = nullptr;
lws_sorted_usec_list_t revision;
volatile sig_atomic_t senal = 0;
bool cerrando = false;
uint32_t cierreDesdeMs = 0;
std::string proxy;  // --proxy: the address of the proxy whose X-Forwarded-For is believed
const auto arranque = std::chrono::steady_clock::now();

// --medir: when each message waiting for a connection was read (ns), and
// every time measured.
bool medir = false;
int64_t leidoNs = 0;
std::unordered_map<int, std::deque<int64_t>> marcas;
std::vector<uint32_t> tiemposUs;

int64_t ahoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - arranque).count();
}

void informarTiempos()
{
    if (!medir || tiemposUs.empty()) {
        return;
    }
    std::sort(tiemposUs.begin(), tiemposUs.end());
    const auto percentil = [](double p) { return tiemposUs[static_cast<size_t>(p * (tiemposUs.size() - 1))]; };
    printf("dentro: p50 %u us, p99 %u us, p99.9 %u us, maximo %u us (%zu mensajes)\n", percentil(0.5),
           percentil(0.99), percentil(0.999), tiemposUs.back(), tiemposUs.size());
}

uint32_t ahoraMs()
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - arranque).count());
}

// A header of the request, "" when it has none (or it is too long to be real).
std::string cabecera(lws* wsi, lws_token_indexes cual)
{
    char valor[256] = "";
    return lws_hdr_copy(wsi, valor, static_cast<int>(sizeof valor), cual) > 0 ? valor : "";
}

// Writes one message to the connection (escribirMensajeWs), its time
// through the relay measured with --medir.
bool escribirUno(lws* wsi, int id, const std::vector<uint8_t>& mensaje)
{
    if (!escribirMensajeWs(wsi, mensaje)) {
        return false;
    }
    if (medir) {
        std::deque<int64_t>& m = marcas[id];
        if (!m.empty()) {
            tiemposUs.push_back(static_cast<uint32_t>((ahoraNs() - m.front()) / 1000));
            m.pop_front();
        }
    }
    return true;
}

// The connection's socket failed a write: what the core has for it is
// dropped, now and until it closes. libwebsockets reads what the client
// sent before it went, then finds the end and closes it (or the timeout).
void descartar(lws* wsi, DatosConexion* datos)
{
    if (!datos->rota) {
        datos->rota = true;
        lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, ROTA_MAXIMO_S);
    }
    std::vector<uint8_t> mensaje;
    while (tomarSalida(&relevo, datos->id, &mensaje)) {
    }
    marcas.erase(datos->id);
}

// What the core has for the connections to send, and its log lines. A
// message for a connection whose socket has taken everything before is
// written now, in the wake that read what made it: waiting for poll() to
// call it writable would cost a round of poll() over every connection per
// message, the relay's largest cost under load. The rest (a socket still
// sending, a watcher's record, a close) waits for the writable callback.
void despachar()
{
    if (medir && leidoNs != 0) {
        // One mark a message queued (without watchers), all before any is
        // written: one connection's messages all go at its first entry.
        for (int id : relevo.porEscribir) {
            if (conexiones.count(id) != 0) {
                marcas[id].push_back(leidoNs);
            }
        }
    }
    for (int id : relevo.porEscribir) {
        auto it = conexiones.find(id);
        if (it == conexiones.end()) {
            continue;
        }
        lws* wsi = it->second;
        DatosConexion* datos = static_cast<DatosConexion*>(lws_wsi_user(wsi));
        std::vector<uint8_t> mensaje;
        while (!datos->rota && !lws_partial_buffered(wsi) && tomarEncolada(&relevo, id, &mensaje)) {
            if (!escribirUno(wsi, id, mensaje)) {
                descartar(wsi, datos);
            }
        }
        if (datos->rota) {
            descartar(wsi, datos);
        } else if (quedaSalida(&relevo, id)) {
            lws_callback_on_writable(wsi);
        }
    }
    leidoNs = 0;
    relevo.porEscribir.clear();
    while (!relevo.registro.empty()) {
        printf("%s\n", relevo.registro.front().c_str());
        relevo.registro.pop_front();
    }
    fflush(stdout);
}

void alRevisar(lws_sorted_usec_list_t* sul)
{
    if (senal != 0 && !cerrando) {
        cerrando = true;
        cierreDesdeMs = ahoraMs();
        cerrarRelevo(&relevo, cierreDesdeMs);
    }
    revisarRelevo(&relevo, ahoraMs());
    despachar();
    lws_sul_schedule(contexto, 0, sul, alRevisar, (cerrando ? 50 : REVISION_MS) * LWS_US_PER_MS);
}

int alSuceder(lws* wsi, lws_callback_reasons razon, void* usuario, void* entrada, size_t largo)
{
    DatosConexion* datos = static_cast<DatosConexion*>(usuario);
    switch (razon) {
    case LWS_CALLBACK_ESTABLISHED: {
        datos->id = siguienteId++;
        datos->piezas = new Piezas();
        datos->rota = false;
        char par[64] = "";
        lws_get_peer_simple(wsi, par, sizeof par);
        const std::string direccion = direccionDelCliente(par, cabecera(wsi, WSI_TOKEN_X_FORWARDED_FOR), proxy);
        conexiones[datos->id] = wsi;
        abrirConexion(&relevo, datos->id, direccion, cabecera(wsi, WSI_TOKEN_GET_URI), ahoraMs());
        despachar();
        return 0;
    }
    case LWS_CALLBACK_RECEIVE: {
        if (datos->piezas == nullptr) {
            return -1;
        }
        const bool completo = lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0;
        if (completo && medir) {
            leidoNs = ahoraNs();
        }
        recibirPieza(&relevo, datos->id, datos->piezas, static_cast<const uint8_t*>(entrada), largo, completo,
                     ahoraMs());
        despachar();
        return 0;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        if (datos->piezas == nullptr) {
            return -1;
        }
        std::vector<uint8_t> mensaje;
        if (datos->rota) {
            descartar(wsi, datos);
            return 0;
        }
        if (tomarSalida(&relevo, datos->id, &mensaje)) {
            if (!escribirUno(wsi, datos->id, mensaje)) {
                descartar(wsi, datos);  // returning 0: libwebsockets goes on to read what it sent
                return 0;
            }
            if (quedaSalida(&relevo, datos->id)) {
                lws_callback_on_writable(wsi);  // the next one
            }
            return 0;
        }
        if (debeCerrarse(&relevo, datos->id)) {
            lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
            return -1;
        }
        return 0;
    }
    case LWS_CALLBACK_CLOSED:
        if (datos->piezas != nullptr) {
            conexiones.erase(datos->id);
            marcas.erase(datos->id);
            cerrarConexion(&relevo, datos->id, ahoraMs());
            delete datos->piezas;
            datos->piezas = nullptr;
            despachar();
        }
        return 0;
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
        if (senal != 0 && !cerrando) {
            lws_sul_schedule(contexto, 0, &revision, alRevisar, 1);
        }
        return 0;
    default:
        return lws_callback_http_dummy(wsi, razon, usuario, entrada, largo);
    }
}

// One protocol: WebSocket connections without a named subprotocol take it
// too (it is the first), and plain HTTP requests go to the page's mount.
const lws_protocols PROTOCOLOS[] = {
    {"tumbleon", alSuceder, sizeof(DatosConexion), RELEVO_MENSAJE_MAXIMO + 1, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// Types the default list lacks: the web build's code and manifest.
const lws_protocol_vhost_options TIPO_MANIFIESTO = {nullptr, nullptr, ".webmanifest", "application/manifest+json"};
const lws_protocol_vhost_options TIPO_WASM = {&TIPO_MANIFIESTO, nullptr, ".wasm", "application/wasm"};
const lws_protocol_vhost_options TIPO_DATA = {&TIPO_WASM, nullptr, ".data", "application/octet-stream"};

void alRecibirSenal(int numero)
{
    senal = numero;
    if (contexto != nullptr) {
        lws_cancel_service(contexto);
    }
}

// Sets the soft limit of open descriptors to DESCRIPTORES (or the hard
// limit, when lower: said on standard error). libwebsockets sizes its
// tables by that limit and finds a socket's connection by indexing them;
// giving it a limit of its own instead (fd_limit_per_thread) makes it
// search every slot on every event, a cost that grows with the connections.
void ajustarDescriptores()
{
    rlimit limite = {};
    if (getrlimit(RLIMIT_NOFILE, &limite) != 0) {
        return;
    }
    limite.rlim_cur = std::min(DESCRIPTORES, limite.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < DESCRIPTORES) {
        fprintf(stderr,
                "tumbleon-sala: solo %llu descriptores abiertos a la vez (ulimit -Hn): menos conexiones que %d\n",
                static_cast<unsigned long long>(limite.rlim_cur), RELEVO_CONEXIONES_MAXIMAS);
    }
}

void uso(FILE* salida)
{
    fputs("uso: tumbleon-sala [--puerto N] [--escuchar DIRECCION] [--pagina CARPETA] [--proxy DIRECCION]\n"
          "  --puerto N           puerto TCP (por defecto 7681; 0: uno libre cualquiera)\n"
          "  --escuchar DIRECCION direccion IP en la que escuchar (por defecto todas)\n"
          "  --pagina CARPETA     sirve tambien la pagina web publicada desde CARPETA\n"
          "  --proxy DIRECCION    las conexiones desde esa direccion (un nginx delante) cuentan\n"
          "                       como de la direccion que dice su cabecera X-Forwarded-For\n",
          salida);
}

} // namespace

int main(int argc, char** argv)
{
    long puerto = PUERTO_POR_DEFECTO;
    const char* escuchar = nullptr;
    const char* pagina = nullptr;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        const bool hayValor = i + 1 < argc;
        if (strcmp(arg, "--puerto") == 0 && hayValor) {
            char* fin = nullptr;
            errno = 0;
            puerto = strtol(argv[++i], &fin, 10);
            if (*argv[i] == '\0' || *fin != '\0' || errno != 0 || puerto < 0 || puerto > 65535) {
                fprintf(stderr, "tumbleon-sala: --puerto espera un numero de 0 a 65535: %s\n", argv[i]);
                return 2;
            }
        } else if (strcmp(arg, "--escuchar") == 0 && hayValor) {
            escuchar = argv[++i];
        } else if (strcmp(arg, "--pagina") == 0 && hayValor) {
            pagina = argv[++i];
        } else if (strcmp(arg, "--proxy") == 0 && hayValor) {
            proxy = argv[++i];
        } else if (strcmp(arg, "--medir") == 0) {
            medir = true;
        } else if (strcmp(arg, "--ayuda") == 0 || strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
            uso(stdout);
            return 0;
        } else {
            fprintf(stderr, "tumbleon-sala: argumento no valido: %s\n", arg);
            uso(stderr);
            return 2;
        }
    }
    std::string raiz;
    if (pagina != nullptr) {
        char* real = realpath(pagina, nullptr);
        if (real == nullptr) {
            fprintf(stderr, "tumbleon-sala: no se puede abrir la carpeta de la pagina '%s'\n", pagina);
            return 1;
        }
        raiz = real;
        free(real);
    }

    ajustarDescriptores();
    lws_set_log_level(LLL_ERR, nullptr);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTERM, alRecibirSenal);
    signal(SIGINT, alRecibirSenal);

    lws_http_mount montaje = {};
    montaje.mountpoint = "/";
    montaje.mountpoint_len = 1;
    montaje.origin = raiz.c_str();
    montaje.def = "index.html";
    montaje.origin_protocol = LWSMPRO_FILE;
    montaje.extra_mimetypes = &TIPO_DATA;

    lws_context_creation_info info = {};
    info.port = static_cast<int>(puerto);
    info.iface = escuchar;
    info.protocols = PROTOCOLOS;
    info.mounts = pagina != nullptr ? &montaje : nullptr;
    info.timeout_secs = RELEVO_SALUDO_MAXIMO_S;
    info.timeout_secs_ah_idle = RELEVO_SALUDO_MAXIMO_S;
    info.max_http_header_data = 2048;
    info.options = LWS_SERVER_OPTION_VALIDATE_UTF8 | LWS_SERVER_OPTION_DISABLE_IPV6;
    info.vhost_name = "tumbleon-sala";
    info.server_string = "tumbleon-sala";
    contexto = lws_create_context(&info);
    if (contexto == nullptr) {
        fprintf(stderr, "tumbleon-sala: no se puede escuchar en %s:%ld\n", escuchar != nullptr ? escuchar : "*",
                puerto);
        return 1;
    }
    lws_vhost* vhost = lws_get_vhost_by_name(contexto, "tumbleon-sala");
    const int real = vhost != nullptr ? lws_get_vhost_listen_port(vhost) : static_cast<int>(puerto);
    iniciarRelevo(&relevo, azarDelSistema);
    printf("escuchando en %s:%d\n", escuchar != nullptr ? escuchar : "*", real);
    if (pagina != nullptr) {
        printf("pagina: %s\n", raiz.c_str());
    }
    fflush(stdout);

    lws_sul_schedule(contexto, 0, &revision, alRevisar, REVISION_MS * LWS_US_PER_MS);
    while (lws_service(contexto, 0) >= 0) {
        if (cerrando && (conexiones.empty() || ahoraMs() - cierreDesdeMs > CIERRE_MAXIMO_MS)) {
            break;
        }
    }
    lws_context_destroy(contexto);
    informarTiempos();
    printf("cerrado\n");
    return 0;
}
