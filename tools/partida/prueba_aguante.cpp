// Ten hours of play (3,600,000 ticks at 100 a second) with a seeded stand-in
// player, every tick checked against what must always hold: finite ball, ball
// inside the court, characters inside their halves and not below the ground,
// known states and poses, and exactly one point for every landing in play.
// Points must also keep coming: no wait between two points (or from the start
// to the first, or from the last to the end) longer than three minutes of play.
// Prints what it saw: rallies, points, the longest rally, the longest wait.
//
// Every level of the opponent keeps to the same rules: thirty seeds of half
// an hour of play each are checked the same way for each level (AguanteNivel).
//
// The sweep (Barrido) plays thirty seeds of ten hours for each level and
// prints the longest wait, its seed and the median and 99th percentile of
// rally lengths; it is left out of the default test run:
//   GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA build/tools/partida/partida_aguante --gtest_filter='Niveles/Barrido.*'
#include "partida.h"

#include "grafica/puntaje.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr long long TICS_AGUANTE = 3600000;
constexpr long long TICS_MEDIA_HORA = 180000;
constexpr long long HUECO_MAXIMO = 18000;  // longest wait for a point: 3 minutes of play, ticks
constexpr uint32_t SEMILLA_AGUANTE = 20261216;
constexpr uint32_t SEMILLA_ENCERRADA = 23;  // of the sweep: once locked in an endless rally after 1 min 47 s
constexpr uint32_t BARRIDO_DESDE = 1;       // the sweep's seeds, both included
constexpr uint32_t BARRIDO_HASTA = 30;

struct Limites {
    int xMin, xMax;
};
constexpr Limites LIMITES_1 = {21, 279};   // where the left character's steps can take it
constexpr Limites LIMITES_2 = {361, 619};

// Everything about one character that must hold after every tick.
::testing::AssertionResult personajeValido(const Personaje* p, Limites l)
{
    if (p->x < l.xMin || p->x > l.xMax) {
        return ::testing::AssertionFailure() << "x " << p->x << " outside " << l.xMin << ".." << l.xMax;
    }
    if (p->y > SUELO_Y) {
        return ::testing::AssertionFailure() << "y " << p->y << " below the ground";
    }
    if (p->estado < PERSONAJE_PARADO || p->estado > PERSONAJE_GOLPE) {
        return ::testing::AssertionFailure() << "state " << p->estado;
    }
    if (p->pose < SIN_POSE || p->pose > POSE_GOLPE || p->cuadro < 0 || p->cuadro > 9) {
        return ::testing::AssertionFailure() << "pose " << p->pose << ", frame " << p->cuadro;
    }
    if ((p->estado == PERSONAJE_PARADO || p->estado == PERSONAJE_DERECHA || p->estado == PERSONAJE_IZQUIERDA) &&
        p->y != SUELO_Y) {
        return ::testing::AssertionFailure() << "on the ground at y " << p->y;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pelotaValida(const Pelota* b, bool tocada)
{
    for (float f : {b->x, b->y, b->vx, b->vy, b->angulo, b->giro, b->velocidad}) {
        if (!std::isfinite(f)) {
            return ::testing::AssertionFailure() << "a field is not finite";
        }
    }
    if (b->estado < PELOTA_EN_JUEGO || b->estado > PELOTA_ESPERA) {
        return ::testing::AssertionFailure() << "state " << b->estado;
    }
    if (b->velocidad < 1.0f || b->velocidad > 6.0f) {
        return ::testing::AssertionFailure() << "speed " << b->velocidad;
    }
    if (b->estado == PELOTA_EN_JUEGO) {
        // A touch puts the centre on the character's contact circle, which can
        // stick out past a wall until the next flight step; otherwise the
        // walls, ceiling and floor hold it.
        const float margen = tocada ? RADIO_CONTACTO : 0.0f;
        if (b->x < 25.0f - margen || b->x > 615.0f + margen || b->y < 25.0f || b->y > 405.0f) {
            return ::testing::AssertionFailure() << "in play at (" << b->x << ", " << b->y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// What ten hours of one seed showed.
struct Visto {
    long long rallies = 0, puntos = 0, rallyMasLargo = 0, masToques = 0, huecoMasLargo = 0;
    std::vector<long long> largos;  // ticks in play of each rally; one still running at the end, as far as it got
};

// Why the tests below skip in a cross-build; each checks it first (a skip
// inside a helper would only end the helper).
constexpr const char* MOTIVO_EMULADOR =
    "ten hours of play take hours under the ARM emulator; the native builds run them "
    "(the recorded minute of play checks the ARM build's float results tick by tick)";

// Plays `tics` ticks of one seed against the opponent at `nivel`, checking
// every tick.
void jugarVigilando(uint32_t semilla, int nivel, long long tics, Visto* visto)
{
    Partida partida;
    OpcionesPartida opciones;
    opciones.carpeta = TUMBLEON_FUENTES;
    opciones.semilla = semilla;
    opciones.nivel = nivel;
    ASSERT_EQ(iniciarPartida(&partida, opciones), 0);
    const Juego& j = partida.juego;

    Visto& v = *visto;
    long long ticsRally = 0, toquesRally = 0, ultimoPunto = 0;
    bool enRally = false;
    for (long long tic = 1; tic <= tics; tic++) {
        const int estadoAntes = j.pelota->estado;
        const long long puntosAntes = partida.puntos1 + partida.puntos2;
        const long long toquesAntes = partida.toques;
        jugarTic(&partida);
        const bool tocada = partida.toques > toquesAntes;
        const long long nuevos = partida.puntos1 + partida.puntos2 - puntosAntes;

        ASSERT_TRUE(pelotaValida(j.pelota, tocada)) << "tick " << tic;
        ASSERT_TRUE(personajeValido(j.personaje1, LIMITES_1)) << "character 1, tick " << tic;
        ASSERT_TRUE(personajeValido(j.personaje2, LIMITES_2)) << "character 2, tick " << tic;
        // Points only from a landing in play, one at a time; a landing in play
        // always scores (the ball leaves play unless a touch in the same tick
        // keeps it there).
        ASSERT_LE(nuevos, 1) << "tick " << tic;
        if (nuevos == 1) {
            ASSERT_EQ(estadoAntes, PELOTA_EN_JUEGO) << "a point outside play, tick " << tic;
        }
        if (estadoAntes == PELOTA_EN_JUEGO && j.pelota->estado == PELOTA_PUNTO) {
            ASSERT_EQ(nuevos, 1) << "a landing without its point, tick " << tic;
        }
        ASSERT_LT(j.puntaje->puntos1, 15);
        ASSERT_LT(j.puntaje->puntos2, 15);

        if (estadoAntes == PELOTA_ESPERA && j.pelota->estado == PELOTA_EN_JUEGO) {
            v.rallies++;
            enRally = true;
            ticsRally = 0;
            toquesRally = 0;
        }
        if (j.pelota->estado == PELOTA_EN_JUEGO) {
            ticsRally++;
            toquesRally += partida.toques - toquesAntes;
            v.rallyMasLargo = std::max(v.rallyMasLargo, ticsRally);
            v.masToques = std::max(v.masToques, toquesRally);
        } else if (enRally) {
            v.largos.push_back(ticsRally);
            enRally = false;
        }
        if (nuevos == 1) {
            v.huecoMasLargo = std::max(v.huecoMasLargo, tic - ultimoPunto);
            ultimoPunto = tic;
        }
        v.puntos += nuevos;
    }
    if (enRally) {
        v.largos.push_back(ticsRally);
    }
    v.huecoMasLargo = std::max(v.huecoMasLargo, tics - ultimoPunto);
    printf("aguante, %s, seed %u: %lld ticks (%.1f h of play), %lld rallies, %lld points (%lld-%lld), sets %d-%d, "
           "%lld touches, longest rally %lld ticks (%.1f s) with %lld touches, longest wait for a point %lld ticks "
           "(%.1f s)\n",
           nombreDeNivel(nivel), semilla, partida.tics, partida.tics / 360000.0, v.rallies, v.puntos, partida.puntos1, partida.puntos2, partida.sets1, partida.sets2,
           partida.toques, v.rallyMasLargo, v.rallyMasLargo / 100.0, v.masToques, v.huecoMasLargo,
           v.huecoMasLargo / 100.0);
    terminarPartida(&partida);
}

// Nearest-rank percentile (0 to 100) of some lengths.
long long percentil(std::vector<long long> largos, int p)
{
    std::sort(largos.begin(), largos.end());
    const size_t rango = (largos.size() * static_cast<size_t>(p) + 99) / 100;
    return largos[rango > 0 ? rango - 1 : 0];
}

TEST(Aguante, DiezHorasDeJuegoSinSalirseDeLasReglas)
{
    if (TUMBLEON_EMULADOR[0] != '\0') {
        GTEST_SKIP() << MOTIVO_EMULADOR;
    }
    for (uint32_t semilla : {SEMILLA_AGUANTE, SEMILLA_ENCERRADA}) {
        SCOPED_TRACE(testing::Message() << "seed " << semilla);
        Visto v;
        ASSERT_NO_FATAL_FAILURE(jugarVigilando(semilla, NIVEL_NORMAL, TICS_AGUANTE, &v));
        EXPECT_GT(v.rallies, 100);
        EXPECT_GE(v.puntos, v.rallies - 1);
        EXPECT_LE(v.huecoMasLargo, HUECO_MAXIMO);
    }
}

// Each level, thirty seeds of half an hour: no broken rule and no wait for a
// point longer than three minutes.
class AguanteNivel : public ::testing::TestWithParam<int> {};

TEST_P(AguanteNivel, TreintaSemillasDeMediaHora)
{
    if (TUMBLEON_EMULADOR[0] != '\0') {
        GTEST_SKIP() << MOTIVO_EMULADOR;
    }
    for (uint32_t semilla = BARRIDO_DESDE; semilla <= BARRIDO_HASTA; semilla++) {
        SCOPED_TRACE(testing::Message() << "seed " << semilla);
        Visto v;
        ASSERT_NO_FATAL_FAILURE(jugarVigilando(semilla, GetParam(), TICS_MEDIA_HORA, &v));
        EXPECT_GT(v.rallies, 10);
        EXPECT_LE(v.huecoMasLargo, HUECO_MAXIMO);
    }
}

class Barrido : public ::testing::TestWithParam<int> {};

TEST_P(Barrido, TreintaSemillasDeDiezHoras)
{
    if (TUMBLEON_EMULADOR[0] != '\0') {
        GTEST_SKIP() << MOTIVO_EMULADOR;
    }
    const int nivel = GetParam();
    std::vector<long long> largos;
    long long huecoMasLargo = 0;
    uint32_t semillaDelHueco = 0;
    int conHuecoLargo = 0;
    for (uint32_t semilla = BARRIDO_DESDE; semilla <= BARRIDO_HASTA; semilla++) {
        SCOPED_TRACE(testing::Message() << "seed " << semilla);
        Visto v;
        ASSERT_NO_FATAL_FAILURE(jugarVigilando(semilla, nivel, TICS_AGUANTE, &v));
        EXPECT_LE(v.huecoMasLargo, HUECO_MAXIMO);
        conHuecoLargo += v.huecoMasLargo > HUECO_MAXIMO ? 1 : 0;
        if (v.huecoMasLargo > huecoMasLargo) {
            huecoMasLargo = v.huecoMasLargo;
            semillaDelHueco = semilla;
        }
        largos.insert(largos.end(), v.largos.begin(), v.largos.end());
    }
    ASSERT_FALSE(largos.empty());
    printf("barrido, %s, seeds %u to %u: longest wait for a point %lld ticks (%.1f s), seed %u; %d seeds over %lld; "
           "%zu rallies: median %lld ticks, 99th percentile %lld ticks, longest %lld ticks\n",
           nombreDeNivel(nivel), BARRIDO_DESDE, BARRIDO_HASTA, huecoMasLargo, huecoMasLargo / 100.0, semillaDelHueco,
           conHuecoLargo, HUECO_MAXIMO, largos.size(), percentil(largos, 50), percentil(largos, 99),
           *std::max_element(largos.begin(), largos.end()));
}

std::string nombreDelNivel(const ::testing::TestParamInfo<int>& info)
{
    return nombreDeNivel(info.param);
}

INSTANTIATE_TEST_SUITE_P(Niveles, AguanteNivel, ::testing::Values(NIVEL_FACIL, NIVEL_NORMAL, NIVEL_DIFICIL),
                         nombreDelNivel);
INSTANTIATE_TEST_SUITE_P(Niveles, Barrido, ::testing::Values(NIVEL_FACIL, NIVEL_NORMAL, NIVEL_DIFICIL),
                         nombreDelNivel);

} // namespace
