// The online match between two games: each plays its own character at
// once and predicts the other's (the last input known goes on), goes back
// and plays again when a prediction was wrong, keeps time with the other
// side, and checks that both worlds stay equal. A state machine with no
// sockets and no SDL: the transport (the game's connection to the relay, or
// a simulated one in the tests) gives it what arrived (recibirMensaje) and
// takes what it has to send (tomarMensaje); the game loop calls
// pasadaSesion once a pass with the player's input and the ticks its clock
// owes. Not compiled into the handheld configuration. The protocol is in
// red/protocolo.h and docs/protocolo.md.
#ifndef TUMBLEON_SESION_H
#define TUMBLEON_SESION_H

#include "juego/mundo.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct Juego;

constexpr int VENTANA_TICS = 30;          // ticks played ahead of the other's last input known, at most
constexpr int RETRASO_MAXIMO = 8;         // input delay, ticks (0, the default: the tick it was pressed)
constexpr uint32_t TICS_ENTRE_HUELLAS_RED = 100;   // fingerprints exchanged after every this many confirmed ticks
constexpr uint32_t INTERVALO_PING_MS = 250;        // a PING this often
constexpr uint32_t INTERVALO_REENVIO_MS = 100;     // inputs still unacknowledged are sent again this often
constexpr uint32_t PAUSA_FIN_DE_SET_MS = 2000;     // the set's end shows this long (the game's own pause)
constexpr uint32_t SILENCIO_MAXIMO_MS = 10000;     // nothing heard this long (or cut this long): the match ends
constexpr int MUESTRAS_VENTAJA = 32;      // advantage samples averaged
constexpr int TICS_ENTRE_FRENOS = 20;     // at least this many ticks between two ticks held back
constexpr int ANILLO_ENTRADAS = 256;      // ticks of inputs kept (both sides', the sounds played)
constexpr int ANILLO_MUNDOS = VENTANA_TICS + 2;   // worlds kept: the window and the last confirmed
constexpr int HUELLAS_GUARDADAS = 8;      // fingerprints kept waiting for the other's

// Where a session is.
enum {
    SESION_SALUDO = 0,     // waiting for the other's hello (and the guest for the host's seed)
    SESION_JUGANDO = 1,
    SESION_FIN_DE_SET = 2, // a confirmed set's end, shown for PAUSA_FIN_DE_SET_MS
    SESION_TERMINADA = 3   // ended: motivo and linea say why
};

struct OpcionesSesion {
    int asiento;          // ASIENTO_ANFITRION (character 1, sends the seed) or ASIENTO_INVITADO
    int retraso;          // input delay, 0 to RETRASO_MAXIMO ticks
    uint32_t semilla;     // the host's: the world's random sequence for the match
    uint32_t ticsPartida; // the host's: the match's length in ticks (0: until a player leaves)
    bool guardarConfirmados;  // keep every confirmed tick for the caller (tomarConfirmado)
};

// A tick whose both inputs are known, played with them: for the match's
// replay and the tests.
struct TicConfirmado {
    uint32_t tic;
    uint8_t flags;      // bits 0-3 character 1's left, right, jump, strike; 4-7 character 2's
    bool finDeSet;      // a set ended after it (the points go back to 0 before the next tick)
    bool conHuella;     // tic is a multiple of TICS_ENTRE_HUELLAS_RED, or the match's last
    uint64_t huella;    // the world's fingerprint after it (before a set's end resets the points)
};

struct EstadisticasSesion {
    uint32_t idaYVueltaMs;    // round trip, smoothed (0 before the first answer)
    uint32_t vueltasAtras;    // times the world went back to play again
    uint32_t vueltaMasHonda;  // most ticks played again at once
    uint32_t ticsEsperados;   // ticks owed by the clock and not played: the window was full
    uint32_t ticsFrenados;    // ticks held back to keep time with the other side
    uint32_t ticsRepetidos;   // ticks played again in all
    uint32_t huellasIguales;  // fingerprints compared equal
    uint64_t bytesEnviados;
    uint64_t bytesRecibidos;
    uint32_t mensajesEnviados;
    uint32_t mensajesRecibidos;
};

// What one pass did, for the game loop.
struct PasadaSesion {
    int tics;       // new ticks played (the world moved on by this many)
    int sonidos;    // the sounds to play now (a world's mask, personaje.h): each once
    bool esperando; // the window is full: the other side is late (say so on screen)
    bool finDeSet;  // a set ended at a confirmed tick: show its picture (the pause has started)
    bool terminada; // the session ended (now or before): show linea
};

