// sala_carga: load for the relay's benchmark (docs/rendimiento.md), on
// 127.0.0.1 only. Opens N rooms on a running tumbleon-sala, two players
// each (libwebsockets clients in one process), and once both are in, each
// player sends one ENTRADAS of one input every 10 ms (100 inputs a second)
// for S seconds, then ADIOS. Prints the rooms that played, each second of
// play the messages received so far ("segundo N: recibidos M", so that the
// relay's CPU can be set against what it really relayed: on the same
// machine this process may fall behind), and the messages each way. The
// relay's CPU and memory are read from outside (bench/sala.sh).
//
//   sala_carga PUERTO SALAS SEGUNDOS [PRIMERA]
//
// PRIMERA (0 by default): the number of this process's first room, so that
// several generators side by side connect from addresses of their own.

#include "red/protocolo.h"

#include <libwebsockets.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr uint32_t INTERVALO_MS = 10;  // an input every this often, each player
constexpr uint32_t PASO_MS = 1;        // the sender wakes this often

struct Jugador {
    lws* wsi = nullptr;
    int sala = 0;
    bool anfitrion = false;
    bool listo = false;       // RIVAL 1 arrived
    bool cerrado = false;
    uint32_t tic = 0;
    std::deque<std::vector<uint8_t>> salida;
    std::string direccion;    // the local address it connects from
};

std::vector<Jugador> jugadores;
std::vector<std::string> codigos;
lws_context* contexto = nullptr;
int puerto = 0;
uint64_t enviados = 0, recibidos = 0;
bool enviando = false;
bool terminando = false;
std::chrono::steady_clock::time_point inicioEnvio;

void mandar(Jugador* j, const Mensaje& m)
{
    std::vector<uint8_t> b;
    escribirMensaje(m, &b);
    j->salida.push_back(std::move(b));
    if (j->wsi != nullptr) {
        lws_callback_on_writable(j->wsi);
    }
}

void conectar(Jugador* j)
{
    lws_client_connect_info info = {};
    info.context = contexto;
    info.address = "127.0.0.1";
    info.port = puerto;
    info.path = "/";
    info.host = "127.0.0.1";
    info.origin = "127.0.0.1";
    info.protocol = "tumbleon";
    info.opaque_user_data = j;
    info.iface = j->direccion.c_str();  // the relay's limit per address: a few players an address
    info.pwsi = &j->wsi;
    lws_client_connect_via_info(&info);
}

int alSuceder(lws* wsi, lws_callback_reasons razon, void*, void* entrada, size_t largo)
{
    Jugador* j = static_cast<Jugador*>(lws_get_opaque_user_data(wsi));
    switch (razon) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        if (j->anfitrion) {
            mandar(j, mensajeVacio(MENSAJE_CREAR_SALA));
        } else if (!j->salida.empty()) {
            lws_callback_on_writable(wsi);  // its UNIRSE, queued while it connected
        }
        return 0;
    case LWS_CALLBACK_CLIENT_RECEIVE: {
        recibidos++;
        Mensaje m;
        std::string error;
        if (leerMensaje(static_cast<const uint8_t*>(entrada), largo, &m, &error) != 0) {
            fprintf(stderr, "sala_carga: %s\n", error.c_str());
            return -1;
        }
        if (m.tipo == MENSAJE_SALA && j->anfitrion) {
            codigos[static_cast<size_t>(j->sala)].assign(m.codigo, CODIGO_SALA_LARGO);
            Jugador* invitado = j + 1;
            conectar(invitado);
        } else if (m.tipo == MENSAJE_RIVAL && m.enSala == 1) {
            j->listo = true;
        } else if (m.tipo == MENSAJE_ADIOS && m.motivo >= MOTIVO_SALA_LLENA) {
            fprintf(stderr, "sala_carga: ADIOS %d\n", m.motivo);
        }
        return 0;
    }
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
        if (j->salida.empty()) {
            return 0;
        }
        const std::vector<uint8_t> b = std::move(j->salida.front());
        j->salida.pop_front();
        std::vector<uint8_t> marco(LWS_PRE + b.size());
        memcpy(marco.data() + LWS_PRE, b.data(), b.size());
        if (lws_write(wsi, marco.data() + LWS_PRE, b.size(), LWS_WRITE_BINARY) < static_cast<int>(b.size())) {
            return -1;
        }
        enviados++;
        if (!j->salida.empty()) {
            lws_callback_on_writable(wsi);
        }
        return 0;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
    case LWS_CALLBACK_CLIENT_CLOSED:
        if (j != nullptr) {
            j->cerrado = true;
            j->wsi = nullptr;
        }
        return 0;
    default:
        return lws_callback_http_dummy(wsi, razon, nullptr, entrada, largo);
    }
}

