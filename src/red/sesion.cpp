/*
 * Keeps two games playing the same match by rollback: each side plays its ticks at once with its
 * own inputs and a guess of the other's, and plays again from the first wrong guess when the real
 * inputs come. recibirMensaje only records what arrived; pasadaSesion, given the ticks the clock
 * owes, then goes back, confirms, plays on and queues what must be sent, in that order. Nothing
 * here touches a socket: the caller takes the queued messages with tomarMensaje. Inputs and worlds
 * live in rings indexed by tick, and the limits on how far play may run ahead keep their slots
 * from being reused too soon. iniciarSesion comes first; a session that has ended stays so until
 * it is called again.
 */
#include "red/sesion.h"

#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "pelota/pelota.h"
#include "personaje/bang.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "red/protocolo.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// These constants enter the rules fingerprint: two builds that differ in one of them refuse to
// play each other.
constexpr int TICS_REGLAS = 6000;          // a minute of play for the rules fingerprint
constexpr uint32_t SEMILLA_REGLAS = 1;     // its random sequence
constexpr int MEZCLAS_REGLAS = 100;        // its world's fingerprint mixed in every this many ticks
constexpr int DIECISEISAVOS = 16;          // advantage unit: 1/16 tick

std::string hex(uint64_t v)
{
    char texto[17];
    snprintf(texto, sizeof texto, "%016" PRIx64, v);
    return texto;
}

// The statistics count what enters the queue. A message dropped here during a cut is not counted;
// one that cortarConexion clears later already was.
void encolar(Sesion* s, const Mensaje& m)
{
    if (s->cortada) {
        return;  // nowhere to go; what matters is sent again on reconnecting
    }
    std::vector<uint8_t> bytes;
    escribirMensaje(m, &bytes);
    s->estadisticas.bytesEnviados += bytes.size();
    s->estadisticas.mensajesEnviados++;
    s->salida.push_back(std::move(bytes));
}

// The first reason wins: later calls change nothing, so the line the player sees is that of the
// original cause. With `avisar` the goodbye goes into the queue, which can still be emptied after
// the end.
void terminar(Sesion* s, int motivo, uint32_t tic, const std::string& linea, bool avisar)
{
    if (s->estado == SESION_TERMINADA) {
        return;
    }
    s->estado = SESION_TERMINADA;
    s->motivo = motivo;
    s->linea = linea;
    if (avisar) {
        Mensaje m = mensajeVacio(MENSAJE_ADIOS);
        m.motivo = motivo;
        m.tic = tic;
        encolar(s, m);
    }
}

// A message that breaks the rules ends the match, as going on would leave the two sides holding
// different data. Callers return at once after it.
void rechazar(Sesion* s, const std::string& razon)
{
    terminar(s, MOTIVO_MENSAJE, s->confirmado, "mensaje rechazado del otro jugador: " + razon, true);
}

// Tick t shares its slot with t + ANILLO_ENTRADAS, so an input is there only until that later tick
// is written.
int indice(uint32_t tic)
{
    return static_cast<int>(tic % ANILLO_ENTRADAS);
}

// The world as it stood after tick t, with tick 0 the start. pasadaSesion keeps play under
// ANILLO_MUNDOS ticks past the last confirmed one, so that one's world, the earliest a rollback
// can need, is still in its slot.
Mundo& mundoDe(Sesion* s, uint32_t tic)
{
    return s->mundos[tic % ANILLO_MUNDOS];
}

// The guess is that the other player keeps doing what the last input received says; before any
// input came, nothing.
uint8_t prediccion(const Sesion* s)
{
    return s->remotas > 0 ? s->entradaRemota[indice(s->remotas)] : 0;
}

// The flags of both characters for a tick, character 1's in bits 0-3.
uint8_t flagsDe(const Sesion* s, uint8_t local, uint8_t remota)
{
    // Both sides must build the same byte. If the host goes right (2) while the guest jumps (4),
    // the host computes 2 | 4 << 4 = 66, and so does the guest with local and remote exchanged.
    return s->opciones.asiento == ASIENTO_ANFITRION ? static_cast<uint8_t>(local | (remota << 4))
                                                    : static_cast<uint8_t>(remota | (local << 4));
}

bool ganadorEn(const Juego* j)
{
    return ganadorDelSet(j->puntaje->puntos1, j->puntaje->puntos2) != 0;
}

