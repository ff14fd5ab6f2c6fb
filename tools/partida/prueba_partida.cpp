// The headless match: what it counts must follow the game's own rules, and a
// seed must fix the whole match.
#include "partida.h"

#include "grafica/puntaje.h"
#include "juego/pantallas.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"

#include <gtest/gtest.h>
#include <iterator>
#include <filesystem>
#include <fstream>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Resumen {
    long long toques, saques, puntos1, puntos2;
    int sets1, sets2, puntosSet1, puntosSet2;
    float pelotaX, pelotaY;
    bool operator==(const Resumen&) const = default;
};

Resumen jugar(uint32_t semilla, long long tics, bool dibujar)
{
    Partida partida;
    OpcionesPartida opciones;
    opciones.carpeta = TUMBLEON_FUENTES;
    opciones.semilla = semilla;
    opciones.dibujar = dibujar;
    EXPECT_EQ(iniciarPartida(&partida, opciones), 0);
    for (long long t = 0; t < tics; t++) {
        jugarTic(&partida);
    }
    const Resumen r = {partida.toques, partida.saques, partida.puntos1, partida.puntos2,
                       partida.sets1, partida.sets2, partida.juego.puntaje->puntos1,
                       partida.juego.puntaje->puntos2, partida.juego.pelota->x, partida.juego.pelota->y};
    EXPECT_EQ(partida.tics, tics);
    EXPECT_EQ(partida.cuadros, dibujar ? tics : 0);
    terminarPartida(&partida);
    return r;
}

// About 25 minutes of play at 100 ticks a second: several sets.
constexpr long long TICS_LARGOS = 150000;

TEST(Partida, LosRecuentosCumplenLasReglasDelJuego)
{
    for (uint32_t semilla : {1u, 7u, 2024u}) {
        SCOPED_TRACE(semilla);
        const Resumen r = jugar(semilla, TICS_LARGOS, false);
        const long long puntos = r.puntos1 + r.puntos2;
        // Every rally starts with a serve and ends with a point: at most the
        // running rally has been served and not yet scored.
        EXPECT_GT(puntos, 0);
        EXPECT_TRUE(r.saques == puntos || r.saques == puntos + 1) << r.saques << " saques, " << puntos << " puntos";
        EXPECT_GE(r.toques, r.saques);
        // Each set was won with exactly 15 points, and the running set is
        // below them.
        EXPECT_GT(r.sets1 + r.sets2, 0);
        EXPECT_GE(r.puntos1, 15LL * r.sets1 + r.puntosSet1);
        EXPECT_GE(r.puntos2, 15LL * r.sets2 + r.puntosSet2);
        EXPECT_LT(r.puntosSet1, PUNTOS_SET);
        EXPECT_LT(r.puntosSet2, PUNTOS_SET);
    }
}

TEST(Partida, LaSemillaFijaLaPartidaYDibujarNoLaCambia)
{
    const Resumen a = jugar(99, 6000, false);
    EXPECT_EQ(jugar(99, 6000, false), a);
    EXPECT_EQ(jugar(99, 6000, true), a);
    EXPECT_NE(jugar(100, 6000, false), a);
}

// The right side's share of the points, in thousandths, over some matches
// of `tics` ticks against the schedule (one per seed) or the mirrored
// normal opponent (seedless: one match).
long long parteDelOrdenador(int nivel, bool espejo, const std::vector<uint32_t>& semillas, long long tics)
{
    long long puntos1 = 0, puntos2 = 0;
    for (uint32_t semilla : semillas) {
        Partida partida;
        OpcionesPartida opciones;
        opciones.carpeta = TUMBLEON_FUENTES;
        opciones.semilla = semilla;
        opciones.nivel = nivel;
        opciones.espejo = espejo;
        EXPECT_EQ(iniciarPartida(&partida, opciones), 0);
        for (long long t = 0; t < tics; t++) {
            jugarTic(&partida);
        }
        puntos1 += partida.puntos1;
        puntos2 += partida.puntos2;
        terminarPartida(&partida);
    }
    return puntos1 + puntos2 > 0 ? 1000 * puntos2 / (puntos1 + puntos2) : 0;
}

