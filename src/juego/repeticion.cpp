#include "juego/repeticion.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's first bytes.
constexpr uint8_t MAGIA[8] = {'T', 'B', 'L', 'N', 'R', 'E', 'P', 0x1A};
constexpr size_t LARGO_CABECERA = LARGO_CABECERA_REPETICION;
constexpr uint32_t OPCION_DOS_JUGADORES = 1;
constexpr int NIVEL_MAYOR = 2;  // the highest NIVEL_* a replay may carry

// Block types.
constexpr uint8_t BLOQUE_TRAMOS = 'T';
constexpr uint8_t BLOQUE_HUELLA = 'H';
constexpr uint8_t BLOQUE_FIN_DE_SET = 'S';
constexpr uint8_t BLOQUE_FINAL = 'F';
// A block's frame, bytes: type and length, in version 2 the check of those
// two; after the payload, the checksum of every byte of the block before it.
constexpr size_t CABEZA_BLOQUE_V1 = 1 + 4;
constexpr size_t CABEZA_BLOQUE_V2 = 1 + 4 + 4;
constexpr size_t COLA_BLOQUE = 4;
// The longest payload a writer gives each type: a flags block holds at most
// TICS_POR_BLOQUE ticks, each a run of one byte of flags and a count below
// 128 (one byte). A version-1 block that claims more, past the end of the
// file, is damage rather than a cut.
constexpr size_t CARGA_MAXIMA_TRAMOS = 4 + 2 * TICS_POR_BLOQUE;
constexpr size_t CARGA_HUELLA = 4 + 8;
constexpr size_t CARGA_FIN_DE_SET = 4;

// CRC-32 (the polynomial of zlib and PNG), bit by bit: blocks are small and
// written once a second.
uint32_t crc32(const uint8_t* datos, size_t tamano)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < tamano; i++) {
        c ^= datos[i];
        for (int k = 0; k < 8; k++) {
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
    }
    return ~c;
}