// One tick of the match: a set won after the tick before ends first (counted,
// points back to 0), then the world's tick with both inputs. Keeps the world
// after it and adds its new sounds to *sonidos.
void jugar(Sesion* s, uint32_t t, int* sonidos)
{
    Juego* j = s->juego;
    Puntaje* p = j->puntaje;
    const int ganador = ganadorDelSet(p->puntos1, p->puntos2);
    // Counted here, at the start of the next tick, so that the world kept for the tick that won
    // the set still shows the winning score; confirmar reads the set's end from it.
    if (ganador != 0) {
        if (ganador == 1) {
            p->sets1++;
        } else {
            p->sets2++;
        }
        p->puntos1 = 0;
        p->puntos2 = 0;
    }
    const int i = indice(t);
    const uint8_t remota = t <= s->remotas ? s->entradaRemota[i] : prediccion(s);
    // Remembered even when it is the real input, so that recibirEntradas can tell whether a tick
    // already played used a wrong one.
    s->remotaUsada[i] = remota;
    const uint8_t flags = flagsDe(s, s->entradaLocal[i], remota);
    Entrada e;
    for (int b = 0; b < NUM_ENTRADAS; b++) {
        e[b] = static_cast<unsigned char>((flags >> b) & 1);
    }
    moverMundo(j, e);
    // Changed before the world is kept, so that the kept copy and its fingerprint carry it. The 0
    // set by iniciarSesion matches no tick, since play starts at 1.
    if (t == s->pruebaVoltearTic) {
        p->puntos2 ^= 1;
    }
    guardarMundo(j, &mundoDe(s, t));
    const int suyos = sonidosDelTic(j);
    // A tick played again must not repeat what was already heard: if it gave sounds 1 the first
    // time and 3 now, only 2 is added. ticSonado tells this tick's record from that of an older
    // tick in the same slot.
    const int yaSonados = s->ticSonado[i] == t ? s->sonados[i] : 0;
    *sonidos |= suyos & ~yaSonados;
    s->sonados[i] = static_cast<uint8_t>(yaSonados | suyos);
    s->ticSonado[i] = t;
}

void guardarHuella(Sesion::Huella* lista, uint32_t tic, uint64_t huella)
{
    // The oldest slot goes (or a free one).
    Sesion::Huella* sitio = &lista[0];
    for (int i = 0; i < HUELLAS_GUARDADAS; i++) {
        if (!lista[i].usada) {
            sitio = &lista[i];
            break;
        }
        if (lista[i].tic < sitio->tic) {
            sitio = &lista[i];
        }
    }
    *sitio = Sesion::Huella{true, tic, huella};
}

// Compares the two sides' fingerprints of a tick once both are known.
void compararHuellas(Sesion* s)
{
    // Called whenever either side's fingerprint is stored, so it does not matter which of the two
    // comes first.
    for (Sesion::Huella& propia : s->huellasPropias) {
        if (!propia.usada) {
            continue;
        }
        for (Sesion::Huella& ajena : s->huellasAjenas) {
            if (!ajena.usada || ajena.tic != propia.tic) {
                continue;
            }
            if (ajena.huella != propia.huella) {
                terminar(s, MOTIVO_DESINCRONIA, propia.tic,
                         "los mundos difieren tras el tic " + std::to_string(propia.tic) + ": huella propia " +
                             hex(propia.huella) + ", del otro jugador " + hex(ajena.huella),
                         true);
                return;
            }
            s->estadisticas.huellasIguales++;
            const uint32_t tic = propia.tic;
            // Both slots are freed, which also means that the own fingerprints still in use are
            // those not compared yet; reanudarConexion sends exactly these again.
            propia.usada = false;
            ajena.usada = false;
            // A match with a set length ends well only here, once the fingerprints of its last
            // tick agree. With length 0 this never happens and it lasts until someone leaves.
            if (s->opciones.ticsPartida != 0 && tic == s->opciones.ticsPartida) {
                terminar(s, MOTIVO_FIN, tic,
                         "la partida termino tras el tic " + std::to_string(tic) + " con los dos mundos iguales",
                         true);
                return;
            }
        }
    }
}

// Both sides run this with the host's seed and length. Whatever counts in the world has to be
// equal before world 0 is kept, as both play from that copy.
void empezarPartida(Sesion* s, uint32_t semilla, uint32_t ticsPartida, uint32_t ahoraMs)
{
    Juego* j = s->juego;
    s->opciones.semilla = semilla;
    s->opciones.ticsPartida = ticsPartida;
    sembrarAzar(&j->azar, semilla);
    // No computer opponent online: its level and memory are the same on both sides.
    j->nivel = NIVEL_NORMAL;
    j->memoria = MemoriaOrdenador{};
    j->puntaje->puntos1 = j->puntaje->puntos2 = 0;
    j->puntaje->sets1 = j->puntaje->sets2 = 0;
    j->tics = 0;
    s->estado = SESION_JUGANDO;
    s->inicioMs = ahoraMs;
    // World 0 is what a rollback to tick 1 restores.
    guardarMundo(j, &mundoDe(s, 0));
    // Ticks 1 to retraso are played with no input of this side.
    s->locales = static_cast<uint32_t>(s->opciones.retraso);
    // With a delay of 3, ticks 1 to 3 keep the zeros iniciarSesion wrote, and the first input
    // asked of the player belongs to tick 4. The fingerprint of tick 0 lets a difference in the
    // starting worlds show before play goes far.
    const uint64_t huella = huellaDeMundo(&mundoDe(s, 0));
    guardarHuella(s->huellasPropias, 0, huella);
    Mensaje m = mensajeVacio(MENSAJE_HUELLA);
    m.tic = 0;
    m.huella = huella;
    encolar(s, m);
    compararHuellas(s);
}

