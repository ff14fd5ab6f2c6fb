/*
 * Passes messages between the two players of a room and lets watchers follow the match, with all
 * state held in a Relevo. Messages come in through recibirPieza or recibirDeConexion, which reads
 * them and either places the connection in a room or hands them on to the rival and the watchers.
 * Nothing is written to the network here: bytes wait in each connection's queue, its id goes into
 * porEscribir, and tomarSalida gives them out one message at a time. A connection being expelled
 * stays in the maps until its queue is drained, debeCerrarse turns true and cerrarConexion removes
 * it. Players' inputs are kept once per room, and each watcher reads them at its own pace. Time
 * comes in as ahoraMs, and revisarRelevo applies the time limits.
 */
#include "relevo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int INTENTOS_CODIGO = 32;  // codes drawn before giving up on a free one (never near, at 2^44)

// Notes that the connection has something to write or is to be closed. The same id can be in the
// list several times, once for each message queued.
void avisar(Relevo* r, int id)
{
    r->porEscribir.push_back(id);
}

void encolar(Relevo* r, int id, ConexionRelevo& c, std::vector<uint8_t> bytes);

// Sends ADIOS with the reason and marks the connection to close once it is
// written; what was waiting for it goes first only when `despues`.
void expulsar(Relevo* r, int id, ConexionRelevo& c, int motivo, bool despues = false)
{
    // The first reason wins: later calls add no second ADIOS, so loops may expel a connection that
    // is already on its way out.
    if (c.cerrar) {
        return;
    }
    if (!despues) {
        c.salida.clear();
        c.bytesEnSalida = 0;
    }
    Mensaje m = mensajeVacio(MENSAJE_ADIOS);
    m.motivo = motivo;
    std::vector<uint8_t> bytes;
    escribirMensaje(m, &bytes);
    // The ADIOS goes straight into the queue, not through encolar, so a full queue cannot stop it.
    // It is not added to bytesEnSalida, which is why tomarEncolada clamps its subtraction.
    c.salida.push_back(std::move(bytes));
    c.cerrar = true;
    avisar(r, id);
}

void encolar(Relevo* r, int id, ConexionRelevo& c, std::vector<uint8_t> bytes)
{
    if (c.cerrar) {
        return;
    }
    c.bytesEnSalida += bytes.size();
    // The new message is counted before the check, so a total of exactly RELEVO_SALIDA_MAXIMA
    // still passes. Beyond it the whole queue is dropped, this message included, and only an ADIOS
    // is left.
    if (c.bytesEnSalida > RELEVO_SALIDA_MAXIMA) {
        expulsar(r, id, c, MOTIVO_LIMITE);  // it does not read what it is sent
        return;
    }
    c.salida.push_back(std::move(bytes));
    avisar(r, id);
}

void enviar(Relevo* r, int id, const Mensaje& m)
{
    auto it = r->conexiones.find(id);
    if (it == r->conexiones.end()) {
        return;
    }
    std::vector<uint8_t> bytes;
    escribirMensaje(m, &bytes);
    encolar(r, id, it->second, std::move(bytes));
}

void enviarBytes(Relevo* r, int id, const uint8_t* datos, size_t tamano)
{
    auto it = r->conexiones.find(id);
    if (it != r->conexiones.end()) {
        encolar(r, id, it->second, std::vector<uint8_t>(datos, datos + tamano));
    }
}

void enviarRival(Relevo* r, int id, bool enSala)
{
    Mensaje m = mensajeVacio(MENSAJE_RIVAL);
    m.enSala = enSala ? 1 : 0;
    enviar(r, id, m);
}

void enviarSala(Relevo* r, int id, const SalaRelevo& sala, int asiento)
{
    Mensaje m = mensajeVacio(MENSAJE_SALA);
    memcpy(m.codigo, sala.codigo.data(), CODIGO_SALA_LARGO);
    m.asiento = asiento;
    // ASIENTO_MIRON is not a seat with a token, so a watcher gets the code alone and has nothing
    // to come back with through VOLVER.
    if (asiento != ASIENTO_MIRON) {
        memcpy(m.ficha, sala.asientos[asiento].ficha, FICHA_LARGO);
    }
    enviar(r, id, m);
}

// A player's message a watcher needs, carried in a VISTA.
std::vector<uint8_t> vista(int asiento, const uint8_t* datos, size_t tamano)
{
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(MENSAJE_VISTA), static_cast<uint8_t>(asiento)};
    bytes.insert(bytes.end(), datos, datos + tamano);
    return bytes;
}

