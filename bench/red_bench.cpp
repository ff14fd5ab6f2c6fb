// Benchmarks of online play (Google Benchmark; bench/instrucciones_red.sh
// counts their instructions with callgrind):
//   - saving and restoring the world as a value (bytes: sizeof(Mundo))
//   - a rollback of 30 ticks: the world restored, then 30 ticks each played
//     and saved, as the session plays them again
//   - the bytes a player sends a second, over a simulated match at 100 ms
//     of round trip (with and without the WebSocket framing)
// Runs headless from the game folder, as tumbleon_bench.
#include "partida.h"

#include "juego/juego.h"
#include "juego/mundo.h"
#include "personaje/controles.h"
#include "plataforma/guion.h"
#include "red/protocolo.h"
#include "red/sesion.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int TICS_PREVIOS = 3000;       // into the rallies before measuring
constexpr int PROFUNDIDAD = 30;          // ticks played again in one rollback
constexpr int ITERACIONES = 20000;       // fixed: callgrind's totals are divided by them
constexpr uint32_t MS_IDA = 50;          // one way, for the bytes on the wire
constexpr uint32_t TICS_PARTIDA = 6000;  // a minute of play
// A WebSocket frame's header for a message under 126 bytes: 2 bytes, and 4
// more for the mask on frames a client sends (RFC 6455).
constexpr int CABECERA_CLIENTE = 6;
constexpr int CABECERA_SERVIDOR = 2;

const char* carpetaJuego()
{
    const char* carpeta = getenv("TUMBLEON_CARPETA");
    return carpeta != nullptr ? carpeta : TUMBLEON_FUENTES;
}

bool empezar(Partida* partida, benchmark::State& state)
{
    OpcionesPartida opciones;
    opciones.carpeta = carpetaJuego();
    if (iniciarPartida(partida, opciones) != 0) {
        state.SkipWithError("no se puede cargar el juego");
        return false;
    }
    for (int i = 0; i < TICS_PREVIOS; i++) {
        jugarTic(partida);
    }
    return true;
}

// What the session does when it goes back 30 ticks: the world restored,
// then each tick played with both inputs and the world after it saved.
[[gnu::noinline]] void volverAtras30(Juego* juego, Mundo* anillo, const Entrada* entradas)
{
    restaurarMundo(juego, &anillo[0]);
    for (int t = 1; t <= PROFUNDIDAD; t++) {
        moverMundo(juego, entradas[t - 1]);
        guardarMundo(juego, &anillo[t]);
        benchmark::DoNotOptimize(sonidosDelTic(juego));
    }
}

void BM_GuardarMundo(benchmark::State& state)
{
    Partida partida;
    if (!empezar(&partida, state)) {
        return;
    }
    Mundo mundo;
    for (auto _ : state) {
        guardarMundo(&partida.juego, &mundo);
        benchmark::DoNotOptimize(mundo);
    }
    state.counters["bytes"] = sizeof(Mundo);
    terminarPartida(&partida);
}
BENCHMARK(BM_GuardarMundo)->Iterations(ITERACIONES);

