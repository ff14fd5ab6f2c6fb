// The world as a value: saved, played on with other inputs, restored and
// played again, it gives at every tick the fingerprint of a run that never
// went back; and a restore puts back every field that play reads.
#include "ayuda.h"

#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "juego/mundo.h"
#include "juego/pantallas.h"
#include "juego/repeticion.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/guion.h"
#include "plataforma/plataforma.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

const char* const FIXTURA = TUMBLEON_FUENTES "/tests/datos/partida.rep";

// A match as its seed, settings and every tick's flags, with the ticks after
// which a set ended.
struct PartidaGrabada {
    uint32_t semilla = 0;
    int dosJugadores = 0;
    int nivel = NIVEL_NORMAL;
    std::vector<std::array<unsigned char, NUM_ENTRADAS>> entradas;
    std::vector<uint32_t> finesDeSet;
};

// The game's own replay (tests/datos/partida.rep).
bool leerFixtura(PartidaGrabada* p)
{
    Repeticion r;
    std::string error;
    if (cargarRepeticion(FIXTURA, &r, &error) != 0) {
        ADD_FAILURE() << error;
        return false;
    }
    p->semilla = r.semilla;
    p->dosJugadores = r.dosJugadores;
    p->nivel = r.nivel;
    Reproduccion lugar;
    iniciarReproduccion(&lugar, &r);
    std::array<unsigned char, NUM_ENTRADAS> e{};
    while (siguienteTicRepetido(&lugar, e.data())) {
        p->entradas.push_back(e);
    }
    for (const Suceso& s : r.sucesos) {
        if (s.tipo == SUCESO_FIN_DE_SET) {
            p->finesDeSet.push_back(s.tic);
        }
    }
    return true;
}

// Character 1 played by the runner's seeded schedule against the computer
// at a level; sets end when a side has 15 (found while playing).
PartidaGrabada partidaConGuion(uint32_t semilla, int nivel, int tics)
{
    PartidaGrabada p;
    p.semilla = semilla;
    p.nivel = nivel;
    Guion guion;
    iniciarGuion(&guion, semilla);
    for (int t = 0; t < tics; t++) {
        std::array<unsigned char, NUM_ENTRADAS> e{};
        siguienteEntrada(&guion, e.data());
        p.entradas.push_back(e);
    }
    return p;
}

class Mundos : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        juego.pantalla = pantalla;
        CapturaSalida silencio;
        ASSERT_EQ(crearObjetos(&juego), 0);
    }
    void TearDown() override
    {
        ponerDosJugadores(0);
        CapturaSalida silencio;
        liberarJuego(&juego);
        PruebaSdl::TearDown();
    }
    void empezar(const PartidaGrabada& p)
    {
        sembrarAzar(&juego.azar, p.semilla);
        juego.nivel = p.nivel;
        ponerDosJugadores(p.dosJugadores);
    }
    // Tick t (1-based) of the match, and its set's end when one follows it.
    void tic(const PartidaGrabada& p, uint32_t t, bool finesBuscados)
    {
        std::array<unsigned char, NUM_ENTRADAS> e = p.entradas[t - 1];
        tomarEntrada(&juego, fuentesDadas(p.dosJugadores), e.data());
        avanzarMundo(&juego, e.data());
        const bool fin = finesBuscados
                             ? ganadorDelSet(juego.puntaje->puntos1, juego.puntaje->puntos2) != 0
                             : std::find(p.finesDeSet.begin(), p.finesDeSet.end(), t) != p.finesDeSet.end();
        if (fin) {
            juego.puntaje->puntos1 = 0;
            juego.puntaje->puntos2 = 0;
        }
    }
    Juego juego = {};
};

struct CasoMundo {
    const char* nombre;
    bool fixtura;      // the game's replay; otherwise the schedule
    uint32_t semilla;
    int nivel;
    int tics;
};

class MundoRestaurado : public Mundos, public ::testing::WithParamInterface<CasoMundo> {};

