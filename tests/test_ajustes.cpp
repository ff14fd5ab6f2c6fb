// The player's settings file: what it holds, how it is rewritten, and every
// kind of bad file. Each test works in a scratch XDG_CONFIG_HOME.
#ifndef TUMBLEON_GP2X
#include "ayuda.h"

#include "juego/juego.h"
#include "juego/principal.h"
#include "personaje/controles.h"
#include "plataforma/ajustes.h"
#include "plataforma/plataforma.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string leerArchivo(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void escribirArchivo(const std::string& ruta, const std::string& texto)
{
    std::ofstream f(ruta, std::ios::binary);
    f << texto;
}

// A scratch config home with the game's folder in it; the environment's
// XDG_CONFIG_HOME points at it for the test's lifetime.
class AjustesPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        char plantilla[] = "/tmp/tumbleon-ajustes-XXXXXX";
        casa = mkdtemp(plantilla);
        const char* antes = getenv("XDG_CONFIG_HOME");
        anterior = antes != nullptr ? antes : "";
        setenv("XDG_CONFIG_HOME", casa.c_str(), 1);
        mkdir((casa + "/tumbleon").c_str(), 0755);
        ruta = casa + "/tumbleon/tumbleon.conf";
    }
    void TearDown() override
    {
        chmod((casa + "/tumbleon").c_str(), 0755);
        system(("rm -rf '" + casa + "'").c_str());
        if (anterior.empty()) {
            unsetenv("XDG_CONFIG_HOME");
        } else {
            setenv("XDG_CONFIG_HOME", anterior.c_str(), 1);
        }
    }
    // Reads the file, capturing what is printed.
    int leer(Ajustes* a, std::string* salida)
    {
        CapturaSalida captura;
        const int problemas = leerAjustes(a, ruta.c_str());
        *salida = captura.terminar();
        return problemas;
    }
    std::string casa, anterior, ruta;
};

bool mismasTeclas(const Ajustes& a, const Ajustes& b)
{
    for (int j = 0; j < NUM_JUGADORES; j++) {
        if (memcmp(a.jugadores[j].teclas, b.jugadores[j].teclas, sizeof a.jugadores[j].teclas) != 0 ||
            memcmp(a.jugadores[j].mando, b.jugadores[j].mando, sizeof a.jugadores[j].mando) != 0 ||
            a.jugadores[j].zonaMuerta != b.jugadores[j].zonaMuerta) {
            return false;
        }
    }
    return true;
}

TEST_F(AjustesPrueba, RutaDelEntorno)
{
    EXPECT_EQ(rutaAjustes(), ruta);
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", "/casa/de/alguien", 1);
    EXPECT_EQ(rutaAjustes(), "/casa/de/alguien/.config/tumbleon/tumbleon.conf");
    setenv("XDG_CONFIG_HOME", "relativa", 1);  // not absolute: ignored, as the standard says
    EXPECT_EQ(rutaAjustes(), "/casa/de/alguien/.config/tumbleon/tumbleon.conf");
}

// Every setting written and read back, through a file that also holds a
// comment, a newer game's setting and a line of some other tool: those stay
// where they were, word for word; known lines change in place; a repeated
// line goes; settings the file lacked are added at the end.
TEST_F(AjustesPrueba, SeReescribeSinPerderLoDesconocido)
{
    escribirArchivo(ruta,
                    "# mis ajustes\n"
                    "volumen_musica = 10\n"
                    "  sombra_de_la_pelota = si   \n"
                    "nivel=dificil\n"
                    "volumen_musica = 12\n"
                    "jugador2.salto = kp8 f2\n"
                    "jugador1.mando.golpe = boton3 eje1+ cruceta-abajo\n"
                    "\n"
                    "[otra.cosa] = 1");
    Ajustes a;
    std::string salida;
    ASSERT_EQ(leer(&a, &salida), 0) << salida;
    EXPECT_EQ(salida, "Ajustes: " + ruta +
                          ":3: el juego no conoce los ajustes 'sombra_de_la_pelota', '[otra.cosa]'; se dejan como "
                          "están\n");
    EXPECT_EQ(a.volumen, 12);
    EXPECT_EQ(a.nivel, NIVEL_DIFICIL);
    EXPECT_EQ(a.jugadores[1].teclas[ACCION_SALTO][0], SDLK_KP8);
    EXPECT_EQ(a.jugadores[1].teclas[ACCION_SALTO][1], SDLK_F2);
    a.volumen = 64;
    a.pantallaCompleta = 1;
    a.jugadores[0].teclas[ACCION_IZQUIERDA][0] = SDLK_j;
    a.jugadores[0].zonaMuerta = 9000;
    ASSERT_EQ(guardarAjustes(&a), 0);
    const std::string texto = leerArchivo(ruta);
    EXPECT_EQ(texto.rfind("# mis ajustes\n"
                          "volumen_musica = 64\n"
                          "  sombra_de_la_pelota = si   \n"
                          "nivel = dificil\n"
                          "jugador2.salto = kp8 f2\n"
                          "jugador1.mando.golpe = boton3 eje1+ cruceta-abajo\n"
                          "\n"
                          "[otra.cosa] = 1\n"
                          "pantalla_completa = si\n",
                          0),
              0u)
        << texto;
    Ajustes b;
    ASSERT_EQ(leer(&b, &salida), 0) << salida;
    EXPECT_EQ(b.volumen, 64);
    EXPECT_EQ(b.pantallaCompleta, 1);
    EXPECT_EQ(b.nivel, NIVEL_DIFICIL);
    EXPECT_TRUE(mismasTeclas(a, b));
    EXPECT_EQ(textoAjustes(&b), texto);
}

