// The world: load order and messages, the first failure, the teardown, and
// the executable's exit status when it cannot start.
#include "ayuda.h"

#include "grafica/nube.h"
#include "juego/juego.h"
#include "juego/principal.h"
#include "plataforma/plataforma.h"

#include <cstdlib>

namespace {

class JuegoCarga : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        RelojFalso::instalar(0);
        juego.pantalla = pantalla;
    }
    void TearDown() override
    {
        CapturaSalida silencio;
        liberarJuego(&juego);
        PruebaSdl::TearDown();
    }
    Juego juego = {};
};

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
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/fondo.bmp'\nNo se puede crear el fondo.\n");
    EXPECT_EQ(RelojFalso::esperasSegundos, std::vector<unsigned>{2});
    EXPECT_EQ(juego.pelota, nullptr);
}

TEST_F(JuegoCarga, SinTituloNadaMasSeCarga)
{
    carpeta->borrar("ima/inicio.bmp");
    CapturaSalida salida;
    EXPECT_EQ(cargarJuego(&juego), 1);
    EXPECT_EQ(salida.terminar(), "No se puede crear el inicio.\n");
    EXPECT_TRUE(RelojFalso::esperasSegundos.empty());
    EXPECT_EQ(juego.fondo, nullptr);
}

TEST_F(JuegoCarga, UnObjetoQueFallaDetieneLaCreacionDeLosSiguientes)
{
    carpeta->borrar("ima/fuente.bmp");
    CapturaSalida salida;
    EXPECT_EQ(crearObjetos(&juego), 1);
    const std::string texto = salida.terminar();
    EXPECT_NE(texto.find("No se puede cargar: 'ima/fuente.bmp'\n"), std::string::npos);
    EXPECT_EQ(texto.find("nube"), std::string::npos);
    EXPECT_NE(juego.personaje2, nullptr);
    EXPECT_EQ(juego.puntaje, nullptr);
    EXPECT_EQ(juego.nubes[0], nullptr);
}

TEST_F(JuegoCarga, ElDesmontajeLiberaEnSuOrden)
{
    {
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
    EXPECT_EQ(juego.pelota, nullptr);
    EXPECT_EQ(juego.fondo, nullptr);
}

// ---------------------------------------------------------------- the executable

TEST(JuegoEjecutable, SinTituloTerminaConEstadoUno)
{
    CarpetaJuego carpeta;
    carpeta.borrar("ima/inicio.bmp");
    const Ejecucion e = ejecutarBinarioEnCarpeta(carpeta.ruta(""), "dummy");
    EXPECT_EQ(e.estado, 1);
    EXPECT_EQ(e.salida, "No se puede crear el inicio.\n");
}

TEST(JuegoEjecutable, SinVideoNoCargaNada)
{
    CarpetaJuego carpeta;
    const Ejecucion e = ejecutarBinarioEnCarpeta(carpeta.ruta(""), "ningun-driver");
    EXPECT_EQ(e.estado, 1);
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
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(leerArgumentos(static_cast<int>(argv.size()) - 1, argv.data()), c.estado);
    const std::string salida = ::testing::internal::GetCapturedStdout();
    const std::string error = ::testing::internal::GetCapturedStderr();
    const std::string uso = "uso: ../juegos/tumbleon [--help] [--dos-jugadores] [--teclas] [--nivel facil|normal|dificil] [--sin-grabar] [--repetir ARCHIVO]\n";
    EXPECT_EQ(salida, c.estado == 0 ? uso : "");
    EXPECT_EQ(error, c.estado == 2 ? "../juegos/tumbleon: " + std::string(c.motivo) + "\n" + uso : "");
    EXPECT_EQ(dosJugadores(), c.dos);
}

#ifdef TUMBLEON_GP2X
INSTANTIATE_TEST_SUITE_P(
    Casos, JuegoArgumentos,
    ::testing::Values(CasoArgumentos{"Ninguno", {}, JUGAR, 0},
                      CasoArgumentos{"DosJugadoresNoEnLaConsola", {"--dos-jugadores"}, JUGAR, 0},
                      CasoArgumentos{"OtroSeIgnora", {"--ayuda"}, JUGAR, 0},
                      CasoArgumentos{"AyudaSeIgnora", {"--help"}, JUGAR, 0}),
    [](const auto& info) { return std::string(info.param.nombre); });
#else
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
        CasoArgumentos{"NivelDosVeces", {"--nivel", "facil", "--nivel", "facil"}, 2, 0, "--nivel dada dos veces"}),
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
    EXPECT_EQ(e.salida, "");
}
#endif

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
