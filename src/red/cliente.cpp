/*
 * Runs one side of an online match, as host, guest or watcher, over a WebSocket to the room relay.
 * The transport calls back when the connection opens, a message arrives, it closes or a step is
 * due, and those callbacks share the ClienteRed, whose flags say what the next step must do. A
 * player's messages feed a Sesion, which is given local inputs at the clock's pace and hands back
 * confirmed ticks to score and record; a watcher replays both seats' inputs on its own game and
 * compares fingerprints. An ending goes through terminar, which keeps the first reason and starts
 * the close. The owner creates the client, serves or runs it until it stops, then finishes and
 * destroys it.
 */
#include "red/cliente.h"

#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "juego/mundo.h"
#include "juego/repeticion.h"
#include "juego/reproducir.h"
#include "personaje/controles.h"
#include "red/azar_sistema.h"
#include "red/protocolo.h"
#include "red/sesion.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t LATIDO_MS = 1000;         // a PING to the relay this often while no match is on
constexpr uint32_t REINTENTO_MS = 250;       // cut off: a new connection tried this often
constexpr uint32_t ESPERA_RIVAL_MS = 600000; // waiting for the other player, at most
constexpr uint32_t DESPEDIDA_MS = 1000;      // at the end, the last messages and the close take this long at most
constexpr int TICS_POR_VUELTA = 20;          // owed ticks played at most in one wake (after a stall of the process)
constexpr size_t HUELLAS_AJENAS = 256;       // a watcher: the players' fingerprints held for ticks not played yet
constexpr int CODIGOS_A_PROBAR = 8;          // a host's codes tried while a room already has each (at 2^44, never near)
constexpr int PUERTO_WS = 80;                // ws:// without a port
constexpr int PUERTO_WSS = 443;              // wss:// without a port

// Times count from the start of the process, so they start near 0 and fit 32 bits for about 49
// days; unsigned differences between two readings stay right across the wrap.
const auto arranque = std::chrono::steady_clock::now();

uint32_t ahoraMs()
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - arranque).count());
}

// Flushed at each line, so that whoever reads the report through a pipe sees an event when it
// happens.
void decir(ClienteRed* c, const std::string& texto)
{
    if (c->informe != nullptr) {
        fprintf(c->informe, "%s\n", texto.c_str());
        fflush(c->informe);
    }
}

// The first ending wins: a later call changes neither the line nor the reason. A cut that follows
// the close therefore cannot replace the real result.
void terminar(ClienteRed* c, const std::string& linea, bool bien, int motivo)
{
    if (c->terminado) {
        return;
    }
    // Set before the transport is closed, because alCortarse looks at it to tell an expected close
    // from a lost connection.
    c->terminado = true;
    c->linea = linea;
    c->bien = bien;
    c->motivo = motivo;
    c->despidiendo = true;
    c->despedidaMs = ahoraMs();
    decir(c, linea);
    if (c->transporte != nullptr) {
        cerrarTransporte(c->transporte);  // the last messages, then the WebSocket's close
    }
}

// Without an open connection the message is dropped, not queued. After a cut, a player's session
// is resumed with reanudarConexion, which is what sends again what was lost.
void mandar(ClienteRed* c, std::vector<uint8_t> bytes)
{
    if (c->conectado) {
        enviarPorTransporte(c->transporte, std::move(bytes));
    }
}

void mandar(ClienteRed* c, const Mensaje& m)
{
    std::vector<uint8_t> bytes;
    escribirMensaje(m, &bytes);
    mandar(c, std::move(bytes));
}

// The attempt's time is noted even when it fails at once, so retries stay spaced. enCurso remains
// true while the connection is open, not just while it is being made: alCortarse is what clears it
// after a successful start.
bool conectar(ClienteRed* c)
{
    c->ultimoIntentoMs = ahoraMs();
    c->enCurso = conectarTransporte(c->transporte, c->ruta);
    return c->enCurso;
}

// The room's code goes in every connection's path.
void ponerSala(ClienteRed* c, const std::string& codigo)
{
    c->ruta = "/sala/" + codigo;
}