// Expels everyone in the room, logs its length and traffic, and erases it. `codigo` must not refer
// to the code inside a connection of this room, because those are cleared on the way; callers pass
// a copy.
void cerrarSala(Relevo* r, const std::string& codigo, uint32_t ahoraMs, int motivo)
{
    auto it = r->salas.find(codigo);
    if (it == r->salas.end()) {
        return;
    }
    SalaRelevo& sala = it->second;
    for (int id : sala.mirones) {
        auto c = r->conexiones.find(id);
        if (c != r->conexiones.end()) {
            // A connection's code, when not empty, names a room that exists. Clearing it before
            // the erase keeps that true, and makes the later cerrarConexion skip the room.
            c->second.codigo.clear();
            // At the normal end of a match, watchers still get what is already queued before the
            // ADIOS. For other reasons the queue is dropped.
            expulsar(r, id, c->second, motivo, motivo == MOTIVO_FIN);
        }
    }
    for (const AsientoRelevo& a : sala.asientos) {
        auto c = r->conexiones.find(a.conexion);
        if (a.conexion >= 0 && c != r->conexiones.end()) {
            c->second.codigo.clear();
            expulsar(r, a.conexion, c->second, motivo);
        }
    }
    char linea[160];
    snprintf(linea, sizeof linea, "sala %s cerrada: %.1f s, %llu bytes", codigo.c_str(),
             (ahoraMs - sala.abiertaMs) / 1000.0, static_cast<unsigned long long>(sala.bytes));
    r->registro.push_back(linea);
    r->salas.erase(it);
}

// A room with nobody in a seat and no seat kept for a return closes.
void revisarSala(Relevo* r, const std::string& codigo, uint32_t ahoraMs)
{
    auto it = r->salas.find(codigo);
    if (it == r->salas.end()) {
        return;
    }
    SalaRelevo& sala = it->second;
    bool alguien = false;
    for (AsientoRelevo& a : sala.asientos) {
        if (a.conexion >= 0) {
            // A seat that was never used keeps nothing open, and a freed one no longer does. One
            // whose player only lost the connection counts as taken until the wait runs out.
            alguien = true;
        } else if (a.usado && !a.libre) {
            if (ahoraMs - a.ausenteDesdeMs >= RELEVO_ASIENTO_GUARDADO_MS) {
                a.libre = true;  // not back in time: the match on the other side has ended
            } else {
                alguien = true;
            }
        }
    }
    if (alguien) {
        // The count starts afresh if someone is seated again, as when a guest joins after the host
        // has left but watchers still hold the room open.
        sala.vaciaDesdeMs = 0;
        return;
    }
    // The players are gone: the watchers are given what they have not seen
    // yet, for a while, then the room closes.
    if (sala.vaciaDesdeMs == 0) {
        // Zero means that the room is not empty, so a room that empties at time 0 is stored as 1.
        sala.vaciaDesdeMs = ahoraMs == 0 ? 1 : ahoraMs;
    }
    bool debido = false;
    for (int id : sala.mirones) {
        auto c = r->conexiones.find(id);
        if (c == r->conexiones.end()) {
            continue;
        }
        const ConexionRelevo& w = c->second;
        // A watcher is owed something while its queue holds messages or while it has seen fewer
        // inputs than the history of either player holds.
        debido = debido || !w.salida.empty() ||
                 (w.conPartida && (w.vistas[0] < sala.historia[0].size() || w.vistas[1] < sala.historia[1].size()));
    }
    // With no watchers nothing is owed and the room closes at once. The time limit stops a slow
    // watcher from holding it open for good.
    if (!debido || ahoraMs - sala.vaciaDesdeMs >= RELEVO_MIRONES_ULTIMOS_MS) {
        cerrarSala(r, codigo, ahoraMs, MOTIVO_FIN);
    }
}