void recibirHola(Sesion* s, const Mensaje& m)
{
    // The version is looked at before the rules, so when both differ the player is told about the
    // version. A hello sent again after a cut passes through the same two checks.
    if (m.version != PROTOCOLO_VERSION) {
        terminar(s, MOTIVO_VERSION, 0,
                 "el otro juego habla la version " + std::to_string(m.version) + " del protocolo; este, la " +
                     std::to_string(PROTOCOLO_VERSION),
                 true);
        return;
    }
    if (m.reglas != s->reglas) {
        terminar(s, MOTIVO_REGLAS, 0,
                 "el otro juego juega con otras reglas (las suyas " + hex(m.reglas) + ", las de este " +
                     hex(s->reglas) + "): no pueden jugar juntos",
                 true);
        return;
    }
    s->holaRecibido = true;
}

void recibirEntradas(Sesion* s, const Mensaje& m)
{
    for (int k = 0; k < m.cuenta; k++) {
        const uint32_t t = m.primero + static_cast<uint32_t>(k);
        const int i = indice(t);
        // The sender repeats everything not yet acknowledged, so ticks already held are normal and
        // skipped. They must carry the same value, though: play may already rest on it.
        if (t <= s->remotas) {
            // Only ticks still in the ring can be compared. With a ring of 64, say, and inputs
            // held up to 100, those are 37 to 100.
            if (t + ANILLO_ENTRADAS > s->remotas && s->entradaRemota[i] != m.entradas[k]) {
                rechazar(s, "la entrada del tic " + std::to_string(t) + " cambio");
                return;
            }
            continue;
        }
        // Inputs must follow on without a gap, since remotas promises that every tick up to it is
        // held.
        if (t != s->remotas + 1) {
            rechazar(s, "entradas desde el tic " + std::to_string(t) + " sin las del tic " +
                            std::to_string(s->remotas + 1));
            return;
        }
        // Storing it would overwrite the input of a tick not confirmed yet, as the two share a
        // slot.
        if (t >= s->confirmado + ANILLO_ENTRADAS) {
            rechazar(s, "entradas del tic " + std::to_string(t) + ", demasiado por delante del " +
                            std::to_string(s->confirmado));
            return;
        }
        s->entradaRemota[i] = m.entradas[k];
        s->remotas = t;
        // Only a tick already played on another value calls for a rollback, and the earliest one
        // is kept. Played up to 12 with guess 2, inputs 2, 0, 0 for ticks 9 to 11 leave 10 here.
        // The replay itself waits for the next pass.
        if (t <= s->tic && s->remotaUsada[i] != m.entradas[k] &&
            (s->primeraDistinta == 0 || t < s->primeraDistinta)) {
            s->primeraDistinta = t;
        }
    }
    // Nobody can hold inputs this side has not set yet.
    if (m.acuse > s->locales) {
        rechazar(s, "acusa entradas hasta el tic " + std::to_string(m.acuse) + " y solo hay hasta el " +
                        std::to_string(s->locales));
        return;
    }
    // An acknowledgement never goes back, even if a lower one arrives later.
    s->acusadas = std::max(s->acusadas, m.acuse);
    if (s->estado == SESION_JUGANDO) {
        // How far this side is ahead of the other as it was when it sent: at tick 105, a message
        // sent at 98 gives 7. The time on the way is included; ventajaMedia cancels it. Signed,
        // because this side may be behind.
        s->muestras[s->siguienteMuestra] = static_cast<int32_t>(s->tic) - static_cast<int32_t>(m.presente);
        s->siguienteMuestra = (s->siguienteMuestra + 1) % MUESTRAS_VENTAJA;
        s->numMuestras = std::min(s->numMuestras + 1, MUESTRAS_VENTAJA);
    }
    s->ventajaAjena = m.ventaja;
}

void recibirHuella(Sesion* s, const Mensaje& m)
{
    const bool final = s->opciones.ticsPartida != 0 && m.tic == s->opciones.ticsPartida;
    if (m.tic % TICS_ENTRE_HUELLAS_RED != 0 && !final) {
        rechazar(s, "huella del tic " + std::to_string(m.tic) + ", que no toca");
        return;
    }
    // The other side can only have confirmed ticks whose inputs of this side it has.
    if (m.tic > s->locales) {
        rechazar(s, "huella del tic " + std::to_string(m.tic) + ", sin confirmar");
        return;
    }
    // The margin is half the ticks a full table spans: with a fingerprint every 100 ticks and 8
    // kept, say, it would be 400. Kept, so old a one would take a slot with nothing left to
    // compare it to.
    if (m.tic < s->confirmado && m.tic + TICS_ENTRE_HUELLAS_RED * HUELLAS_GUARDADAS / 2 < s->confirmado) {
        return;  // sent again after a cut, long compared
    }
    for (const Sesion::Huella& h : s->huellasAjenas) {
        if (h.usada && h.tic == m.tic) {
            return;  // the same again
        }
    }
    guardarHuella(s->huellasAjenas, m.tic, m.huella);
    compararHuellas(s);
}