// What the first message on a connection is: the room asked for, or the seat back.
void saludarAlServidor(ClienteRed* c)
{
    Mensaje m;
    // A player already seated proves it with the code, the seat and the token that the relay's
    // SALA message gave it. This is chosen before the role, since a host that reconnects must
    // return to its room and not create another.
    if (c->enSala && c->asiento != ASIENTO_MIRON) {
        m = mensajeVacio(MENSAJE_VOLVER);
        memcpy(m.codigo, c->codigo.data(), CODIGO_SALA_LARGO);
        m.asiento = c->asiento;
        memcpy(m.ficha, c->ficha, FICHA_LARGO);
    } else if (c->red.papel == PAPEL_ANFITRION) {
        m = mensajeVacio(MENSAJE_CREAR_SALA);
    } else {
        m = mensajeVacio(c->red.papel == PAPEL_INVITADO ? MENSAJE_UNIRSE : MENSAJE_MIRAR);
        memcpy(m.codigo, c->red.codigo.data(), CODIGO_SALA_LARGO);
    }
    mandar(c, m);
}

std::string hex(uint64_t v)
{
    return hexDeHuella(v);
}

// The fingerprint of a world after a set's end has been counted (the points
// back to 0), as a replay check sees it.
uint64_t huellaTrasElSet(Mundo mundo)
{
    // The world comes by value, so zeroing the points here leaves the caller's last world as it
    // was.
    const int ganador = ganadorDelSet(mundo.puntos1, mundo.puntos2);
    if (ganador != 0) {
        (ganador == 1 ? mundo.sets1 : mundo.sets2)++;
        mundo.puntos1 = mundo.puntos2 = 0;
    }
    return huellaDeMundo(&mundo);
}

// Called again on each round of confirmed ticks, so it does nothing once a recording is open. A
// failed attempt clears its own request, which keeps the same error from being repeated for the
// whole match.
void abrirGrabacion(ClienteRed* c, uint32_t semilla)
{
    if (c->grabacion != nullptr) {
        return;
    }
    if (c->red.grabarEnCarpeta) {
        c->red.grabarEnCarpeta = false;
        c->grabacion = empezarGrabacion(semilla, 1, NIVEL_NORMAL);  // says why when it cannot
        return;
    }
    if (c->red.grabar == nullptr) {
        return;
    }
    FILE* archivo = fopen(c->red.grabar, "wb");
    c->grabacion = archivo != nullptr ? crearGrabacion(archivo, semilla, 1, NIVEL_NORMAL, 0) : nullptr;
    if (c->grabacion == nullptr) {
        fprintf(stderr, "no se puede escribir '%s'\n", c->red.grabar);
        c->red.grabar = nullptr;
    }
}

// Any winner other than 1 is counted for the second player, so it must be called only with the
// points of a finished set.
void anotarSet(ClienteRed* c, int puntos1, int puntos2)
{
    const int ganador = ganadorDelSet(puntos1, puntos2);
    (ganador == 1 ? c->sets1 : c->sets2)++;
}

// ---- a player ---------------------------------------------------------------

// Each tick both inputs are known for: the replay, the score, the fingerprints.
void tomarConfirmados(ClienteRed* c)
{
    Sesion* s = c->sesion.get();
    // The recording starts with the seed held in the session's options, and it is read only once
    // the session has left its greeting.
    if (s->estado != SESION_SALUDO) {
        abrirGrabacion(c, s->opciones.semilla);
    }
    TicConfirmado t;
    while (tomarConfirmado(s, &t)) {
        // The worlds live in a ring, where a later tick reuses the slot. That is why pasarSesion
        // drains the confirmed ticks after each pass and not once at the end.
        const Mundo& mundo = s->mundos[t.tic % ANILLO_MUNDOS];
        // A world that ends a set still carries that set's points, and the next one starts again
        // from 0. After a set closed at 5 - 3, a world at 1 - 0 must add 1 and 0 to the totals,
        // not -4 and -3.
        const int antes1 = c->ultimoFinDeSet ? 0 : c->ultimoMundo.puntos1;
        const int antes2 = c->ultimoFinDeSet ? 0 : c->ultimoMundo.puntos2;
        c->puntos1 += mundo.puntos1 - antes1;
        c->puntos2 += mundo.puntos2 - antes2;
        if (t.finDeSet) {
            anotarSet(c, mundo.puntos1, mundo.puntos2);
            decir(c, "fin de set, tic " + std::to_string(t.tic) + ": " + std::to_string(mundo.puntos1) + " - " +
                         std::to_string(mundo.puntos2));
        }
        c->ultimoMundo = mundo;
        c->ultimoFinDeSet = t.finDeSet;
        c->ultimoConfirmado = t.tic;
        if (t.conHuella) {
            decir(c, "huella, tic " + std::to_string(t.tic) + ": " + hex(t.huella));
            c->huellas++;
        }
        if (c->grabacion != nullptr) {
            Entrada e = {};
            for (int b = 0; b < NUM_ENTRADAS; b++) {
                e[b] = static_cast<unsigned char>((t.flags >> b) & 1);
            }
            // A nonzero result from grabarTic asks for a fingerprint at this tick. It goes in
            // before the end of the set, the same order jugarVistos uses.
            if (grabarTic(c->grabacion, e) != 0) {
                grabarHuella(c->grabacion, t.huella);
            }
            if (t.finDeSet) {
                grabarFinDeSet(c->grabacion);
            }
        }
    }
}

