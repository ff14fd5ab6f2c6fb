// The headless match: what it counts must follow the game's own rules, and a
// seed must fix the whole match.
#include "partida.h"

#include "grafica/puntaje.h"
#include "juego/pantallas.h"
#include "pelota/pelota.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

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

} // namespace