// Takes a player's inputs into the room's record for its watchers.
void anotarEntradas(Relevo* r, SalaRelevo& sala, int asiento, const Mensaje& m)
{
    if (sala.historiaLlena) {
        return;
    }
    std::vector<uint8_t>& h = sala.historia[asiento];
    bool nuevas = false;
    for (int k = 0; k < m.cuenta; k++) {
        const uint32_t t = m.primero + static_cast<uint32_t>(k);
        // Tick t is stored at index t - 1, so only the tick right after the last stored one is
        // taken. With 10 stored, a message with primero 8 and cuenta 5 skips 8, 9 and 10 and
        // appends 11 and 12. One that starts at 15 adds nothing, so the history has no gaps or
        // repeats.
        if (t == h.size() + 1) {
            if (h.size() >= RELEVO_HISTORIA_TICS) {
                // Once full, the history stops for good: present watchers are expelled and mirar
                // refuses new ones, while deJugador goes on passing inputs between the players.
                sala.historiaLlena = true;
                for (int id : sala.mirones) {
                    auto c = r->conexiones.find(id);
                    if (c != r->conexiones.end()) {
                        c->second.codigo.clear();
                        expulsar(r, id, c->second, MOTIVO_LIMITE);
                    }
                }
                sala.mirones.clear();
                return;
            }
            h.push_back(m.entradas[k]);
            nuevas = true;
        }
    }
    // Nothing is queued for the watchers, they are only woken; tomarSalida builds their messages
    // from the history when they can be written.
    if (nuevas) {
        for (int id : sala.mirones) {
            avisar(r, id);
        }
    }
}

void aLosMirones(Relevo* r, SalaRelevo& sala, int asiento, const uint8_t* datos, size_t tamano)
{
    // encolar may expel a watcher in this loop, but that leaves `mirones` as it is; the id is
    // taken out later by cerrarConexion.
    for (int id : sala.mirones) {
        auto c = r->conexiones.find(id);
        if (c != r->conexiones.end() && c->second.conPartida) {
            encolar(r, id, c->second, vista(asiento, datos, tamano));
        }
    }
}

void crearSala(Relevo* r, int id, ConexionRelevo& c, uint32_t ahoraMs)
{
    if (static_cast<int>(r->salas.size()) >= RELEVO_SALAS_MAXIMAS || r->cerrando) {
        expulsar(r, id, c, MOTIVO_LIMITE);
        return;
    }
    std::string codigo = c.codigoDeRuta;
    // A code named by the path is used as it is or refused, never swapped for another, since the
    // connection was opened for that room.
    if (!codigo.empty() && r->salas.count(codigo) != 0) {
        expulsar(r, id, c, MOTIVO_SALA_LLENA);  // the client draws another code
        return;
    }
    // Draws only when the path gave no code: a free code from the path ends the loop before its
    // first turn.
    for (int i = 0; i < INTENTOS_CODIGO && (codigo.empty() || r->salas.count(codigo) != 0); i++) {
        codigo = codigoNuevo(r->azar);
    }
    if (r->salas.count(codigo) != 0) {
        expulsar(r, id, c, MOTIVO_LIMITE);
        return;
    }
    SalaRelevo& sala = r->salas[codigo];
    sala.codigo = codigo;
    sala.abiertaMs = ahoraMs;
    AsientoRelevo& a = sala.asientos[ASIENTO_ANFITRION];
    a.conexion = id;
    a.usado = true;
    r->azar(a.ficha, FICHA_LARGO);
    c.codigo = codigo;
    c.asiento = ASIENTO_ANFITRION;
    r->registro.push_back("sala " + codigo + " abierta");
    enviarSala(r, id, sala, ASIENTO_ANFITRION);
}

void unirse(Relevo* r, int id, ConexionRelevo& c, const Mensaje& m)
{
    auto it = r->salas.find(std::string(m.codigo, CODIGO_SALA_LARGO));
    if (it == r->salas.end()) {
        expulsar(r, id, c, MOTIVO_SALA_DESCONOCIDA);
        return;
    }
    SalaRelevo& sala = it->second;
    AsientoRelevo& a = sala.asientos[ASIENTO_INVITADO];
    // `usado` is never reset, so the guest seat is given out once per room. A guest who drops out
    // returns through volver with its token, not by joining again.
    if (a.usado) {
        expulsar(r, id, c, MOTIVO_SALA_LLENA);
        return;
    }
    a.conexion = id;
    a.usado = true;
    r->azar(a.ficha, FICHA_LARGO);
    c.codigo = sala.codigo;
    c.asiento = ASIENTO_INVITADO;
    enviarSala(r, id, sala, ASIENTO_INVITADO);
    const int anfitrion = sala.asientos[ASIENTO_ANFITRION].conexion;
    // Each side hears of the other only when both are connected. If the host is away now, volver
    // sends both notices when it returns.
    if (anfitrion >= 0) {
        enviarRival(r, anfitrion, true);
        enviarRival(r, id, true);
    }
}