// From here relojMs is the origin of the match's tick clock; until now it held the time the client
// was created, which the waiting limits use.
void empezarSesion(ClienteRed* c, uint32_t ahora)
{
    OpcionesSesion opciones = {};
    opciones.asiento = c->asiento;
    opciones.semilla = c->red.semilla;
    opciones.ticsPartida = c->red.ticsPartida;
    opciones.guardarConfirmados = true;
    c->sesion = std::make_unique<Sesion>();
    iniciarSesion(c->sesion.get(), c->juego, opciones, ahora);
    // The starting world is the base for the first confirmed tick's point difference.
    guardarMundo(c->juego, &c->ultimoMundo);
    c->iniciada = true;
    c->relojMs = ahora;
    c->ticsDelReloj = 0;
    // One input is always held ready: it is offered on each pass and replaced only when the
    // session takes it.
    c->entradaSiguiente = c->fuente.siguiente(c->fuente.dato);
}

void pasarSesion(ClienteRed* c, uint32_t ahora)
{
    Sesion* s = c->sesion.get();
    // Worked out from the whole time since the start, so the rounding of one wake does not add up
    // over the match. The product is made in 64 bits because milliseconds times ticks would soon
    // pass 32.
    const uint64_t debidos = static_cast<uint64_t>(ahora - c->relojMs) * TICS_POR_SEGUNDO_RED / 1000;
    int vueltas = 0;
    // At least one pass runs even when no tick is owed, so the session still attends to its clock
    // and its messages. With 35 ticks owed, 20 passes run and the other 15 ticks are given up.
    do {
        const int uno = c->ticsDelReloj < debidos ? 1 : 0;
        c->ticsDelReloj += static_cast<uint64_t>(uno);
        const uint32_t antes = s->locales;
        const PasadaSesion pasada = pasadaSesion(s, c->entradaSiguiente, uno, ahora);
        if (s->locales > antes) {
            // The source moves on a tick only when its input was taken: a
            // schedule's inputs are the same whatever the network did.
            c->entradaSiguiente = c->fuente.siguiente(c->fuente.dato);
        }
        c->esperando = pasada.esperando;
        // Sounds and the set's end pile up over the passes, since one wake may play several ticks;
        // nothing in this function clears them.
        c->sonidos |= pasada.sonidos;
        c->finDeSet = c->finDeSet || pasada.finDeSet;
        tomarConfirmados(c);
        if (pasada.terminada) {
            break;
        }
    } while (c->ticsDelReloj < debidos && ++vueltas < TICS_POR_VUELTA);
    c->ticsDelReloj = debidos;  // more owed than a wake plays (the process stalled): dropped, as the game does
    std::vector<uint8_t> mensaje;
    // Sent before the end is looked at: terminar closes the transport, and the session's last
    // message has to be handed over ahead of that.
    while (tomarMensaje(s, &mensaje)) {
        mandar(c, std::move(mensaje));
    }
    if (s->estado == SESION_TERMINADA) {
        // A good end needs the agreed number of ticks, with the last one confirmed, and the
        // session's own line saying so. The line is compared by its text, so changing its wording
        // in the session changes this result.
        const bool alFinal = s->motivo == MOTIVO_FIN && s->opciones.ticsPartida != 0 &&
                             s->confirmado == s->opciones.ticsPartida &&
                             s->linea.rfind("la partida termino", 0) == 0;
        // A goodbye of the other side's at the end, or this side's own
        // leaving, is the session's MOTIVO_FIN; the client tells them apart.
        const bool propio = s->linea == "dejaste la partida";
        terminar(c, s->linea, alFinal, propio ? MOTIVO_PROPIO : s->motivo);
    }
}

