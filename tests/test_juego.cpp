// The world: load order and messages, the first failure, the teardown, and
// the executable's exit status when it cannot start.
#include "ayuda.h"

#include "grafica/nube.h"
#include "juego/juego.h"
#include "juego/principal.h"
#include "plataforma/plataforma.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test starts with an empty Juego and calls the load itself, so its own capture sees the
// messages from the first one on. The base fixture supplies the screen and the folder of pictures
// that a test can take files out of.
class JuegoCarga : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        // The load pauses on the title. With the fake clock installed, that pause can be read back
        // from esperasSegundos.
        RelojFalso::instalar(0);
        juego.pantalla = pantalla;
    }
    void TearDown() override
    {
        // The capture must be alive before liberarJuego, whose messages would otherwise go to the
        // test's output. This also runs after a load that failed half way and after a test that
        // has already released the game, so liberarJuego has to accept null members.
        CapturaSalida silencio;
        liberarJuego(&juego);
        PruebaSdl::TearDown();
    }
    // The empty braces null every pointer. The failure tests rely on it: a member still null
    // afterwards was never created.
    Juego juego = {};
};

// Compared as a whole, so an extra, missing or swapped line fails the test. Pictures are read anew
// for each object that uses them: bang.bmp twice, once per character, and nube.bmp six times. The
// title picture prints no line of its own.
const char* const CARGA_COMPLETA =
    "+ cargando: ima/fondo.bmp\n"
    "+ cargando: ima/pelota.bmp\n"
    "+ cargando: ima/pelota2.bmp\n"
    "+ Creando la estructura 'Dirty Rectangles'\n"
    "+ cargando: ima/personaje_1.bmp\n"
    "+ cargando: ima/bang.bmp\n"
    "+ Creado bang 1\n"
    "+ cargando: ima/personaje_2.bmp\n"
    "+ cargando: ima/bang.bmp\n"
    "+ Creado bang 2\n"
    "+ cargando: ima/fuente.bmp\n"
    "+ cargando: ima/nube.bmp\n"
    "+ cargando: ima/nube.bmp\n"
    "+ cargando: ima/nube.bmp\n"
    "+ cargando: ima/nube.bmp\n"
    "+ cargando: ima/nube.bmp\n"
    "+ cargando: ima/nube.bmp\n";

TEST_F(JuegoCarga, CargaTodoEnOrdenTrasLaPantallaDeTitulo)
{
    CapturaSalida salida;
    EXPECT_EQ(cargarJuego(&juego), 0);
    EXPECT_EQ(salida.terminar(), CARGA_COMPLETA);
    EXPECT_EQ(RelojFalso::esperasSegundos, std::vector<unsigned>{2});  // the title's pause
    EXPECT_EQ(juego.inicio, nullptr);  // released after the title
    EXPECT_NE(juego.fondo, nullptr);
    for (Nube* nube : juego.nubes) {
        EXPECT_NE(nube, nullptr);
    }
}

TEST_F(JuegoCarga, SinFondoElTituloSeMuestraYLaCargaFalla)
{
    carpeta->borrar("ima/fondo.bmp");
    CapturaSalida salida;
    EXPECT_EQ(cargarJuego(&juego), 1);
    // Two lines for one failure: the first names the file, the second the object that could not be
    // made from it.
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/fondo.bmp'\nNo se puede crear el fondo.\n");
    // The pause is recorded although the load fails, which shows that the title comes before the
    // background is tried.
    EXPECT_EQ(RelojFalso::esperasSegundos, std::vector<unsigned>{2});
    EXPECT_EQ(juego.pelota, nullptr);
}

TEST_F(JuegoCarga, SinTituloNadaMasSeCarga)
{
    carpeta->borrar("ima/inicio.bmp");
    CapturaSalida salida;
    EXPECT_EQ(cargarJuego(&juego), 1);
    EXPECT_EQ(salida.terminar(), "No se puede crear el inicio.\n");
    // No title, no pause: the failure is returned before the wait.
    EXPECT_TRUE(RelojFalso::esperasSegundos.empty());
    EXPECT_EQ(juego.fondo, nullptr);
}