void mirar(Relevo* r, int id, ConexionRelevo& c, const Mensaje& m)
{
    auto it = r->salas.find(std::string(m.codigo, CODIGO_SALA_LARGO));
    if (it == r->salas.end()) {
        expulsar(r, id, c, MOTIVO_SALA_DESCONOCIDA);
        return;
    }
    SalaRelevo& sala = it->second;
    if (static_cast<int>(sala.mirones.size()) >= RELEVO_MIRONES_POR_SALA || sala.historiaLlena) {
        expulsar(r, id, c, MOTIVO_LIMITE);
        return;
    }
    sala.mirones.push_back(id);
    c.codigo = sala.codigo;
    c.asiento = ASIENTO_MIRON;
    enviarSala(r, id, sala, ASIENTO_MIRON);
    // A late watcher gets the stored start of the match first. Setting conPartida then lets
    // tomarSalida feed it the history from its first tick.
    if (!sala.partida.empty()) {
        encolar(r, id, c, sala.partida);
        c.conPartida = true;
    }
}

// Compares two tokens in a time that does not depend on where they differ.
bool fichaIgual(const uint8_t* a, const uint8_t* b)
{
    uint8_t diferencia = 0;
    for (int i = 0; i < FICHA_LARGO; i++) {
        // Differing bits pile up and are never removed, so one unequal byte, such as 0x12 against
        // 0x13, leaves the result nonzero whatever follows.
        diferencia |= static_cast<uint8_t>(a[i] ^ b[i]);
    }
    return diferencia == 0;
}

void volver(Relevo* r, int id, ConexionRelevo& c, const Mensaje& m)
{
    auto it = r->salas.find(std::string(m.codigo, CODIGO_SALA_LARGO));
    if (it == r->salas.end()) {
        expulsar(r, id, c, MOTIVO_SALA_DESCONOCIDA);
        return;
    }
    SalaRelevo& sala = it->second;
    AsientoRelevo& a = sala.asientos[m.asiento];
    if (!a.usado || a.libre || !fichaIgual(a.ficha, m.ficha)) {
        expulsar(r, id, c, MOTIVO_FICHA);
        return;
    }
    if (a.conexion >= 0) {
        // Its old connection, not yet seen to be gone: this one takes the seat.
        auto vieja = r->conexiones.find(a.conexion);
        if (vieja != r->conexiones.end()) {
            // With its code cleared, the old connection no longer touches the seat when
            // cerrarConexion runs for it. With its queue emptied, debeCerrarse is true at once and
            // it goes without an ADIOS.
            vieja->second.codigo.clear();
            vieja->second.salida.clear();
            vieja->second.cerrar = true;
            avisar(r, a.conexion);
        }
    }
    a.conexion = id;
    c.codigo = sala.codigo;
    c.asiento = m.asiento;
    enviarSala(r, id, sala, m.asiento);
    const int otro = sala.asientos[1 - m.asiento].conexion;
    if (otro >= 0) {
        enviarRival(r, otro, true);
        enviarRival(r, id, true);
    }
}

// A player's message in its room: to the other player, and to the watchers
// what they need.
void deJugador(Relevo* r, int id, ConexionRelevo& c, const Mensaje& m, const uint8_t* datos, size_t tamano)
{
    SalaRelevo& sala = r->salas[c.codigo];
    const int asiento = c.asiento;
    switch (m.tipo) {
    case MENSAJE_PARTIDA:
        if (asiento != ASIENTO_ANFITRION) {
            expulsar(r, id, c, MOTIVO_MENSAJE);
            return;
        }
        // Only the first PARTIDA is kept for watchers, already wrapped as a VISTA. A repeated one
        // still goes to the other player but does not change the record.
        if (sala.partida.empty()) {
            sala.partida = vista(asiento, datos, tamano);
            for (int mid : sala.mirones) {
                auto w = r->conexiones.find(mid);
                if (w != r->conexiones.end() && !w->second.conPartida) {
                    encolar(r, mid, w->second, sala.partida);
                    w->second.conPartida = true;
                }
            }
        }
        break;
    case MENSAJE_ENTRADAS:
        anotarEntradas(r, sala, asiento, m);
        break;
    case MENSAJE_HUELLA:
        aLosMirones(r, sala, asiento, datos, tamano);
        break;
    case MENSAJE_ADIOS:
        aLosMirones(r, sala, asiento, datos, tamano);
        // A player who says goodbye gives up the seat: volver will refuse its token, and
        // revisarSala stops counting the seat once the connection is gone.
        sala.asientos[asiento].libre = true;
        break;
    default:
        break;
    }
    const int otro = sala.asientos[1 - asiento].conexion;
    // While the other player is away the message is dropped, not stored for its return.
    if (otro >= 0) {
        enviarBytes(r, otro, datos, tamano);
    }
}