// RIVAL is the relay speaking and starts, cuts or resumes the session. The other types go to the
// session as raw bytes, and before it has started they are ignored.
void deJugador(ClienteRed* c, const Mensaje& m, const std::vector<uint8_t>& bytes, uint32_t ahora)
{
    switch (m.tipo) {
    case MENSAJE_RIVAL:
        if (m.enSala == 1 && !c->iniciada) {
            decir(c, "el otro jugador esta en la sala");
            c->rivalAusente = false;
            empezarSesion(c, ahora);
        } else if (m.enSala == 1 && c->iniciada) {
            // Back in its seat, maybe on a new connection before the relay
            // saw the old one go (no RIVAL 0 then): what was sent to the
            // old one is sent again either way.
            decir(c, "el otro jugador esta otra vez en la sala");
            c->rivalAusente = false;
            cortarConexion(c->sesion.get(), ahora);
            reanudarConexion(c->sesion.get(), ahora);
        } else if (c->iniciada) {
            decir(c, "el otro jugador perdio la conexion: se le espera " +
                         std::to_string(SILENCIO_MAXIMO_MS / 1000) + " s");
            c->rivalAusente = true;
            cortarConexion(c->sesion.get(), ahora);
        }
        break;
    default:
        if (c->iniciada) {
            recibirMensaje(c->sesion.get(), bytes.data(), bytes.size(), ahora);
        }
        break;
    }
}

// ---- a watcher ----------------------------------------------------------------

void compararAjenas(ClienteRed* c)
{
    // Another side's fingerprint waits here until this game has played its tick. Once compared it
    // is erased, while the own one stays, so a second fingerprint for the same tick can still be
    // checked.
    for (auto it = c->ajenas.begin(); it != c->ajenas.end();) {
        auto propia = c->propias.find(it->first);
        if (propia == c->propias.end()) {
            ++it;
            continue;
        }
        c->comparadas++;
        if (propia->second != it->second) {
            c->distintas++;
            decir(c, "huella DISTINTA, tic " + std::to_string(it->first) + ": de un jugador " + hex(it->second) +
                         ", aqui " + hex(propia->second));
        }
        it = c->ajenas.erase(it);
    }
    while (c->propias.size() > HUELLAS_AJENAS) {
        c->propias.erase(c->propias.begin());
    }
}

void jugarVistos(ClienteRed* c)
{
    Juego* j = c->juego;
    // A tick is played only when both seats' inputs are known: with 120 from one seat and 100 from
    // the other, it stops at 100. An agreed length of 0 means no limit.
    while (static_cast<size_t>(c->vistos) < std::min(c->historia[0].size(), c->historia[1].size()) &&
           (c->ticsPartida == 0 || c->vistos < c->ticsPartida)) {
        const size_t i = static_cast<size_t>(c->vistos);
        // The first seat's inputs take the low four bits and the second's the next four: 0x1 and
        // 0x2 give 0x21, and bit b becomes entry b of the Entrada.
        const uint8_t flags = static_cast<uint8_t>(c->historia[0][i] | (c->historia[1][i] << 4));
        Entrada e = {};
        for (int b = 0; b < NUM_ENTRADAS; b++) {
            e[b] = static_cast<unsigned char>((flags >> b) & 1);
        }
        // The points are read just before the move and compared just after it, ahead of the reset
        // at a set's end, so no special case is needed as there is in tomarConfirmados.
        const int antes1 = j->puntaje->puntos1;
        const int antes2 = j->puntaje->puntos2;
        moverMundo(j, e);
        c->sonidos |= sonidosDelTic(j);
        c->vistos++;
        c->puntos1 += j->puntaje->puntos1 - antes1;
        c->puntos2 += j->puntaje->puntos2 - antes2;
        const uint32_t t = c->vistos;
        if (c->grabacion != nullptr && grabarTic(c->grabacion, e) != 0) {
            grabarHuella(c->grabacion, huellaDelMundo(j));
        }
        if (t % TICS_ENTRE_HUELLAS_RED == 0 || t == c->ticsPartida) {
            // Taken before a finished set's points go back to 0; moving it below the reset would
            // give another value on the tick that ends a set.
            const uint64_t h = huellaDelMundo(j);
            c->propias[t] = h;
            decir(c, "huella, tic " + std::to_string(t) + ": " + hex(h));
            c->huellas++;
        }
        // The set's end, the runner's simple way: counted, the points back to 0.
        const int ganador = ganadorDelSet(j->puntaje->puntos1, j->puntaje->puntos2);
        if (ganador != 0) {
            (ganador == 1 ? c->sets1 : c->sets2)++;
            j->puntaje->puntos1 = 0;
            j->puntaje->puntos2 = 0;
            j->puntaje->sets1 = c->sets1;
            j->puntaje->sets2 = c->sets2;
            c->finDeSet = true;
            if (c->grabacion != nullptr) {
                grabarFinDeSet(c->grabacion);
            }
        }
    }
    compararAjenas(c);
}

