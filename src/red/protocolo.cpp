/*
 * Turns a Mensaje into bytes and back, and draws and checks room codes. escribirMensaje appends
 * the fields without testing them, while leerMensaje narrows a buffer down in stages: total size,
 * known type, the length fixed for that type, then each field's range. The two must keep the same
 * layout, field by field. ENTRADAS and VISTA have readers of their own, and VISTA calls back into
 * leerMensaje for the message it carries. Nothing is kept between calls, so results depend on the
 * arguments alone.
 */
#include "red/protocolo.h"

#include <cstring>

namespace {

// Each sum follows the order of the fields on the wire, type byte first, so its partial sums are
// the offsets used when reading. HOLA takes 15 bytes: magic at 1, version at 5, rules at 7.
constexpr size_t LARGO_HOLA = 1 + 4 + 2 + 8;
constexpr size_t LARGO_HOLA_MINIMO = 1 + 4 + 2;  // what any version's hello starts with
constexpr size_t LARGO_CODIGO = 1 + CODIGO_SALA_LARGO;
constexpr size_t LARGO_SALA = 1 + CODIGO_SALA_LARGO + 1 + FICHA_LARGO;
constexpr size_t LARGO_PARTIDA = 1 + 4 + 4 + 1;
// 16 bytes: type at 0, first tick at 1, count at 5, acknowledgement at 6, ticks played at 10,
// advantage at 14, packed inputs from 16. ENTRADAS_TAMANO_MAXIMO in the header counts on the same
// 16.
constexpr size_t CABECERA_ENTRADAS = 1 + 4 + 1 + 4 + 4 + 2;
constexpr size_t LARGO_ACUSE = 1 + 4;
constexpr size_t LARGO_HUELLA = 1 + 4 + 8;
constexpr size_t LARGO_MARCA = 1 + 4;
constexpr size_t LARGO_ADIOS = 1 + 1 + 4;
constexpr size_t LARGO_VOLVER = 1 + CODIGO_SALA_LARGO + 1 + FICHA_LARGO;
constexpr size_t LARGO_RIVAL = 1 + 1;
constexpr size_t CABECERA_VISTA = 1 + 1;  // type, seat; the player's message follows

// The cast keeps the low byte and the shift brings down the next, so 0x1234 goes out as 34 12
// whatever the machine's own byte order.
void poner16(std::vector<uint8_t>* s, uint16_t v)
{
    s->push_back(static_cast<uint8_t>(v));
    s->push_back(static_cast<uint8_t>(v >> 8));
}

void poner32(std::vector<uint8_t>* s, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        s->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void poner64(std::vector<uint8_t>* s, uint64_t v)
{
    for (int i = 0; i < 8; i++) {
        s->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

uint16_t leer16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t leer32(const uint8_t* p)
{
    // Each byte is widened before its shift: left as an int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit. The caller has already checked that four bytes are there.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t leer64(const uint8_t* p)
{
    return static_cast<uint64_t>(leer32(p)) | (static_cast<uint64_t>(leer32(p + 4)) << 32);
}

bool codigoValido(const uint8_t* p)
{
    for (int i = 0; i < CODIGO_SALA_LARGO; i++) {
        // The zero test has to come first: strchr finds the terminator when asked for 0, so a zero
        // byte would pass for a letter of the alphabet.
        if (p[i] == 0 || strchr(CODIGO_SALA_ALFABETO, p[i]) == nullptr) {
            return false;
        }
    }
    return true;
}

// The length a type must have, or 0 for the two that vary (HOLA, ENTRADAS).
size_t largoFijo(int tipo)
{
    switch (tipo) {
    case MENSAJE_CREAR_SALA:
        return 1;
    case MENSAJE_UNIRSE:
    case MENSAJE_MIRAR:
        return LARGO_CODIGO;
    case MENSAJE_SALA:
        return LARGO_SALA;
    case MENSAJE_PARTIDA:
        return LARGO_PARTIDA;
    case MENSAJE_ACUSE:
        return LARGO_ACUSE;
    case MENSAJE_HUELLA:
        return LARGO_HUELLA;
    case MENSAJE_PING:
    case MENSAJE_PONG:
        return LARGO_MARCA;
    case MENSAJE_ADIOS:
        return LARGO_ADIOS;
    case MENSAJE_VOLVER:
        return LARGO_VOLVER;
    case MENSAJE_RIVAL:
        return LARGO_RIVAL;
    // VISTA lands here too, as its length depends on the message it carries. Those whose length
    // varies are measured by their own readers.
    default:
        return 0;
    }
}

// Indexed by the type number, with the empty string filling place 0. A new type needs its name at
// its own position, because leerMensaje checks only against MENSAJE_ULTIMO before indexing.
const char* const NOMBRES_TIPO[] = {"", "HOLA", "CREAR_SALA", "UNIRSE", "MIRAR", "SALA", "PARTIDA",
                                    "ENTRADAS", "ACUSE", "HUELLA", "PING", "PONG", "ADIOS",
                                    "VOLVER", "RIVAL", "VISTA"};

// Returning 1 lets a failed check store its reason and leave the reader in a single return
// statement.
int fallo(std::string* error, const std::string& texto)
{
    *error = texto;
    return 1;
}

int leerEntradas(const uint8_t* d, size_t n, Mensaje* m, std::string* error)
{
    // The least is the 16-byte header and one byte of inputs. Passing this also makes the fixed
    // offsets read below lie inside the buffer.
    if (n < CABECERA_ENTRADAS + 1) {
        return fallo(error, "mensaje ENTRADAS de " + std::to_string(n) + " bytes: demasiado corto");
    }
    m->primero = leer32(d + 1);
    m->cuenta = d[5];
    m->acuse = leer32(d + 6);
    m->presente = leer32(d + 10);
    // Going through int16_t brings the sign back: 0xFFF0 becomes -16, one tick behind, instead of
    // 65520.
    m->ventaja = static_cast<int16_t>(leer16(d + 14));
    if (m->cuenta < 1 || m->cuenta > ENTRADAS_POR_MENSAJE) {
        return fallo(error, "mensaje ENTRADAS con " + std::to_string(m->cuenta) + " entradas (de 1 a " +
                                std::to_string(ENTRADAS_POR_MENSAJE) + ")");
    }
    // Two inputs share a byte, rounded up: 5 inputs take (5 + 1) / 2 = 3 bytes, 19 in all. The
    // count was limited just before, so the unpacking loop stays within both the buffer and
    // m->entradas.
    const size_t esperado = CABECERA_ENTRADAS + static_cast<size_t>(m->cuenta + 1) / 2;
    if (n != esperado) {
        return fallo(error, "mensaje ENTRADAS de " + std::to_string(n) + " bytes para " +
                                std::to_string(m->cuenta) + " entradas (deben ser " + std::to_string(esperado) + ")");
    }
    // The last tick, primero + cuenta - 1, must not pass TIC_MAXIMO. The sum is moved to the other
    // side because a huge primero could wrap round in 32 bits and look small.
    if (m->primero < 1 || m->primero > TIC_MAXIMO - static_cast<uint32_t>(m->cuenta) + 1) {
        return fallo(error, "mensaje ENTRADAS desde el tic " + std::to_string(m->primero) + ": fuera de la partida");
    }
    if (m->acuse > TIC_MAXIMO || m->presente > TIC_MAXIMO) {
        return fallo(error, "mensaje ENTRADAS con un tic fuera de la partida");
    }
    if (m->ventaja < -VENTAJA_MAXIMA || m->ventaja > VENTAJA_MAXIMA) {
        return fallo(error, "mensaje ENTRADAS con una ventaja de " + std::to_string(m->ventaja) + "/16 tics");
    }
    for (int i = 0; i < m->cuenta; i++) {
        const uint8_t b = d[CABECERA_ENTRADAS + i / 2];
        // Even positions take the low half and odd ones the high: a byte 0x52 gives 2 for the
        // earlier tick and 5 for the next.
        m->entradas[i] = static_cast<uint8_t>(i % 2 == 0 ? b & 0x0F : b >> 4);
    }
    // With an odd count the last high half holds no input. Requiring zero there leaves one single
    // encoding for a given run.
    if (m->cuenta % 2 == 1 && (d[n - 1] >> 4) != 0) {
        return fallo(error, "mensaje ENTRADAS con la mitad sobrante del ultimo byte no nula");
    }
    return 0;
}

} // namespace

namespace {

// VISTA: the seat, then one player's message of the four a watcher needs,
// read with all its own checks.
int leerVista(const uint8_t* d, size_t n, Mensaje* m, std::string* error)
{
    // One byte past the header is needed because d[2], the carried message's own type, is read
    // next.
    if (n < CABECERA_VISTA + 1) {
        return fallo(error, "mensaje VISTA de " + std::to_string(n) + " bytes: demasiado corto");
    }
    const int asiento = d[1];
    const int visto = d[2];
    if (asiento != ASIENTO_ANFITRION && asiento != ASIENTO_INVITADO) {
        return fallo(error, "mensaje VISTA del asiento " + std::to_string(asiento) + " (0 o 1)");
    }
    // VISTA itself is not on this list, which keeps the call to leerMensaje below from nesting
    // more than one level.
    if (visto != MENSAJE_PARTIDA && visto != MENSAJE_ENTRADAS && visto != MENSAJE_HUELLA && visto != MENSAJE_ADIOS) {
        return fallo(error, "mensaje VISTA que lleva un mensaje de tipo " + std::to_string(visto));
    }
    // The carried message is a whole one, type byte included, so it is measured by its own rules:
    // a PARTIDA of 10 bytes arrives in a VISTA of 12.
    if (leerMensaje(d + CABECERA_VISTA, n - CABECERA_VISTA, m, error) != 0) {
        *error = "mensaje VISTA: " + *error;
        return 1;
    }
    // These go in after the inner read, which clears *m and leaves the carried type in tipo. Set
    // earlier, they would be lost.
    m->tipo = MENSAJE_VISTA;
    m->visto = visto;
    m->asiento = asiento;
    return 0;
}

} // namespace

Mensaje mensajeVacio(int tipo)
{
    Mensaje m;
    // Zeroing by bytes works because Mensaje holds just numbers and plain arrays. A member with a
    // constructor, such as a std::string, would need another way.
    memset(&m, 0, sizeof m);
    m.tipo = tipo;
    return m;
}

// Bytes are added at the end of *s and what it already held stays, which is what lets VISTA write
// its header and then the carried message into the same vector.
void escribirMensaje(const Mensaje& m, std::vector<uint8_t>* s)
{
    s->push_back(static_cast<uint8_t>(m.tipo));
    switch (m.tipo) {
    case MENSAJE_HOLA:
        s->insert(s->end(), PROTOCOLO_MAGIA, PROTOCOLO_MAGIA + 4);
        poner16(s, m.version);
        poner64(s, m.reglas);
        break;
    case MENSAJE_CREAR_SALA:
        break;
    case MENSAJE_UNIRSE:
    case MENSAJE_MIRAR:
        s->insert(s->end(), m.codigo, m.codigo + CODIGO_SALA_LARGO);
        break;
    case MENSAJE_SALA:
        s->insert(s->end(), m.codigo, m.codigo + CODIGO_SALA_LARGO);
        s->push_back(static_cast<uint8_t>(m.asiento));
        s->insert(s->end(), m.ficha, m.ficha + FICHA_LARGO);
        break;
    case MENSAJE_PARTIDA:
        poner32(s, m.semilla);
        poner32(s, m.ticsPartida);
        s->push_back(0);  // options: none yet
        break;
    case MENSAJE_ENTRADAS:
        poner32(s, m.primero);
        s->push_back(static_cast<uint8_t>(m.cuenta));
        poner32(s, m.acuse);
        poner32(s, m.presente);
        poner16(s, static_cast<uint16_t>(static_cast<int16_t>(m.ventaja)));
        for (int i = 0; i < m.cuenta; i += 2) {
            // A missing partner leaves the high half at 0, as leerEntradas demands. Inputs 1, 2, 3
            // become the bytes 0x21 and 0x03.
            const uint8_t alto = i + 1 < m.cuenta ? static_cast<uint8_t>(m.entradas[i + 1] << 4) : 0;
            s->push_back(static_cast<uint8_t>((m.entradas[i] & 0x0F) | alto));
        }
        break;
    case MENSAJE_ACUSE:
        poner32(s, m.acuse);
        break;
    case MENSAJE_HUELLA:
        poner32(s, m.tic);
        poner64(s, m.huella);
        break;
    case MENSAJE_PING:
    case MENSAJE_PONG:
        poner32(s, m.marca);
        break;
    case MENSAJE_ADIOS:
        s->push_back(static_cast<uint8_t>(m.motivo));
        poner32(s, m.tic);
        break;
    case MENSAJE_VOLVER:
        s->insert(s->end(), m.codigo, m.codigo + CODIGO_SALA_LARGO);
        s->push_back(static_cast<uint8_t>(m.asiento));
        s->insert(s->end(), m.ficha, m.ficha + FICHA_LARGO);
        break;
    case MENSAJE_RIVAL:
        s->push_back(static_cast<uint8_t>(m.enSala));
        break;
    case MENSAJE_VISTA: {
        s->push_back(static_cast<uint8_t>(m.asiento));
        // A copy under the carried type lets the same switch write its type byte and fields. The
        // outer seat and visto belong to the wrapper, so they are cleared in it.
        Mensaje visto = m;
        visto.tipo = m.visto;
        visto.asiento = 0;
        visto.visto = 0;
        escribirMensaje(visto, s);
        break;
    }
    default:
        break;
    }
}

int leerMensaje(const uint8_t* d, size_t n, Mensaje* m, std::string* error)
{
    if (n == 0) {
        return fallo(error, "mensaje vacio");
    }
    if (n > MENSAJE_TAMANO_MAXIMO) {
        return fallo(error, "mensaje de " + std::to_string(n) + " bytes: el mayor tiene " +
                                std::to_string(MENSAJE_TAMANO_MAXIMO));
    }
    *m = mensajeVacio(d[0]);
    if (m->tipo < MENSAJE_HOLA || m->tipo > MENSAJE_ULTIMO) {
        return fallo(error, "mensaje de tipo desconocido " + std::to_string(m->tipo));
    }
    const std::string nombre = NOMBRES_TIPO[m->tipo];
    const size_t largo = largoFijo(m->tipo);
    // Past this point the types of fixed length can be read at their offsets with no further test
    // of n.
    if (largo != 0 && n != largo) {
        return fallo(error, "mensaje " + nombre + " de " + std::to_string(n) + " bytes (debe tener " +
                                std::to_string(largo) + ")");
    }
    switch (m->tipo) {
    case MENSAJE_HOLA:
        // Only the part shared by all versions is asked for here. The length test comes first so
        // that memcmp and the version stay inside the buffer.
        if (n < LARGO_HOLA_MINIMO || memcmp(d + 1, PROTOCOLO_MAGIA, 4) != 0) {
            return fallo(error, "el saludo no es de este juego");
        }
        m->version = leer16(d + 5);
        // For another version the read succeeds with reglas left at 0, since the layout after the
        // version may differ. The session must therefore compare the version before the rules.
        if (m->version == PROTOCOLO_VERSION) {
            if (n != LARGO_HOLA) {
                return fallo(error, "mensaje HOLA de " + std::to_string(n) + " bytes (debe tener " +
                                        std::to_string(LARGO_HOLA) + ")");
            }
            m->reglas = leer64(d + 7);
        }
        return 0;
    case MENSAJE_CREAR_SALA:
        return 0;
    case MENSAJE_UNIRSE:
    case MENSAJE_MIRAR:
    case MENSAJE_SALA:
    case MENSAJE_VOLVER:
        if (!codigoValido(d + 1)) {
            return fallo(error, "mensaje " + nombre + " con un codigo de sala que no es de " +
                                    std::to_string(CODIGO_SALA_LARGO) + " caracteres de " + CODIGO_SALA_ALFABETO);
        }
        memcpy(m->codigo, d + 1, CODIGO_SALA_LARGO);
        if (m->tipo == MENSAJE_SALA) {
            m->asiento = d[1 + CODIGO_SALA_LARGO];
            // The value comes from an unsigned byte, so it cannot be negative and one upper bound
            // is enough.
            if (m->asiento > ASIENTO_MIRON) {
                return fallo(error, "mensaje SALA con el asiento " + std::to_string(m->asiento));
            }
            memcpy(m->ficha, d + 2 + CODIGO_SALA_LARGO, FICHA_LARGO);
        }
        if (m->tipo == MENSAJE_VOLVER) {
            m->asiento = d[1 + CODIGO_SALA_LARGO];
            if (m->asiento != ASIENTO_ANFITRION && m->asiento != ASIENTO_INVITADO) {
                return fallo(error, "mensaje VOLVER al asiento " + std::to_string(m->asiento) + " (0 o 1)");
            }
            memcpy(m->ficha, d + 2 + CODIGO_SALA_LARGO, FICHA_LARGO);
        }
        return 0;
    case MENSAJE_PARTIDA:
        m->semilla = leer32(d + 1);
        m->ticsPartida = leer32(d + 5);
        // A length of 0 passes on purpose: it stands for a match with no end.
        if (m->ticsPartida > TIC_MAXIMO) {
            return fallo(error, "mensaje PARTIDA de " + std::to_string(m->ticsPartida) + " tics: mas de una semana");
        }
        if (d[9] != 0) {
            return fallo(error, "mensaje PARTIDA con opciones desconocidas " + std::to_string(d[9]));
        }
        return 0;
    case MENSAJE_ENTRADAS:
        return leerEntradas(d, n, m, error);
    case MENSAJE_ACUSE:
        m->acuse = leer32(d + 1);
        if (m->acuse > TIC_MAXIMO) {
            return fallo(error, "mensaje ACUSE del tic " + std::to_string(m->acuse) + ": fuera de la partida");
        }
        return 0;
    case MENSAJE_HUELLA:
        m->tic = leer32(d + 1);
        m->huella = leer64(d + 5);
        if (m->tic > TIC_MAXIMO) {
            return fallo(error, "mensaje HUELLA del tic " + std::to_string(m->tic) + ": fuera de la partida");
        }
        return 0;
    case MENSAJE_PING:
    case MENSAJE_PONG:
        m->marca = leer32(d + 1);
        return 0;
    case MENSAJE_ADIOS:
        m->motivo = d[1];
        m->tic = leer32(d + 2);
        if (m->motivo > MOTIVO_ULTIMO) {
            return fallo(error, "mensaje ADIOS con el motivo desconocido " + std::to_string(m->motivo));
        }
        if (m->tic > TIC_MAXIMO) {
            return fallo(error, "mensaje ADIOS del tic " + std::to_string(m->tic) + ": fuera de la partida");
        }
        return 0;
    case MENSAJE_RIVAL:
        m->enSala = d[1];
        if (m->enSala > 1) {
            return fallo(error, "mensaje RIVAL con " + std::to_string(m->enSala) + " (0 o 1)");
        }
        return 0;
    case MENSAJE_VISTA:
        return leerVista(d, n, m, error);
    default:
        return fallo(error, "mensaje de tipo desconocido " + std::to_string(m->tipo));
    }
}

const char* nombreDeMotivo(int motivo)
{
    switch (motivo) {
    case MOTIVO_FIN:
        return "la partida termino";
    case MOTIVO_VERSION:
        return "el otro juego habla otra version del protocolo";
    case MOTIVO_REGLAS:
        return "el otro juego juega con otras reglas";
    case MOTIVO_MENSAJE:
        return "llego un mensaje que no pasa las comprobaciones";
    case MOTIVO_DESINCRONIA:
        return "los dos mundos dejaron de ser iguales";
    case MOTIVO_SILENCIO:
        return "el otro jugador no responde";
    case MOTIVO_SALA_LLENA:
        return "la sala ya tiene dos jugadores";
    case MOTIVO_SALA_DESCONOCIDA:
        return "no hay ninguna sala con ese codigo";
    case MOTIVO_LIMITE:
        return "se pasaron los limites del servidor";
    case MOTIVO_CIERRE:
        return "el servidor se cierra";
    case MOTIVO_FICHA:
        return "ningun asiento de esa sala tiene esa ficha";
    default:
        return "motivo desconocido";
    }
}

std::string codigoNuevo(FuenteAzar azar)
{
    const size_t letras = strlen(CODIGO_SALA_ALFABETO);
    const size_t tope = 256 - 256 % letras;  // bytes at or past it would favour the first letters
    std::string codigo;
    while (codigo.size() < static_cast<size_t>(CODIGO_SALA_LARGO)) {
        uint8_t b = 0;
        azar(&b, 1);
        // With 31 letters, 256 % 31 is 8 and tope is 248, so each letter answers to exactly 8 byte
        // values. Bytes 248 to 255 are thrown away and drawn again; kept, they would give the
        // first eight letters a ninth chance.
        if (b < tope) {
            codigo.push_back(CODIGO_SALA_ALFABETO[b % letras]);
        }
    }
    return codigo;
}

bool esCodigoSala(const std::string& texto)
{
    // The size is tested first because codigoValido reads nine bytes without knowing where the
    // text ends. Lower case is refused, as the alphabet holds capitals and digits.
    return texto.size() == static_cast<size_t>(CODIGO_SALA_LARGO) &&
           codigoValido(reinterpret_cast<const uint8_t*>(texto.data()));
}