// Refills the connection's bucket; false when the message is one too many.
bool dentroDelRitmo(ConexionRelevo& c, uint32_t ahoraMs)
{
    // Tokens grow with the time passed, up to RELEVO_RAFAGA. At a rate of 100 a second, 20 ms
    // would add 2. Fractions are kept, so messages close together lose no credit to rounding.
    c.fichas = std::min<double>(RELEVO_RAFAGA,
                                c.fichas + (ahoraMs - c.fichasMs) * (RELEVO_MENSAJES_POR_SEGUNDO / 1000.0));
    c.fichasMs = ahoraMs;
    if (c.fichas < 1.0) {
        return false;
    }
    c.fichas -= 1.0;
    return true;
}

} // namespace

// Wipes all rooms and connections. The random source is set after the reset, which would otherwise
// erase it; codes and tokens are drawn from it.
void iniciarRelevo(Relevo* r, FuenteAzar azar)
{
    *r = Relevo{};
    r->azar = azar;
}

// Sorts a request path into no room, a room or a bad path. `*codigo` is written only for
// RUTA_SALA, so abrirConexion can pass its own field and find it still empty for "/".
int leerRuta(const std::string& ruta, std::string* codigo)
{
    const std::string prefijo = "/sala/";
    if (ruta == "/") {
        return RUTA_SIN_SALA;
    }
    if (ruta.rfind(prefijo, 0) == 0 && esCodigoSala(ruta.substr(prefijo.size()))) {
        *codigo = ruta.substr(prefijo.size());
        return RUTA_SALA;
    }
    return RUTA_MALA;
}

// Picks the address that connections are counted under. The forwarded list is read only when the
// peer is the configured proxy, because anyone else could write what they like in it; an empty
// `proxy` turns this off.
std::string direccionDelCliente(const std::string& par, const std::string& reenviada, const std::string& proxy)
{
    if (proxy.empty() || par != proxy) {
        return par;
    }
    // A proxy adds the address it saw at the end of the list, and what stands before it may come
    // from the client, so only the last item is used.
    const size_t coma = reenviada.rfind(',');
    std::string ultima = coma == std::string::npos ? reenviada : reenviada.substr(coma + 1);
    const size_t inicio = ultima.find_first_not_of(' ');
    // Trims spaces on both sides: from "a,  b " the item is "  b ", whose first and last non-space
    // are both at 2, giving length 2 + 1 - 2 = 1 and "b".
    ultima = inicio == std::string::npos ? "" : ultima.substr(inicio, ultima.find_last_not_of(' ') + 1 - inicio);
    // An address, IPv4 or IPv6, and nothing else: otherwise the proxy's own.
    const bool direccion = !ultima.empty() && ultima.size() <= 45 &&
                           ultima.find_first_not_of("0123456789abcdefABCDEF.:") == std::string::npos;
    return direccion ? ultima : par;
}

// Registers a connection, even one refused at once, so that it can still be sent its ADIOS. The id
// must not be negative, since -1 marks an empty seat, and an earlier use of it must have ended
// with cerrarConexion or its address stays counted.
void abrirConexion(Relevo* r, int id, const std::string& direccion, const std::string& ruta, uint32_t ahoraMs)
{
    ConexionRelevo& c = r->conexiones[id];
    c = ConexionRelevo{};
    c.direccion = direccion;
    c.ultimoMs = ahoraMs;
    c.fichasMs = ahoraMs;
    // Counted before the limits are checked, so refused connections count too and cerrarConexion
    // can always take one off. Both totals below already include this connection, hence the
    // comparisons with > and not >=.
    const int deEsta = ++r->porDireccion[direccion];
    if (r->cerrando) {
        expulsar(r, id, c, MOTIVO_CIERRE);
    } else if (deEsta > RELEVO_CONEXIONES_POR_DIRECCION ||
               static_cast<int>(r->conexiones.size()) > RELEVO_CONEXIONES_MAXIMAS) {
        expulsar(r, id, c, MOTIVO_LIMITE);
    } else if (leerRuta(ruta, &c.codigoDeRuta) == RUTA_MALA) {
        expulsar(r, id, c, MOTIVO_MENSAJE);
    }
}