void deMiron(ClienteRed* c, const Mensaje& m)
{
    if (m.tipo != MENSAJE_VISTA) {
        terminar(c, "el servidor de salas mando un mensaje que no es para un miron", false, MOTIVO_RELEVO);
        return;
    }
    switch (m.visto) {
    case MENSAJE_PARTIDA:
        // Only the first PARTIDA counts. Seeding again in the middle would take this game away
        // from the one the players are in.
        if (!c->conPartida) {
            c->conPartida = true;
            c->ticsPartida = m.ticsPartida;
            sembrarAzar(&c->juego->azar, m.semilla);
            c->red.semilla = m.semilla;
            abrirGrabacion(c, m.semilla);
            const uint64_t h = huellaDelMundo(c->juego);
            c->propias[0] = h;
            decir(c, "huella, tic 0: " + hex(h));
        }
        break;
    case MENSAJE_ENTRADAS: {
        std::vector<uint8_t>& h = c->historia[m.asiento];
        for (int k = 0; k < m.cuenta; k++) {
            // The history has no gaps or repeats: an input enters only if its tick is the next
            // one. With 10 held, a message of 4 starting at tick 9 skips 9 and 10 and adds 11 and
            // 12; one starting at 13 adds nothing.
            if (m.primero + static_cast<uint32_t>(k) == h.size() + 1) {
                h.push_back(m.entradas[k]);
            }
        }
        // Inputs that come before the seed are kept but not played; the next inputs to arrive
        // after PARTIDA set them going.
        if (c->conPartida) {
            jugarVistos(c);
        }
        break;
    }
    case MENSAJE_HUELLA:
        // When the store is full a new fingerprint is dropped, which costs one comparison but not
        // the match.
        if (c->ajenas.size() < HUELLAS_AJENAS) {
            c->ajenas.emplace(m.tic, m.huella);
        }
        compararAjenas(c);
        break;
    default:
        break;
    }
}

void finDeMiron(ClienteRed* c, const std::string& porque, int motivo)
{
    const bool completa = c->conPartida && c->ticsPartida != 0 && c->vistos == c->ticsPartida;
    // A watch with nothing compared does not count as good: having seen no difference proves
    // nothing unless at least one fingerprint was checked.
    const bool bien = completa && c->distintas == 0 && c->comparadas > 0;
    std::string linea = porque + "; " + std::to_string(c->vistos) + " tics vistos, " +
                        std::to_string(c->comparadas) + " huellas comparadas, " + std::to_string(c->distintas) +
                        " distintas";
    terminar(c, linea, bien, motivo);
}

// ---- the connection -------------------------------------------------------------

void alRecibir(ClienteRed* c, const std::vector<uint8_t>& bytes)
{
    const uint32_t ahora = ahoraMs();
    Mensaje m;
    std::string error;
    if (leerMensaje(bytes.data(), bytes.size(), &m, &error) != 0) {
        // A started session is given the unreadable bytes so that it ends itself with its own
        // reason, which pasarSesion then picks up. A watcher never starts one, so it ends here.
        if (c->iniciada && !c->terminado) {
            recibirMensaje(c->sesion.get(), bytes.data(), bytes.size(), ahora);  // ends it with the reason
        } else {
            terminar(c, "mensaje rechazado del servidor de salas: " + error, false, MOTIVO_RELEVO);
        }
        return;
    }
    // It comes both for a new seat and for a recovered one. The code is copied by its fixed
    // length, not up to a terminator, and the token is kept for the next VOLVER.
    if (m.tipo == MENSAJE_SALA) {
        const bool primera = !c->enSala;
        c->enSala = true;
        c->codigo.assign(m.codigo, CODIGO_SALA_LARGO);
        c->asiento = m.asiento;
        memcpy(c->ficha, m.ficha, FICHA_LARGO);
        if (primera && c->red.papel == PAPEL_ANFITRION) {
            decir(c, "sala: " + c->codigo);
        } else if (!primera) {
            decir(c, "de vuelta en la sala " + c->codigo);
        }
        return;
    }
    // A rematch: the old room is still closing (the host), or the new one
    // not made yet (the guest): the same again, on a new connection.
    if (m.tipo == MENSAJE_ADIOS && !c->enSala && c->red.esperarSalaMs > 0 &&
        ((c->red.papel == PAPEL_ANFITRION && m.motivo == MOTIVO_SALA_LLENA) ||
         (c->red.papel == PAPEL_INVITADO && m.motivo == MOTIVO_SALA_DESCONOCIDA)) &&
        ahoraMs() - c->relojMs < c->red.esperarSalaMs) {
        // Just a note for alPaso, which opens the new connection once this one has closed.
        // alCortarse sees the flag and does not take that close for a failure.
        c->mismaSala = true;
        return;
    }
    // The host's code has a room already: another one, on a new connection.
    if (m.tipo == MENSAJE_ADIOS && m.motivo == MOTIVO_SALA_LLENA && c->red.papel == PAPEL_ANFITRION && !c->enSala &&
        c->red.esperarSalaMs == 0 && c->codigosProbados < CODIGOS_A_PROBAR) {
        c->otroCodigo = true;
        return;
    }
    // The relay's own goodbyes: the room, the seat, a limit, its shutdown.
    if (m.tipo == MENSAJE_ADIOS && m.motivo >= MOTIVO_SALA_LLENA) {
        if (c->red.papel == PAPEL_MIRON) {
            finDeMiron(c, std::string("el servidor de salas cerro la conexion: ") + nombreDeMotivo(m.motivo),
                       m.motivo);
        } else {
            terminar(c, std::string("el servidor de salas cerro la conexion: ") + nombreDeMotivo(m.motivo), false,
                     m.motivo);
        }
        return;
    }
    if (c->red.papel == PAPEL_MIRON) {
        if (m.tipo == MENSAJE_ADIOS) {
            finDeMiron(c, "la sala se cerro", MOTIVO_FIN);
        } else {
            deMiron(c, m);
        }
    } else {
        deJugador(c, m, bytes, ahora);
    }
}