void recibirAdios(Sesion* s, const Mensaje& m)
{
    std::string linea;
    switch (m.motivo) {
    case MOTIVO_FIN:
        // The other side compared the match's last fingerprint and left;
        // its last inputs came ahead of the goodbye: this side ends by its
        // own comparison once it has played them (or by the silence).
        if (s->opciones.ticsPartida != 0 && s->confirmado < s->opciones.ticsPartida) {
            for (const Sesion::Huella& h : s->huellasAjenas) {
                if (h.usada && h.tic == s->opciones.ticsPartida) {
                    return;
                }
            }
        }
        linea = "el otro jugador dejo la partida";
        break;
    case MOTIVO_DESINCRONIA:
        linea = "los mundos difieren tras el tic " + std::to_string(m.tic) + " (lo vio el otro jugador)";
        break;
    default:
        linea = std::string("el otro jugador termino la partida: ") + nombreDeMotivo(m.motivo);
        break;
    }
    // No goodbye in return: the other side has already ended.
    terminar(s, m.motivo, m.tic, linea, false);
}

// Goes back to the first tick played with a wrong prediction and plays
// again up to the present, stopping at a set's end.
void volverAtras(Sesion* s, int* sonidos)
{
    const uint32_t desde = s->primeraDistinta;
    // Cleared before the early return, so a mark past the last tick played does not linger.
    s->primeraDistinta = 0;
    if (desde == 0 || desde > s->tic) {
        return;
    }
    const uint32_t hasta = s->tic;
    // The wrong guess came after the inputs held then, so it is later than every confirmed tick
    // and the world before it is still in the ring.
    restaurarMundo(s->juego, &mundoDe(s, desde - 1));
    s->tic = desde - 1;
    // The set's end found earlier may have come from the wrong guess; the replay below decides it
    // anew.
    s->finDeSetEn = 0;
    for (uint32_t t = desde; t <= hasta; t++) {
        // jugar now finds the real inputs up to remotas, and a new guess made from the latest of
        // them for the ticks beyond.
        jugar(s, t, sonidos);
        s->tic = t;
        if (ganadorEn(s->juego)) {
            s->finDeSetEn = t;  // what came after it was played on a set that did not end there
            break;
        }
    }
    // A rollback from 10 with play at 15 that meets a set's end at 12 replays 3 ticks but counts
    // as 6 deep. The present then falls back to 12.
    const uint32_t jugados = s->tic - desde + 1;
    s->estadisticas.vueltasAtras++;
    s->estadisticas.ticsRepetidos += jugados;
    s->estadisticas.vueltaMasHonda = std::max(s->estadisticas.vueltaMasHonda, hasta - desde + 1);
}

// Confirms every tick both inputs are known for: their record, the
// fingerprints due, a set's end (which starts the pause).
void confirmar(Sesion* s, uint32_t ahoraMs, PasadaSesion* pasada)
{
    // A tick is final when both inputs are held and it has been played. volverAtras has to run
    // first, or a world played on a wrong guess would be confirmed.
    const uint32_t hasta = std::min(s->remotas, s->tic);
    while (s->confirmado < hasta && s->estado == SESION_JUGANDO) {
        const uint32_t t = ++s->confirmado;
        const Mundo& mundo = mundoDe(s, t);
        const int i = indice(t);
        TicConfirmado c = {};
        c.tic = t;
        c.flags = flagsDe(s, s->entradaLocal[i], s->entradaRemota[i]);
        c.finDeSet = ganadorDelSet(mundo.puntos1, mundo.puntos2) != 0;
        const bool final = s->opciones.ticsPartida != 0 && t == s->opciones.ticsPartida;
        if (t % TICS_ENTRE_HUELLAS_RED == 0 || final) {
            c.conHuella = true;
            c.huella = huellaDeMundo(&mundo);
            guardarHuella(s->huellasPropias, t, c.huella);
            Mensaje m = mensajeVacio(MENSAJE_HUELLA);
            m.tic = t;
            m.huella = c.huella;
            encolar(s, m);
        }
        // These stay in the queue until the caller takes them with tomarConfirmado, hence only on
        // request.
        if (s->opciones.guardarConfirmados) {
            s->confirmados.push_back(c);
        }
        compararHuellas(s);
        // The comparison above may have ended the session, so the state is looked at again. The
        // match's last tick starts no pause: its fingerprints end the match.
        if (c.finDeSet && !final && s->estado == SESION_JUGANDO) {
            // Play stopped here (finDeSetEn == t) until it was confirmed.
            s->finDeSetEn = 0;
            // This also stops the loop, whose condition asks for SESION_JUGANDO.
            s->estado = SESION_FIN_DE_SET;
            s->finPausaMs = ahoraMs + PAUSA_FIN_DE_SET_MS;
            pasada->finDeSet = true;
        }
    }
}

// This side's advantage as its samples give it, in 1/16 ticks: what
// ENTRADAS tells the other. The least sample of the window: a message held
// up on the way (jitter, a loss sent again, everything queued behind it)
// only ever makes this side look further ahead, never less.
int32_t ventajaPropia(const Sesion* s)
{
    // With no samples yet this side claims no advantage.
    if (s->numMuestras == 0) {
        return 0;
    }
    int32_t menor = s->muestras[0];
    for (int i = 1; i < s->numMuestras; i++) {
        menor = std::min(menor, s->muestras[i]);
    }
    return menor * DIECISEISAVOS;
}

