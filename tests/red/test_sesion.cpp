// The online session between two worlds in one process, over a simulated
// transport that is deterministic for its seed: delay, jitter, messages
// lost and sent again (late, and everything behind them with it, as over
// TCP), stalls, a clock 1 % fast. Both sides' confirmed ticks and
// fingerprints must be equal, and equal to a straight replay of the same
// inputs; waiting and time-keeping within their budgets. Then the desync
// hook, hostile messages, the hello, sounds played once.
#include "ayuda.h"

#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/mundo.h"
#include "juego/pantallas.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/guion.h"
#include "plataforma/plataforma.h"
#include "red/protocolo.h"
#include "red/sesion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

// xorshift32: the transport's own generator, the same on every build.
struct Dado {
    uint32_t x;
    double uniforme()  // [0, 1)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return (x >> 8) * (1.0 / 16777216.0);
    }
};

struct Parada {
    uint64_t desdeUs, hastaUs;  // nothing arrives in between: it all arrives at the end
};

struct Condiciones {
    double idaYVueltaMs = 0;   // twice the one-way delay
    double jitterMs = 0;       // each message's delay varies by up to this either way
    double perdida = 0;        // share of messages lost and sent again
    double reenvioMs = 200;    // how late a lost message arrives
    std::vector<Parada> paradas;
};

// One direction of the transport: in order, as a WebSocket is.
struct Enlace {
    Condiciones c;
    Dado dado;
    struct Paquete {
        uint64_t llegadaUs;
        std::vector<uint8_t> bytes;
    };
    std::deque<Paquete> enCamino;
    uint64_t ultimaUs = 0;

    void enviar(std::vector<uint8_t> bytes, uint64_t ahoraUs)
    {
        double ms = c.idaYVueltaMs / 2 + c.jitterMs * (2 * dado.uniforme() - 1);
        if (dado.uniforme() < c.perdida) {
            ms += c.reenvioMs;
        }
        uint64_t llegada = ahoraUs + static_cast<uint64_t>(std::max(0.0, ms) * 1000);
        llegada = std::max(llegada, ultimaUs);
        for (const Parada& p : c.paradas) {
            if (llegada >= p.desdeUs && llegada < p.hastaUs) {
                llegada = p.hastaUs;
            }
        }
        ultimaUs = llegada;
        enCamino.push_back(Paquete{llegada, std::move(bytes)});
    }
};

// One side: its world, its session, its clock, its player's script.
struct Lado {
    Juego juego = {};
    std::unique_ptr<Sesion> sesion = std::make_unique<Sesion>();
    Guion guion = {};
    double reloj = 1.0;        // its clock's rate against real time
    uint32_t msPorPasada = 10; // the game loop's pass, by its own clock
    uint32_t proximaPasadaMs = 0;
    uint32_t ticsReloj = 0;    // ticks its clock has owed so far
    uint64_t terminoUs = 0;    // real time the session ended
    int sonidos = 0;           // sound bits played, counted
    double sumaVentaja = 0;    // ventajaMedia over the last stretch of play, summed
    int muestrasVentaja = 0;
    std::vector<uint32_t> finesDeSet;  // the tick shown at each set's end
    uint32_t ms(uint64_t realUs) const { return static_cast<uint32_t>(static_cast<double>(realUs) * reloj / 1000.0); }
};

struct Caso {
    const char* nombre;
    Condiciones condiciones;
    double relojInvitado;       // the guest's clock rate
    uint32_t msPasadaInvitado;  // the guest's pass
    int retraso;                // both sides' input delay
    uint32_t tics;              // the match's length
    uint32_t esperaMaxima;      // budget: ticks waited, each side
    bool compas;                // time is kept: over the last 10 s of play, the mean advantage within a
                                // tick, the sides' ticks at most 2 apart on average
    size_t sets;                // set ends, at least
};