void alCortarse(ClienteRed* c, const std::string& error)
{
    // Cleared before anything is decided, even when the close was expected, because alPaso waits
    // for enCurso to drop before it connects again.
    c->conectado = false;
    c->enCurso = false;
    c->error = error;
    if (c->terminado || c->otroCodigo || c->mismaSala) {
        return;
    }
    if (c->red.papel == PAPEL_MIRON) {
        finDeMiron(c, "la conexion con el servidor de salas se corto", MOTIVO_CORTADA);
    } else if (!c->enSala) {
        terminar(c, "no se puede hablar con el servidor de salas en " + c->red.url +
                        (c->error.empty() ? "" : " (" + c->error + ")"),
                 false, MOTIVO_INALCANZABLE);
    } else if (!c->iniciada) {
        terminar(c, "la conexion con el servidor de salas se corto antes de empezar", false, MOTIVO_CORTADA);
    } else if (!c->cortada) {
        c->cortada = true;
        cortarConexion(c->sesion.get(), ahoraMs());
        decir(c, "la conexion con el servidor de salas se corto: se intenta volver " +
                     std::to_string(SILENCIO_MAXIMO_MS / 1000) + " s");
    }
}

// ---- what the transport tells --------------------------------------------------

void alAbrirse(void* dato)
{
    ClienteRed* c = static_cast<ClienteRed*>(dato);
    c->conectado = true;
    c->ultimoLatidoMs = ahoraMs();
    // The greeting goes out as soon as the connection opens, on reconnections as well, so the
    // relay knows the seat before anything else arrives.
    saludarAlServidor(c);
}

void alLlegar(void* dato, std::vector<uint8_t> mensaje)
{
    alRecibir(static_cast<ClienteRed*>(dato), mensaje);
}

void alCerrarse(void* dato, const std::string& error)
{
    alCortarse(static_cast<ClienteRed*>(dato), error);
}

// The loop goes on until the end has been said and the connection closed
// (or the goodbye has had its time).
bool sigue(void* dato)
{
    const ClienteRed* c = static_cast<const ClienteRed*>(dato);
    return !(c->despidiendo && (!c->conectado || ahoraMs() - c->despedidaMs > DESPEDIDA_MS));
}

// This player leaves: the other side is told, then the match ends.
void irse(ClienteRed* c, const std::string& linea)
{
    if (c->terminado) {
        return;
    }
    if (c->iniciada) {
        // Abandoning leaves the goodbye in the session's queue. It is drained here because
        // terminar closes the transport and pasarSesion no longer runs after that.
        abandonarSesion(c->sesion.get());
        std::vector<uint8_t> mensaje;
        while (tomarMensaje(c->sesion.get(), &mensaje)) {
            mandar(c, std::move(mensaje));
        }
    }
    terminar(c, linea, false, MOTIVO_PROPIO);
}