void BM_RestaurarMundo(benchmark::State& state)
{
    Partida partida;
    if (!empezar(&partida, state)) {
        return;
    }
    Mundo mundo;
    guardarMundo(&partida.juego, &mundo);
    for (auto _ : state) {
        restaurarMundo(&partida.juego, &mundo);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = sizeof(Mundo);
    terminarPartida(&partida);
}
BENCHMARK(BM_RestaurarMundo)->Iterations(ITERACIONES);

void BM_VueltaAtras30(benchmark::State& state)
{
    Partida partida;
    if (!empezar(&partida, state)) {
        return;
    }
    Entrada entradas[PROFUNDIDAD];
    Guion uno, dos;
    iniciarGuion(&uno, 3);
    iniciarGuion(&dos, 4);
    for (Entrada& e : entradas) {
        unsigned char otro[NUM_ENTRADAS] = {};
        siguienteEntrada(&uno, e);
        siguienteEntrada(&dos, otro);
        for (int i = 0; i < 4; i++) {
            e[4 + i] = otro[i];
        }
    }
    std::vector<Mundo> anillo(PROFUNDIDAD + 1);
    guardarMundo(&partida.juego, &anillo[0]);
    for (auto _ : state) {
        volverAtras30(&partida.juego, anillo.data(), entradas);
    }
    state.counters["tics_por_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * PROFUNDIDAD, benchmark::Counter::kIsRate);
    terminarPartida(&partida);
}
BENCHMARK(BM_VueltaAtras30)->Iterations(ITERACIONES / 10);

// Two sessions over a transport that holds every message MS_IDA ms, each
// side's loop a pass every 10 ms, the players the runner's scripts: the
// bytes each sends a second of play.
void BM_BytesPorSegundo(benchmark::State& state)
{
    Partida partida;
    OpcionesPartida opciones;
    opciones.carpeta = carpetaJuego();
    if (iniciarPartida(&partida, opciones) != 0) {
        state.SkipWithError("no se puede cargar el juego");
        return;
    }
    Juego otro = {};
    otro.pantalla = partida.juego.pantalla;
    if (crearObjetos(&otro) != 0) {
        state.SkipWithError("no se puede cargar el segundo mundo");
        return;
    }
    // The first world as the second: nothing played.
    Mundo inicial;
    guardarMundo(&otro, &inicial);
    restaurarMundo(&partida.juego, &inicial);
    for (auto _ : state) {
        struct Lado {
            Juego* juego;
            std::unique_ptr<Sesion> sesion;
            Guion guion;
            std::deque<std::pair<uint32_t, std::vector<uint8_t>>> entrantes;
            uint64_t bytes;
            uint64_t mensajes;
        };
        Lado lados[2] = {{&partida.juego, std::make_unique<Sesion>(), {}, {}, 0, 0},
                         {&otro, std::make_unique<Sesion>(), {}, {}, 0, 0}};
        for (int i = 0; i < 2; i++) {
            restaurarMundo(lados[i].juego, &inicial);
            iniciarGuion(&lados[i].guion, static_cast<uint32_t>(i + 1));
            const OpcionesSesion o = {i, 0, 77, TICS_PARTIDA, false};
            iniciarSesion(lados[i].sesion.get(), lados[i].juego, o, 0);
        }
        uint32_t ms = 0;
        for (; ms < 4 * TICS_PARTIDA * 10; ms++) {
            for (int i = 0; i < 2; i++) {
                Lado& l = lados[i];
                while (!l.entrantes.empty() && l.entrantes.front().first <= ms) {
                    const std::vector<uint8_t>& m = l.entrantes.front().second;
                    recibirMensaje(l.sesion.get(), m.data(), m.size(), ms);
                    l.entrantes.pop_front();
                }
                if (ms % 10 == 0) {
                    unsigned char e[NUM_ENTRADAS] = {};
                    siguienteEntrada(&l.guion, e);
                    const uint8_t entrada = static_cast<uint8_t>(e[0] | (e[1] << 1) | (e[2] << 2) | (e[3] << 3));
                    pasadaSesion(l.sesion.get(), entrada, 1, ms);
                }
                std::vector<uint8_t> m;
                while (tomarMensaje(l.sesion.get(), &m)) {
                    l.bytes += m.size();
                    l.mensajes++;
                    lados[1 - i].entrantes.emplace_back(ms + MS_IDA, std::move(m));
                }
            }
            if (lados[0].sesion->estado == SESION_TERMINADA && lados[1].sesion->estado == SESION_TERMINADA) {
                break;
            }
        }
        const double segundos = ms / 1000.0;
        const double bytes = (lados[0].bytes + lados[1].bytes) / 2.0;
        const double mensajes = (lados[0].mensajes + lados[1].mensajes) / 2.0;
        state.counters["bytes_por_s"] = bytes / segundos;
        state.counters["mensajes_por_s"] = mensajes / segundos;
        state.counters["con_websocket_por_s"] = (bytes + mensajes * (CABECERA_CLIENTE + CABECERA_SERVIDOR) / 2.0) / segundos;
        state.counters["terminada_bien"] = lados[0].sesion->motivo == MOTIVO_FIN && lados[1].sesion->motivo == MOTIVO_FIN;
    }
    liberarJuego(&otro);
    terminarPartida(&partida);
}
BENCHMARK(BM_BytesPorSegundo)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The report keeps standard output; the game's loading lines are dropped.
    fflush(stdout);
    const int fdInforme = dup(STDOUT_FILENO);
    const int nulo = open("/dev/null", O_WRONLY);
    if (fdInforme < 0 || nulo < 0 || dup2(nulo, STDOUT_FILENO) < 0) {
        perror("red_bench");
        return 1;
    }
    close(nulo);
    std::ofstream informe("/dev/fd/" + std::to_string(fdInforme));
    benchmark::ConsoleReporter consola(benchmark::ConsoleReporter::OO_Tabular);
    consola.SetOutputStream(&informe);
    consola.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&consola);
    benchmark::Shutdown();
    return 0;
}