// No file and no folder yet: the defaults, no message, and the first save
// makes the folders and a file that reads back as the defaults.
TEST_F(AjustesPrueba, SinArchivoLosDeSiempreYElPrimerGuardadoLoCrea)
{
    ruta = casa + "/nueva/tumbleon/tumbleon.conf";
    Ajustes a;
    std::string salida;
    EXPECT_EQ(leer(&a, &salida), 0);
    EXPECT_EQ(salida, "");
    Ajustes defecto;
    ajustesPorDefecto(&defecto);
    EXPECT_TRUE(mismasTeclas(a, defecto));
    EXPECT_EQ(a.volumen, VOLUMEN_INICIAL);
    ASSERT_EQ(guardarAjustes(&a), 0);
    const std::string texto = leerArchivo(ruta);
    EXPECT_NE(texto.find("jugador1.salto = up space\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("jugador1.golpe = x left_ctrl\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("jugador1.mando.izquierda = eje0- cruceta-izquierda\n"), std::string::npos) << texto;
    Ajustes b;
    EXPECT_EQ(leer(&b, &salida), 0) << salida;
    EXPECT_TRUE(mismasTeclas(b, defecto));
}

// Each bad file: one line naming the file (and the line), the defaults for
// what could not be read, and the file left exactly as it was by a save.
struct CasoMalo {
    const char* nombre;
    std::string contenido;
    const char* dondeYQue;  // expected in the message, after the file's path
    int teclasDeSiempre;    // 1: the keys are the defaults afterwards
};

class AjustesMalos : public AjustesPrueba, public ::testing::WithParamInterface<CasoMalo> {};

TEST_P(AjustesMalos, UnAvisoLosDeSiempreYElArchivoIntacto)
{
    const CasoMalo& c = GetParam();
    escribirArchivo(ruta, c.contenido);
    Ajustes a;
    std::string salida;
    EXPECT_GE(leer(&a, &salida), 1);
    EXPECT_NE(salida.find("Ajustes: " + ruta + c.dondeYQue), std::string::npos) << salida;
    EXPECT_EQ(std::count(salida.begin(), salida.end(), '\n'), 1) << salida;
    EXPECT_EQ(a.volumen, VOLUMEN_INICIAL);
    Ajustes defecto;
    ajustesPorDefecto(&defecto);
    if (c.teclasDeSiempre) {
        EXPECT_TRUE(mismasTeclas(a, defecto));
    }
    a.volumen = 64;
    EXPECT_EQ(guardarAjustes(&a), 0);
    EXPECT_EQ(leerArchivo(ruta), c.contenido);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AjustesMalos,
    ::testing::Values(
        CasoMalo{"VolumenMalo", "volumen_musica = alto\n", ":1: volumen_musica: 'alto' no es un volumen", 1},
        CasoMalo{"VolumenDeMas", "nivel = facil\nvolumen_musica = 129\n", ":2: volumen_musica", 1},
        CasoMalo{"NivelMalo", "nivel = rapido\n", ":1: nivel: 'rapido' no es un nivel", 1},
        CasoMalo{"TeclaDesconocida", "pantalla_completa = no\njugador1.salto = banana\n",
                 ":2: jugador1.salto: 'banana' no es una tecla; se usa el de siempre (up space)", 1},
        CasoMalo{"SinTecla", "jugador2.golpe =\n", ":1: jugador2.golpe: ninguna tecla", 1},
        CasoMalo{"ControlDesconocido", "jugador1.mando.salto = boton99\n", ":1: jugador1.mando.salto: 'boton99'", 1},
        CasoMalo{"BotonDeSalir", "jugador2.mando.golpe = boton7\n", ":1: jugador2.mando.golpe: 'boton7' es el botón de salir", 1},
        CasoMalo{"ZonaMala", "jugador1.mando.zona_muerta = -3\n", ":1: jugador1.mando.zona_muerta", 1},
        CasoMalo{"SinIgual", "volumen_musica 5\n", ":1: 'volumen_musica 5' no es de la forma nombre = valor", 1},
        CasoMalo{"AccionRepetida", "jugador1.izquierda = j\njugador1.salto = j\n",
                 ":2: la tecla 'j' ya es de jugador1.izquierda; se usan las teclas de siempre", 1},
        CasoMalo{"RepetidaEntreJugadores", "jugador2.izquierda = left\n", ":1: la tecla 'left' ya es de jugador", 1},
        CasoMalo{"TeclaDelJuego", "jugador1.golpe = escape\n", ":1: la tecla 'escape' ya es del juego", 1},
        CasoMalo{"Binario", std::string("volumen_musica = 5\n\x7f" "ELF\x02\x01\x01\0\0\0", 28),
                 ": no es un archivo de texto; se usan los ajustes de siempre", 1},
        CasoMalo{"Grande", "volumen_musica = 5\n" + std::string(64 * 1024, '#'),
                 ": ocupa más de 64 KiB; se usan los ajustes de siempre", 1}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A folder where the file should be: defaults, one line, nothing written.
TEST_F(AjustesPrueba, UnaCarpetaEnSuLugar)
{
    mkdir(ruta.c_str(), 0755);
    Ajustes a;
    std::string salida;
    EXPECT_EQ(leer(&a, &salida), 1);
    EXPECT_EQ(salida, "Ajustes: " + ruta + ": es una carpeta, no un archivo; se usan los ajustes de siempre y no se "
                      "tocará en esta partida\n");
    EXPECT_EQ(guardarAjustes(&a), 0);
    struct stat info;
    ASSERT_EQ(stat(ruta.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A file the player cannot read (not testable as root, who reads anything).
TEST_F(AjustesPrueba, UnArchivoIlegible)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads any file";
    }
    escribirArchivo(ruta, "volumen_musica = 5\n");
    chmod(ruta.c_str(), 0);
    Ajustes a;
    std::string salida;
    EXPECT_EQ(leer(&a, &salida), 1);
    EXPECT_NE(salida.find(ruta + ": no se puede leer (Permission denied)"), std::string::npos) << salida;
    EXPECT_EQ(a.volumen, VOLUMEN_INICIAL);
    EXPECT_EQ(guardarAjustes(&a), 0);
    chmod(ruta.c_str(), 0644);
    EXPECT_EQ(leerArchivo(ruta), "volumen_musica = 5\n");
}

// Nowhere to write: the folder cannot be made (a read-only home, here a
// home that is a plain file, which holds for root too), or a folder that
// is not writable. One line, 1, and an old file as it was.
TEST_F(AjustesPrueba, DondeNoSePuedeEscribir)
{
    escribirArchivo(casa + "/archivo", "x");
    Ajustes a;
    std::string salida;
    {
        CapturaSalida captura;
        leerAjustes(&a, (casa + "/archivo/tumbleon/tumbleon.conf").c_str());
        EXPECT_EQ(guardarAjustes(&a), 1);
        salida = captura.terminar();
    }
    EXPECT_EQ(salida, "Ajustes: no se puede crear la carpeta " + casa +
                          "/archivo/tumbleon (Not a directory); los ajustes no se guardan\n");
    if (geteuid() == 0) {
        return;  // root writes in any folder
    }
    escribirArchivo(ruta, "volumen_musica = 5\n");
    chmod((casa + "/tumbleon").c_str(), 0555);
    ASSERT_EQ(leer(&a, &salida), 0);
    a.volumen = 64;
    {
        CapturaSalida captura;
        EXPECT_EQ(guardarAjustes(&a), 1);
        salida = captura.terminar();
    }
    EXPECT_EQ(salida, "Ajustes: no se puede escribir en " + casa +
                          "/tumbleon (Permission denied); los ajustes no se guardan\n");
    EXPECT_EQ(leerArchivo(ruta), "volumen_musica = 5\n");
}

// Games saving at once: every save is a whole file (the last rename wins),
// never a mix or a partial one, and no temporary file is left behind.
TEST_F(AjustesPrueba, VariosJuegosGuardandoALaVez)
{
    constexpr int JUEGOS = 4;
    constexpr int GUARDADOS = 60;
    pid_t hijos[JUEGOS];
    for (int j = 0; j < JUEGOS; j++) {
        hijos[j] = fork();
        ASSERT_GE(hijos[j], 0);
        if (hijos[j] == 0) {
            Ajustes a;
            ajustesPorDefecto(&a);
            a.ruta = ruta;
            a.volumen = j + 1;
            // A long unknown line makes each file several blocks long.
            a.lineas.push_back("# " + std::string(20000, static_cast<char>('a' + j)));
            int fallos = 0;
            for (int n = 0; n < GUARDADOS; n++) {
                fallos += guardarAjustes(&a);
            }
            _exit(fallos);
        }
    }
    for (pid_t hijo : hijos) {
        int estado = 0;
        waitpid(hijo, &estado, 0);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    }
    Ajustes a;
    std::string salida;
    ASSERT_EQ(leer(&a, &salida), 0) << salida;
    ASSERT_GE(a.volumen, 1);
    ASSERT_LE(a.volumen, JUEGOS);
    const char letra = static_cast<char>('a' + a.volumen - 1);
    EXPECT_EQ(a.lineas.at(0), "# " + std::string(20000, letra));
    DIR* carpeta = opendir((casa + "/tumbleon").c_str());
    int archivos = 0;
    while (dirent* e = readdir(carpeta)) {
        archivos += e->d_name[0] != '.';
    }
    closedir(carpeta);
    EXPECT_EQ(archivos, 1);
}

// A name that is no setting (mistyped, or a newer game's) is said once,
// however many lines have it, and its lines are kept: the file is still
// saved.
TEST_F(AjustesPrueba, UnNombreDesconocidoSeDiceUnaVezYSeConserva)
{
    escribirArchivo(ruta, "nivel = facil\nvolumen = 100\nvolumen = 90\n");
    Ajustes a;
    std::string salida;
    EXPECT_EQ(leer(&a, &salida), 0);
    EXPECT_EQ(salida, "Ajustes: " + ruta + ":2: el juego no conoce el ajuste 'volumen'; se deja como está\n");
    EXPECT_EQ(a.nivel, NIVEL_FACIL);
    EXPECT_EQ(a.intocable, 0);
    ASSERT_EQ(guardarAjustes(&a), 0);
    const std::string texto = leerArchivo(ruta);
    EXPECT_EQ(texto.rfind("nivel = facil\nvolumen = 100\nvolumen = 90\n", 0), 0u) << texto;
}

// The opponent's level: the file's, unless the command line gives one, and
// the command line's is not saved.
class AjustesNivel : public AjustesPrueba {
protected:
    void TearDown() override
    {
        char nombre[] = "tumbleon";
        char* const sinNada[] = {nombre, nullptr};
        leerArgumentos(1, sinNada);
        cargarAjustes();  // back to what this scratch home holds, before it goes
        AjustesPrueba::TearDown();
        ajustesPorDefecto(ajustesActuales());
    }
};

TEST_F(AjustesNivel, LaLineaDeOrdenesGanaAlArchivoYNoSeGuarda)
{
    escribirArchivo(ruta, "nivel = facil\n");
    struct Caso {
        std::vector<std::string> argumentos;
        int nivel;
    };
    for (const Caso& c : {Caso{{}, NIVEL_FACIL}, Caso{{"--nivel", "dificil"}, NIVEL_DIFICIL},
                          Caso{{"--dos-jugadores", "--nivel", "normal", "--teclas"}, NIVEL_NORMAL}}) {
        std::vector<char*> argv = {const_cast<char*>("tumbleon")};
        for (const std::string& a : c.argumentos) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ASSERT_EQ(leerArgumentos(static_cast<int>(argv.size()) - 1, argv.data()), JUGAR);
        ponerDosJugadores(0);
        cargarAjustes();
        Juego juego = {};
        aplicarAjustes(&juego);
        EXPECT_EQ(juego.nivel, c.nivel) << c.argumentos.size();
        ajustesActuales()->volumen = 0;
        guardarAjustes(ajustesActuales());
        EXPECT_NE(leerArchivo(ruta).find("nivel = facil\n"), std::string::npos);
    }
}

TEST(Argumentos, LasOpcionesMalasDanElUso)
{
    for (std::vector<const char*> argv : {std::vector<const char*>{"tumbleon", "--nivel"},
                                          std::vector<const char*>{"tumbleon", "--nivel", "imposible"},
                                          std::vector<const char*>{"tumbleon", "--teclas", "--otra"}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(leerArgumentos(static_cast<int>(argv.size()), const_cast<char* const*>(argv.data())), 2);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(error.substr(error.find('\n') + 1),
                  "uso: tumbleon [--help] [--dos-jugadores] [--teclas] [--nivel facil|normal|dificil] [--sin-grabar] [--repetir ARCHIVO]\n");
    }
    ponerDosJugadores(0);
}

} // namespace
#endif
