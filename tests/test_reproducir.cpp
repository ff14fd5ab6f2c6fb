// The replays the game keeps: where they go (the XDG rules, decided in one
// place with the settings' path), which files the rotation may remove (only
// the game's own recordings: never through a link, never a folder, a pipe,
// a text file or a file named otherwise, never the one being recorded), in
// what order (the time of recording kept in each replay, not the name), and
// that a match with no play is not kept.
#include "ayuda.h"

#include "juego/repeticion.h"
#include "juego/reproducir.h"
#include "plataforma/plataforma.h"
#ifndef TUMBLEON_GP2X
#include "plataforma/ajustes.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An environment variable set (or unset: nullptr) for a test's time.
class Entorno {
public:
    Entorno(const char* nombre, const char* valor) : nombre_(nombre)
    {
        const char* antes = getenv(nombre);
        habia_ = antes != nullptr;
        antes_ = habia_ ? antes : "";
        poner(valor);
    }
    ~Entorno() { poner(habia_ ? antes_.c_str() : nullptr); }
    void poner(const char* valor) const
    {
        if (valor != nullptr) {
            setenv(nombre_.c_str(), valor, 1);
        } else {
            unsetenv(nombre_.c_str());
        }
    }

private:
    std::string nombre_;
    std::string antes_;
    bool habia_;
};

// One folder decides each: a variable is used when it is an absolute path,
// else HOME when it is one, else nothing (the game records no replay and
// keeps no settings rather than write inside the folder it was started in).
TEST(CarpetasXdg, UnaRutaRelativaNoSeUsa)
{
    const struct {
        const char* datos;   // XDG_DATA_HOME
        const char* config;  // XDG_CONFIG_HOME
        const char* casa;    // HOME
        std::string repeticiones;
        std::string ajustes;
    } casos[] = {
        {"/d", "/c", "/h", "/d/tumbleon/repeticiones", "/c/tumbleon/tumbleon.conf"},
        {nullptr, nullptr, "/h", "/h/.local/share/tumbleon/repeticiones", "/h/.config/tumbleon/tumbleon.conf"},
        {"", "", "/h", "/h/.local/share/tumbleon/repeticiones", "/h/.config/tumbleon/tumbleon.conf"},
        {"datos", "config", "/h", "/h/.local/share/tumbleon/repeticiones", "/h/.config/tumbleon/tumbleon.conf"},
        {"./datos", "../config", "/h", "/h/.local/share/tumbleon/repeticiones", "/h/.config/tumbleon/tumbleon.conf"},
        {"/d", "/c", "casa", "/d/tumbleon/repeticiones", "/c/tumbleon/tumbleon.conf"},
        {"datos", "config", "casa", "", ""},
        {nullptr, nullptr, "", "", ""},
        {nullptr, nullptr, nullptr, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.datos ? c.datos : "(unset)") + " " + (c.config ? c.config : "(unset)") + " " +
                     (c.casa ? c.casa : "(unset)"));
        Entorno datos("XDG_DATA_HOME", c.datos);
        Entorno config("XDG_CONFIG_HOME", c.config);
        Entorno casa("HOME", c.casa);
        EXPECT_EQ(carpetaDeRepeticiones(), c.repeticiones);
#ifndef TUMBLEON_GP2X
        EXPECT_EQ(rutaAjustes(), c.ajustes);
#endif
    }
}

// ---- the rotation ---------------------------------------------------------

// The game's name for a replay begun in `anio` (January 1st, midnight), the
// `numero`th of that second.
std::string nombreDelJuego(int anio, int numero = 1)
{
    return "partida-" + std::to_string(anio) + "-01-01_00-00-00" + (numero > 1 ? "-" + std::to_string(numero) : "") +
           ".rep";
}

// A replay as the game writes one: `tics` ticks of play (0: a match quit at
// the title), begun at `fecha`; `terminada` false leaves it without its final
// block (a game killed).
void escribirRepeticion(const std::string& ruta, int64_t fecha, int tics, bool terminada = true)
{
    FILE* archivo = fopen(ruta.c_str(), "wbx");
    ASSERT_NE(archivo, nullptr) << ruta;
    Grabacion* g = crearGrabacion(archivo, 1, 0, 0, fecha);
    ASSERT_NE(g, nullptr);
    const unsigned char entrada[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < tics; i++) {
        grabarTic(g, entrada);
    }
    if (terminada) {
        terminarGrabacion(g, 0);
    } else {
        abandonarGrabacion(g);
    }
}