// Time-keeping: this side ahead by more than a tick on average (against the
// other's own measure) holds one tick back, then lets the measures catch up.
bool frenar(Sesion* s)
{
    // Half a window of samples is asked for before they are believed, and TICS_ENTRE_FRENOS ticks
    // between two brakes give the measures time to show the effect of the last one.
    if (s->numMuestras < MUESTRAS_VENTAJA / 2 || s->tic < s->ultimoFreno + TICS_ENTRE_FRENOS) {
        return false;
    }
    return ventajaMedia(s) > DIECISEISAVOS;
}

void enviar(Sesion* s, uint32_t ahoraMs)
{
    if (s->estado != SESION_JUGANDO && s->estado != SESION_FIN_DE_SET) {
        return;
    }
    // New inputs go out in the pass that set them. Those already sent but not acknowledged are
    // repeated every INTERVALO_REENVIO_MS, so a quiet or waiting side still gets its inputs
    // across.
    const bool nuevas = s->locales > s->localesEnviadas;
    const bool pendientes = s->locales > s->acusadas;
    if (nuevas || (pendientes && ahoraMs - s->ultimoEnvioMs >= INTERVALO_REENVIO_MS)) {
        Mensaje m = mensajeVacio(MENSAJE_ENTRADAS);
        // Each message starts right after the last acknowledged tick: with 40 acknowledged and
        // inputs up to 43, it carries 41 to 43.
        m.primero = s->acusadas + 1;
        m.cuenta = static_cast<int>(std::min<uint32_t>(s->locales - s->acusadas, ENTRADAS_POR_MENSAJE));
        for (int k = 0; k < m.cuenta; k++) {
            m.entradas[k] = s->entradaLocal[indice(m.primero + static_cast<uint32_t>(k))];
        }
        m.acuse = s->remotas;
        m.presente = s->tic;
        m.ventaja = std::clamp(ventajaPropia(s), -VENTAJA_MAXIMA, VENTAJA_MAXIMA);
        encolar(s, m);
        s->localesEnviadas = s->locales;
        s->acuseEnviado = s->remotas;
        s->ultimoEnvioMs = ahoraMs;
    } else if (s->remotas > s->acuseEnviado) {
        // The inputs message carries the acknowledgement too, so one on its own goes only when
        // there are no inputs to send and more of the other's arrived.
        Mensaje m = mensajeVacio(MENSAJE_ACUSE);
        m.acuse = s->remotas;
        encolar(s, m);
        s->acuseEnviado = s->remotas;
    }
}

} // namespace

// Plays 6000 ticks of computer against computer from a fixed start and mixes 60 fingerprints of
// the world into one number. Builds whose rules move the world differently get another number, and
// recibirHola refuses them. The caller's world is put back before returning.
uint64_t huellaDeReglas(Juego* juego)
{
    Mundo guardado;
    guardarMundo(juego, &guardado);
    // The two Bang are copied apart from the world and written back after it is restored.
    const Bang bang1 = *juego->personaje1->bang;
    const Bang bang2 = *juego->personaje2->bang;
    // A fixed world: the ball spiralling in as at the start, both characters
    // standing at their places, the clouds spread out.
    Mundo prueba = guardado;
    // The test world begins as a copy of the caller's, so fields are set to fixed values here: one
    // left alone would carry the caller's state into the fingerprint.
    prueba.pelota = MundoPelota{PELOTA_SAQUE, 500.0f, 10.0f, 100, 240, 1.57075f, 0.0f, TIEMPO_FUNDIDO, 0.1f, 0.1f, 4.0f};
    prueba.personajes[0] = MundoPersonaje{PERSONAJE_PARADO, 100, SUELO_Y, 0, 0, ESPERA_ANIMACION, 0, 1, SIN_POSE};
    prueba.personajes[1] = MundoPersonaje{PERSONAJE_PARADO, 540, SUELO_Y, 0, 0, ESPERA_ANIMACION, 0, 1, SIN_POSE};
    prueba.puntos1 = prueba.puntos2 = prueba.sets1 = prueba.sets2 = 0;
    for (int i = 0; i < NUM_NUBES; i++) {
        prueba.nubes[i] = MundoNube{i * 110, 40 * i + 20, i};
    }
    prueba.nivel = NIVEL_NORMAL;
    prueba.memoria = MemoriaOrdenador{};
    // Reset before seeding, so nothing of the caller's random sequence stays in it.
    prueba.azar = Azar{};
    sembrarAzar(&prueba.azar, SEMILLA_REGLAS);
    prueba.tics = 0;
    restaurarMundo(juego, &prueba);
    uint64_t h = 1469598103934665603ull;
    for (int t = 1; t <= TICS_REGLAS; t++) {
        Entrada e = {};
        tomarEntrada(juego, {FUENTE_ORDENADOR, FUENTE_ORDENADOR}, e);
        moverMundo(juego, e);
        if (t % MEZCLAS_REGLAS == 0) {
            // The multiplication after each mix makes the order count, so the same worlds reached
            // in another order give another number.
            h = (h ^ huellaDelMundo(juego)) * 0x100000001b3ull;
        }
    }
    restaurarMundo(juego, &guardado);
    *juego->personaje1->bang = bang1;
    *juego->personaje2->bang = bang2;
    return h;
}