void mensajeDemasiadoGrande(Relevo* r, int id)
{
    auto it = r->conexiones.find(id);
    if (it != r->conexiones.end()) {
        expulsar(r, id, it->second, MOTIVO_LIMITE);
    }
}

// Joins the pieces of one message and hands it on with the last piece. `piezas` carries the state
// between calls, so each connection needs its own.
void recibirPieza(Relevo* r, int id, Piezas* piezas, const uint8_t* datos, size_t tamano, bool ultima,
                  uint32_t ahoraMs)
{
    if (piezas->demasiado) {
        piezas->demasiado = !ultima;  // the connection closes once its ADIOS is written
        return;
    }
    // Checked before copying, so `parcial` never grows beyond the limit however many pieces
    // arrive; a message of exactly the limit is accepted.
    if (piezas->parcial.size() + tamano > RELEVO_MENSAJE_MAXIMO) {
        piezas->demasiado = true;
        piezas->parcial.clear();
        mensajeDemasiadoGrande(r, id);
        return;
    }
    piezas->parcial.insert(piezas->parcial.end(), datos, datos + tamano);
    if (ultima) {
        recibirDeConexion(r, id, piezas->parcial.data(), piezas->parcial.size(), ahoraMs);
        piezas->parcial.clear();
    }
}

void recibirDeConexion(Relevo* r, int id, const uint8_t* datos, size_t tamano, uint32_t ahoraMs)
{
    auto it = r->conexiones.find(id);
    // Once a connection is marked to close, whatever it still sends is ignored and does not count
    // as activity.
    if (it == r->conexiones.end() || it->second.cerrar) {
        return;
    }
    ConexionRelevo& c = it->second;
    c.ultimoMs = ahoraMs;
    // Every message costs a token before it is read, pings and malformed ones included.
    if (!dentroDelRitmo(c, ahoraMs) || tamano > RELEVO_MENSAJE_MAXIMO) {
        expulsar(r, id, c, MOTIVO_LIMITE);
        return;
    }
    Mensaje m;
    std::string error;
    if (leerMensaje(datos, tamano, &m, &error) != 0) {
        expulsar(r, id, c, MOTIVO_MENSAJE);
        return;
    }
    if (c.codigo.empty()) {
        // CREAR_SALA is not in the list because it carries no code to compare: crearSala takes the
        // one from the path.
        const bool nombraCodigo =
            m.tipo == MENSAJE_UNIRSE || m.tipo == MENSAJE_MIRAR || m.tipo == MENSAJE_VOLVER;
        if (nombraCodigo && !c.codigoDeRuta.empty() &&
            c.codigoDeRuta.compare(0, std::string::npos, m.codigo, CODIGO_SALA_LARGO) != 0) {
            expulsar(r, id, c, MOTIVO_MENSAJE);  // a proxy sent it where the path's room is, not this one's
            return;
        }
        switch (m.tipo) {
        case MENSAJE_CREAR_SALA:
            crearSala(r, id, c, ahoraMs);
            break;
        case MENSAJE_UNIRSE:
            unirse(r, id, c, m);
            break;
        case MENSAJE_MIRAR:
            mirar(r, id, c, m);
            break;
        case MENSAJE_VOLVER:
            volver(r, id, c, m);
            break;
        case MENSAJE_PING:
            break;  // a client keeping its connection while it waits
        default:
            expulsar(r, id, c, MOTIVO_MENSAJE);
            break;
        }
        return;
    }
    // operator[] would create a room if the code were unknown. It does not here, because a
    // connection's code is cleared whenever its room is erased.
    SalaRelevo& sala = r->salas[c.codigo];
    sala.bytes += tamano;
    if (c.asiento == ASIENTO_MIRON) {
        // Watchers may only ping, which renews ultimoMs and keeps revisarRelevo from expelling
        // them for silence.
        if (m.tipo != MENSAJE_PING) {
            expulsar(r, id, c, MOTIVO_MENSAJE);
        }
        return;
    }
    switch (m.tipo) {
    case MENSAJE_HOLA:
    case MENSAJE_PARTIDA:
    case MENSAJE_ENTRADAS:
    case MENSAJE_ACUSE:
    case MENSAJE_HUELLA:
    case MENSAJE_PING:
    case MENSAJE_PONG:
    case MENSAJE_ADIOS:
        deJugador(r, id, c, m, datos, tamano);
        break;
    default:
        // Rooms, seats and what only the relay sends: not from a player in a room.
        sala.asientos[c.asiento].libre = true;
        expulsar(r, id, c, MOTIVO_MENSAJE);
        break;
    }
}

