// Replays: a match kept as its seed, what changes play (two players, the
// opponent's level) and the players' flags tick by tick, with fingerprints of
// the world that prove it plays back the same. One format for every build,
// described in docs/repeticiones.md. Plain C++: neither the writer nor the
// reader needs SDL (the fuzz target links this file alone).
#ifndef TUMBLEON_REPETICION_H
#define TUMBLEON_REPETICION_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The version written. Version 1 (no check of a block's frame of its own)
// is still read.
constexpr uint16_t REPETICION_VERSION = 2;
constexpr size_t REPETICION_TAMANO_MAXIMO = 16u * 1024u * 1024u;  // bytes; larger files are refused
constexpr uint32_t TICS_ENTRE_HUELLAS = 1000;  // a fingerprint of the world after every this many ticks
constexpr uint32_t TICS_POR_BLOQUE = 100;      // flags written out at least every this many ticks (1 s of play)
// At most a week of play in one replay (ticks of 10 ms): a file that claims
// more is refused, so no file can keep a check running for long.
constexpr uint32_t REPETICION_TICS_MAXIMOS = 7u * 24u * 3600u * 100u;

// What happens after a tick, in file order.
enum {
    SUCESO_HUELLA = 1,      // the world's fingerprint after tick `tic` (every 1,000 ticks)
    SUCESO_FIN_DE_SET = 2,  // the game ended a set after tick `tic`
    SUCESO_FINAL = 3        // the match ended after tick `tic`, with this fingerprint
};

// One run of ticks with the same flags: bits 0 to 3 are character 1's
// left, right, jump and strike (Entrada 0 to 3); bits 4 to 7 character 2's
// (Entrada 4 to 7), kept only with two players.
struct Tramo {
    uint8_t flags;
    uint32_t tics;
};

struct Suceso {
    int tipo;       // SUCESO_*
    uint32_t tic;   // ticks played before it
    uint64_t huella;  // SUCESO_HUELLA and SUCESO_FINAL
};

// A replay as read.
struct Repeticion {
    uint32_t semilla;      // the seed given to srand after loading
    int dosJugadores;      // 1: character 2 was a second player
    int nivel;             // the opponent's level (NIVEL_*)
    int64_t fecha;         // when the match began, seconds since 1970 (UTC)
    std::vector<Tramo> tramos;
    std::vector<Suceso> sucesos;  // in the order they happened
    uint32_t tics;         // ticks in the replay
    int completa;          // 1 when it ends with its final block; 0 when it was cut off
    int version;           // of the file: 1 or 2
};

// Reads a replay from memory into *repeticion. 0 on success; 1 with a
// one-line message in Spanish in *error (what is wrong and where) for a file
// that is empty, too large, not a replay, of an unknown version, damaged or
// hostile. A file cut off in its last block (a match killed while it was
// written) is no error: it reads up to its last whole block, with completa 0.
// Damage is no cut: a block's frame that does not match its check (version
// 2), a length no writer gives (version 1) or anything after the final block
// is refused. Never reads outside the buffer and never loops more than the
// file's bytes.
int leerRepeticion(const uint8_t* datos, size_t tamano, Repeticion* repeticion, std::string* error);

// Reads the header alone (the first LARGO_CABECERA_REPETICION bytes) into
// *repeticion: its seed, players, level, date and version. 0 when `datos`
// starts with a replay's header of a version this game reads, its checksum
// right; 1 with the message as leerRepeticion gives it. Called by
// leerRepeticion and by the rotation of the replay folder, which removes
// only files whose header says the game wrote them.
int leerCabeceraDeRepeticion(const uint8_t* datos, size_t tamano, Repeticion* repeticion, std::string* error);
constexpr size_t LARGO_CABECERA_REPETICION = 36;  // bytes, checksum included

// The same from a file: only a regular file is read (a named pipe, a device
// or a folder is refused at once, never waited on); refuses a file over
// REPETICION_TAMANO_MAXIMO before reading it, and says so for one it cannot
// open or read.
int cargarRepeticion(const char* ruta, Repeticion* repeticion, std::string* error);

// ---- writing, as the match goes ---------------------------------------

struct Grabacion {
    FILE* archivo;
    uint32_t tics;                 // ticks recorded
    uint32_t ticsEscritos;         // ticks already in the file
    std::vector<uint8_t> tramos;   // encoded runs not yet written
    uint8_t flagsAbiertas;         // the run still growing
    uint32_t cuentaAbierta;        // its ticks (0: none)
    int fallo;                     // 1 once a write failed: nothing more is written
    int dosJugadores;
};

// Starts a replay in `archivo` (opened for writing, owned from now on) and
// writes its header. nullptr when the header cannot be written (the file is
// closed). Called by the game once the match's seed is drawn.
Grabacion* crearGrabacion(FILE* archivo, uint32_t semilla, int dosJugadores, int nivel, int64_t fecha);

// One tick's flags (Entrada, 8 bytes; only 0 to 3 kept with one player).
// Writes the flags out once TICS_POR_BLOQUE are waiting. Returns 1 when a
// fingerprint is due after this tick (grabarHuella), else 0. Called by the
// logic tick after it ran.
int grabarTic(Grabacion* grabacion, const unsigned char* entrada);

// The world's fingerprint after the tick just recorded.
void grabarHuella(Grabacion* grabacion, uint64_t huella);

// The game ended a set after the tick just recorded.
void grabarFinDeSet(Grabacion* grabacion);

// The final block with the world's fingerprint; then closes the file and
// releases the record. 0 when everything was written, 1 when a write failed.
int terminarGrabacion(Grabacion* grabacion, uint64_t huella);

// Closes the file without a final block (the replay reads as cut off) and
// releases the record.
void abandonarGrabacion(Grabacion* grabacion);

// ---- reading tick by tick -----------------------------------------------

// A place in a replay being played back.
struct Reproduccion {
    const Repeticion* repeticion;
    size_t tramo;      // run in play
    uint32_t usados;   // ticks of it already played
    size_t suceso;     // next event
    uint32_t tic;      // ticks played
};

void iniciarReproduccion(Reproduccion* reproduccion, const Repeticion* repeticion);

// The next tick's flags into entrada[0..7] (4 to 7 zero with one player).
// 0 when the replay has no more ticks.
int siguienteTicRepetido(Reproduccion* reproduccion, unsigned char* entrada);

// The next event that happened after the ticks played so far, or nullptr
// when the next one comes after a later tick (or there is none).
const Suceso* siguienteSuceso(Reproduccion* reproduccion);

#endif