int iniciarSesion(Sesion* s, Juego* juego, const OpcionesSesion& opciones, uint32_t ahoraMs)
{
    // Returns 1 before touching *s, so options that are refused leave the session as it was.
    if ((opciones.asiento != ASIENTO_ANFITRION && opciones.asiento != ASIENTO_INVITADO) || opciones.retraso < 0 ||
        opciones.retraso > RETRASO_MAXIMO || opciones.ticsPartida > TIC_MAXIMO) {
        return 1;
    }
    s->juego = juego;
    s->opciones = opciones;
    s->estado = SESION_SALUDO;
    s->motivo = MOTIVO_FIN;
    s->linea.clear();
    // This plays the whole rules test on the given world, which makes starting a session far
    // dearer than a pass.
    s->reglas = huellaDeReglas(juego);
    s->holaRecibido = false;
    s->partidaRecibida = false;
    s->inicioMs = ahoraMs;
    s->tic = s->confirmado = s->remotas = s->locales = s->acusadas = s->acuseEnviado = 0;
    memset(s->entradaLocal, 0, sizeof s->entradaLocal);
    memset(s->entradaRemota, 0, sizeof s->entradaRemota);
    memset(s->remotaUsada, 0, sizeof s->remotaUsada);
    memset(s->sonados, 0, sizeof s->sonados);
    // A value beyond TIC_MAXIMO, so no slot seems to hold sounds already played for a tick of this
    // match.
    for (uint32_t& t : s->ticSonado) {
        t = UINT32_MAX;
    }
    s->primeraDistinta = 0;
    s->finDeSetEn = 0;
    s->finPausaMs = 0;
    for (int i = 0; i < HUELLAS_GUARDADAS; i++) {
        s->huellasPropias[i] = Sesion::Huella{false, 0, 0};
        s->huellasAjenas[i] = Sesion::Huella{false, 0, 0};
    }
    s->numMuestras = 0;
    s->siguienteMuestra = 0;
    s->ventajaAjena = 0;
    s->ultimoFreno = 0;
    s->ultimoRecibidoMs = ahoraMs;
    s->ultimoPingMs = ahoraMs;
    s->ultimoEnvioMs = ahoraMs;
    s->localesEnviadas = 0;
    // Has to be false before the hello below, since encolar drops everything while the connection
    // is cut.
    s->cortada = false;
    s->cortadaDesdeMs = 0;
    s->salida.clear();
    s->confirmados.clear();
    s->estadisticas = EstadisticasSesion{};
    s->pruebaVoltearTic = 0;

    Mensaje hola = mensajeVacio(MENSAJE_HOLA);
    hola.version = PROTOCOLO_VERSION;
    hola.reglas = s->reglas;
    encolar(s, hola);
    // After the hello, because the other side rejects a PARTIDA that comes before it.
    if (opciones.asiento == ASIENTO_ANFITRION) {
        Mensaje partida = mensajeVacio(MENSAJE_PARTIDA);
        partida.semilla = opciones.semilla;
        partida.ticsPartida = opciones.ticsPartida;
        encolar(s, partida);
    }
    return 0;
}

void recibirMensaje(Sesion* s, const uint8_t* datos, size_t tamano, uint32_t ahoraMs)
{
    if (s->estado == SESION_TERMINADA) {
        return;
    }
    s->estadisticas.bytesRecibidos += tamano;
    s->estadisticas.mensajesRecibidos++;
    // Any message counts as a sign of life, before its contents are checked.
    s->ultimoRecibidoMs = ahoraMs;
    Mensaje m;
    std::string error;
    if (leerMensaje(datos, tamano, &m, &error) != 0) {
        rechazar(s, error);
        return;
    }
    if (!s->holaRecibido && m.tipo == MENSAJE_PING) {
        // The other's client keeps its connection to the relay with PINGs
        // while it waits for the room to fill, and the relay passes on what
        // a player sends once the other seat is taken: one of them may come
        // before that client's hello. Dropped, not answered.
        return;
    }
    // A goodbye is let through so that a side refused at the hello can still learn why.
    if (!s->holaRecibido && m.tipo != MENSAJE_HOLA && m.tipo != MENSAJE_ADIOS) {
        rechazar(s, "un mensaje antes del saludo");
        return;
    }
    switch (m.tipo) {
    case MENSAJE_HOLA:
        recibirHola(s, m);
        break;
    case MENSAJE_PARTIDA:
        // Only the host decides seed and length. The guest takes the first PARTIDA; the one
        // repeated after a cut must match it exactly.
        if (s->opciones.asiento == ASIENTO_ANFITRION) {
            rechazar(s, "la semilla de la partida la da el anfitrion, y el anfitrion es este");
        } else if (s->partidaRecibida && (m.semilla != s->opciones.semilla || m.ticsPartida != s->opciones.ticsPartida)) {
            rechazar(s, "otra semilla u otras opciones de la partida ya empezada");
        } else if (!s->partidaRecibida) {
            s->partidaRecibida = true;
            s->opciones.semilla = m.semilla;
            s->opciones.ticsPartida = m.ticsPartida;
        }
        break;
    case MENSAJE_ENTRADAS:
        recibirEntradas(s, m);
        break;
    case MENSAJE_ACUSE:
        if (m.acuse > s->locales) {
            rechazar(s, "acusa entradas hasta el tic " + std::to_string(m.acuse) + " y solo hay hasta el " +
                            std::to_string(s->locales));
        } else {
            s->acusadas = std::max(s->acusadas, m.acuse);
        }
        break;
    case MENSAJE_HUELLA:
        recibirHuella(s, m);
        break;
    case MENSAJE_PING: {
        Mensaje pong = mensajeVacio(MENSAJE_PONG);
        pong.marca = m.marca;
        encolar(s, pong);
        break;
    }
    case MENSAJE_PONG: {
        // The mark is this side's own clock, sent back. One from the future wraps round to a huge
        // unsigned value and is refused by the same test as one too old.
        const uint32_t ida = ahoraMs - m.marca;
        if (ida > SILENCIO_MAXIMO_MS) {
            rechazar(s, "respuesta a un PING que no se envio");
            break;
        }
        EstadisticasSesion& e = s->estadisticas;
        // The first measure is taken whole, and at least as 1 because 0 means none yet. Later ones
        // weigh an eighth: 80 followed by 120 gives (560 + 120) / 8 = 85.
        e.idaYVueltaMs = e.idaYVueltaMs == 0 ? std::max<uint32_t>(ida, 1) : (7 * e.idaYVueltaMs + ida) / 8;
        break;
    }
    case MENSAJE_ADIOS:
        recibirAdios(s, m);
        break;
    default:
        rechazar(s, "un mensaje para el servidor de salas");
        break;
    }
    // Looked at after every message, since what completes the greeting differs: the host needs the
    // other's hello, the guest the hello and the PARTIDA.
    if (s->estado == SESION_SALUDO && s->holaRecibido &&
        (s->opciones.asiento == ASIENTO_ANFITRION || s->partidaRecibida)) {
        empezarPartida(s, s->opciones.semilla, s->opciones.ticsPartida, ahoraMs);
    }
}