// The loop's step: the session's clock, the retries, the keep-alive, the end.
void alPaso(void* dato)
{
    ClienteRed* c = static_cast<ClienteRed*>(dato);
    // One reading serves the whole step, so a time noted further down, as conectar does, can be
    // slightly later than it.
    const uint32_t ahora = ahoraMs();
    if (c->senal != nullptr && *c->senal != 0 && !c->terminado) {
        irse(c, "interrumpida: " + std::to_string(*c->senal));
    }
    if (!c->terminado) {
        if (c->iniciada) {
            pasarSesion(c, ahora);
        }
        // The host moves to a fresh code only after the refused connection has closed, and each
        // move uses up one of the CODIGOS_A_PROBAR.
        if (c->otroCodigo && !c->enCurso) {
            c->otroCodigo = false;
            c->codigosProbados++;
            ponerSala(c, codigoNuevo(azarDelSistema));
            if (!conectar(c)) {
                terminar(c, "no se puede hablar con el servidor de salas en " + c->red.url, false, MOTIVO_INALCANZABLE);
            }
        }
        if (c->mismaSala && !c->enCurso && ahora - c->ultimoIntentoMs >= REINTENTO_MS) {
            c->mismaSala = false;
            if (!conectar(c)) {
                terminar(c, "no se puede hablar con el servidor de salas en " + c->red.url, false, MOTIVO_INALCANZABLE);
            }
        }
        // Covers a player whose connection fell during the match. The result is not looked at: if
        // the attempt fails at once, another follows after REINTENTO_MS.
        if (!c->terminado && !c->enCurso && c->enSala && c->iniciada &&
            ahora - c->ultimoIntentoMs >= REINTENTO_MS) {
            conectar(c);
        }
        if (!c->terminado && c->conectado && c->cortada && c->iniciada &&
            c->sesion->estado != SESION_TERMINADA) {
            // Back on a connection: the relay's RIVAL says when the other is there.
            c->cortada = false;
        }
        // Written as a sum because a conectar earlier in this step may have noted a later time
        // than ahora: 5000 - 5001 would wrap to 4294967295 and end the client at once.
        if (!c->terminado && !c->enSala && !c->conectado && ahora > CONEXION_MAXIMA_MS + c->ultimoIntentoMs) {
            terminar(c, "no se puede hablar con el servidor de salas en " + c->red.url, false, MOTIVO_INALCANZABLE);
        }
        // Until the session starts relojMs is still the time of creation, so the wait for the
        // other player is counted from there.
        if (!c->terminado && c->enSala && !c->iniciada && c->red.papel != PAPEL_MIRON &&
            ahora - c->relojMs > ESPERA_RIVAL_MS) {
            terminar(c, "nadie vino a la sala en " + std::to_string(ESPERA_RIVAL_MS / 1000) + " s", false,
                     MOTIVO_SIN_RIVAL);
        }
        if (c->conectado && (!c->iniciada || c->cortada) && ahora - c->ultimoLatidoMs >= LATIDO_MS) {
            mandar(c, mensajeVacio(MENSAJE_PING));
            c->ultimoLatidoMs = ahora;
        }
        if (c->conectado && c->red.papel == PAPEL_MIRON && ahora - c->ultimoLatidoMs >= LATIDO_MS) {
            mandar(c, mensajeVacio(MENSAJE_PING));
            c->ultimoLatidoMs = ahora;
        }
    }
}


} // namespace

// Splits the address into host, port and base path, leaving the last slashes out so that the
// room's path can follow. After the scheme, host:8443/a/ gives host, 8443 and /a. On false, d may
// be partly filled.
bool leerDireccionRed(const std::string& url, DireccionRed* d)
{
    std::string resto;
    if (url.rfind("ws://", 0) == 0) {
        resto = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        resto = url.substr(6);
        d->tls = true;
    } else {
        return false;
    }
    const size_t barra = resto.find('/');
    if (barra != std::string::npos) {
        d->base = resto.substr(barra);
        resto.resize(barra);
        while (!d->base.empty() && d->base.back() == '/') {
            d->base.pop_back();
        }
    }
    const size_t dos = resto.rfind(':');
    // Without a colon dos is npos, and substr then takes the whole text as the host.
    d->anfitrion = resto.substr(0, dos);
    if (d->anfitrion.empty()) {
        return false;
    }
    d->puerto = d->tls ? PUERTO_WSS : PUERTO_WS;
    if (dos != std::string::npos) {
        char* fin = nullptr;
        const long puerto = strtol(resto.c_str() + dos + 1, &fin, 10);
        // Requires at least one digit and nothing after the number: an empty port, 80x, 0 and
        // 65536 are all refused.
        if (fin == resto.c_str() + dos + 1 || *fin != '\0' || puerto <= 0 || puerto > 65535) {
            return false;
        }
        d->puerto = static_cast<int>(puerto);
    }
    return true;
}