// Members public: the tables' cases reach them through plain function pointers.
class SesionRed : public PruebaSdl {
public:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        for (Lado* l : {&a, &b, &recta}) {
            l->juego.pantalla = pantalla;
            CapturaSalida silencio;
            ASSERT_EQ(crearObjetos(&l->juego), 0);
        }
    }
    void TearDown() override
    {
        CapturaSalida silencio;
        for (Lado* l : {&a, &b, &recta}) {
            liberarJuego(&l->juego);
        }
        PruebaSdl::TearDown();
    }

    void iniciar(const Condiciones& c, int retraso, uint32_t tics, uint32_t semilla = 77)
    {
        ida.c = c;
        ida.dado.x = 12345;
        vuelta.c = c;
        vuelta.dado.x = 67890;
        iniciarGuion(&a.guion, 1);
        iniciarGuion(&b.guion, 2);
        OpcionesSesion oa = {ASIENTO_ANFITRION, retraso, semilla, tics, true};
        OpcionesSesion ob = {ASIENTO_INVITADO, retraso, 0, 0, true};
        ASSERT_EQ(iniciarSesion(a.sesion.get(), &a.juego, oa, a.ms(0)), 0);
        ASSERT_EQ(iniciarSesion(b.sesion.get(), &b.juego, ob, b.ms(0)), 0);
        semillaPartida = semilla;
    }

    void pasada(Lado* l, uint64_t realUs)
    {
        const uint32_t ahora = l->ms(realUs);
        if (ahora < l->proximaPasadaMs) {
            return;
        }
        l->proximaPasadaMs = ahora + l->msPorPasada;
        const uint32_t debidos = ahora / static_cast<uint32_t>(paso) - l->ticsReloj;
        l->ticsReloj += debidos;
        Entrada e = {};
        siguienteEntrada(&l->guion, e);
        const uint8_t entrada = static_cast<uint8_t>(e[0] | (e[1] << 1) | (e[2] << 2) | (e[3] << 3));
        const bool antes = l->sesion->estado == SESION_TERMINADA;
        const PasadaSesion p = pasadaSesion(l->sesion.get(), entrada, static_cast<int>(debidos), ahora);
        l->sonidos += __builtin_popcount(static_cast<unsigned>(p.sonidos));
        if (p.finDeSet) {
            l->finesDeSet.push_back(l->sesion->tic);
        }
        if (!antes && p.terminada) {
            l->terminoUs = realUs;
        }
    }

    static void entregar(Enlace* enlace, Lado* destino, uint64_t realUs)
    {
        while (!enlace->enCamino.empty() && enlace->enCamino.front().llegadaUs <= realUs) {
            const std::vector<uint8_t>& m = enlace->enCamino.front().bytes;
            recibirMensaje(destino->sesion.get(), m.data(), m.size(), destino->ms(realUs));
            enlace->enCamino.pop_front();
        }
    }

    static void despachar(Lado* origen, Enlace* enlace, uint64_t realUs)
    {
        std::vector<uint8_t> m;
        while (tomarMensaje(origen->sesion.get(), &m)) {
            enlace->enviar(std::move(m), realUs);
        }
    }

    // Real time in steps of a millisecond until both sessions end or the
    // limit. Over the last `final` ms of play, the sides' largest gap in ticks.
    void jugarHasta(uint64_t limiteUs, uint64_t finalUs = 10'000'000)
    {
        for (uint64_t t = 0; t < limiteUs; t += 1000) {
            entregar(&ida, &b, t);
            entregar(&vuelta, &a, t);
            pasada(&a, t);
            pasada(&b, t);
            despachar(&a, &ida, t);
            despachar(&b, &vuelta, t);
            // The last stretch of play, both sides playing and neither at the match's end.
            const uint32_t fin = a.sesion->opciones.ticsPartida;
            const bool jugando = a.sesion->estado == SESION_JUGANDO && b.sesion->estado == SESION_JUGANDO &&
                                 a.sesion->tic < fin && b.sesion->tic < fin;
            if (jugando && a.sesion->tic + finalUs / 10000 > fin) {
                const int d = static_cast<int>(a.sesion->tic) - static_cast<int>(b.sesion->tic);
                sumaDesfase += std::abs(d);
                muestrasDesfase++;
                for (Lado* l : {&a, &b}) {
                    l->sumaVentaja += ventajaMedia(l->sesion.get());
                    l->muestrasVentaja++;
                }
            }
            if (a.sesion->estado == SESION_TERMINADA && b.sesion->estado == SESION_TERMINADA) {
                break;
            }
        }
    }

    static std::vector<TicConfirmado> confirmados(Lado* l)
    {
        std::vector<TicConfirmado> v;
        TicConfirmado c;
        while (tomarConfirmado(l->sesion.get(), &c)) {
            v.push_back(c);
        }
        return v;
    }

    // The match played straight from a fresh world, the way a replay plays
    // back: each tick's flags, the points back to 0 after each set's end,
    // the fingerprints compared where the session took them.
    void repetirDerecho(const std::vector<TicConfirmado>& ticks)
    {
        Juego& j = recta.juego;
        sembrarAzar(&j.azar, semillaPartida);
        ponerDosJugadores(1);
        int huellas = 0;
        for (const TicConfirmado& c : ticks) {
            Entrada e;
            for (int i = 0; i < NUM_ENTRADAS; i++) {
                e[i] = static_cast<unsigned char>((c.flags >> i) & 1);
            }
            avanzarMundo(&j, e);
            if (c.conHuella) {
                ASSERT_EQ(huellaDelMundo(&j), c.huella) << "tick " << c.tic;
                huellas++;
            }
            if (c.finDeSet) {
                ASSERT_NE(ganadorDelSet(j.puntaje->puntos1, j.puntaje->puntos2), 0) << "tick " << c.tic;
                j.puntaje->puntos1 = j.puntaje->puntos2 = 0;
            }
        }
        ponerDosJugadores(0);
        EXPECT_GE(huellas, static_cast<int>(ticks.size() / TICS_ENTRE_HUELLAS_RED));
    }

    Lado a, b, recta;  // host, guest, and the straight replay's world
    Enlace ida, vuelta;  // host to guest, guest to host
    uint32_t semillaPartida = 0;
    double sumaDesfase = 0;  // |host's ticks - guest's| over the last stretch of play, summed
    int muestrasDesfase = 0;
};