// Easy loses clearly more points than normal, and hard wins clearly more,
// against the same left player: five seeds of the schedule (about 17
// minutes of play each) and one match against the mirrored normal opponent.
TEST(Partida, ElNivelOrdenaLaParteDePuntosDelOrdenador)
{
    constexpr long long MARGEN = 50;  // thousandths: five points in a hundred
    for (bool espejo : {false, true}) {
        SCOPED_TRACE(espejo ? "against the mirrored opponent" : "against the schedule");
        const std::vector<uint32_t> semillas = espejo ? std::vector<uint32_t>{1} : std::vector<uint32_t>{1, 2, 3, 4, 5};
        const long long tics = espejo ? 300000 : 100000;
        const long long facil = parteDelOrdenador(NIVEL_FACIL, espejo, semillas, tics);
        const long long normal = parteDelOrdenador(NIVEL_NORMAL, espejo, semillas, tics);
        const long long dificil = parteDelOrdenador(NIVEL_DIFICIL, espejo, semillas, tics);
        EXPECT_LT(facil + MARGEN, normal) << facil << " / " << normal << " / " << dificil;
        EXPECT_LT(normal + MARGEN, dificil) << facil << " / " << normal << " / " << dificil;
    }
}

TEST(Partida, ElSetSeCierraAQuincePuntosExactos)
{
    struct Caso {
        int puntos1, puntos2;
        int cerrado, sets1, sets2, quedan1, quedan2;
    };
    const Caso casos[] = {
        {14, 14, 0, 0, 0, 14, 14},
        {15, 3, 1, 1, 0, 0, 0},
        {3, 15, 1, 0, 1, 0, 0},
        {16, 2, 0, 0, 0, 16, 2},  // only exactly 15 ends a set, as in the game
    };
    Partida partida;
    OpcionesPartida opciones;
    opciones.carpeta = TUMBLEON_FUENTES;
    ASSERT_EQ(iniciarPartida(&partida, opciones), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.puntos1 << "-" << c.puntos2);
        partida.sets1 = partida.sets2 = 0;
        partida.juego.puntaje->puntos1 = c.puntos1;
        partida.juego.puntaje->puntos2 = c.puntos2;
        EXPECT_EQ(cerrarSet(&partida), c.cerrado);
        EXPECT_EQ(partida.sets1, c.sets1);
        EXPECT_EQ(partida.sets2, c.sets2);
        EXPECT_EQ(partida.juego.puntaje->puntos1, c.quedan1);
        EXPECT_EQ(partida.juego.puntaje->puntos2, c.quedan2);
        if (c.cerrado) {
            // The scoreboard shows the sets, as the main loop does.
            EXPECT_EQ(partida.juego.puntaje->sets1, c.sets1);
            EXPECT_EQ(partida.juego.puntaje->sets2, c.sets2);
        }
    }
    terminarPartida(&partida);
}

TEST(Partida, UnaCarpetaSinImagenesNoArrancaYDejaLaCarpetaComoEstaba)
{
    char* antes = getcwd(nullptr, 0);
    for (const char* carpeta : {"/", "/no/existe"}) {
        SCOPED_TRACE(carpeta);
        Partida partida;
        OpcionesPartida opciones;
        opciones.carpeta = carpeta;
        testing::internal::CaptureStderr();
        EXPECT_EQ(iniciarPartida(&partida, opciones), 1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(carpeta), std::string::npos);
        char* despues = getcwd(nullptr, 0);
        EXPECT_STREQ(despues, antes);
        free(despues);
    }
    free(antes);
}

// ---------------------------------------------------------------- the runner

struct Ejecucion {
    int estado;           // exit status; -1 when it did not exit by itself
    std::string informe;  // standard output
    std::string errores;  // standard error
};