void poner16(std::vector<uint8_t>* b, uint32_t v)
{
    b->push_back(static_cast<uint8_t>(v));
    b->push_back(static_cast<uint8_t>(v >> 8));
}
void poner32(std::vector<uint8_t>* b, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        b->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
void poner64(std::vector<uint8_t>* b, uint64_t v)
{
    for (int i = 0; i < 8; i++) {
        b->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
// Unsigned LEB128: seven bits a byte, low first, high bit set on all but the last.
void ponerVariable(std::vector<uint8_t>* b, uint32_t v)
{
    while (v >= 0x80) {
        b->push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    b->push_back(static_cast<uint8_t>(v));
}

uint32_t leer16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t leer32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint64_t leer64(const uint8_t* p) { return static_cast<uint64_t>(leer32(p)) | static_cast<uint64_t>(leer32(p + 4)) << 32; }

// Writes one block (type, length, the check of both, payload, checksum) and
// flushes it, so that a kill loses no more than what was not yet written. 0
// on success.
int escribirBloque(Grabacion* g, uint8_t tipo, const std::vector<uint8_t>& carga)
{
    if (g->fallo) {
        return 1;
    }
    std::vector<uint8_t> b;
    b.reserve(CABEZA_BLOQUE_V2 + carga.size() + COLA_BLOQUE);
    b.push_back(tipo);
    poner32(&b, static_cast<uint32_t>(carga.size()));
    poner32(&b, crc32(b.data(), b.size()));
    b.insert(b.end(), carga.begin(), carga.end());
    poner32(&b, crc32(b.data(), b.size()));
    if (fwrite(b.data(), 1, b.size(), g->archivo) != b.size() || fflush(g->archivo) != 0) {
        g->fallo = 1;
        return 1;
    }
    return 0;
}

void cerrarTramo(Grabacion* g)
{
    if (g->cuentaAbierta > 0) {
        g->tramos.push_back(g->flagsAbiertas);
        ponerVariable(&g->tramos, g->cuentaAbierta);
        g->cuentaAbierta = 0;
    }
}

// Writes every tick recorded so far: the open run is closed (the next tick
// starts a new one even with the same flags).
void escribirTramos(Grabacion* g)
{
    cerrarTramo(g);
    if (g->tramos.empty()) {
        return;
    }
    std::vector<uint8_t> carga;
    poner32(&carga, g->ticsEscritos);
    carga.insert(carga.end(), g->tramos.begin(), g->tramos.end());
    escribirBloque(g, BLOQUE_TRAMOS, carga);
    g->tramos.clear();
    g->ticsEscritos = g->tics;
}

void escribirSuceso(Grabacion* g, uint8_t tipo, bool conHuella, uint64_t huella)
{
    escribirTramos(g);
    std::vector<uint8_t> carga;
    poner32(&carga, g->tics);
    if (conHuella) {
        poner64(&carga, huella);
    }
    escribirBloque(g, tipo, carga);
}

bool fallar(std::string* error, const std::string& texto)
{
    if (error != nullptr) {
        *error = texto;
    }
    return true;
}

// The runs of one flags block; false with the message when they are not sound.
bool leerTramos(const uint8_t* p, size_t largo, size_t dondeBloque, Repeticion* r, std::string* error)
{
    const std::string donde = " (bloque en el byte " + std::to_string(dondeBloque) + ")";
    if (largo < 4) {
        fallar(error, "repeticion danada: bloque de entradas sin su tic" + donde);
        return false;
    }
    if (leer32(p) != r->tics) {
        fallar(error, "repeticion danada: las entradas no siguen al tic " + std::to_string(r->tics) + donde);
        return false;
    }
    size_t i = 4;
    while (i < largo) {
        const uint8_t flags = p[i++];
        if (!r->dosJugadores && (flags & 0xF0) != 0) {
            fallar(error, "repeticion danada: entradas del segundo jugador en una partida de uno" + donde);
            return false;
        }
        uint32_t cuenta = 0;
        int desplazamiento = 0;
        for (;;) {
            if (i >= largo || desplazamiento > 28) {
                fallar(error, "repeticion danada: cuenta de tics mal formada" + donde);
                return false;
            }
            const uint8_t byte = p[i++];
            if (desplazamiento == 28 && (byte & 0xF0) != 0) {
                fallar(error, "repeticion danada: cuenta de tics mal formada" + donde);
                return false;
            }
            cuenta |= static_cast<uint32_t>(byte & 0x7F) << desplazamiento;
            desplazamiento += 7;
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        if (cuenta == 0 || cuenta > REPETICION_TICS_MAXIMOS - r->tics) {
            fallar(error, cuenta == 0 ? "repeticion danada: un tramo sin tics" + donde
                                      : "repeticion no valida: mas de una semana de juego" + donde);
            return false;
        }
        r->tramos.push_back(Tramo{flags, cuenta});
        r->tics += cuenta;
    }
    return true;
}

} // namespace

int leerCabeceraDeRepeticion(const uint8_t* datos, size_t tamano, Repeticion* r, std::string* error)
{
    *r = Repeticion{};
    if (tamano == 0) {
        fallar(error, "repeticion vacia: el archivo no tiene nada");
        return 1;
    }
    if (tamano > REPETICION_TAMANO_MAXIMO) {
        fallar(error, "repeticion demasiado grande: " + std::to_string(tamano) + " bytes (el maximo es 16 MiB)");
        return 1;
    }
    if (tamano < sizeof MAGIA || memcmp(datos, MAGIA, sizeof MAGIA) != 0) {
        fallar(error, "no es una repeticion de Tumbleon");
        return 1;
    }
    if (tamano < sizeof MAGIA + 2) {
        fallar(error, "repeticion cortada: termina dentro de la cabecera");
        return 1;
    }
    const uint32_t version = leer16(datos + 8);
    if (version != 1 && version != REPETICION_VERSION) {
        fallar(error, "repeticion de la version " + std::to_string(version) +
                          ", desconocida: este juego lee las versiones 1 y " + std::to_string(REPETICION_VERSION));
        return 1;
    }
    if (tamano < LARGO_CABECERA) {
        fallar(error, "repeticion cortada: termina dentro de la cabecera");
        return 1;
    }
    if (leer16(datos + 10) != LARGO_CABECERA || leer32(datos + 32) != crc32(datos, 32)) {
        fallar(error, "repeticion danada: la cabecera no cuadra con su suma de control");
        return 1;
    }
    const uint32_t opciones = leer32(datos + 12);
    const uint32_t nivel = leer32(datos + 16);
    if ((opciones & ~OPCION_DOS_JUGADORES) != 0 || nivel > NIVEL_MAYOR) {
        fallar(error, "repeticion danada: opciones o nivel desconocidos en la cabecera");
        return 1;
    }
    r->version = static_cast<int>(version);
    r->dosJugadores = (opciones & OPCION_DOS_JUGADORES) != 0 ? 1 : 0;
    r->nivel = static_cast<int>(nivel);
    r->semilla = leer32(datos + 20);
    r->fecha = static_cast<int64_t>(leer64(datos + 24));
    return 0;
}

int leerRepeticion(const uint8_t* datos, size_t tamano, Repeticion* r, std::string* error)
{
    if (leerCabeceraDeRepeticion(datos, tamano, r, error) != 0) {
        return 1;
    }
    const size_t cabeza = r->version == 1 ? CABEZA_BLOQUE_V1 : CABEZA_BLOQUE_V2;
    size_t pos = LARGO_CABECERA;
    while (pos < tamano) {
        const size_t resto = tamano - pos;
        const std::string donde = " (bloque en el byte " + std::to_string(pos) + ")";
        if (r->completa) {
            fallar(error, "repeticion danada: hay datos despues del final" + donde);
            return 1;
        }
        const uint8_t tipo = datos[pos];
        const bool conocido =
            tipo == BLOQUE_TRAMOS || tipo == BLOQUE_HUELLA || tipo == BLOQUE_FIN_DE_SET || tipo == BLOQUE_FINAL;
        if (resto < cabeza) {
            // The last block was being written when the match stopped: its
            // frame is not whole. (Version 1 can at least tell its type.)
            if (r->version == 1 && !conocido) {
                fallar(error, "repeticion danada: bloque de tipo desconocido" + donde);
                return 1;
            }
            return 0;
        }
        const size_t largo = leer32(datos + pos + 1);
        if (r->version != 1 && leer32(datos + pos + 5) != crc32(datos + pos, 5)) {
            fallar(error, "repeticion danada: el tipo o el largo de un bloque no cuadra con su suma" + donde);
            return 1;
        }
        if (largo > resto - cabeza || resto - cabeza - largo < COLA_BLOQUE) {
            // A block whose frame is sound and whose end is past the end of
            // the file: the match stopped while it was written. Version 1
            // has no check of the frame: a type or a length no writer gives
            // is damage.
            const size_t maximo = tipo == BLOQUE_TRAMOS ? CARGA_MAXIMA_TRAMOS
                                  : tipo == BLOQUE_FIN_DE_SET ? CARGA_FIN_DE_SET
                                                              : CARGA_HUELLA;
            if (r->version == 1 && (!conocido || largo > maximo)) {
                fallar(error, "repeticion danada: un bloque dice un largo que no tiene" + donde);
                return 1;
            }
            return 0;
        }
        const uint8_t* carga = datos + pos + cabeza;
        if (leer32(carga + largo) != crc32(datos + pos, cabeza + largo)) {
            fallar(error, "repeticion danada: un bloque no cuadra con su suma de control" + donde);
            return 1;
        }
        if (tipo == BLOQUE_TRAMOS) {
            if (!leerTramos(carga, largo, pos, r, error)) {
                return 1;
            }
        } else if (conocido) {
            const size_t esperado = tipo == BLOQUE_FIN_DE_SET ? CARGA_FIN_DE_SET : CARGA_HUELLA;
            if (largo != esperado || leer32(carga) != r->tics) {
                fallar(error, "repeticion danada: un suceso fuera de su tic" + donde);
                return 1;
            }
            Suceso s{};
            s.tipo = tipo == BLOQUE_HUELLA ? SUCESO_HUELLA : tipo == BLOQUE_FIN_DE_SET ? SUCESO_FIN_DE_SET : SUCESO_FINAL;
            s.tic = r->tics;
            s.huella = largo == CARGA_HUELLA ? leer64(carga + 4) : 0;
            r->sucesos.push_back(s);
            r->completa = tipo == BLOQUE_FINAL ? 1 : 0;
        } else {
            fallar(error, "repeticion danada: bloque de tipo desconocido" + donde);
            return 1;
        }
        pos += cabeza + largo + COLA_BLOQUE;
    }
    return 0;
}

int cargarRepeticion(const char* ruta, Repeticion* r, std::string* error)
{
    *r = Repeticion{};
    // Only a regular file is read: looked at before it is opened (opening a
    // device may do something), and opened without waiting (a named pipe
    // with no writer would wait for ever), then looked at again.
    const auto noEsArchivo = [&](const struct stat& info) {
        fallar(error, std::string("no se puede leer la repeticion '") + ruta + "': " +
                          (S_ISDIR(info.st_mode) ? "es una carpeta" : "no es un archivo normal"));
        return 1;
    };
    struct stat info {};
    if (stat(ruta, &info) == 0 && !S_ISREG(info.st_mode)) {
        return noEsArchivo(info);
    }
    const int fd = open(ruta, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fallar(error, std::string("no se puede abrir la repeticion '") + ruta + "': " + strerror(errno));
        return 1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return noEsArchivo(info);
    }
    FILE* f = fdopen(fd, "rb");
    if (f == nullptr) {
        close(fd);
        fallar(error, std::string("no se puede abrir la repeticion '") + ruta + "': " + strerror(errno));
        return 1;
    }
    // One byte more than the largest file allowed: enough to know it is too large.
    std::vector<uint8_t> datos(REPETICION_TAMANO_MAXIMO + 1);
    const size_t leidos = fread(datos.data(), 1, datos.size(), f);
    const bool malo = ferror(f) != 0;
    fclose(f);
    if (malo) {
        fallar(error, std::string("no se puede leer la repeticion '") + ruta + "'");
        return 1;
    }
    if (leidos > REPETICION_TAMANO_MAXIMO) {
        fallar(error, std::string("repeticion demasiado grande: '") + ruta + "' pasa de 16 MiB");
        return 1;
    }
    return leerRepeticion(datos.data(), leidos, r, error);
}

Grabacion* crearGrabacion(FILE* archivo, uint32_t semilla, int dosJugadores, int nivel, int64_t fecha)
{
    std::vector<uint8_t> b(MAGIA, MAGIA + sizeof MAGIA);
    poner16(&b, REPETICION_VERSION);
    poner16(&b, LARGO_CABECERA);
    poner32(&b, dosJugadores ? OPCION_DOS_JUGADORES : 0);
    poner32(&b, static_cast<uint32_t>(nivel));
    poner32(&b, semilla);
    poner64(&b, static_cast<uint64_t>(fecha));
    poner32(&b, crc32(b.data(), b.size()));
    if (fwrite(b.data(), 1, b.size(), archivo) != b.size() || fflush(archivo) != 0) {
        fclose(archivo);
        return nullptr;
    }
    Grabacion* g = new Grabacion{};
    g->archivo = archivo;
    g->dosJugadores = dosJugadores ? 1 : 0;
    return g;
}

int grabarTic(Grabacion* g, const unsigned char* entrada)
{
    if (g->tics >= REPETICION_TICS_MAXIMOS) {
        return 0;  // a week of play is all a replay keeps
    }
    uint8_t flags = 0;
    const int cuantas = g->dosJugadores ? 8 : 4;
    for (int i = 0; i < cuantas; i++) {
        flags = static_cast<uint8_t>(flags | (entrada[i] != 0 ? 1u << i : 0u));
    }
    if (g->cuentaAbierta > 0 && flags != g->flagsAbiertas) {
        cerrarTramo(g);
    }
    g->flagsAbiertas = flags;
    g->cuentaAbierta++;
    g->tics++;
    if (g->tics - g->ticsEscritos >= TICS_POR_BLOQUE) {
        escribirTramos(g);
    }
    return g->tics % TICS_ENTRE_HUELLAS == 0 ? 1 : 0;
}

void grabarHuella(Grabacion* g, uint64_t huella)
{
    escribirSuceso(g, BLOQUE_HUELLA, true, huella);
}

void grabarFinDeSet(Grabacion* g)
{
    escribirSuceso(g, BLOQUE_FIN_DE_SET, false, 0);
}

int terminarGrabacion(Grabacion* g, uint64_t huella)
{
    escribirSuceso(g, BLOQUE_FINAL, true, huella);
    const int fallo = g->fallo;
    const bool cerrado = fclose(g->archivo) == 0;
    delete g;
    return fallo == 0 && cerrado ? 0 : 1;
}

void abandonarGrabacion(Grabacion* g)
{
    escribirTramos(g);
    fclose(g->archivo);
    delete g;
}

void iniciarReproduccion(Reproduccion* p, const Repeticion* r)
{
    *p = Reproduccion{};
    p->repeticion = r;
}

int siguienteTicRepetido(Reproduccion* p, unsigned char* entrada)
{
    const Repeticion* r = p->repeticion;
    while (p->tramo < r->tramos.size() && p->usados >= r->tramos[p->tramo].tics) {
        p->tramo++;
        p->usados = 0;
    }
    if (p->tramo >= r->tramos.size()) {
        return 0;
    }
    const uint8_t flags = r->tramos[p->tramo].flags;
    for (int i = 0; i < 8; i++) {
        entrada[i] = static_cast<unsigned char>((flags >> i) & 1u);
    }
    p->usados++;
    p->tic++;
    return 1;
}

const Suceso* siguienteSuceso(Reproduccion* p)
{
    const Repeticion* r = p->repeticion;
    if (p->suceso < r->sucesos.size() && r->sucesos[p->suceso].tic == p->tic) {
        return &r->sucesos[p->suceso++];
    }
    return nullptr;
}