class SesionPorRed : public SesionRed, public ::testing::WithParamInterface<Caso> {};

TEST_P(SesionPorRed, LasDosPartesConfirmanLoMismoQueUnaRepeticionDerecha)
{
    const Caso& c = GetParam();
    b.reloj = c.relojInvitado;
    b.msPorPasada = c.msPasadaInvitado;
    iniciar(c.condiciones, c.retraso, c.tics);
    jugarHasta(static_cast<uint64_t>(c.tics) * 10'000 * 2);
    const Sesion& sa = *a.sesion;
    const Sesion& sb = *b.sesion;
    ASSERT_EQ(sa.estado, SESION_TERMINADA);
    ASSERT_EQ(sb.estado, SESION_TERMINADA);
    EXPECT_EQ(sa.motivo, MOTIVO_FIN) << sa.linea;
    EXPECT_EQ(sb.motivo, MOTIVO_FIN) << sb.linea;
    EXPECT_EQ(sa.linea, "la partida termino tras el tic " + std::to_string(c.tics) + " con los dos mundos iguales");

    const std::vector<TicConfirmado> ca = confirmados(&a);
    const std::vector<TicConfirmado> cb = confirmados(&b);
    ASSERT_EQ(ca.size(), c.tics);
    ASSERT_EQ(cb.size(), c.tics);
    for (uint32_t i = 0; i < c.tics; i++) {
        ASSERT_EQ(ca[i].tic, i + 1);
        ASSERT_EQ(ca[i].flags, cb[i].flags) << "tick " << i + 1;
        ASSERT_EQ(ca[i].conHuella, cb[i].conHuella);
        ASSERT_EQ(ca[i].huella, cb[i].huella) << "tick " << i + 1;
        ASSERT_EQ(ca[i].finDeSet, cb[i].finDeSet);
    }
    repetirDerecho(ca);
    // Each set's end was shown at its confirmed tick on both sides.
    std::vector<uint32_t> fines;
    for (const TicConfirmado& t : ca) {
        if (t.finDeSet) {
            fines.push_back(t.tic);
        }
    }
    EXPECT_GE(fines.size(), c.sets);
    EXPECT_EQ(a.finesDeSet, fines);
    EXPECT_EQ(b.finesDeSet, fines);
    EXPECT_GE(sa.estadisticas.huellasIguales, c.tics / TICS_ENTRE_HUELLAS_RED);

    for (const Lado* l : {&a, &b}) {
        const EstadisticasSesion& e = l->sesion->estadisticas;
        EXPECT_LE(e.ticsEsperados, c.esperaMaxima) << (l == &a ? "host" : "guest");
        EXPECT_LE(e.vueltaMasHonda, static_cast<uint32_t>(VENTANA_TICS));
        if (c.condiciones.idaYVueltaMs > 0 && c.condiciones.perdida == 0) {
            EXPECT_GT(e.idaYVueltaMs, 0u);
            EXPECT_NEAR(e.idaYVueltaMs, c.condiciones.idaYVueltaMs, 10 + c.condiciones.jitterMs * 2);
        }
        if (c.compas) {
            ASSERT_GT(l->muestrasVentaja, 0);
            EXPECT_LE(std::abs(l->sumaVentaja / l->muestrasVentaja), 16.0) << (l == &a ? "host" : "guest");
        }
    }
    if (c.compas) {
        EXPECT_LE(sumaDesfase / muestrasDesfase, 2.0);
    }
    if (c.relojInvitado > 1.0) {
        // The fast clock owes 1 % more ticks: held back about as many.
        EXPECT_GE(sb.estadisticas.ticsFrenados, c.tics / 200);
    }
    printf("%s: esperados %u/%u, frenados %u/%u, vueltas %u/%u, honda %u/%u, ventaja %.1f/%.1f, desfase %.2f, ida y vuelta %u/%u, bytes %llu/%llu\n",
           c.nombre, sa.estadisticas.ticsEsperados, sb.estadisticas.ticsEsperados, sa.estadisticas.ticsFrenados,
           sb.estadisticas.ticsFrenados, sa.estadisticas.vueltasAtras, sb.estadisticas.vueltasAtras,
           sa.estadisticas.vueltaMasHonda, sb.estadisticas.vueltaMasHonda, a.sumaVentaja / std::max(1, a.muestrasVentaja),
           b.sumaVentaja / std::max(1, b.muestrasVentaja), sumaDesfase / std::max(1, muestrasDesfase),
           sa.estadisticas.idaYVueltaMs, sb.estadisticas.idaYVueltaMs,
           static_cast<unsigned long long>(sa.estadisticas.bytesEnviados), static_cast<unsigned long long>(sb.estadisticas.bytesEnviados));
    RecordProperty("esperados", static_cast<int>(sa.estadisticas.ticsEsperados + sb.estadisticas.ticsEsperados));
    RecordProperty("vueltas", static_cast<int>(sa.estadisticas.vueltasAtras + sb.estadisticas.vueltasAtras));
}

Condiciones red(double ida, double jitter, double perdida = 0)
{
    Condiciones c;
    c.idaYVueltaMs = ida;
    c.jitterMs = jitter;
    c.perdida = perdida;
    return c;
}

Condiciones conParada(Condiciones c, double desdeS, double segundos)
{
    c.paradas.push_back(Parada{static_cast<uint64_t>(desdeS * 1e6), static_cast<uint64_t>((desdeS + segundos) * 1e6)});
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Redes, SesionPorRed,
    ::testing::Values(
        Caso{"local", red(0, 0), 1.0, 10, 0, 3000, 5, true, 0},
        Caso{"ida_y_vuelta_20", red(20, 2), 1.0, 10, 0, 3000, 10, true, 0},
        Caso{"ida_y_vuelta_60_a_60_hz", red(60, 8), 1.0, 16, 0, 3000, 20, true, 0},
        Caso{"ida_y_vuelta_100_con_perdidas", red(100, 10, 0.02), 1.0, 10, 0, 3000, 60, true, 0},
        Caso{"ida_y_vuelta_150_reloj_rapido", red(150, 5), 1.01, 10, 0, 4000, 40, true, 0},
        Caso{"ida_y_vuelta_200", red(200, 10), 1.0, 10, 0, 3000, 30, true, 0},
        Caso{"ida_y_vuelta_200_retraso_3", red(200, 10), 1.0, 10, 3, 3000, 30, true, 0},
        Caso{"ida_y_vuelta_300", red(300, 20, 0.01), 1.0, 10, 0, 3000, 200, false, 0},
        Caso{"parada_de_un_segundo", conParada(red(80, 5), 12, 1.0), 1.0, 10, 0, 3000, 250, true, 0},
        Caso{"un_set_entero", red(100, 10), 1.0, 10, 0, 30000, 100, true, 1}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// One bit of one side's world flips after tick 250: both stop at the next
// fingerprint, tick 300, within a second, with the line naming it.
TEST_F(SesionRed, UnBitDistintoParaALasDosPartesNombrandoElTic)
{
    iniciar(red(60, 5), 0, 3000);
    a.sesion->pruebaVoltearTic = 250;
    jugarHasta(60'000'000);
    for (const Lado* l : {&a, &b}) {
        ASSERT_EQ(l->sesion->estado, SESION_TERMINADA);
        EXPECT_EQ(l->sesion->motivo, MOTIVO_DESINCRONIA);
        EXPECT_NE(l->sesion->linea.find("tras el tic 300"), std::string::npos) << l->sesion->linea;
        EXPECT_LT(l->sesion->confirmado, 400u);
    }
    EXPECT_LE(std::max(a.terminoUs, b.terminoUs) - std::min(a.terminoUs, b.terminoUs), 1'000'000u);
}

// The guest's clock stops for 12 s (a cut connection nobody mended): the
// host says so and ends; so does the guest for its part.
TEST_F(SesionRed, ElSilencioTerminaLaPartida)
{
    iniciar(conParada(red(40, 2), 5, 30), 0, 0);
    jugarHasta(40'000'000);
    for (const Lado* l : {&a, &b}) {
        ASSERT_EQ(l->sesion->estado, SESION_TERMINADA);
        EXPECT_EQ(l->sesion->motivo, MOTIVO_SILENCIO);
        EXPECT_NE(l->sesion->linea.find("no responde"), std::string::npos) << l->sesion->linea;
        EXPECT_GE(l->terminoUs, 14'900'000u);
        EXPECT_LE(l->terminoUs, 15'100'000u);
    }
}

// The hook for reconnecting: cut for two seconds (whatever was on its way
// is lost), then back: the match goes on to its end with equal fingerprints.
TEST_F(SesionRed, TrasUnCorteLaPartidaSigue)
{
    iniciar(red(60, 5), 0, 2500);
    const uint64_t corte = 8'000'000, vuelve = 10'000'000;
    for (uint64_t t = 0; t < 60'000'000; t += 1000) {
        if (t == corte) {
            cortarConexion(a.sesion.get(), a.ms(t));
            cortarConexion(b.sesion.get(), b.ms(t));
            ida.enCamino.clear();
            vuelta.enCamino.clear();
        }
        if (t == vuelve) {
            reanudarConexion(a.sesion.get(), a.ms(t));
            reanudarConexion(b.sesion.get(), b.ms(t));
        }
        const bool cortado = t >= corte && t < vuelve;
        if (!cortado) {
            entregar(&ida, &b, t);
            entregar(&vuelta, &a, t);
        }
        pasada(&a, t);
        pasada(&b, t);
        if (!cortado) {
            despachar(&a, &ida, t);
            despachar(&b, &vuelta, t);
        }
        if (a.sesion->estado == SESION_TERMINADA && b.sesion->estado == SESION_TERMINADA) {
            break;
        }
    }
    EXPECT_EQ(a.sesion->motivo, MOTIVO_FIN) << a.sesion->linea;
    EXPECT_EQ(b.sesion->motivo, MOTIVO_FIN) << b.sesion->linea;
    EXPECT_GT(a.sesion->estadisticas.ticsEsperados, 100u);  // it waited through the cut
    repetirDerecho(confirmados(&a));
}

// ---- one session and the messages it is given -------------------------

class SesionSola : public SesionRed {
public:
    // The host's session past the hello, with the guest's hello given.
    void empezar()
    {
        iniciar(Condiciones{}, 0, 0);
        vaciar(&a);
        Mensaje hola = mensajeVacio(MENSAJE_HOLA);
        hola.version = PROTOCOLO_VERSION;
        hola.reglas = a.sesion->reglas;
        dar(hola);
        ASSERT_EQ(a.sesion->estado, SESION_JUGANDO);
        vaciar(&a);
    }
    void dar(const Mensaje& m)
    {
        std::vector<uint8_t> bytes;
        escribirMensaje(m, &bytes);
        recibirMensaje(a.sesion.get(), bytes.data(), bytes.size(), ahora);
    }
    void darEntradas(uint32_t primero, std::vector<uint8_t> valores, uint32_t acuse = 0)
    {
        Mensaje m = mensajeVacio(MENSAJE_ENTRADAS);
        m.primero = primero;
        m.cuenta = static_cast<int>(valores.size());
        std::copy(valores.begin(), valores.end(), m.entradas);
        m.acuse = acuse;
        dar(m);
    }
    PasadaSesion jugar(uint8_t entrada, int tics)
    {
        ahora += 10 * static_cast<uint32_t>(tics);
        return pasadaSesion(a.sesion.get(), entrada, tics, ahora);
    }
    static std::vector<Mensaje> vaciar(Lado* l)
    {
        std::vector<Mensaje> v;
        std::vector<uint8_t> bytes;
        while (tomarMensaje(l->sesion.get(), &bytes)) {
            Mensaje m;
            std::string error;
            EXPECT_EQ(leerMensaje(bytes.data(), bytes.size(), &m, &error), 0) << error;
            v.push_back(m);
        }
        return v;
    }
    uint32_t ahora = 0;
};

// The other side compared the match's last fingerprint and left before
// this side had all its inputs (they were still on their way, ahead of the
// goodbye): this side ends by its own comparison, not by the goodbye.
TEST_F(SesionSola, ElAdiosDelOtroTrasLaUltimaHuellaEsperaALaPropia)
{
    constexpr uint32_t tics = 200;
    iniciar(Condiciones{}, 0, tics);
    vaciar(&a);
    Mensaje hola = mensajeVacio(MENSAJE_HOLA);
    hola.version = PROTOCOLO_VERSION;
    hola.reglas = a.sesion->reglas;
    dar(hola);
    // The same match straight: no input from either side.
    Juego& j = recta.juego;
    sembrarAzar(&j.azar, semillaPartida);
    ponerDosJugadores(1);
    for (uint32_t t = 0; t < tics; t++) {
        Entrada e = {};
        avanzarMundo(&j, e);
    }
    ponerDosJugadores(0);
    const uint64_t final = huellaDelMundo(&j);
    for (uint32_t t = 1; t <= 180; t += 10) {
        jugar(0, 10);
        darEntradas(t, std::vector<uint8_t>(10, 0), a.sesion->locales);
    }
    jugar(0, 25);  // a tick may be held back to keep time: a few more are owed
    ASSERT_EQ(a.sesion->tic, tics);
    ASSERT_EQ(a.sesion->confirmado, 180u);
    Mensaje huella = mensajeVacio(MENSAJE_HUELLA);
    huella.tic = tics;
    huella.huella = final;
    dar(huella);
    Mensaje adios = mensajeVacio(MENSAJE_ADIOS);
    adios.tic = tics;
    dar(adios);
    EXPECT_NE(a.sesion->estado, SESION_TERMINADA) << a.sesion->linea;
    darEntradas(181, std::vector<uint8_t>(20, 0), tics);
    jugar(0, 1);
    ASSERT_EQ(a.sesion->estado, SESION_TERMINADA);
    EXPECT_EQ(a.sesion->motivo, MOTIVO_FIN);
    EXPECT_EQ(a.sesion->linea, "la partida termino tras el tic 200 con los dos mundos iguales");
}

struct CasoRechazo {
    const char* nombre;
    void (*dar)(SesionSola* s);
    const char* razon;
};

TEST_F(SesionSola, LoQueNoCuadraConLaPartidaLaTerminaSinTocarElMundo)
{
    const std::vector<CasoRechazo> casos = {
        {"basura", [](SesionSola* s) {
             const uint8_t basura[] = {0xFF, 0x00, 0x13};
             recibirMensaje(s->a.sesion.get(), basura, sizeof basura, s->ahora);
         }, "tipo desconocido"},
        {"una entrada que cambia", [](SesionSola* s) {
             s->darEntradas(1, {1, 2, 3});
             s->darEntradas(2, {2, 4});
         }, "la entrada del tic 3 cambio"},
        {"un hueco", [](SesionSola* s) { s->darEntradas(5, {1}); },
         "desde el tic 5 sin las del tic 1"},
        {"demasiado por delante", [](SesionSola* s) {
             s->darEntradas(1, std::vector<uint8_t>(128, 1));
             s->darEntradas(129, std::vector<uint8_t>(128, 1));
         }, "demasiado por delante"},
        {"acuse de lo no enviado", [](SesionSola* s) {
             Mensaje m = mensajeVacio(MENSAJE_ACUSE);
             m.acuse = 50;
             s->dar(m);
         }, "acusa entradas hasta el tic 50"},
        {"huella de un tic que no toca", [](SesionSola* s) {
             Mensaje m = mensajeVacio(MENSAJE_HUELLA);
             m.tic = 150;
             s->dar(m);
         }, "huella del tic 150, que no toca"},
        {"huella sin confirmar", [](SesionSola* s) {
             Mensaje m = mensajeVacio(MENSAJE_HUELLA);
             m.tic = 1000;
             s->dar(m);
         }, "huella del tic 1000, sin confirmar"},
        {"semilla al anfitrion", [](SesionSola* s) {
             s->dar(mensajeVacio(MENSAJE_PARTIDA));
         }, "la da el anfitrion"},
        {"mensaje del servidor", [](SesionSola* s) {
             s->dar(mensajeVacio(MENSAJE_CREAR_SALA));
         }, "para el servidor de salas"},
        {"pong sin ping", [](SesionSola* s) {
             Mensaje m = mensajeVacio(MENSAJE_PONG);
             m.marca = s->ahora + 5;
             s->dar(m);
         }, "PING que no se envio"},
    };
    for (const CasoRechazo& c : casos) {
        SCOPED_TRACE(c.nombre);
        ahora = 0;
        empezar();
        jugar(0x2, 40);
        const uint64_t huella = huellaDelMundo(&a.juego);
        const uint32_t tic = a.sesion->tic;
        c.dar(this);
        ASSERT_EQ(a.sesion->estado, SESION_TERMINADA);
        EXPECT_EQ(a.sesion->motivo, MOTIVO_MENSAJE);
        EXPECT_NE(a.sesion->linea.find(c.razon), std::string::npos) << a.sesion->linea;
        EXPECT_EQ(a.sesion->linea.rfind("mensaje rechazado del otro jugador: ", 0), 0u);
        const PasadaSesion p = jugar(0x2, 5);
        EXPECT_TRUE(p.terminada);
        EXPECT_EQ(p.tics, 0);
        EXPECT_EQ(huellaDelMundo(&a.juego), huella);
        EXPECT_EQ(a.sesion->tic, tic);
        const std::vector<Mensaje> enviados = vaciar(&a);
        ASSERT_FALSE(enviados.empty());
        EXPECT_EQ(enviados.back().tipo, MENSAJE_ADIOS);
        EXPECT_EQ(enviados.back().motivo, MOTIVO_MENSAJE);
    }
}

// Before the other's hello: a PING (its client keeping its connection to
// the relay while it waited, passed on as the room filled) is dropped and
// the match starts; anything else of the match ends it.
TEST_F(SesionSola, AntesDelSaludoSoloUnPingPasa)
{
    struct CasoPrevio {
        int tipo;
        bool empieza;
    };
    for (const CasoPrevio& c : {CasoPrevio{MENSAJE_PING, true}, CasoPrevio{MENSAJE_ENTRADAS, false},
                                CasoPrevio{MENSAJE_PONG, false}}) {
        SCOPED_TRACE(c.tipo);
        ahora = 0;
        iniciar(Condiciones{}, 0, 0);
        vaciar(&a);
        Mensaje previo = mensajeVacio(c.tipo);
        if (c.tipo == MENSAJE_ENTRADAS) {
            previo.primero = 1;
            previo.cuenta = 1;
        }
        dar(previo);
        Mensaje hola = mensajeVacio(MENSAJE_HOLA);
        hola.version = PROTOCOLO_VERSION;
        hola.reglas = a.sesion->reglas;
        dar(hola);
        if (c.empieza) {
            EXPECT_EQ(a.sesion->estado, SESION_JUGANDO) << a.sesion->linea;
            for (const Mensaje& m : vaciar(&a)) {
                EXPECT_NE(m.tipo, MENSAJE_PONG);  // the PING was for the relay
            }
        } else {
            EXPECT_EQ(a.sesion->estado, SESION_TERMINADA);
            EXPECT_NE(a.sesion->linea.find("antes del saludo"), std::string::npos) << a.sesion->linea;
        }
    }
}

// Two builds that would not play alike (or speak another protocol) refuse
// each other with a line that says so.
TEST_F(SesionSola, OtroProtocoloUOtrasReglasNoJuegan)
{
    struct CasoHola {
        uint16_t version;
        bool mismasReglas;
        int motivo;
        const char* linea;
    };
    for (const CasoHola& c : {CasoHola{2, true, MOTIVO_VERSION, "habla la version 2 del protocolo; este, la 1"},
                              CasoHola{PROTOCOLO_VERSION, false, MOTIVO_REGLAS, "juega con otras reglas"}}) {
        iniciar(Condiciones{}, 0, 0);
        vaciar(&a);
        Mensaje hola = mensajeVacio(MENSAJE_HOLA);
        hola.version = c.version;
        hola.reglas = c.mismasReglas ? a.sesion->reglas : a.sesion->reglas ^ 1;
        dar(hola);
        EXPECT_EQ(a.sesion->estado, SESION_TERMINADA);
        EXPECT_EQ(a.sesion->motivo, c.motivo);
        EXPECT_NE(a.sesion->linea.find(c.linea), std::string::npos) << a.sesion->linea;
        const std::vector<Mensaje> enviados = vaciar(&a);
        ASSERT_EQ(enviados.size(), 1u);
        EXPECT_EQ(enviados[0].motivo, c.motivo);
    }
}

// The rules fingerprint is the build's: the same for any world it is
// taken from, which is left as it was.
TEST_F(SesionSola, LaHuellaDeLasReglasNoDependeDelMundoNiLoCambia)
{
    const uint64_t antes = huellaDelMundo(&b.juego);
    const uint64_t reglas = huellaDeReglas(&b.juego);
    EXPECT_EQ(huellaDelMundo(&b.juego), antes);
    Entrada e = {1, 0, 1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 700; i++) {
        avanzarMundo(&b.juego, e);
    }
    EXPECT_EQ(huellaDeReglas(&b.juego), reglas);
    EXPECT_EQ(huellaDeReglas(&a.juego), reglas);
}

// The input takes effect on the tick it was pressed with no delay, and
// `retraso` ticks later with one; the ticks before are played without it.
TEST_F(SesionSola, LaEntradaCuentaEnSuTicOConElRetraso)
{
    for (int retraso : {0, 3, RETRASO_MAXIMO}) {
        SCOPED_TRACE(retraso);
        ahora = 0;
        iniciar(Condiciones{}, retraso, 0);
        vaciar(&a);
        Mensaje hola = mensajeVacio(MENSAJE_HOLA);
        hola.version = PROTOCOLO_VERSION;
        hola.reglas = a.sesion->reglas;
        dar(hola);
        jugar(0, 10);
        ASSERT_EQ(a.juego.personaje1->estado, PERSONAJE_PARADO);
        jugar(0x2, 1);  // right, pressed for tick 11
        EXPECT_EQ(a.juego.personaje1->estado == PERSONAJE_DERECHA, retraso == 0);
        jugar(0x2, retraso);
        EXPECT_EQ(a.juego.personaje1->estado, PERSONAJE_DERECHA);
        // Every input sent, the ones before the delay as none.
        const std::vector<Mensaje> enviados = vaciar(&a);
        const Mensaje* ultimas = nullptr;
        for (const Mensaje& m : enviados) {
            if (m.tipo == MENSAJE_ENTRADAS) {
                ultimas = &m;
            }
        }
        ASSERT_NE(ultimas, nullptr);
        EXPECT_EQ(ultimas->primero, 1u);
        ASSERT_EQ(ultimas->cuenta, 11 + 2 * retraso);
        EXPECT_EQ(ultimas->entradas[10 + retraso], 0x2);
        EXPECT_EQ(ultimas->entradas[9 + retraso], 0);
    }
}

// The window: with nothing heard from the other side, play goes VENTANA_TICS
// ahead and waits, saying so; the other's inputs let it go on.
TEST_F(SesionSola, PasadaLaVentanaEspera)
{
    empezar();
    PasadaSesion p = jugar(0, VENTANA_TICS + 5);
    EXPECT_EQ(p.tics, VENTANA_TICS);
    EXPECT_TRUE(p.esperando);
    EXPECT_EQ(a.sesion->estadisticas.ticsEsperados, 5u);
    darEntradas(1, std::vector<uint8_t>(10, 0));
    p = jugar(0, 3);
    EXPECT_EQ(p.tics, 3);
    EXPECT_FALSE(p.esperando);
    EXPECT_EQ(a.sesion->confirmado, 10u);
}

// A wrong prediction found late: the world goes back and plays again, and
// the sound of a jump it had already played is not played again.
TEST_F(SesionSola, LoQueSeVuelveAJugarNoSuenaDosVeces)
{
    empezar();
    int saltos = 0;
    auto contar = [&](const PasadaSesion& p) { saltos += (p.sonidos & SONIDO_SALTO) != 0; };
    contar(jugar(0, 5));
    contar(jugar(0x4, 1));  // jump, tick 6
    contar(jugar(0, 10));
    ASSERT_EQ(saltos, 1);
    const uint64_t x2 = static_cast<uint64_t>(a.juego.personaje2->x);
    // The guest walked left from tick 3: the prediction (nothing) was wrong.
    darEntradas(1, {0, 0, 1, 1, 1, 1, 1, 1});
    const PasadaSesion p = jugar(0, 0);
    contar(p);
    EXPECT_EQ(saltos, 1);
    EXPECT_EQ(a.sesion->estadisticas.vueltasAtras, 1u);
    EXPECT_EQ(a.sesion->estadisticas.vueltaMasHonda, 14u);  // ticks 3 to 16
    EXPECT_LT(static_cast<uint64_t>(a.juego.personaje2->x), x2);
    EXPECT_EQ(a.sesion->tic, 16u);
    EXPECT_EQ(a.sesion->confirmado, 8u);
}

} // namespace
