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
#include <cstring>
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

// The entries of a folder, but for . and ..: a save leaves no temporary file.
int entradasDe(const std::string& carpeta)
{
    DIR* d = opendir(carpeta.c_str());
    int entradas = 0;
    while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
        entradas += strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0;
    }
    if (d != nullptr) {
        closedir(d);
    }
    return entradas;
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
// where they were, word for word; known lines change in place; settings the
// file lacked are added at the end.
TEST_F(AjustesPrueba, SeReescribeSinPerderLoDesconocido)
{
    escribirArchivo(ruta,
                    "# mis ajustes\n"
                    "volumen_musica = 12\n"
                    "  sombra_de_la_pelota = si   \n"
                    "nivel=dificil\n"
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

// The relay of Play online: read, written back where it was, and a file
// that never named one gets no line for it.
TEST_F(AjustesPrueba, ElServidorSeLeeYSoloSeEscribeSiLoHay)
{
    escribirArchivo(ruta, "nivel = facil\nservidor = wss://salas.example:8443/tumbleon\nvolumen_musica = 9\n");
    Ajustes a;
    std::string salida;
    ASSERT_EQ(leer(&a, &salida), 0) << salida;
    EXPECT_EQ(a.servidor, "wss://salas.example:8443/tumbleon");
    a.servidorDeLaOrden = "ws://10.0.0.1:7681";  // --servidor: this run's only
    a.volumen = 10;
    ASSERT_EQ(guardarAjustes(&a), 0);
    const std::string texto = leerArchivo(ruta);
    EXPECT_EQ(texto.rfind("nivel = facil\nservidor = wss://salas.example:8443/tumbleon\nvolumen_musica = 10\n", 0), 0u)
        << texto;
    EXPECT_EQ(texto.find("10.0.0.1"), std::string::npos) << texto;
    Ajustes b;
    ajustesPorDefecto(&b);
    b.servidorDeLaOrden = "ws://10.0.0.1:7681";
    EXPECT_EQ(textoAjustes(&b).find("servidor"), std::string::npos) << textoAjustes(&b);
    b.servidor = "ws://192.168.1.5:7681";
    EXPECT_NE(textoAjustes(&b).find("\nservidor = ws://192.168.1.5:7681\n"), std::string::npos) << textoAjustes(&b);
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
    std::string dondeYQue;  // expected in the message, after the file's path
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
    EXPECT_NE(salida.find("Ajustes: " + ruta + c.dondeYQue), std::string::npos) << salida.substr(0, 2000);
    EXPECT_EQ(std::count(salida.begin(), salida.end(), '\n'), 1) << salida.substr(0, 2000);
    EXPECT_LT(salida.size(), ruta.size() + 250) << salida.substr(0, 2000);
    // What the key set-up shows: the file, the line and the problem.
    EXPECT_EQ(salida.rfind("Ajustes: " + a.porQue, 0), 0u) << a.porQue;
    EXPECT_EQ(a.intocable, 1);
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
        CasoMalo{"ServidorHttp", "servidor = http://salas.example/\n",
                 ":1: servidor: 'http://salas.example/' no es la direccion de un servidor de salas", 1},
        CasoMalo{"ServidorSinMaquina", "nivel = facil\nservidor = ws://:7681\n", ":2: servidor: 'ws://:7681'", 1},
        CasoMalo{"SinIgual", "volumen_musica 5\n", ":1: 'volumen_musica 5' no es de la forma nombre = valor", 1},
        // A clash is told at the line of the later of its two settings.
        CasoMalo{"AccionRepetida", "jugador1.izquierda = j\njugador1.salto = j\njugador1.golpe = k\n",
                 ":2: la tecla 'j' ya es de jugador1.izquierda; se usan las teclas de siempre del jugador 1", 1},
        CasoMalo{"AccionRepetidaAlReves", "jugador1.salto = j\njugador1.izquierda = j\njugador1.golpe = k\n",
                 ":2: la tecla 'j' ya es de jugador1.salto;", 1},
        CasoMalo{"RepetidaConUnaDeSiempre", "# arriba\njugador1.golpe = up\njugador1.izquierda = k\n",
                 ":2: la tecla 'up' ya es de jugador1.salto;", 1},
        CasoMalo{"TeclaDelJuego", "jugador1.golpe = escape\n", ":1: la tecla 'escape' ya es del juego", 1},
        CasoMalo{"AjusteRepetido", "nivel = facil\n# otra vez\nnivel = dificil\nnivel = normal\n",
                 ":3: nivel ya está en la línea 1; vale la última (no se guardará nada en él en esta partida)", 1},
        // One line in all, at the earliest bad line, however many there are
        // and however long they are.
        CasoMalo{"MuchasLineasMalas", std::string("nivel = facil\n") + [] {
                     std::string texto;
                     for (int i = 0; i < 1500; i++) {
                         texto += "x" + std::to_string(i) + ":x:0:0:alguien:/home:/bin/sh\n";
                     }
                     return texto;
                 }(),
                 ":2: 'x0:x:0:0:alguien:/home:/bin/sh' no es de la forma nombre = valor; no se tiene en cuenta; y "
                 "1499 problemas más (no se guardará",
                 1},
        CasoMalo{"LineaLarguisima", std::string(60000, 'z') + "\n",
                 ":1: '" + std::string(40, 'z') + "...' no es de la forma", 1},
        CasoMalo{"ElPrimeroEsElDeLaPrimeraLinea", "jugador1.golpe = escape\nvolumen_musica = alto\n",
                 ":1: la tecla 'escape' ya es del juego; se usan las teclas de siempre del jugador 1; y 1 problema más",
                 1},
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
    EXPECT_EQ(entradasDe(casa + "/tumbleon"), 1);
}

// A file as an editor may write it: a UTF-8 byte-order mark, CR LF line
// ends. Every setting is read (none hides behind the mark), and a save keeps
// the mark, the line ends and one line per setting.
struct CasoForma {
    const char* nombre;
    std::string antes;    // the file
    std::string despues;  // how the rewrite begins after the volume becomes 64
    const char* fin;      // the end of every line of the rewrite
};
class AjustesForma : public AjustesPrueba, public ::testing::WithParamInterface<CasoForma> {};

TEST_P(AjustesForma, SeLeeEnteroYSeReescribeIgual)
{
    const CasoForma& c = GetParam();
    escribirArchivo(ruta, c.antes);
    Ajustes a;
    std::string salida;
    ASSERT_EQ(leer(&a, &salida), 0) << salida;
    EXPECT_EQ(salida, "");
    EXPECT_EQ(a.volumen, 10);
    EXPECT_EQ(a.nivel, NIVEL_FACIL);
    a.volumen = 64;
    ASSERT_EQ(guardarAjustes(&a), 0);
    const std::string texto = leerArchivo(ruta);
    EXPECT_EQ(texto.rfind(c.despues, 0), 0u) << texto;
    size_t volumenes = 0;
    for (size_t i = texto.find("volumen_musica"); i != std::string::npos; i = texto.find("volumen_musica", i + 1)) {
        volumenes++;
    }
    EXPECT_EQ(volumenes, 1u) << texto;
    // Every line ends the same way.
    size_t lineas = 0;
    for (size_t i = texto.find('\n'); i != std::string::npos; i = texto.find('\n', i + 1)) {
        lineas++;
        EXPECT_EQ(i > 0 && texto[i - 1] == '\r', std::string(c.fin) == "\r\n") << "line " << lineas << " of\n" << texto;
    }
    EXPECT_GT(lineas, 20u);
    Ajustes b;
    ASSERT_EQ(leer(&b, &salida), 0) << salida;
    EXPECT_EQ(b.volumen, 64);
    EXPECT_EQ(textoAjustes(&b), texto);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AjustesForma,
    ::testing::Values(
        CasoForma{"MarcaBom", "\xEF\xBB\xBFvolumen_musica = 10\nnivel = facil\n",
                  "\xEF\xBB\xBFvolumen_musica = 64\nnivel = facil\npantalla_completa = no\n", "\n"},
        CasoForma{"FinesCrLf", "volumen_musica = 10\r\n# mío\r\nnivel = facil\r\n",
                  "volumen_musica = 64\r\n# mío\r\nnivel = facil\r\npantalla_completa = no\r\n", "\r\n"},
        CasoForma{"BomYCrLf", "\xEF\xBB\xBF# mío\r\nvolumen_musica = 10\r\nnivel = facil",
                  "\xEF\xBB\xBF# mío\r\nvolumen_musica = 64\r\nnivel = facil\r\npantalla_completa = no\r\n", "\r\n"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The file a symbolic link: the save writes the link's target, in the
// target's folder, and the link stays as it was.
struct CasoEnlace {
    const char* nombre;
    std::string destino;  // where the link points (relative to the game's folder, or under the scratch home)
    bool colgando;        // the target does not exist yet
    std::string segundo;  // a second link between them ("": none)
};
class AjustesEnlace : public AjustesPrueba, public ::testing::WithParamInterface<CasoEnlace> {};

TEST_P(AjustesEnlace, SeEscribeElDestinoYElEnlaceQueda)
{
    const CasoEnlace& c = GetParam();
    mkdir((casa + "/otra").c_str(), 0755);
    const std::string real = casa + "/otra/real.conf";
    if (!c.colgando) {
        escribirArchivo(real, "# el de verdad\nvolumen_musica = 5\n");
        chmod(real.c_str(), 0600);
    }
    const std::string apunta = c.destino.rfind("@", 0) == 0 ? casa + c.destino.substr(1) : c.destino;
    if (c.segundo.empty()) {
        ASSERT_EQ(symlink(apunta.c_str(), ruta.c_str()), 0);
    } else {
        ASSERT_EQ(symlink(apunta.c_str(), (casa + "/" + c.segundo).c_str()), 0);
        ASSERT_EQ(symlink(("../" + c.segundo).c_str(), ruta.c_str()), 0);
    }
    Ajustes a;
    std::string salida;
    ASSERT_EQ(leer(&a, &salida), 0) << salida;
    EXPECT_EQ(salida, "");
    EXPECT_EQ(a.volumen, c.colgando ? VOLUMEN_INICIAL : 5);
    a.volumen = 64;
    ASSERT_EQ(guardarAjustes(&a), 0);
    struct stat info;
    ASSERT_EQ(lstat(ruta.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link became a plain file";
    const std::string texto = leerArchivo(real);
    EXPECT_NE(texto.find("volumen_musica = 64\n"), std::string::npos) << texto;
    if (!c.colgando) {
        EXPECT_EQ(texto.rfind("# el de verdad\n", 0), 0u) << texto;
    }
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.colgando ? 0644u : 0600u);
    // No temporary file left, in either folder.
    EXPECT_EQ(entradasDe(casa + "/tumbleon"), 1);
    EXPECT_EQ(entradasDe(casa + "/otra"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AjustesEnlace,
    ::testing::Values(CasoEnlace{"Absoluto", "@/otra/real.conf", false, ""},
                      CasoEnlace{"Relativo", "../otra/real.conf", false, ""},
                      CasoEnlace{"DosEnlaces", "otra/real.conf", false, "enlace.conf"},
                      CasoEnlace{"Colgando", "../otra/real.conf", true, ""}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The file's mode is kept; a read-only file is read, said so once, and
// never written (root, who may write anything, included).
struct CasoModo {
    const char* nombre;
    mode_t modo;
    bool soloLectura;
};
class AjustesModo : public AjustesPrueba, public ::testing::WithParamInterface<CasoModo> {};

TEST_P(AjustesModo, ElModoSeGuardaYSoloLecturaNoSeToca)
{
    const CasoModo& c = GetParam();
    const std::string antes = "volumen_musica = 5\n";
    escribirArchivo(ruta, antes);
    chmod(ruta.c_str(), c.modo);
    Ajustes a;
    std::string salida;
    ASSERT_EQ(leer(&a, &salida), 0) << salida;
    EXPECT_EQ(a.volumen, 5);
    EXPECT_EQ(salida, c.soloLectura ? "Ajustes: " + ruta +
                                          ": es de solo lectura; se usan sus ajustes y no se guardará nada en él en esta "
                                          "partida\n"
                                    : "");
    EXPECT_EQ(a.intocable, c.soloLectura ? 1 : 0);
    a.volumen = 64;
    EXPECT_EQ(guardarAjustes(&a), 0);
    // Also when it became read-only after it was read: said, not written.
    Ajustes b;
    ajustesPorDefecto(&b);
    b.ruta = ruta;
    {
        CapturaSalida captura;
        EXPECT_EQ(guardarAjustes(&b), c.soloLectura ? 1 : 0);
        salida = captura.terminar();
    }
    EXPECT_EQ(salida, c.soloLectura ? "Ajustes: " + ruta + " es de solo lectura; los ajustes no se guardan\n" : "");
    struct stat info;
    ASSERT_EQ(stat(ruta.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.modo);
    if (c.soloLectura) {
        EXPECT_EQ(leerArchivo(ruta), antes);
    } else {
        EXPECT_NE(leerArchivo(ruta).find("volumen_musica = 32\n"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, AjustesModo,
                         ::testing::Values(CasoModo{"Privado", 0600, false}, CasoModo{"DelGrupo", 0660, false},
                                           CasoModo{"SoloLectura", 0444, true},
                                           CasoModo{"SoloLecturaPrivado", 0400, true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Player 2's keys count only when two players play: then a key player 1
// also has gives way, with one line naming the key, both settings and the
// key taken instead (player 2's own default when free, else the first free
// letter).
struct CasoReparto {
    const char* nombre;
    std::string archivo;
    int cambiadas;
    std::string salida;                // after "Ajustes: "
    std::vector<std::string> teclas2;  // player 2's keys afterwards, by action
};
class AjustesReparto : public AjustesPrueba, public ::testing::WithParamInterface<CasoReparto> {};

TEST_P(AjustesReparto, LaTeclaDeLosDosSeReparteAlEmpezar)
{
    const CasoReparto& c = GetParam();
    escribirArchivo(ruta, c.archivo);
    Ajustes a;
    std::string salida;
    // One player: nothing to say, nothing changed.
    ASSERT_EQ(leer(&a, &salida), 0) << salida;
    EXPECT_EQ(salida, "");
    int cambiadas;
    {
        CapturaSalida captura;
        cambiadas = repartirTeclas(&a);
        salida = captura.terminar();
    }
    EXPECT_EQ(cambiadas, c.cambiadas);
    EXPECT_EQ(salida, c.salida.empty() ? "" : "Ajustes: " + c.salida + "\n");
    for (int accion = 0; accion < NUM_ACCIONES; accion++) {
        std::string teclas;
        for (int k = 0; k < MAX_TECLAS && a.jugadores[1].teclas[accion][k] != SDLK_UNKNOWN; k++) {
            teclas += (teclas.empty() ? "" : " ") + std::string(nombreDeTecla(a.jugadores[1].teclas[accion][k]));
        }
        EXPECT_EQ(teclas, c.teclas2[accion]) << accion;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AjustesReparto,
    ::testing::Values(
        CasoReparto{"SinChoque", "jugador1.izquierda = j\n", 0, "", {"a", "d", "w", "s"}},
        CasoReparto{"LaDeSiempreDelDos", "jugador2.izquierda = left\n", 1,
                    "la tecla 'left' es de jugador1.izquierda y de jugador2.izquierda: con dos jugadores, "
                    "jugador2.izquierda usa 'a'",
                    {"a", "d", "w", "s"}},
        CasoReparto{"ElUnoTomoLaDelDos", "jugador1.izquierda = a\n", 1,
                    "la tecla 'a' es de jugador1.izquierda y de jugador2.izquierda: con dos jugadores, "
                    "jugador2.izquierda usa 'b'",
                    {"b", "d", "w", "s"}},
        // Its own default (w) and a (player 2's left) are taken: b.
        CasoReparto{"SoloLaQueChoca", "jugador1.golpe = kp0\njugador2.salto = f3 kp0 w\n", 1,
                    "la tecla 'kp0' es de jugador1.golpe y de jugador2.salto: con dos jugadores, jugador2.salto usa 'b'",
                    {"a", "d", "f3 b w", "s"}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Two players switched on (the command line, the page's switch) share the
// keys of the settings in force out at once.
TEST_F(AjustesPrueba, DosJugadoresRepartenAlEncenderse)
{
    ponerDosJugadores(0);
    Ajustes* a = ajustesActuales();
    ajustesPorDefecto(a);
    a->jugadores[0].teclas[ACCION_DERECHA][0] = SDLK_d;
    {
        CapturaSalida silencio;
        ponerDosJugadores(1);
    }
    EXPECT_NE(a->jugadores[1].teclas[ACCION_DERECHA][0], SDLK_d);
    EXPECT_NE(a->jugadores[1].teclas[ACCION_DERECHA][0], SDLK_UNKNOWN);
    ponerDosJugadores(0);
    ajustesPorDefecto(a);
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
                  "uso: tumbleon [--help] [--dos-jugadores] [--teclas] [--nivel facil|normal|dificil] [--sin-grabar] [--repetir ARCHIVO] "
                  "[--servidor URL] [--anfitrion URL [--tics N] | --unirse URL CODIGO | --mirar URL CODIGO]\n");
    }
    ponerDosJugadores(0);
}

} // namespace
#endif