struct Sesion {
    Juego* juego;
    OpcionesSesion opciones;
    int estado;                 // SESION_*
    int motivo;                 // MOTIVO_* once ended
    std::string linea;          // once ended: the one line that says why
    uint64_t reglas;            // this build's rules fingerprint (huellaDeReglas)
    bool holaRecibido;
    bool partidaRecibida;       // the guest: the host's seed and options arrived
    uint32_t inicioMs;
    // Ticks: the world has played `tic`; both inputs are known and played up
    // to `confirmado`; the other's inputs are known up to `remotas`, this
    // side's are set up to `locales` and acknowledged up to `acusadas`.
    uint32_t tic;
    uint32_t confirmado;
    uint32_t remotas;
    uint32_t locales;
    uint32_t acusadas;
    uint32_t acuseEnviado;      // the last acknowledgement sent
    uint8_t entradaLocal[ANILLO_ENTRADAS];    // by tick % ANILLO_ENTRADAS
    uint8_t entradaRemota[ANILLO_ENTRADAS];
    uint8_t remotaUsada[ANILLO_ENTRADAS];     // the other's input each tick was last played with
    uint8_t sonados[ANILLO_ENTRADAS];         // the sounds already played for a tick
    uint32_t ticSonado[ANILLO_ENTRADAS];      // the tick sonados[] holds
    Mundo mundos[ANILLO_MUNDOS];              // the world after tick t, at t % ANILLO_MUNDOS
    uint32_t primeraDistinta;   // the first tick played with a wrong prediction; 0: none
    uint32_t finDeSetEn;        // the played world ended a set after this tick, not yet confirmed; 0: none
    uint32_t finPausaMs;        // SESION_FIN_DE_SET: when play goes on
    // Fingerprints waiting for the other's (tic 0 with huella 0: a free slot
    // is told by `usada`).
    struct Huella {
        bool usada;
        uint32_t tic;
        uint64_t huella;
    };
    Huella huellasPropias[HUELLAS_GUARDADAS];
    Huella huellasAjenas[HUELLAS_GUARDADAS];
    // Time-keeping: this side's advantage over the other, sampled at every
    // ENTRADAS (ticks played here less the other's when it sent), and the
    // other's own average, in 1/16 ticks.
    int32_t muestras[MUESTRAS_VENTAJA];
    int numMuestras;
    int siguienteMuestra;
    int32_t ventajaAjena;
    uint32_t ultimoFreno;       // tick of the last tick held back
    uint32_t ultimoRecibidoMs;
    uint32_t ultimoPingMs;
    uint32_t ultimoEnvioMs;     // of ENTRADAS
    uint32_t localesEnviadas;   // `locales` when ENTRADAS was last sent
    bool cortada;               // the transport is down (cortarConexion)
    uint32_t cortadaDesdeMs;
    std::deque<std::vector<uint8_t>> salida;  // messages to send, oldest first
    std::deque<TicConfirmado> confirmados;    // for the caller, when opciones.guardarConfirmados
    EstadisticasSesion estadisticas;
    // Test only: after every playing of this tick, the lowest bit of this
    // side's points for character 2 flips (a world that stopped playing by
    // the rules). 0: never.
    uint32_t pruebaVoltearTic;
};

// The fingerprint of the rules this build plays by: a minute of play of two
// computer players from a fixed world, through the world's own tick. Two
// builds that would not play alike give different values. The world must be
// loaded; it is put back as it was (its hit effects too). A few milliseconds.
uint64_t huellaDeReglas(Juego* juego);

// Starts a session on a loaded world (the clouds placed, nothing played:
// both sides must start from the same world; the first fingerprint, after
// tick 0, proves it), once the relay has both players in the room: from
// here, 10 s without a word from the other side end it. Queues the hello
// and, for the host, the match's seed and options. 0 on success; 1 when the
// options are out of range (asiento, retraso, ticsPartida). Calls
// huellaDeReglas.
int iniciarSesion(Sesion* sesion, Juego* juego, const OpcionesSesion& opciones, uint32_t ahoraMs);

// One message from the other side, whole. Every field is checked, and what
// it says is checked against the match (inputs that change, go back or run
// too far ahead, fingerprints of ticks not confirmed, a hello of another
// version or other rules...): a message that fails ends the session with
// a line giving the reason and queues ADIOS; nothing of it reaches the
// world. Inputs that prove a prediction wrong are played again at the next
// pass. Nothing happens once the session has ended.
void recibirMensaje(Sesion* sesion, const uint8_t* datos, size_t tamano, uint32_t ahoraMs);

// One pass of the game loop: goes back and plays again what the inputs
// received proved wrong, confirms what both inputs are known for, then
// plays up to ticsDebidos new ticks with the player's input (bits 0-3:
// left, right, jump, strike) taking effect opciones.retraso ticks from now;
// fewer when this side is ahead of the other (by single ticks) or when the
// window is full (waiting, counted). Queues what is to be sent.
PasadaSesion pasadaSesion(Sesion* sesion, uint8_t entradaLocal, int ticsDebidos, uint32_t ahoraMs);

// The next message to send, oldest first, into *mensaje. false when none.
bool tomarMensaje(Sesion* sesion, std::vector<uint8_t>* mensaje);

// The next confirmed tick (opciones.guardarConfirmados), oldest first.
bool tomarConfirmado(Sesion* sesion, TicConfirmado* confirmado);

// The player leaves: the session ends (MOTIVO_FIN) and tells the other side.
void abandonarSesion(Sesion* sesion);

// The hook for reconnecting through the relay with the seat's token: the
// transport says the connection is down (nothing queued is sent; the match
// waits once the window is full) and, when it is back in its seat, that it
// is up again (the hello, the inputs not acknowledged and the last
// fingerprints are sent again). Down for SILENCIO_MAXIMO_MS, the session
// ends.
void cortarConexion(Sesion* sesion, uint32_t ahoraMs);
void reanudarConexion(Sesion* sesion, uint32_t ahoraMs);

// This side's mean advantage over the other, in 1/16 ticks, halved against
// the other's own (positive: ahead). Within +-16 once time is kept.
int32_t ventajaMedia(const Sesion* sesion);

// Rollbacks per second since the session started.
double vueltasPorSegundo(const Sesion* sesion, uint32_t ahoraMs);

#endif
