// The game's random sequence: the desktop C library's rand() on every build.
// The table was drawn by that library's srand and rand; it holds in node and
// under the ARM emulator too, where the build's own C library may differ.
#include "juego/azar.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct CasoAzar {
    uint32_t semilla;
    int primeros[4];   // the first four draws
    int milesimo;      // the 1,001st
};

// Seeds in both halves of the 32-bit range: the C library keeps the seed as
// a signed word, and the seeding step must take negative ones as it does.
constexpr CasoAzar CASOS[] = {
    {0x1u, {1804289383, 846930886, 1681692777, 1714636915}, 981914693},
    {0x7u, {1045618677, 1863967299, 1272579899, 461085871}, 363912548},
    {0x7eau, {1199659537, 1872465372, 1381520923, 36027969}, 1931476824},
    {0x80000000u, {1336741213, 1210407648, 1447044896, 337392383}, 1917559864},
    {0xffffffffu, {254925627, 1205188300, 366127624, 1401405153}, 1216673817},
};

TEST(Azar, SacaLoQueSacaLaBibliotecaDeCDelEscritorio)
{
    for (const CasoAzar& c : CASOS) {
        Azar azar = {};
        sembrarAzar(&azar, c.semilla);
        for (int v : c.primeros) {
            EXPECT_EQ(tirarAzar(&azar), v) << "semilla " << c.semilla;
        }
        for (int i = 4; i < 1000; i++) {
            tirarAzar(&azar);
        }
        EXPECT_EQ(tirarAzar(&azar), c.milesimo) << "semilla " << c.semilla;
    }
}

// A world never seeded (zeroed) and a seed of 0 draw the default sequence,
// as rand() before any srand and srand(0) do.
TEST(Azar, SinSembrarOConCeroEsLaSecuenciaDeUno)
{
    Azar cero = {};
    Azar nulo = {};
    sembrarAzar(&nulo, 0);
    for (int i = 0; i < 50; i++) {
        const int v = tirarAzar(&cero);
        EXPECT_EQ(tirarAzar(&nulo), v);
        if (i == 0) {
            EXPECT_EQ(v, CASOS[0].primeros[0]);
        }
    }
}

#ifdef __GLIBC__
// Where the build's C library is the desktop's, many seeds and draws against
// its own srand and rand.
TEST(Azar, IgualQueRandEnMilSemillas)
{
    for (uint32_t semilla = 0; semilla < 1000; semilla++) {
        const uint32_t s = semilla * 4294967u + semilla;  // spread over the whole range
        srand(s);
        Azar azar = {};
        sembrarAzar(&azar, s);
        for (int i = 0; i < 100; i++) {
            ASSERT_EQ(tirarAzar(&azar), rand()) << "semilla " << s << ", tirada " << i;
        }
    }
}
#endif

} // namespace