TEST_F(JuegoCarga, UnObjetoQueFallaDetieneLaCreacionDeLosSiguientes)
{
    carpeta->borrar("ima/fuente.bmp");
    CapturaSalida salida;
    // Called directly instead of through cargarJuego, so only the creation of the objects is under
    // test.
    EXPECT_EQ(crearObjetos(&juego), 1);
    const std::string texto = salida.terminar();
    // Searched for rather than compared whole, because the objects made before the font have
    // already printed their own lines.
    EXPECT_NE(texto.find("No se puede cargar: 'ima/fuente.bmp'\n"), std::string::npos);
    EXPECT_EQ(texto.find("nube"), std::string::npos);
    // The second character comes just before the font in the load order, so it exists; the score,
    // which needs the font, and the clouds after it do not.
    EXPECT_NE(juego.personaje2, nullptr);
    EXPECT_EQ(juego.puntaje, nullptr);
    EXPECT_EQ(juego.nubes[0], nullptr);
}

TEST_F(JuegoCarga, ElDesmontajeLiberaEnSuOrden)
{
    {
        // The inner block ends this capture before the next one begins, which keeps the load's
        // messages out of the text compared below.
        CapturaSalida silencio;
        ASSERT_EQ(cargarJuego(&juego), 0);
    }
    CapturaSalida salida;
    liberarJuego(&juego);
    EXPECT_EQ(salida.terminar(),
              "- Liberando la Pelota\n"
              "- Liberando un Personaje\n"
              "- Liberando un Personaje\n"
              "- Liberando el Puntaje\n"
              "- Liberando la estructura 'Dirty Rectangles'\n");
    // Released members go back to null, which is what lets TearDown call liberarJuego a second
    // time.
    EXPECT_EQ(juego.pelota, nullptr);
    EXPECT_EQ(juego.fondo, nullptr);
}

// ---------------------------------------------------------------- the executable

TEST(JuegoEjecutable, SinTituloTerminaConEstadoUno)
{
    CarpetaJuego carpeta;
    carpeta.borrar("ima/inicio.bmp");
    // SDL's dummy driver needs no display, so the video starts and the missing title is the only
    // reason to fail.
    const Ejecucion e = ejecutarBinarioEnCarpeta(carpeta.ruta(""), "dummy");
    EXPECT_EQ(e.estado, 1);
    EXPECT_EQ(e.salida, "No se puede crear el inicio.\n");
}

TEST(JuegoEjecutable, SinVideoNoCargaNada)
{
    CarpetaJuego carpeta;
    const Ejecucion e = ejecutarBinarioEnCarpeta(carpeta.ruta(""), "ningun-driver");
    EXPECT_EQ(e.estado, 1);
    // Finding the text at position 0 makes this a prefix test; what follows the colon is left open
    // and is shown if the check fails.
    EXPECT_EQ(e.salida.rfind("No se puede inicializar SDL: ", 0), 0u) << e.salida;
    EXPECT_EQ(e.salida.find("cargando"), std::string::npos);
}

// ---------------------------------------------------------------- the command line

// The options the desktop game takes; the handheld ignores them all. The
// usage line names the command as it was typed (argv[0]); before it, a
// usage error names what was wrong.
struct CasoArgumentos {
    const char* nombre;
    std::vector<const char*> argumentos;  // after the program's name
    int estado;                           // JUGAR, or the exit status: 0 help, 2 usage
    int dos;                              // dosJugadores() after
    const char* motivo = "";              // with status 2: the line before the usage line
};
// The number of players outlives a call to leerArgumentos. Without this reset, a case that accepts
// --dos-jugadores would leave 1 behind for the next test.
class JuegoArgumentos : public ::testing::TestWithParam<CasoArgumentos> {
protected:
    void TearDown() override { ponerDosJugadores(0); }
};

TEST_P(JuegoArgumentos, SoloDosJugadoresYAyudaSeAceptan)
{
    const CasoArgumentos& c = GetParam();
    std::vector<char*> argv = {const_cast<char*>("../juegos/tumbleon")};
    for (const char* a : c.argumentos) {
        argv.push_back(const_cast<char*>(a));
    }
    // argv ends in a null pointer that argc does not count, hence the minus one below. For --nivel
    // facil the vector holds four entries and argc is 3.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(leerArgumentos(static_cast<int>(argv.size()) - 1, argv.data()), c.estado);
    const std::string salida = ::testing::internal::GetCapturedStdout();
    const std::string error = ::testing::internal::GetCapturedStderr();
    const std::string uso = "uso: ../juegos/tumbleon [--help] [--dos-jugadores] [--teclas] [--nivel facil|normal|dificil] [--sin-grabar] [--repetir ARCHIVO] "
                  "[--servidor URL] [--anfitrion URL [--tics N] | --unirse URL CODIGO | --mirar URL CODIGO]\n";
    // Help goes to standard output and usage errors to standard error. A line that starts a game
    // must print nothing on either.
    EXPECT_EQ(salida, c.estado == 0 ? uso : "");
    EXPECT_EQ(error, c.estado == 2 ? "../juegos/tumbleon: " + std::string(c.motivo) + "\n" + uso : "");
    // A rejected line, or one asking for help, must leave the setting alone: --dos-jugadores
    // followed by x gives status 2 and still 0 here, though the first option was good.
    EXPECT_EQ(dosJugadores(), c.dos);
}

