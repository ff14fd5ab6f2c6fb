// Replays: the file written as a match goes is read back the same, damaged
// and hostile files are refused with a message, a cut-off file reads up to
// its last whole block, and a replay recorded by the real game plays back
// here with every fingerprint equal (this file also runs in node and under
// the ARM emulator).
#include "ayuda.h"
#include "corpus/corpus.h"

#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "juego/repeticion.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/plataforma.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The replay recorded by the desktop game (see README, "Replays").
const char* const FIXTURA = TUMBLEON_FUENTES "/tests/datos/partida.rep";

Bytes leerArchivo(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// What a writer produced, through a scratch file.
struct Escrito {
    Grabacion* g;
    std::string ruta;
    Bytes leer() const { return leerArchivo(ruta); }
};

Escrito empezar(int dosJugadores, uint32_t semilla = 77)
{
    char plantilla[] = "/tmp/tumbleon-repeticion-XXXXXX";
    const int fd = mkstemp(plantilla);
    close(fd);
    Escrito e{crearGrabacion(fopen(plantilla, "wb"), semilla, dosJugadores, NIVEL_DIFICIL, 1781600000), plantilla};
    return e;
}

void grabarFlags(Grabacion* g, uint8_t flags, int tics)
{
    for (int i = 0; i < tics; i++) {
        unsigned char entrada[8];
        for (int b = 0; b < 8; b++) {
            entrada[b] = static_cast<unsigned char>((flags >> b) & 1);
        }
        if (grabarTic(g, entrada)) {
            grabarHuella(g, 0x1000u + g->tics);
        }
    }
}

// A small replay: 2,350 ticks in runs of every length, one set end, the end.
Bytes replayPequeno(int dosJugadores, std::vector<Tramo>* tramos = nullptr)
{
    Escrito e = empezar(dosJugadores);
    const std::vector<Tramo> t = {{0x01, 1}, {0x02, 150}, {dosJugadores ? uint8_t{0x35} : uint8_t{0x05}, 1200},
                                  {0x00, 999}};
    for (const Tramo& x : t) {
        grabarFlags(e.g, x.flags, static_cast<int>(x.tics));
        if (x.flags == 0x02) {
            grabarFinDeSet(e.g);
        }
    }
    EXPECT_EQ(terminarGrabacion(e.g, 0xABCDEF0123456789ull), 0);
    if (tramos != nullptr) {
        *tramos = t;
    }
    Bytes b = e.leer();
    remove(e.ruta.c_str());
    return b;
}

uint32_t crc(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++) {
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
    }
    return ~c;
}
void pon32(Bytes* b, size_t en, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        (*b)[en + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
// A block with its frame (of version 2: the type and length checked) and a
// right checksum.
Bytes bloque(char tipo, const Bytes& carga)
{
    Bytes b = {static_cast<uint8_t>(tipo), 0, 0, 0, 0, 0, 0, 0, 0};
    pon32(&b, 1, static_cast<uint32_t>(carga.size()));
    pon32(&b, 5, crc(b.data(), 5));
    b.insert(b.end(), carga.begin(), carga.end());
    b.resize(b.size() + 4);
    pon32(&b, b.size() - 4, crc(b.data(), b.size() - 4));
    return b;
}
Bytes soloCabecera(int dosJugadores)
{
    Escrito e = empezar(dosJugadores);
    abandonarGrabacion(e.g);
    Bytes b = e.leer();
    remove(e.ruta.c_str());
    return b;
}
Bytes conBloques(int dosJugadores, const std::vector<Bytes>& bloques)
{
    Bytes b = soloCabecera(dosJugadores);
    for (const Bytes& x : bloques) {
        b.insert(b.end(), x.begin(), x.end());
    }
    return b;
}

TEST(Repeticion, LoEscritoSeLeeIgualTicATicConSusSucesosEnOrden)
{
    for (int dos : {0, 1}) {
        SCOPED_TRACE(dos ? "two players" : "one player");
        std::vector<Tramo> tramos;
        const Bytes b = replayPequeno(dos, &tramos);
        Repeticion r;
        std::string error;
        ASSERT_EQ(leerRepeticion(b.data(), b.size(), &r, &error), 0) << error;
        EXPECT_EQ(r.semilla, 77u);
        EXPECT_EQ(r.dosJugadores, dos);
        EXPECT_EQ(r.nivel, NIVEL_DIFICIL);
        EXPECT_EQ(r.fecha, 1781600000);
        EXPECT_EQ(r.tics, 2350u);
        EXPECT_EQ(r.completa, 1);

        Reproduccion p;
        iniciarReproduccion(&p, &r);
        std::vector<std::string> sucesos;
        size_t tramo = 0;
        uint32_t enTramo = 0;
        unsigned char entrada[8];
        while (siguienteTicRepetido(&p, entrada)) {
            if (enTramo == tramos[tramo].tics) {
                tramo++;
                enTramo = 0;
            }
            enTramo++;
            uint8_t flags = 0;
            for (int i = 0; i < 8; i++) {
                flags = static_cast<uint8_t>(flags | entrada[i] << i);
            }
            ASSERT_EQ(flags, tramos[tramo].flags) << "tick " << p.tic;
            while (const Suceso* s = siguienteSuceso(&p)) {
                sucesos.push_back(std::to_string(s->tipo) + "@" + std::to_string(s->tic) + ":" +
                                  std::to_string(s->huella));
            }
        }
        EXPECT_EQ(p.tic, 2350u);
        const std::vector<std::string> esperados = {"2@151:0", "1@1000:5096", "1@2000:6096",
                                                    "3@2350:" + std::to_string(0xABCDEF0123456789ull)};
        EXPECT_EQ(sucesos, esperados);
    }
}

TEST(Repeticion, LosArchivosMalosSeRechazanConUnMensajeQueDiceQuePasa)
{
    const Bytes bueno = replayPequeno(0);
    auto cambiar = [&](size_t en, uint8_t v) {
        Bytes b = bueno;
        b[en] = v;
        return b;
    };
    auto version = [&](uint16_t v) {
        Bytes b = bueno;
        b[8] = static_cast<uint8_t>(v);
        b[9] = static_cast<uint8_t>(v >> 8);
        pon32(&b, 32, crc(b.data(), 32));
        return b;
    };
    auto cabeceraCon = [&](size_t en, uint32_t v) {
        Bytes b = soloCabecera(0);
        pon32(&b, en, v);
        pon32(&b, 32, crc(b.data(), 32));
        return b;
    };
    Bytes tic0 = {0, 0, 0, 0};
    Bytes despuesDelFinal = conBloques(0, {bloque('F', {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), bloque('S', tic0)});
    Bytes masDeUnaSemana = conBloques(0, {bloque('T', {0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F})});
    Bytes masDeUnaSemanaEnTrozos = conBloques(
        0, {bloque('T', {0, 0, 0, 0, 1, 0x80, 0xB4, 0xEB, 0x1C}), bloque('T', {0, 0xDA, 0x9A, 0x03, 1, 1})});
    const struct {
        const char* nombre;
        Bytes datos;
        const char* mensaje;
    } casos[] = {
        {"empty", {}, "repeticion vacia"},
        {"over 16 MiB", Bytes(REPETICION_TAMANO_MAXIMO + 1, 0), "demasiado grande"},
        {"a picture", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "no es una repeticion de Tumbleon"},
        {"magic word only", Bytes(bueno.begin(), bueno.begin() + 8), "cortada"},
        {"version 3", version(3), "version 3, desconocida"},
        {"version 0", version(0), "version 0, desconocida"},
        {"cut inside the header", Bytes(bueno.begin(), bueno.begin() + 20), "cortada"},
        {"header checksum", cambiar(21, bueno[21] ^ 1), "la cabecera no cuadra"},
        {"unknown option", cabeceraCon(12, 2), "opciones o nivel desconocidos"},
        {"unknown level", cabeceraCon(16, 3), "opciones o nivel desconocidos"},
        {"block checksum", cambiar(50, bueno[50] ^ 0x40), "un bloque no cuadra"},
        {"unknown block", conBloques(0, {bloque('X', tic0)}), "tipo desconocido"},
        {"event out of place", conBloques(0, {bloque('S', {5, 0, 0, 0})}), "fuera de su tic"},
        {"event too short", conBloques(0, {bloque('H', tic0)}), "fuera de su tic"},
        {"flags out of place", conBloques(0, {bloque('T', {9, 0, 0, 0, 1, 1})}), "no siguen al tic"},
        {"flags without a tick", conBloques(0, {bloque('T', {0, 0})}), "sin su tic"},
        {"run of no ticks", conBloques(0, {bloque('T', {0, 0, 0, 0, 1, 0})}), "un tramo sin tics"},
        {"count cut off", conBloques(0, {bloque('T', {0, 0, 0, 0, 1, 0x80})}), "mal formada"},
        {"count of six bytes", conBloques(0, {bloque('T', {0, 0, 0, 0, 1, 0x81, 0x80, 0x80, 0x80, 0x80, 0})}),
         "mal formada"},
        {"second player with one", conBloques(0, {bloque('T', {0, 0, 0, 0, 0x10, 1})}), "segundo jugador"},
        {"data after the end", despuesDelFinal, "despues del final"},
        {"a run of more than a week", masDeUnaSemana, "mas de una semana"},
        {"a week and a tick in two blocks", masDeUnaSemanaEnTrozos, "mas de una semana"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Repeticion r;
        std::string error;
        EXPECT_EQ(leerRepeticion(c.datos.data(), c.datos.size(), &r, &error), 1);
        EXPECT_NE(error.find(c.mensaje), std::string::npos) << error;
    }
}

// A match killed while its file was written: every cut of the file reads up
// to its last whole block, or is refused when it ends inside the header. The
// same for a replay of version 1 (the desktop game's, tests/datos).
TEST(Repeticion, UnArchivoCortadoSeLeeHastaSuUltimoBloqueEntero)
{
    const struct {
        const char* nombre;
        Bytes datos;
        uint32_t tics;  // in the last whole block before the final one
    } casos[] = {{"version 2", replayPequeno(1), 2350}, {"version 1", leerArchivo(FIXTURA), 6215}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        uint32_t anterior = 0;
        for (size_t largo = 1; largo < c.datos.size(); largo++) {
            Repeticion r;
            std::string error;
            const int estado = leerRepeticion(c.datos.data(), largo, &r, &error);
            if (largo < 36) {
                ASSERT_EQ(estado, 1) << largo;
                continue;
            }
            ASSERT_EQ(estado, 0) << largo << ": " << error;
            EXPECT_EQ(r.completa, 0);
            EXPECT_GE(r.tics, anterior);
            anterior = r.tics;
        }
        EXPECT_EQ(anterior, c.tics) << "the last whole block before the final one holds every tick";
    }
}

// Damage is no cut: every change of one byte of a whole replay (header, a
// block's type or length, payload, checksums) is refused, none read as a
// file cut off with fewer ticks.
TEST(Repeticion, CadaByteCambiadoSeRechazaComoDanado)
{
    for (int dos : {0, 1}) {
        SCOPED_TRACE(dos ? "two players" : "one player");
        const Bytes bueno = replayPequeno(dos);
        std::string aceptados;
        for (size_t i = 0; i < bueno.size(); i++) {
            for (uint8_t cambio : {0x01, 0x10, 0x80, 0xFF}) {
                Bytes b = bueno;
                b[i] ^= cambio;
                Repeticion r;
                std::string error;
                if (leerRepeticion(b.data(), b.size(), &r, &error) == 0 && aceptados.size() < 200) {
                    aceptados += " byte " + std::to_string(i) + " ^ " + std::to_string(cambio) + " (" +
                                 std::to_string(r.tics) + " ticks);";
                }
            }
        }
        EXPECT_EQ(aceptados, "") << "of " << bueno.size() << " bytes";
    }
}

// Nothing may follow the final block: whatever does (a byte, zeros, what
// looks like the start of a block, text, a whole block) makes the file
// damaged, in both versions.
TEST(Repeticion, LoQueSigueAlBloqueFinalLaHaceDanada)
{
    const Bytes colas[] = {{'x'}, Bytes(8, 0), Bytes(9, 0), {'T', 0xFF, 0xFF, 0, 0, 1, 2, 3, 4},
                           Bytes(300, 'a'), bloque('S', {0, 0, 0, 0})};
    const struct {
        const char* nombre;
        Bytes datos;
    } replays[] = {{"version 2", replayPequeno(0)}, {"version 1", leerArchivo(FIXTURA)}};
    for (const auto& rep : replays) {
        for (const Bytes& cola : colas) {
            SCOPED_TRACE(std::string(rep.nombre) + ", " + std::to_string(cola.size()) + " bytes after the end");
            Bytes b = rep.datos;
            b.insert(b.end(), cola.begin(), cola.end());
            Repeticion r;
            std::string error;
            EXPECT_EQ(leerRepeticion(b.data(), b.size(), &r, &error), 1);
            EXPECT_NE(error.find("repeticion danada: hay datos despues del final"), std::string::npos) << error;
        }
    }
}

// A version-1 file has no check of a block's frame: a length no writer
// gives, with the block's end past the end of the file, is damage, not a
// cut (the block of a writer holds at most 100 ticks).
TEST(Repeticion, UnLargoImposibleEnLaVersionUnoEsDano)
{
    const Bytes fixtura = leerArchivo(FIXTURA);
    ASSERT_EQ(fixtura[36], 'T');
    ASSERT_LT(fixtura.size(), 1400u);
    for (uint32_t largo : {1400u, 0x10000u, 0x7F000000u}) {
        SCOPED_TRACE(largo);
        Bytes b = fixtura;
        pon32(&b, 37, largo);
        Repeticion r;
        std::string error;
        EXPECT_EQ(leerRepeticion(b.data(), b.size(), &r, &error), 1);
        EXPECT_NE(error.find("repeticion danada: un bloque dice un largo que no tiene (bloque en el byte 36)"),
                  std::string::npos)
            << error;
    }
}

TEST(Repeticion, UnArchivoQueNoSePuedeAbrirODemasiadoGrandeLoDice)
{
    Repeticion r;
    std::string error;
    EXPECT_EQ(cargarRepeticion("/no/existe/partida.rep", &r, &error), 1);
    EXPECT_NE(error.find("no se puede abrir la repeticion '/no/existe/partida.rep'"), std::string::npos) << error;
    char plantilla[] = "/tmp/tumbleon-grande-XXXXXX";
    const int fd = mkstemp(plantilla);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(REPETICION_TAMANO_MAXIMO) + 1), 0);
    close(fd);
    EXPECT_EQ(cargarRepeticion(plantilla, &r, &error), 1);
    EXPECT_NE(error.find("demasiado grande"), std::string::npos) << error;
    remove(plantilla);
}

#ifndef __EMSCRIPTEN__
// Only a regular file is read: a named pipe (which would wait for a writer
// for ever), a link to one, a folder or a device is refused at once with
// one line. Each is read in a child that an alarm ends should it wait.
TEST(ArchivoDeRepeticion, SoloSeLeeUnArchivoNormal)
{
    char plantilla[] = "/tmp/tumbleon-no-archivo-XXXXXX";
    ASSERT_NE(mkdtemp(plantilla), nullptr);
    const std::string dir = plantilla;
    ASSERT_EQ(mkfifo((dir + "/tuberia.rep").c_str(), 0600), 0);
    ASSERT_EQ(symlink("tuberia.rep", (dir + "/enlace.rep").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/carpeta.rep").c_str(), 0700), 0);
    const struct {
        std::string ruta;
        const char* motivo;
    } casos[] = {
        {dir + "/tuberia.rep", "no es un archivo normal"},
        {dir + "/enlace.rep", "no es un archivo normal"},
        {dir + "/carpeta.rep", "es una carpeta"},
        {"/dev/null", "no es un archivo normal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        const std::string esperado = "no se puede leer la repeticion '" + c.ruta + "': " + c.motivo;
        EXPECT_EXIT(
            {
                alarm(10);
                Repeticion r;
                std::string error;
                const int estado = cargarRepeticion(c.ruta.c_str(), &r, &error);
                fprintf(stderr, "[%s]", error.c_str());
                _exit(estado == 1 && error == esperado ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "");
    }
    std::filesystem::remove_all(dir);
}
#endif

TEST(Repeticion, ElCorpusDelObjetivoDeFuzzSeLeeComoDiceCadaCaso)
{
    for (const corpus::Caso& c : corpus::casosRepeticion()) {
        SCOPED_TRACE(c.nombre);
        Repeticion r;
        std::string error;
        EXPECT_EQ(leerRepeticion(c.datos.data(), c.datos.size(), &r, &error), c.valido ? 0 : 1) << error;
    }
}

// ---- the replay of the real game ------------------------------------------

class RepeticionDelJuego : public PruebaSdl {};

// Played as the game plays one back: the world loaded from the default
// random sequence, then the replay's seed and settings, its ticks through
// avanzarMundo, its sets ended where it says; every fingerprint equal.
TEST_F(RepeticionDelJuego, SeRepiteConTodasSusHuellasIguales)
{
    Repeticion r;
    std::string error;
    ASSERT_EQ(cargarRepeticion(FIXTURA, &r, &error), 0) << error;
    ASSERT_EQ(r.completa, 1);
    Juego juego = {};
    juego.pantalla = pantalla;
    {
        CapturaSalida silencio;
        ASSERT_EQ(crearFondo(&juego), 0);
        ASSERT_EQ(crearObjetos(&juego), 0);
    }
    sembrarAzar(&juego.azar, r.semilla);
    ponerDosJugadores(r.dosJugadores);
    juego.nivel = r.nivel;
    Reproduccion p;
    iniciarReproduccion(&p, &r);
    int huellas = 0;
    int sets = 0;
    Entrada entrada;
    auto sucesos = [&]() {
        while (const Suceso* s = siguienteSuceso(&p)) {
            if (s->tipo == SUCESO_FIN_DE_SET) {
                ASSERT_NE(ganadorDelSet(juego.puntaje->puntos1, juego.puntaje->puntos2), 0) << "tick " << s->tic;
                juego.puntaje->puntos1 = juego.puntaje->puntos2 = 0;
                sets++;
                continue;
            }
            ASSERT_EQ(huellaDelMundo(&juego), s->huella) << "the fingerprint after tick " << s->tic;
            huellas++;
        }
    };
    sucesos();
    while (siguienteTicRepetido(&p, entrada)) {
        tomarEntrada(&juego, fuentesDadas(r.dosJugadores), entrada);
        avanzarMundo(&juego, entrada);
        sucesos();
        if (HasFatalFailure()) {
            break;
        }
    }
    ponerDosJugadores(0);
    EXPECT_GE(huellas, 3) << "the fixture should hold a few thousand ticks";
    EXPECT_EQ(p.tic, r.tics);
    CapturaSalida silencio;
    liberarJuego(&juego);
}

// The web page's "2 players" switch during a match: the replay cannot hold
// both ways of playing, so it ends whole at the switch, and what it holds
// plays back with every fingerprint equal.
TEST_F(RepeticionDelJuego, CambiarDeJugadoresAcabaLaRepeticionEntera)
{
    Juego juego = {};
    juego.pantalla = pantalla;
    {
        CapturaSalida silencio;
        ASSERT_EQ(crearFondo(&juego), 0);
        ASSERT_EQ(crearObjetos(&juego), 0);
    }
    sembrarAzar(&juego.azar, 5);
    char plantilla[] = "/tmp/tumbleon-cambio-XXXXXX";
    close(mkstemp(plantilla));
    juego.grabacion = crearGrabacion(fopen(plantilla, "wb"), 5, 0, NIVEL_NORMAL, 1781600000);
    ASSERT_NE(juego.grabacion, nullptr);
    for (int tic = 0; tic < 2500; tic++) {
        actualizarJuego(&juego);
    }
    const uint64_t huella = huellaDelMundo(&juego);
    ponerDosJugadores(1);
    CapturaSalida salida;
    actualizarJuego(&juego);
    EXPECT_NE(salida.terminar().find("La repeticion termina aqui"), std::string::npos);
    EXPECT_EQ(juego.grabacion, nullptr);
    ponerDosJugadores(0);
    Repeticion r;
    std::string error;
    ASSERT_EQ(cargarRepeticion(plantilla, &r, &error), 0) << error;
    EXPECT_EQ(r.completa, 1);
    EXPECT_EQ(r.tics, 2500u);
    ASSERT_FALSE(r.sucesos.empty());
    EXPECT_EQ(r.sucesos.back().huella, huella);
    unlink(plantilla);
    CapturaSalida silencio;
    liberarJuego(&juego);
}

} // namespace