std::string hexDeHuella(uint64_t huella)
{
    // Sixteen digits and the terminator; leading zeros are kept, so fingerprints have the same
    // width.
    char texto[17];
    snprintf(texto, sizeof texto, "%016" PRIx64, huella);
    return texto;
}

// Returns nullptr only for an address that cannot be read. Other failures give a client that has
// already ended, with its line and reason, which the caller must still destroy.
ClienteRed* crearClienteRed(const OpcionesRed& red, Juego* juego, FuenteRed fuente, FILE* informe,
                            volatile const int* senal)
{
    DireccionRed direccion;
    if (!leerDireccionRed(red.url, &direccion)) {
        return nullptr;
    }
    ClienteRed* c = new ClienteRed();
    c->red = red;
    c->juego = juego;
    c->fuente = fuente;
    c->informe = informe;
    c->senal = senal;
    // Guests and watchers use the code they were given. A host draws a new one, except in a
    // rematch that waits for the old room and brings a valid code.
    const bool codigoDado = red.papel != PAPEL_ANFITRION || (red.esperarSalaMs > 0 && esCodigoSala(red.codigo));
    ponerSala(c, codigoDado ? red.codigo : codigoNuevo(azarDelSistema));
    AvisosTransporte avisos;
    // The callbacks get this bare pointer, so the client must outlive its transport;
    // acabarClienteRed destroys the transport before the client is deleted.
    avisos.dato = c;
    avisos.abierta = alAbrirse;
    avisos.recibido = alLlegar;
    avisos.cerrada = alCerrarse;
    avisos.paso = alPaso;
    avisos.seguir = sigue;
    c->relojMs = ahoraMs();
    c->transporte = crearTransporte(direccion, red.ca, red.desde, avisos);
    if (c->transporte == nullptr) {
        terminar(c, "no se puede preparar la conexion", false, MOTIVO_INALCANZABLE);
        // With no transport there is no goodbye to wait for.
        c->despidiendo = false;
        return c;
    }
    if (!conectar(c)) {
        terminar(c, "no se puede hablar con el servidor de salas en " + red.url, false, MOTIVO_INALCANZABLE);
    }
    return c;
}

// For a caller with its own loop: one call attends the connection and takes one step.
// correrClienteRed instead stays in the transport's loop.
void servirClienteRed(ClienteRed* c)
{
    if (c->transporte != nullptr) {
        servirTransporte(c->transporte);
    }
    alPaso(c);
}

void correrClienteRed(ClienteRed* c)
{
    if (c->transporte != nullptr) {
        correrTransporte(c->transporte, PASO_RED_MS);
    }
}

bool clienteRedSigue(const ClienteRed* c)
{
    return c->transporte != nullptr && sigue(const_cast<ClienteRed*>(c));
}

// Only starts the goodbye: the client has to be served until clienteRedSigue is false for the last
// messages to go out.
void dejarClienteRed(ClienteRed* c)
{
    irse(c, "dejaste la partida");
}

void acabarClienteRed(ClienteRed* c)
{
    destruirTransporte(c->transporte);
    c->transporte = nullptr;
    // A watcher's game has already counted its last set and zeroed the points, so its fingerprint
    // is taken as it is. A player's last world may still hold a finished set's points, and
    // huellaTrasElSet settles them first.
    if (c->red.papel == PAPEL_MIRON) {
        c->ticFinal = c->vistos;
        c->huellaFinal = huellaDelMundo(c->juego);
    } else {
        c->ticFinal = c->ultimoConfirmado;
        c->huellaFinal = huellaTrasElSet(c->ultimoMundo);
    }
    if (c->grabacion != nullptr && terminarGrabacion(c->grabacion, c->huellaFinal) != 0) {
        fprintf(stderr, "no se pudo escribir entera la repeticion de la partida en linea\n");
    }
    c->grabacion = nullptr;
}

void destruirClienteRed(ClienteRed* c)
{
    if (c == nullptr) {
        return;
    }
    // Finishes a client whose owner did not, so the recording is closed and the transport released
    // before the memory goes.
    if (c->grabacion != nullptr || c->transporte != nullptr) {
        acabarClienteRed(c);
    }
    delete c;
}