// Every 13 ticks the world is saved, played from 1 to 40 ticks ahead with
// the recorded flags scrambled, restored and played again: after every tick
// its fingerprint is the one of the straight run.
TEST_P(MundoRestaurado, RestaurarYVolverAJugarDaLasMismasHuellas)
{
    const CasoMundo& c = GetParam();
    PartidaGrabada partida;
    if (c.fixtura) {
        ASSERT_TRUE(leerFixtura(&partida));
    } else {
        partida = partidaConGuion(c.semilla, c.nivel, c.tics);
    }
    const uint32_t tics = static_cast<uint32_t>(partida.entradas.size());
    ASSERT_GT(tics, 2000u);
    const bool buscarFines = !c.fixtura;

    Mundo inicial;
    guardarMundo(&juego, &inicial);
    empezar(partida);
    std::vector<uint64_t> derecho(tics + 1);
    derecho[0] = huellaDelMundo(&juego);
    int puntos = 0;
    for (uint32_t t = 1; t <= tics; t++) {
        tic(partida, t, buscarFines);
        derecho[t] = huellaDelMundo(&juego);
        puntos += juego.puntaje->puntos1 + juego.puntaje->puntos2 > 0;
    }
    ASSERT_GT(puntos, 0) << "the match should score";

    restaurarMundo(&juego, &inicial);
    empezar(partida);
    ASSERT_EQ(huellaDelMundo(&juego), derecho[0]);
    Guion desorden;
    iniciarGuion(&desorden, 99);
    int vueltas = 0;
    for (uint32_t t = 1; t <= tics; t++) {
        if (t % 13 == 0) {
            Mundo guardado;
            guardarMundo(&juego, &guardado);
            EXPECT_EQ(huellaDeMundo(&guardado), derecho[t - 1]);
            const uint32_t adelante = 1 + (t / 13) % 40;
            for (uint32_t u = 0; u < adelante; u++) {
                Entrada e = {};
                siguienteEntrada(&desorden, e);
                e[4] = e[0];
                e[5] = e[3];
                tomarEntrada(&juego, fuentesDadas(dosJugadores()), e);
                avanzarMundo(&juego, e);
            }
            restaurarMundo(&juego, &guardado);
            vueltas++;
        }
        tic(partida, t, buscarFines);
        ASSERT_EQ(huellaDelMundo(&juego), derecho[t]) << "tick " << t;
    }
    EXPECT_GT(vueltas, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Partidas, MundoRestaurado,
    ::testing::Values(CasoMundo{"repeticion_del_juego", true, 0, 0, 0},
                      CasoMundo{"normal", false, 2026, NIVEL_NORMAL, 30000},
                      CasoMundo{"facil", false, 7, NIVEL_FACIL, 30000},
                      CasoMundo{"dificil", false, 11, NIVEL_DIFICIL, 30000}),
    [](const ::testing::TestParamInfo<CasoMundo>& i) { return std::string(i.param.nombre); });

// A restore puts back every field of the ball, the characters, the
// scoreboard and the clouds, not only those in the fingerprint: the records
// are compared whole, all but their pictures.
TEST_F(Mundos, RestaurarDevuelveCadaCampoQueElJuegoLee)
{
    ponerDosJugadores(1);
    sembrarAzar(&juego.azar, 3);
    juego.nivel = NIVEL_FACIL;
    Guion guion;
    iniciarGuion(&guion, 5);
    auto jugar = [&](int n) {
        for (int i = 0; i < n; i++) {
            Entrada e = {};
            siguienteEntrada(&guion, e);
            e[4] = e[1];
            e[6] = e[2];
            avanzarMundo(&juego, e);
        }
    };
    jugar(1500);
    juego.puntaje->sets1 = 2;
    juego.puntaje->sets2 = 1;
    juego.memoria.empezada = 1;
    juego.memoria.x[3] = 1.5f;
    const Pelota pelota = *juego.pelota;
    const Personaje p1 = *juego.personaje1;
    const Personaje p2 = *juego.personaje2;
    const Puntaje puntaje = *juego.puntaje;
    std::vector<Nube> nubes;
    for (const Nube* n : juego.nubes) {
        nubes.push_back(*n);
    }
    const Juego antes = juego;
    Mundo guardado;
    guardarMundo(&juego, &guardado);

    jugar(700);
    juego.nivel = NIVEL_DIFICIL;
    juego.puntaje->sets1 = 9;
    juego.memoria.x[3] = 7.0f;
    restaurarMundo(&juego, &guardado);

    // Whole records, padding included (copies of the same objects): a field
    // left out of the saved world shows as a difference.
    auto igual = [](const auto& a, const auto& b) { return memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(igual(*juego.pelota, pelota));
    // The sounds marked by the last tick are not play: they are played or not as it ends.
    Personaje r1 = *juego.personaje1;
    Personaje r2 = *juego.personaje2;
    r1.sonidos = p1.sonidos;
    r2.sonidos = p2.sonidos;
    EXPECT_TRUE(igual(r1, p1));
    EXPECT_TRUE(igual(r2, p2));
    EXPECT_TRUE(igual(*juego.puntaje, puntaje));
    for (int i = 0; i < NUM_NUBES; i++) {
        EXPECT_TRUE(igual(*juego.nubes[i], nubes[i])) << "cloud " << i;
    }
    EXPECT_EQ(juego.nivel, antes.nivel);
    EXPECT_TRUE(igual(juego.memoria, antes.memoria));
    EXPECT_TRUE(igual(juego.azar, antes.azar));
    EXPECT_EQ(juego.tics, antes.tics);
    EXPECT_EQ(juego.tics, 1500u);
}

} // namespace