// Forgets a connection that is gone. A player's seat is kept for a return unless it was freed, and
// the rival is told.
void cerrarConexion(Relevo* r, int id, uint32_t ahoraMs)
{
    auto it = r->conexiones.find(id);
    if (it == r->conexiones.end()) {
        return;
    }
    // Moved out before the erase, because the address and code are needed below, and revisarSala
    // may close the room by that code.
    const ConexionRelevo c = std::move(it->second);
    r->conexiones.erase(it);
    auto d = r->porDireccion.find(c.direccion);
    // The entry goes when its last connection does, so the map holds only addresses with
    // connections open.
    if (d != r->porDireccion.end() && --d->second <= 0) {
        r->porDireccion.erase(d);
    }
    auto s = r->salas.find(c.codigo);
    if (c.codigo.empty() || s == r->salas.end()) {
        return;
    }
    SalaRelevo& sala = s->second;
    // The room is not checked when a watcher leaves; if it was only waiting for this one, the next
    // revisarRelevo closes it.
    if (c.asiento == ASIENTO_MIRON) {
        sala.mirones.erase(std::remove(sala.mirones.begin(), sala.mirones.end(), id), sala.mirones.end());
        return;
    }
    AsientoRelevo& a = sala.asientos[c.asiento];
    if (a.conexion == id) {
        a.conexion = -1;
        a.ausenteDesdeMs = ahoraMs;
        const int otro = sala.asientos[1 - c.asiento].conexion;
        // When the player left with an ADIOS the seat is already free and deJugador has passed the
        // ADIOS on, so no notice of absence is sent.
        if (otro >= 0 && !a.libre) {
            enviarRival(r, otro, false);
        }
    }
    revisarSala(r, c.codigo, ahoraMs);
}

// Meant to be called again and again: without it, silent connections stay, kept seats do not
// expire and rooms waiting for watchers do not close.
void revisarRelevo(Relevo* r, uint32_t ahoraMs)
{
    for (auto& [id, c] : r->conexiones) {
        if (!c.cerrar && ahoraMs - c.ultimoMs > RELEVO_INACTIVIDAD_MS) {
            if (!c.codigo.empty() && c.asiento != ASIENTO_MIRON) {
                // A silent player loses the seat at once, without the wait given to one whose
                // connection dropped.
                r->salas[c.codigo].asientos[c.asiento].libre = true;
            }
            expulsar(r, id, c, MOTIVO_SILENCIO);
        }
    }
    // The codes are copied first because revisarSala can erase the room, which would break a loop
    // over the map itself.
    std::vector<std::string> codigos;
    codigos.reserve(r->salas.size());
    for (const auto& [codigo, sala] : r->salas) {
        codigos.push_back(codigo);
    }
    for (const std::string& codigo : codigos) {
        revisarSala(r, codigo, ahoraMs);
    }
}

namespace {

// The player whose inputs the watcher `c` is further behind on, -1 when it
// has seen them all (or is no watcher given the match yet).
int asientoPorVer(const Relevo* r, const ConexionRelevo& c)
{
    if (c.asiento != ASIENTO_MIRON || !c.conPartida || c.cerrar) {
        return -1;
    }
    auto s = r->salas.find(c.codigo);
    if (s == r->salas.end()) {
        return -1;
    }
    int asiento = -1;
    for (int a = 0; a < 2; a++) {
        // Compares the ticks seen, not the ticks missing, so both players' inputs advance
        // together. With 40 and 30 seen of 100 and 50, player 1 goes next; with 40 and 30 seen of
        // 100 and 30, player 0 does, as nothing is left of the other. A tie goes to player 0.
        if (c.vistas[a] < s->second.historia[a].size() && (asiento < 0 || c.vistas[a] < c.vistas[asiento])) {
            asiento = a;
        }
    }
    return asiento;
}

// Counts a message going out to `c` in its room's bytes.
void contarSalida(Relevo* r, const ConexionRelevo& c, size_t tamano)
{
    if (!c.codigo.empty()) {
        auto s = r->salas.find(c.codigo);
        if (s != r->salas.end()) {
            s->second.bytes += tamano;
        }
    }
}

} // namespace