const lws_protocols PROTOCOLOS[] = {
    {"tumbleon", alSuceder, 0, MENSAJE_TAMANO_MAXIMO + 1, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

lws_sorted_usec_list_t paso;

// Each player sends what its clock owes (an input every INTERVALO_MS,
// whatever the wakes' jitter), the players spread over the interval as
// players who never agreed on a clock are.
void alPaso(lws_sorted_usec_list_t* sul)
{
    if (enviando) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicioEnvio).count();
        for (size_t i = 0; i < jugadores.size(); i++) {
            Jugador& j = jugadores[i];
            const long long debidos = (ms + static_cast<long long>(i % INTERVALO_MS)) / INTERVALO_MS;
            while (j.listo && !j.cerrado && j.tic < debidos) {
                Mensaje m = mensajeVacio(MENSAJE_ENTRADAS);
                m.primero = ++j.tic;
                m.cuenta = 1;
                m.entradas[0] = static_cast<uint8_t>(j.tic % 16);
                m.presente = j.tic;
                mandar(&j, m);
            }
        }
    }
    if (terminando && enviando) {
        enviando = false;
        for (Jugador& j : jugadores) {
            if (!j.cerrado) {
                mandar(&j, mensajeVacio(MENSAJE_ADIOS));
            }
        }
    }
    lws_sul_schedule(contexto, 0, sul, alPaso, PASO_MS * LWS_US_PER_MS);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        fputs("uso: sala_carga PUERTO SALAS SEGUNDOS [PRIMERA]\n", stderr);
        return 2;
    }
    puerto = atoi(argv[1]);
    const int salas = atoi(argv[2]);
    const int segundos = atoi(argv[3]);
    const int primera = argc == 5 ? atoi(argv[4]) : 0;
    if (puerto <= 0 || salas <= 0 || salas > 5000 || segundos <= 0 || segundos > 600 || primera < 0 ||
        primera > 20000) {
        fputs("sala_carga: PUERTO, SALAS (1 a 5000), SEGUNDOS (1 a 600) y PRIMERA (0 a 20000)\n", stderr);
        return 2;
    }
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info = {};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = PROTOCOLOS;
    info.fd_limit_per_thread = static_cast<unsigned>(2 * salas + 64);
    contexto = lws_create_context(&info);
    if (contexto == nullptr) {
        return 1;
    }
    jugadores.resize(static_cast<size_t>(2 * salas));
    codigos.resize(static_cast<size_t>(salas));
    for (int s = 0; s < salas; s++) {
        Jugador& a = jugadores[static_cast<size_t>(2 * s)];
        Jugador& b = jugadores[static_cast<size_t>(2 * s + 1)];
        a.sala = b.sala = s;
        a.anfitrion = true;
        // 127.0.0.0/8 is all this machine's: four rooms an address.
        const int n = (primera + s) / 4;
        a.direccion = b.direccion = "127.2." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
    }
    // Guests join once their room's code is known (alSuceder); they ask for it here.
    for (int s = 0; s < salas; s++) {
        conectar(&jugadores[static_cast<size_t>(2 * s)]);
    }
    const auto inicio = std::chrono::steady_clock::now();
    const auto segundosDesde = [&]() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    };
    lws_sul_schedule(contexto, 0, &paso, alPaso, INTERVALO_MS * LWS_US_PER_MS);
    bool unidos = false;
    double empiezo = 0;
    int segundo = 1;  // the next second of play to report
    while (lws_service(contexto, 0) >= 0) {
        if (!unidos) {
            for (int s = 0; s < salas; s++) {
                Jugador& b = jugadores[static_cast<size_t>(2 * s + 1)];
                if (!codigos[static_cast<size_t>(s)].empty() && b.wsi != nullptr && b.salida.empty() && !b.listo &&
                    b.tic == 0) {
                    Mensaje m = mensajeVacio(MENSAJE_UNIRSE);
                    memcpy(m.codigo, codigos[static_cast<size_t>(s)].data(), CODIGO_SALA_LARGO);
                    b.tic = UINT32_MAX;  // asked once
                    mandar(&b, m);
                }
            }
            int listos = 0;
            for (const Jugador& j : jugadores) {
                listos += j.listo ? 1 : 0;
            }
            if (listos == 2 * salas || segundosDesde() > 30) {
                unidos = true;
                for (Jugador& j : jugadores) {
                    j.tic = 0;
                }
                printf("salas jugando: %d de %d\n", listos / 2, salas);
                fflush(stdout);
                enviando = true;
                inicioEnvio = std::chrono::steady_clock::now();
                empiezo = segundosDesde();
            }
        } else if (!terminando && segundosDesde() - empiezo > segundos) {
            terminando = true;
        } else if (!terminando && segundosDesde() - empiezo >= segundo) {
            printf("segundo %d: recibidos %llu\n", segundo, static_cast<unsigned long long>(recibidos));
            fflush(stdout);
            segundo++;
        } else if (terminando && segundosDesde() - empiezo > segundos + 2) {
            break;
        }
    }
    lws_context_destroy(contexto);
    printf("mensajes enviados: %llu, recibidos: %llu\n", static_cast<unsigned long long>(enviados),
           static_cast<unsigned long long>(recibidos));
    return 0;
}