// Runs the match runner on the game's own folder with `argumentos`. With a
// signal, sends it once the game has started loading (its first message on
// standard error). A runner still going after a minute is killed. With
// `programa`, that runner, started in the folder `carpeta` and left to find
// the game's folder itself (no --carpeta).
Ejecucion ejecutarPartida(const std::vector<std::string>& argumentos, int senal, const std::string& programa = "",
                          const std::string& carpeta = "")
{
    int salida[2];
    int errores[2];
    if (pipe(salida) != 0 || pipe(errores) != 0) {
        return {-1, "", ""};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(salida[1], STDOUT_FILENO);
        dup2(errores[1], STDERR_FILENO);
        close(salida[0]);
        close(salida[1]);
        close(errores[0]);
        close(errores[1]);
        // A cross-build's runner goes through its emulator (a quoted list of
        // words for the shell); exec keeps the pid, so signals reach it.
        std::vector<std::string> todos;
        if (TUMBLEON_EMULADOR[0] != '\0') {
            todos = {"/bin/sh", "-c", "exec " TUMBLEON_EMULADOR "\"$0\" \"$@\""};
        }
        if (programa.empty()) {
            todos.insert(todos.end(), {TUMBLEON_PARTIDA, "--carpeta", TUMBLEON_FUENTES});
        } else if (chdir(carpeta.c_str()) == 0) {
            todos.push_back(programa);
        } else {
            _exit(126);
        }
        todos.insert(todos.end(), argumentos.begin(), argumentos.end());
        std::vector<char*> argv;
        for (std::string& a : todos) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(salida[1]);
    close(errores[1]);
    Ejecucion e = {-1, "", ""};
    struct pollfd fds[2] = {{salida[0], POLLIN, 0}, {errores[0], POLLIN, 0}};
    bool enviada = senal == 0;
    int abiertos = 2;
    for (int espera = 0; abiertos > 0 && espera < 600;) {
        if (poll(fds, 2, 100) == 0) {
            ++espera;
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char bloque[4096];
            const ssize_t n = read(fds[i].fd, bloque, sizeof bloque);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --abiertos;
                continue;
            }
            (i == 0 ? e.informe : e.errores).append(bloque, static_cast<size_t>(n));
        }
        if (!enviada && e.errores.find('\n') != std::string::npos) {
            kill(pid, senal);
            enviada = true;
        }
    }
    if (abiertos > 0) {
        kill(pid, SIGKILL);
    }
    for (const pollfd& f : fds) {
        if (f.fd >= 0) {
            close(f.fd);
        }
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (abiertos == 0 && WIFEXITED(estado)) {
        e.estado = WEXITSTATUS(estado);
    }
    return e;
}

TEST(Corredor, CtrlCOTermParanLaPartidaConElInformeHastaAhi)
{
    for (int senal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(senal);
        const Ejecucion e = ejecutarPartida({"--tics", "1000000000000000000"}, senal);
        EXPECT_EQ(e.estado, 128 + senal) << e.errores;
        EXPECT_NE(e.informe.find("\ntics: "), std::string::npos) << e.informe;
        EXPECT_NE(e.informe.find("\nsaques: "), std::string::npos) << e.informe;
        EXPECT_NE(e.informe.find("\ninterrumpida: " + std::to_string(senal) + "\n"), std::string::npos)
            << e.informe;
    }
}

TEST(Corredor, LosNumerosFueraDeRangoOMalEscritosSeRechazan)
{
    struct Caso {
        const char* opcion;
        const char* valor;
        int estado;
        const char* mensaje;  // on standard error
    };
    const Caso casos[] = {
        {"--tics", "18446744073709551616", 2, "partida: --tics fuera de rango (0 a 9223372036854775807): "},
        {"--tics", "9223372036854775808", 2, "partida: --tics fuera de rango (0 a 9223372036854775807): "},
        {"--semilla", "4294967296", 2, "partida: --semilla fuera de rango (0 a 4294967295): "},
        {"--tics", "-1", 2, "partida: --tics espera un numero: -1"},
        {"--tics", "12x", 2, "partida: --tics espera un numero: 12x"},
        {"--semilla", "", 2, "partida: --semilla espera un numero: "},
        {"--tics", "0", 0, ""},
        {"--semilla", "4294967295", 0, ""},
        {"--nivel", "experto", 2, "partida: --nivel espera facil, normal o dificil: experto"},
        {"--nivel", "Facil", 2, "partida: --nivel espera facil, normal o dificil: Facil"},
        {"--nivel", "dificil", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.opcion << " " << c.valor);
        // No play beyond tick 0 whatever the option does.
        const Ejecucion e = ejecutarPartida({"--tics", "0", c.opcion, c.valor}, 0);
        EXPECT_EQ(e.estado, c.estado) << e.errores;
        if (c.estado != 0) {
            EXPECT_EQ(e.errores.rfind(c.mensaje, 0), 0u) << e.errores;
            EXPECT_EQ(e.informe, "");
        } else {
            EXPECT_NE(e.informe.find("tics: 0\n"), std::string::npos) << e.informe;
        }
    }
}

// ---- partida --repetir ---------------------------------------------------

using Bytes = std::vector<unsigned char>;

Bytes leerBytes(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void escribirBytes(const std::string& ruta, const Bytes& b)
{
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Changes byte `desde` of the payload of the first block of type `tipo` by
// `cambio` (xor) and puts the block's checksum right again: a replay that is
// sound as a file but tells of another match.
Bytes cambiarBloque(Bytes b, char tipo, size_t desde, unsigned char cambio)
{
    for (size_t pos = 36; pos + 9 <= b.size();) {
        const size_t largo = b[pos + 1] | b[pos + 2] << 8 | b[pos + 3] << 16 | static_cast<size_t>(b[pos + 4]) << 24;
        if (b[pos] == static_cast<unsigned char>(tipo)) {
            b[pos + 5 + desde] ^= cambio;
            uint32_t c = 0xFFFFFFFFu;
            for (size_t i = pos; i < pos + 5 + largo; i++) {
                c ^= b[i];
                for (int k = 0; k < 8; k++) {
                    c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
                }
            }
            c = ~c;
            for (int i = 0; i < 4; i++) {
                b[pos + 5 + largo + i] = static_cast<unsigned char>(c >> (8 * i));
            }
            return b;
        }
        pos += 9 + largo;
    }
    ADD_FAILURE() << "no block of type " << tipo;
    return b;
}

// The replay the desktop game recorded, a match the runner records with
// --grabar (sets included), and the same files changed, cut off or missing.
TEST(Corredor, RepetirCompruebaCadaHuellaDeUnaRepeticion)
{
    char plantilla[] = "/tmp/tumbleon-repetir-XXXXXX";
    ASSERT_NE(mkdtemp(plantilla), nullptr);
    const std::string dir = plantilla;
    const std::string grabada = dir + "/grabada.rep";
    const Ejecucion g = ejecutarPartida({"--semilla", "7", "--tics", "25000", "--grabar", grabada}, 0);
    ASSERT_EQ(g.estado, 0) << g.errores;
    const std::string sets = g.informe.substr(g.informe.find("\nsets: "));
    ASSERT_NE(sets.rfind("\nsets: 0 - 0\n", 0), 0u) << "the recorded match should end a set";

    const Bytes juego = leerBytes(TUMBLEON_FUENTES "/tests/datos/partida.rep");
    ASSERT_GT(juego.size(), 100u);
    escribirBytes(dir + "/huella.rep", cambiarBloque(juego, 'H', 4, 0x01));
    escribirBytes(dir + "/entradas.rep", cambiarBloque(juego, 'T', 4, 0x02));  // right, or not, in the first run
    escribirBytes(dir + "/cortada.rep", Bytes(juego.begin(), juego.end() - 5));
    escribirBytes(dir + "/vacia.rep", {});
    ASSERT_EQ(mkfifo((dir + "/tuberia.rep").c_str(), 0600), 0);
    const struct {
        std::string archivo;
        int estado;
        std::string informe;  // in the report (standard output), or in standard error when it fails to read
    } casos[] = {
        {TUMBLEON_FUENTES "/tests/datos/partida.rep", 0, "huellas: 7, distintas: 0\n"},
        {grabada, 0, "distintas: 0\n"},
        {grabada, 0, sets.substr(1, sets.find('\n', 1))},
        {dir + "/huella.rep", 1, "this replay was made by other rules\n"},
        {dir + "/entradas.rep", 1, "this replay was made by other rules\n"},
        {dir + "/cortada.rep", 0, "cortada: "},
        {dir + "/vacia.rep", 1, "partida: repeticion vacia"},
        {dir + "/no-esta.rep", 1, "partida: no se puede abrir la repeticion"},
        {dir + "/tuberia.rep", 1, "partida: no se puede leer la repeticion '" + dir + "/tuberia.rep': no es un archivo normal\n"},
        {dir, 1, "partida: no se puede leer la repeticion '" + dir + "': es una carpeta\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo + " " + c.informe);
        const Ejecucion e = ejecutarPartida({"--repetir", c.archivo}, 0);
        EXPECT_EQ(e.estado, c.estado) << e.errores;
        const std::string& donde = e.informe.empty() ? e.errores : e.informe;
        EXPECT_NE(donde.find(c.informe), std::string::npos) << e.informe << e.errores;
    }
    std::filesystem::remove_all(dir);
}

// Without --carpeta the runner finds the game's pictures by itself: in the
// folder it is started from, else above its own place (a copy of the game
// with the runner in a folder of its own, or the runner in the project's
// build folder), from any other folder; where there are none it says how to
// give them.
TEST(Corredor, SinCarpetaEncuentraLosDibujosDelJuego)
{
    char plantilla[] = "/tmp/tumbleon-sin-carpeta-XXXXXX";
    ASSERT_NE(mkdtemp(plantilla), nullptr);
    const std::string dir = plantilla;
    namespace fs = std::filesystem;
    fs::create_directories(dir + "/copia/bin");
    fs::create_directories(dir + "/solo");
    fs::create_directories(dir + "/otra");
    fs::create_directory_symlink(TUMBLEON_FUENTES "/ima", dir + "/copia/ima");
    fs::copy_file(TUMBLEON_PARTIDA, dir + "/copia/bin/partida");
    fs::copy_file(TUMBLEON_PARTIDA, dir + "/solo/partida");
    fs::permissions(dir + "/copia/bin/partida", fs::perms::owner_exec, fs::perm_options::add);
    fs::permissions(dir + "/solo/partida", fs::perms::owner_exec, fs::perm_options::add);
    const std::string fixtura = TUMBLEON_FUENTES "/tests/datos/partida.rep";
    struct Caso {
        std::string programa;
        std::string carpeta;  // where it starts
        int estado;
        std::string dice;     // in the report, or in standard error when it fails
    };
    std::vector<Caso> casos = {
        {dir + "/copia/bin/partida", dir + "/otra", 0, "huellas: 7, distintas: 0\n"},
        {dir + "/solo/partida", TUMBLEON_FUENTES, 0, "huellas: 7, distintas: 0\n"},
    };
    // The runner of this build, from elsewhere, when the build is in the project.
    if (std::string(TUMBLEON_PARTIDA).rfind(TUMBLEON_FUENTES "/", 0) == 0) {
        casos.push_back({TUMBLEON_PARTIDA, dir + "/otra", 0, "huellas: 7, distintas: 0\n"});
    }
#ifdef TUMBLEON_DATOS_INSTALADOS
    const bool instalado = fs::exists(TUMBLEON_DATOS_INSTALADOS "/ima/fondo.bmp");
#else
    const bool instalado = false;
#endif
    if (!instalado) {
        casos.push_back({dir + "/solo/partida", dir + "/otra", 1, "--carpeta DIR"});
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.programa + " in " + c.carpeta);
        const Ejecucion e = ejecutarPartida({"--repetir", fixtura}, 0, c.programa, c.carpeta);
        EXPECT_EQ(e.estado, c.estado) << e.errores;
        EXPECT_NE((c.estado == 0 ? e.informe : e.errores).find(c.dice), std::string::npos) << e.informe << e.errores;
    }
    // A replay recorded with a relative path lands where the runner was
    // started, not in the game's folder it plays in.
    const Ejecucion g =
        ejecutarPartida({"--tics", "300", "--grabar", "grabada.rep"}, 0, dir + "/copia/bin/partida", dir + "/otra");
    EXPECT_EQ(g.estado, 0) << g.errores;
    EXPECT_TRUE(fs::exists(dir + "/otra/grabada.rep"));
    EXPECT_FALSE(fs::exists(dir + "/copia/grabada.rep"));
    fs::remove_all(dir);
}

} // namespace