// Every tick newly given an input in this pass gets the same `entradaLocal`. A call with no ticks
// owed still does the upkeep: silence, pings, rollback, confirming and sending.
PasadaSesion pasadaSesion(Sesion* s, uint8_t entradaLocal, int ticsDebidos, uint32_t ahoraMs)
{
    PasadaSesion pasada = {};
    if (s->estado != SESION_TERMINADA) {
        // During a cut the time runs from the cut, and no goodbye is queued as there is no
        // connection to carry it. Otherwise it runs from the last message received.
        if (s->cortada && ahoraMs - s->cortadaDesdeMs > SILENCIO_MAXIMO_MS) {
            terminar(s, MOTIVO_SILENCIO, s->confirmado, "la conexion se corto y no volvio en " +
                                                            std::to_string(SILENCIO_MAXIMO_MS / 1000) + " s", false);
        } else if (!s->cortada && ahoraMs - s->ultimoRecibidoMs > SILENCIO_MAXIMO_MS) {
            terminar(s, MOTIVO_SILENCIO, s->confirmado,
                     "el otro jugador no responde desde hace " + std::to_string(SILENCIO_MAXIMO_MS / 1000) + " s",
                     true);
        }
    }
    if (s->estado == SESION_TERMINADA) {
        pasada.terminada = true;
        return pasada;
    }
    // Also done during the greeting, where nothing else would be sent while waiting.
    if (ahoraMs - s->ultimoPingMs >= INTERVALO_PING_MS) {
        Mensaje ping = mensajeVacio(MENSAJE_PING);
        ping.marca = ahoraMs;
        encolar(s, ping);
        s->ultimoPingMs = ahoraMs;
    }
    if (s->estado == SESION_SALUDO) {
        return pasada;
    }
    // Rollback before confirming, and both before new ticks, so that play goes on from a corrected
    // world and with as much room in the window as possible.
    volverAtras(s, &pasada.sonidos);
    confirmar(s, ahoraMs, &pasada);
    // The signed difference keeps this right when the millisecond clock wraps during the pause.
    if (s->estado == SESION_FIN_DE_SET && static_cast<int32_t>(ahoraMs - s->finPausaMs) >= 0) {
        s->estado = SESION_JUGANDO;
    }
    if (s->estado == SESION_JUGANDO) {
        int n = std::max(ticsDebidos, 0);
        // Braking drops a single tick of those owed: with 2 owed, 1 is played, and the other side
        // gains one.
        if (n > 0 && frenar(s)) {
            n--;
            s->ultimoFreno = s->tic;
            s->estadisticas.ticsFrenados++;
        }
        for (int k = 0; k < n; k++) {
            const uint32_t t = s->tic + 1;
            // The player's input takes effect `retraso` ticks later: with a delay of 3, the pass
            // that plays tick 50 sets the input for 53. The head start lets it reach the other
            // side before it is needed, so there is less to guess.
            const uint32_t suya = t + static_cast<uint32_t>(s->opciones.retraso);
            if (s->opciones.ticsPartida != 0 && t > s->opciones.ticsPartida) {
                break;  // the match's last tick is played: its fingerprints end it
            }
            // Waiting: for a set's end to be confirmed, or for the other's
            // inputs (or its acknowledgement of this side's) once the window is full.
            const bool finPendiente = s->finDeSetEn != 0;
            // Three limits: how many ticks may rest on a guess, the local inputs not acknowledged
            // yet, which must stay in the ring to be sent again, and the worlds back to the last
            // confirmed one, which a rollback may restore.
            const bool ventanaLlena = t > s->remotas + VENTANA_TICS || suya >= s->acusadas + ANILLO_ENTRADAS ||
                                      t >= s->confirmado + ANILLO_MUNDOS;
            if (finPendiente || ventanaLlena) {
                s->estadisticas.ticsEsperados += static_cast<uint32_t>(n - k);
                // Only a full window is reported as waiting; a set's end waiting to be confirmed
                // is not.
                pasada.esperando = ventanaLlena;
                break;
            }
            // An input once set is never changed, as it may have been sent already. When a
            // rollback stopped at a set's end has moved the present back, the ticks after it are
            // played with the inputs they had and this loop does nothing.
            while (s->locales < suya) {
                s->locales++;
                s->entradaLocal[indice(s->locales)] = static_cast<uint8_t>(entradaLocal & 0x0F);
            }
            jugar(s, t, &pasada.sonidos);
            s->tic = t;
            pasada.tics++;
            if (ganadorEn(s->juego)) {
                // The next turn of the loop stops on this mark, so no tick is played past a set's
                // end that the other's inputs could still undo.
                s->finDeSetEn = t;
            }
        }
        // A second time, for the ticks just played whose remote input was already here; otherwise
        // they would wait a whole pass.
        confirmar(s, ahoraMs, &pasada);
    }
    // Last, so that the message carries the inputs set in this pass and the present it reached.
    enviar(s, ahoraMs);
    pasada.terminada = s->estado == SESION_TERMINADA;
    return pasada;
}