// A scratch data folder (XDG_DATA_HOME) with the replay folder in it.
class Rotacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        char plantilla[] = "/tmp/tumbleon-rotacion-XXXXXX";
        ASSERT_NE(mkdtemp(plantilla), nullptr);
        casa = plantilla;
        datos = std::make_unique<Entorno>("XDG_DATA_HOME", casa.c_str());
        carpeta = casa + "/tumbleon/repeticiones";
        fs::create_directories(carpeta);
    }
    void TearDown() override
    {
        datos.reset();
        fs::remove_all(casa);
    }

    // A match as the game plays one: its recording begun (the folder
    // rotated), `tics` ticks, ended, and the folder rotated again. The name
    // of its replay.
    std::string jugar(int tics)
    {
        CapturaSalida silencio;
        Grabacion* g = empezarGrabacion(9, 0, 0);
        EXPECT_NE(g, nullptr) << silencio.terminar();
        if (g == nullptr) {
            return "";
        }
        const std::string nombre = fs::path(rutaDeRepeticion()).filename().string();
        const unsigned char entrada[8] = {0, 1, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < tics; i++) {
            grabarTic(g, entrada);
        }
        terminarGrabacion(g, 0);
        podarRepeticiones();
        return nombre;
    }

    // The names in the replay folder.
    std::set<std::string> nombres() const
    {
        std::set<std::string> lista;
        for (const auto& e : fs::directory_iterator(carpeta)) {
            lista.insert(e.path().filename().string());
        }
        return lista;
    }

    std::string casa;
    std::string carpeta;
    std::unique_ptr<Entorno> datos;
};

constexpr int64_t UN_ANIO = 365 * 24 * 3600;  // seconds
constexpr int64_t ANIO_2001 = 978307200;      // 2001-01-01 00:00:00 UTC

// What is not the game's own recording stays, however it is named and
// however old: a folder, a link (and what it points to), a text file, a
// named pipe, a player's copy named otherwise; only the game's replays
// beyond the newest 20 go.
TEST_F(Rotacion, SoloBorraLasRepeticionesQueGraboElJuego)
{
    for (int i = 0; i < 21; i++) {
        escribirRepeticion(carpeta + "/" + nombreDelJuego(2001 + i), ANIO_2001 + i * UN_ANIO, 150);
    }
    const std::string fuera = casa + "/guardada.rep";
    escribirRepeticion(fuera, ANIO_2001 - 10 * UN_ANIO, 150);
    ASSERT_TRUE(fs::create_directory(carpeta + "/" + nombreDelJuego(1990)));
    fs::create_symlink(fuera, carpeta + "/" + nombreDelJuego(1991));
    std::ofstream(carpeta + "/" + nombreDelJuego(1992)) << "hola\n";
    ASSERT_EQ(mkfifo((carpeta + "/" + nombreDelJuego(1993)).c_str(), 0600), 0);
    escribirRepeticion(carpeta + "/partida-la-final.rep", ANIO_2001 - 5 * UN_ANIO, 150);
    escribirRepeticion(carpeta + "/partida-1994-01-01_00-00-00 (copia).rep", ANIO_2001 - 5 * UN_ANIO, 150);

    const std::string nueva = jugar(150);

    std::set<std::string> esperados = {nueva,
                                       nombreDelJuego(1990),
                                       nombreDelJuego(1991),
                                       nombreDelJuego(1992),
                                       nombreDelJuego(1993),
                                       "partida-la-final.rep",
                                       "partida-1994-01-01_00-00-00 (copia).rep"};
    for (int i = 2; i < 21; i++) {
        esperados.insert(nombreDelJuego(2001 + i));  // the two oldest of the game's go
    }
    EXPECT_EQ(nombres(), esperados);
    EXPECT_TRUE(fs::is_symlink(carpeta + "/" + nombreDelJuego(1991)));
    EXPECT_TRUE(fs::is_regular_file(fuera)) << "the link's target";
}