bool tomarEncolada(Relevo* r, int id, std::vector<uint8_t>* mensaje)
{
    auto it = r->conexiones.find(id);
    if (it == r->conexiones.end() || it->second.salida.empty()) {
        return false;
    }
    ConexionRelevo& c = it->second;
    *mensaje = std::move(c.salida.front());
    c.salida.pop_front();
    // The clamp matters for an ADIOS, which was never counted: after the queue was dropped the
    // total is 0, and a plain subtraction would wrap around.
    c.bytesEnSalida -= std::min(c.bytesEnSalida, mensaje->size());
    contarSalida(r, c, mensaje->size());
    return true;
}

// Also true for a connection marked to close with an empty queue, so that it is still attended to
// and debeCerrarse gets asked.
bool quedaSalida(const Relevo* r, int id)
{
    auto it = r->conexiones.find(id);
    return it != r->conexiones.end() &&
           (!it->second.salida.empty() || it->second.cerrar || asientoPorVer(r, it->second) >= 0);
}

// The queue goes first, then the history. This order puts the SALA and PARTIDA messages before a
// watcher's first inputs, since conPartida is set as soon as the PARTIDA is queued. The backlog of
// inputs is never in the queue, so being far behind does not count towards RELEVO_SALIDA_MAXIMA.
bool tomarSalida(Relevo* r, int id, std::vector<uint8_t>* mensaje)
{
    if (tomarEncolada(r, id, mensaje)) {
        return true;
    }
    auto it = r->conexiones.find(id);
    if (it == r->conexiones.end()) {
        return false;
    }
    ConexionRelevo& c = it->second;
    // The watcher's next run of inputs, of the player it is further behind on.
    const int asiento = asientoPorVer(r, c);
    if (asiento < 0) {
        return false;
    }
    {
        const std::vector<uint8_t>& h = r->salas.at(c.codigo).historia[asiento];
        Mensaje m = mensajeVacio(MENSAJE_VISTA);
        m.visto = MENSAJE_ENTRADAS;
        m.asiento = asiento;
        // Ticks start at 1: with 100 seen and 103 stored, this run starts at tick 101, which is
        // index 100, and holds 3 inputs if they fit in one message. 103 are then marked as seen.
        m.primero = c.vistas[asiento] + 1;
        m.cuenta = static_cast<int>(std::min<size_t>(h.size() - c.vistas[asiento], ENTRADAS_POR_MENSAJE));
        memcpy(m.entradas, h.data() + c.vistas[asiento], static_cast<size_t>(m.cuenta));
        mensaje->clear();
        escribirMensaje(m, mensaje);
        c.vistas[asiento] += static_cast<uint32_t>(m.cuenta);
    }
    contarSalida(r, c, mensaje->size());
    return true;
}

// Waits for the queue to empty, so that the ADIOS is taken out before the connection is closed.
bool debeCerrarse(const Relevo* r, int id)
{
    auto it = r->conexiones.find(id);
    return it != r->conexiones.end() && it->second.cerrar && it->second.salida.empty();
}

// Shuts down in order. New connections and rooms are refused from here on, but those present stay
// in the map until their ADIOS is taken and cerrarConexion is called.
void cerrarRelevo(Relevo* r, uint32_t ahoraMs)
{
    r->cerrando = true;
    std::vector<std::string> codigos;
    for (const auto& [codigo, sala] : r->salas) {
        codigos.push_back(codigo);
    }
    for (const std::string& codigo : codigos) {
        cerrarSala(r, codigo, ahoraMs, MOTIVO_CIERRE);
    }
    // This reaches the connections that are in no room; those expelled with their rooms are passed
    // over.
    for (auto& [id, c] : r->conexiones) {
        expulsar(r, id, c, MOTIVO_CIERRE);
    }
}

// Null when there is no such room. The pointer is good only until the room closes, which erases
// it.
const SalaRelevo* salaDe(const Relevo* r, const std::string& codigo)
{
    auto it = r->salas.find(codigo);
    return it == r->salas.end() ? nullptr : &it->second;
}