#ifdef TUMBLEON_GP2X
// On the handheld even --help returns JUGAR and prints nothing, and --dos-jugadores changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos, JuegoArgumentos,
    ::testing::Values(CasoArgumentos{"Ninguno", {}, JUGAR, 0},
                      CasoArgumentos{"DosJugadoresNoEnLaConsola", {"--dos-jugadores"}, JUGAR, 0},
                      CasoArgumentos{"OtroSeIgnora", {"--ayuda"}, JUGAR, 0},
                      CasoArgumentos{"AyudaSeIgnora", {"--help"}, JUGAR, 0}),
    [](const auto& info) { return std::string(info.param.nombre); });
#else
// An error wins over help: --help --ayuda gives 2, not 0. Options may come in any order where one
// depends on another, as --tics before --anfitrion. A room code has nine characters from an
// alphabet without 0, 1, I, L and O, so ABCDEFGHI fails on its last letter, while abcdefghj passes
// because small letters are accepted.
INSTANTIATE_TEST_SUITE_P(
    Casos, JuegoArgumentos,
    ::testing::Values(
        CasoArgumentos{"NingunoJuegaElOrdenador", {}, JUGAR, 0},
        CasoArgumentos{"DosJugadores", {"--dos-jugadores"}, JUGAR, 1},
        CasoArgumentos{"Otro", {"--ayuda"}, 2, 0, "opcion desconocida: '--ayuda'"},
        CasoArgumentos{"SinGuiones", {"dos-jugadores"}, 2, 0, "opcion desconocida: 'dos-jugadores'"},
        CasoArgumentos{"Vacio", {""}, 2, 0, "opcion desconocida: ''"},
        CasoArgumentos{"DosVeces", {"--dos-jugadores", "--dos-jugadores"}, 2, 0, "--dos-jugadores dada dos veces"},
        CasoArgumentos{"ConOtroDetras", {"--dos-jugadores", "x"}, 2, 0, "opcion desconocida: 'x'"},
        CasoArgumentos{"Ayuda", {"--help"}, 0, 0},
        CasoArgumentos{"AyudaNoEmpiezaNada", {"--dos-jugadores", "--help"}, 0, 0},
        CasoArgumentos{"AyudaConUnoDesconocido", {"--help", "--ayuda"}, 2, 0, "opcion desconocida: '--ayuda'"},
        CasoArgumentos{"AyudaPegada", {"--help=x"}, 2, 0, "opcion desconocida: '--help=x'"},
        CasoArgumentos{"SinGrabar", {"--sin-grabar", "--dos-jugadores"}, JUGAR, 1},
        CasoArgumentos{"Repetir", {"--repetir", "partida.rep"}, JUGAR, 0},
        CasoArgumentos{"RepetirSinArchivo", {"--dos-jugadores", "--repetir"}, 2, 0, "--repetir sin archivo"},
        CasoArgumentos{"RepetirDosVeces", {"--repetir", "a.rep", "--repetir", "b.rep"}, 2, 0,
                       "--repetir dada dos veces"},
        CasoArgumentos{"SinGrabarDosVeces", {"--sin-grabar", "--sin-grabar"}, 2, 0, "--sin-grabar dada dos veces"},
        CasoArgumentos{"TeclasDosVeces", {"--teclas", "--nivel", "facil", "--teclas"}, 2, 0,
                       "--teclas dada dos veces"},
        CasoArgumentos{"NivelEnMayusculas", {"--nivel", "DIFICIL"}, 2, 0,
                       "--nivel DIFICIL: no es un nivel (facil, normal o dificil)"},
        CasoArgumentos{"NivelSinNivel", {"--nivel"}, 2, 0, "--nivel sin nivel (facil, normal o dificil)"},
        CasoArgumentos{"NivelDosVeces", {"--nivel", "facil", "--nivel", "facil"}, 2, 0, "--nivel dada dos veces"},
        // Online: a relay's address and a room code are checked before anything starts.
        CasoArgumentos{"Anfitrion", {"--anfitrion", "ws://127.0.0.1:7681"}, JUGAR, 0},
        CasoArgumentos{"UnirseConCodigoEnMinusculas", {"--unirse", "wss://salas.example/t", "abcdefghj"}, JUGAR, 0},
        CasoArgumentos{"Servidor", {"--servidor", "ws://10.0.0.2:7681"}, JUGAR, 0},
        CasoArgumentos{"AnfitrionConTics", {"--tics", "6000", "--anfitrion", "ws://h"}, JUGAR, 0},
        CasoArgumentos{"TicsSinAnfitrion", {"--tics", "6000", "--unirse", "ws://h", "ABCDEFGHJ"}, 2, 0,
                       "--tics solo con --anfitrion (la duracion de la partida la pone quien hace la sala)"},
        CasoArgumentos{"TicsCero", {"--anfitrion", "ws://h", "--tics", "0"}, 2, 0,
                       "--tics necesita un numero de tics de 1 a 60480000"},
        CasoArgumentos{"AnfitrionSinDireccion", {"--anfitrion"}, 2, 0,
                       "--anfitrion sin direccion (ws://MAQUINA[:PUERTO][/RUTA])"},
        CasoArgumentos{"MirarSinCodigo", {"--mirar", "ws://h:1"}, 2, 0, "--mirar necesita URL y CODIGO"},
        CasoArgumentos{"UnirseAHttp", {"--unirse", "http://h/", "ABCDEFGHJ"}, 2, 0,
                       "--unirse http://h/: no es la direccion de un servidor de salas (ws://MAQUINA[:PUERTO][/RUTA] o "
                       "wss://...)"},
        CasoArgumentos{"CodigoConLetraAmbigua", {"--unirse", "ws://h", "ABCDEFGHI"}, 2, 0,
                       "--unirse ws://h ABCDEFGHI: no es un codigo de sala (9 caracteres de "
                       "23456789ABCDEFGHJKMNPQRSTUVWXYZ)"},
        CasoArgumentos{"CodigoCorto", {"--mirar", "ws://h", "ABC"}, 2, 0,
                       "--mirar ws://h ABC: no es un codigo de sala (9 caracteres de 23456789ABCDEFGHJKMNPQRSTUVWXYZ)"},
        CasoArgumentos{"DosPartidasEnLinea", {"--anfitrion", "ws://h", "--mirar", "ws://h", "ABCDEFGHJ"}, 2, 0,
                       "--mirar: una sola partida en linea por vez"},
        CasoArgumentos{"ServidorConEspacio", {"--servidor", "ws://h x"}, 2, 0,
                       "--servidor ws://h x: no es la direccion de un servidor de salas (ws://MAQUINA[:PUERTO][/RUTA] o "
                       "wss://...)"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(JuegoEjecutable, LaAyudaSaleConCeroPorLaSalidaEstandar)
{
    // As UnArgumentoDesconocido below: a game that started SDL would end
    // with status 1.
    CarpetaJuego carpeta;
    const Ejecucion e = ejecutarBinarioEnCarpeta(carpeta.ruta(""), "ningun-driver", "--help");
    EXPECT_EQ(e.estado, 0);
    EXPECT_EQ(e.salida.rfind("uso: " TUMBLEON_EJECUTABLE " [", 0), 0u) << e.salida;
    EXPECT_EQ(e.salida.find("No se puede"), std::string::npos) << e.salida;
}

TEST(JuegoEjecutable, UnArgumentoDesconocidoTerminaConEstadoDosSinEmpezar)
{
    // A video driver that does not exist: a game that started SDL anyway
    // would end with status 1, not hang.
    CarpetaJuego carpeta;
    const Ejecucion e = ejecutarBinarioEnCarpeta(carpeta.ruta(""), "ningun-driver", "--pantalla-completa");
    EXPECT_EQ(e.estado, 2);
    // The usage error goes to standard error, so nothing is expected in the captured output.
    EXPECT_EQ(e.salida, "");
}

// --teclas --repetir: closing the window during the key set-up (SIGTERM,
// which SDL hands over as the same quit) ends the game at once; the replay
// is not played.
TEST(JuegoEjecutable, CerrarEnLaPreparacionNoReproduceLaRepeticion)
{
    // The size of a string literal counts its closing zero, so more than 1 means that an emulator
    // command is configured.
    if (sizeof TUMBLEON_EMULADOR > 1) {
        GTEST_SKIP() << "the signal would go to the emulator";
    }
    CarpetaJuego carpeta;
    fs::copy_file(TUMBLEON_FUENTES "/tests/datos/partida.rep", carpeta.ruta("partida.rep"));
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        dup2(tubo[1], STDOUT_FILENO);
        close(tubo[0]);
        close(tubo[1]);
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, STDERR_FILENO);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Settings and data directories are pointed into the test's own folder, so the run neither
        // reads nor changes those of the user.
        setenv("XDG_CONFIG_HOME", carpeta.ruta("config").c_str(), 1);
        setenv("XDG_DATA_HOME", carpeta.ruta("datos").c_str(), 1);
        execl(TUMBLEON_EJECUTABLE, TUMBLEON_EJECUTABLE, "--teclas", "--repetir", "partida.rep",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the exit handlers that the
        // child inherited from the test program.
        _exit(127);
    }
    // The parent must drop its copy of the writing end; while it stays open, read would never
    // report the end of the game's output.
    close(tubo[1]);
    using Reloj = std::chrono::steady_clock;
    const Reloj::time_point limite = Reloj::now() + std::chrono::seconds(60);
    // Equal to limite means that the signal has not been sent yet; the loop and the final check
    // both use it as that flag.
    Reloj::time_point cierre = limite;
    std::string salida;
    for (;;) {
        const Reloj::time_point ahora = Reloj::now();
        // Two deadlines: 60 s for the whole run, and 15 s from the signal. Until the signal is
        // sent the second lies beyond the first and has no effect.
        if (ahora > limite || ahora > cierre + std::chrono::seconds(15)) {
            break;
        }
        pollfd espera = {tubo[0], POLLIN, 0};
        // The wait is cut into 100 ms steps so that a silent game cannot keep the loop from
        // checking its deadlines.
        if (poll(&espera, 1, 100) > 0) {
            char bloque[512];
            const ssize_t n = read(tubo[0], bloque, sizeof bloque);
            if (n <= 0) {
                break;  // the game has ended
            }
            salida.append(bloque, static_cast<size_t>(n));
        }
        // Loading the letters marks that the key set-up has begun. The whole text so far is
        // searched, because one read may end in the middle of the line, and the flag keeps the
        // signal from being sent twice.
        if (cierre == limite && salida.find("+ cargando: ima/letras.bmp\n") != std::string::npos) {
            kill(hijo, SIGTERM);
            cierre = Reloj::now();
        }
    }
    close(tubo[0]);
    int estado = 0;
    pid_t terminado = 0;
    // Up to 100 polls 50 ms apart, about 5 s, for the process to finish once the loop above has
    // ended.
    for (int i = 0; i < 100 && terminado == 0; i++) {  // its output closes as it exits
        terminado = waitpid(hijo, &estado, WNOHANG);
        if (terminado == 0) {
            usleep(50000);
        }
    }
    if (terminado == 0) {
        // The child is killed and then reaped, so a failing test leaves no process behind.
        kill(hijo, SIGKILL);
        waitpid(hijo, &estado, 0);
        FAIL() << "still running 15 s after the window was closed:\n" << salida;
    }
    ASSERT_NE(cierre, limite) << "the key set-up never started:\n" << salida;
    // A normal exit with 0 is required: dying from SIGTERM itself would not satisfy WIFEXITED.
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado << "\n" << salida;
    // Neither the Spanish nor the English word may appear, whichever language the game speaks.
    EXPECT_EQ(salida.find("repeticion"), std::string::npos) << salida;
    EXPECT_EQ(salida.find("replay"), std::string::npos) << salida;
    EXPECT_NE(salida.find("Terminado el programa\n"), std::string::npos) << salida;
}
#endif

// The statement runs in a child process, since a successful hand-over would not come back. Status
// 7 can only come from the line after the call, so it proves the return; the empty pattern accepts
// any error output.
TEST(JuegoPlataforma, LaEntregaAlMenuVuelveSiElMenuNoExiste)
{
    // Where the menu program is absent, the hand-over returns and the game
    // ends by itself.
    EXPECT_EXIT(
        {
            entregarAlMenu();
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace
