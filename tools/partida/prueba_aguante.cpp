// Ten hours of play (3,600,000 ticks at 100 a second) with a seeded stand-in
// player, every tick checked against what must always hold: finite ball, ball
// inside the court, characters inside their halves and not below the ground,
// known states and poses, and exactly one point for every landing in play.
// Prints what it saw: rallies, points, the longest rally.
#include "partida.h"

#include "grafica/puntaje.h"
#include "pelota/pelota.h"
#include "personaje/personaje.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr long long TICS_AGUANTE = 3600000;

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

TEST(Aguante, DiezHorasDeJuegoSinSalirseDeLasReglas)
{
    if (TUMBLEON_EMULADOR[0] != '\0') {
        GTEST_SKIP() << "ten hours of play take hours under the ARM emulator; the native builds run them "
                        "(the recorded minute of play checks the ARM build's float results tick by tick)";
    }
    Partida partida;
    OpcionesPartida opciones;
    opciones.carpeta = TUMBLEON_FUENTES;
    opciones.semilla = 20261216;
    ASSERT_EQ(iniciarPartida(&partida, opciones), 0);
    const Juego& j = partida.juego;

    long long rallies = 0, puntos = 0, ticsRally = 0, rallyMasLargo = 0, toquesRally = 0, masToques = 0;
    for (long long tic = 1; tic <= TICS_AGUANTE; tic++) {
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
            rallies++;
            ticsRally = 0;
            toquesRally = 0;
        }
        if (j.pelota->estado == PELOTA_EN_JUEGO) {
            ticsRally++;
            toquesRally += partida.toques - toquesAntes;
            rallyMasLargo = std::max(rallyMasLargo, ticsRally);
            masToques = std::max(masToques, toquesRally);
        }
        puntos += nuevos;
    }
    EXPECT_GT(rallies, 100);
    EXPECT_GE(puntos, rallies - 1);
    printf("aguante: %lld ticks (10 h of play), %lld rallies, %lld points (%lld-%lld), sets %d-%d, "
           "%lld touches, longest rally %lld ticks (%.1f s) with %lld touches\n",
           partida.tics, rallies, puntos, partida.puntos1, partida.puntos2, partida.sets1, partida.sets2,
           partida.toques, rallyMasLargo, rallyMasLargo / 100.0, masToques);
    terminarPartida(&partida);
}

} // namespace