bool tomarMensaje(Sesion* s, std::vector<uint8_t>* mensaje)
{
    // Works after the end too, which is how the goodbye queued by terminar gets out.
    if (s->salida.empty()) {
        return false;
    }
    *mensaje = std::move(s->salida.front());
    s->salida.pop_front();
    return true;
}

bool tomarConfirmado(Sesion* s, TicConfirmado* confirmado)
{
    if (s->confirmados.empty()) {
        return false;
    }
    *confirmado = s->confirmados.front();
    s->confirmados.pop_front();
    return true;
}

void abandonarSesion(Sesion* s)
{
    // Does nothing if the match has already ended: the earlier reason stands.
    terminar(s, MOTIVO_FIN, s->confirmado, "dejaste la partida", true);
}

void cortarConexion(Sesion* s, uint32_t ahoraMs)
{
    if (s->cortada) {
        return;
    }
    // A second call does not move the time of the cut, so repeated failures to reconnect cannot
    // stretch the wait pasadaSesion allows.
    s->cortada = true;
    s->cortadaDesdeMs = ahoraMs;
    // The queue belongs to the lost connection; reanudarConexion rebuilds what still matters.
    s->salida.clear();
}

void reanudarConexion(Sesion* s, uint32_t ahoraMs)
{
    if (!s->cortada || s->estado == SESION_TERMINADA) {
        return;
    }
    s->cortada = false;
    // The silence is counted afresh, or the time spent cut off would end the match at the next
    // pass.
    s->ultimoRecibidoMs = ahoraMs;
    Mensaje hola = mensajeVacio(MENSAJE_HOLA);
    hola.version = PROTOCOLO_VERSION;
    hola.reglas = s->reglas;
    encolar(s, hola);
    // The same order as at the start, hello first. These are the values already in play, which the
    // guest accepts as a repetition.
    if (s->opciones.asiento == ASIENTO_ANFITRION) {
        Mensaje partida = mensajeVacio(MENSAJE_PARTIDA);
        partida.semilla = s->opciones.semilla;
        partida.ticsPartida = s->opciones.ticsPartida;
        encolar(s, partida);
    }
    // Those not yet matched here go again, since the cut may have lost them. The other side
    // ignores one it still holds.
    for (const Sesion::Huella& h : s->huellasPropias) {
        if (h.usada) {
            Mensaje m = mensajeVacio(MENSAJE_HUELLA);
            m.tic = h.tic;
            m.huella = h.huella;
            encolar(s, m);
        }
    }
    s->localesEnviadas = 0;  // every input not acknowledged goes again at the next pass
    // Likewise, what this side holds of the other's inputs is acknowledged again.
    s->acuseEnviado = 0;
}

int32_t ventajaMedia(const Sesion* s)
{
    // With equal delays both ways the delay is in both samples and cancels:
    // ahead by k, this side measures delay + k and the other delay - k.
    return (ventajaPropia(s) - s->ventajaAjena) / 2;
}

// Averaged from the start of play, or from iniciarSesion while still greeting: 30 rollbacks in
// 20000 ms give 1.5. No time elapsed gives 0 rather than a division by zero.
double vueltasPorSegundo(const Sesion* s, uint32_t ahoraMs)
{
    const uint32_t ms = ahoraMs - s->inicioMs;
    return ms == 0 ? 0.0 : s->estadisticas.vueltasAtras * 1000.0 / ms;
}