// Newest by the time of recording each replay keeps, not by name: after a
// change of time zone or clock the names say otherwise, and within one
// second -10 comes after -2. The replay just recorded is never removed, even
// when its time is the oldest (a clock set back).
TEST_F(Rotacion, OrdenaPorLaHoraDeLaGrabacion)
{
    const int64_t ahora = time(nullptr);
    struct Existente {
        std::string nombre;
        int64_t fecha;
    };
    struct Caso {
        const char* nombre;
        std::vector<Existente> existentes;
        std::set<std::string> borrados;  // of the existing ones
    };
    std::vector<Caso> casos;
    {
        // Named later than today (another time zone, or a clock that ran
        // ahead), recorded before today.
        Caso c{"names after today's", {}, {}};
        for (int i = 0; i < 20; i++) {
            c.existentes.push_back({nombreDelJuego(2099, i + 1), ahora - 1000 + i});
        }
        c.borrados = {nombreDelJuego(2099, 1)};
        casos.push_back(c);
    }
    {
        Caso c{"one second", {}, {}};
        for (int i = 1; i <= 21; i++) {
            c.existentes.push_back({nombreDelJuego(2001, i), ANIO_2001});
        }
        c.borrados = {nombreDelJuego(2001, 1), nombreDelJuego(2001, 2)};
        casos.push_back(c);
    }
    {
        // Recorded "later" than now: the clock was set back since.
        Caso c{"a clock set back", {}, {}};
        for (int i = 0; i < 20; i++) {
            c.existentes.push_back({nombreDelJuego(2001, i + 1), ahora + 1000 + i});
        }
        c.borrados = {nombreDelJuego(2001, 1)};
        casos.push_back(c);
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        std::set<std::string> esperados;
        for (const Existente& e : c.existentes) {
            escribirRepeticion(carpeta + "/" + e.nombre, e.fecha, 150);
            if (c.borrados.count(e.nombre) == 0) {
                esperados.insert(e.nombre);
            }
        }
        const std::string nueva = jugar(150);
        esperados.insert(nueva);
        EXPECT_EQ(nombres(), esperados);
    }
}

// A match quit at the title (no tick played) leaves no replay, and no real
// match is pushed out by such starts: one match and 21 quick starts keep
// that match alone.
TEST_F(Rotacion, UnaPartidaSinJuegoNoSeGuarda)
{
    const std::string real = nombreDelJuego(2001);
    escribirRepeticion(carpeta + "/" + real, ANIO_2001, 150);
    for (int i = 0; i < 21; i++) {
        const std::string nombre = jugar(0);
        EXPECT_FALSE(fs::exists(carpeta + "/" + nombre)) << nombre;
        EXPECT_STREQ(rutaDeRepeticion(), "");
    }
    EXPECT_EQ(nombres(), std::set<std::string>{real});
}

// Replays without play left by games killed at the title go too, and the
// 20 kept are the 20 newest with play, this match's among them.
TEST_F(Rotacion, SeGuardanLasVeinteMasNuevasConJuego)
{
    std::set<std::string> esperados;
    for (int i = 0; i < 25; i++) {
        const std::string nombre = nombreDelJuego(2001 + i);
        escribirRepeticion(carpeta + "/" + nombre, ANIO_2001 + i * UN_ANIO, 150);
        if (i >= 6) {
            esperados.insert(nombre);
        }
    }
    for (int i = 0; i < 3; i++) {
        // Newer than all of those, killed before the first tick.
        escribirRepeticion(carpeta + "/" + nombreDelJuego(2030 + i), ANIO_2001 + (30 + i) * UN_ANIO, 0, false);
    }
    esperados.insert(jugar(150));
    EXPECT_EQ(nombres(), esperados);
    EXPECT_EQ(esperados.size(), static_cast<size_t>(REPETICIONES_GUARDADAS));
}

// The file another game records at this moment (it holds a lock on it) is
// left alone, though it has no play yet.
TEST_F(Rotacion, NoTocaLaQueOtroJuegoGraba)
{
    CapturaSalida silencio;
    Grabacion* otro = empezarGrabacion(3, 0, 0);
    ASSERT_NE(otro, nullptr);
    const std::string suya = fs::path(rutaDeRepeticion()).filename().string();
    silencio.terminar();
    // This run's own start rotates while the other's file is open and locked.
    const std::string nueva = jugar(150);
    EXPECT_EQ(nombres(), (std::set<std::string>{suya, nueva}));
    abandonarGrabacion(otro);
}

} // namespace
