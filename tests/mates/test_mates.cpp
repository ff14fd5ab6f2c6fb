// A build's atan, sin, cos, sincos and cosf against the desktop C library's,
// bit for bit, over the table mates_escritorio wrote on this machine (every
// kind of argument the game gives them, and random ones over their ranges):
// sincos must give the sin and the cos of the table too (the compiler turns
// a sin and a cos of the same argument into it). Built for node
// (cmake/web.cmake) and for ARM (tests/CMakeLists.txt), the builds that carry
// the desktop's maths (cmake/mates_glibc.cmake); on the desktop it would
// compare the library with itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Seccion {
    const char* nombre;
    size_t minimo;  // arguments the table must hold at least
};

// In the order of the table: atan, sin, cos, cosf.
const Seccion SECCIONES[] = {{"atan", 300000}, {"sin", 300000}, {"cos", 1000000}, {"cosf", 500000}};

uint64_t calcular(uint32_t funcion, uint64_t entrada)
{
    double x;
    memcpy(&x, &entrada, sizeof x);
    double y = 0.0;
    switch (funcion) {
    case 0:
        y = atan(x);
        break;
    case 1:
        y = sin(x);
        break;
    case 2:
        y = cos(x);
        break;
    default: {
        float xf;
        const uint32_t bajos = static_cast<uint32_t>(entrada);
        memcpy(&xf, &bajos, sizeof xf);
        const float yf = cosf(xf);
        uint32_t u;
        memcpy(&u, &yf, sizeof u);
        return u;
    }
    }
    uint64_t u;
    memcpy(&u, &y, sizeof u);
    return u;
}

// The sin (funcion 1) or the cos (funcion 2) of the argument by sincos.
uint64_t calcularConSincos(uint32_t funcion, uint64_t entrada)
{
    double x;
    memcpy(&x, &entrada, sizeof x);
    double s = 0.0;
    double c = 0.0;
    sincos(x, &s, &c);
    const double y = funcion == 1 ? s : c;
    uint64_t u;
    memcpy(&u, &y, sizeof u);
    return u;
}

TEST(MatesComoEnElEscritorio, CadaArgumentoDaLosMismosBits)
{
    FILE* f = fopen(TUMBLEON_MATES, "rb");
    ASSERT_NE(f, nullptr) << TUMBLEON_MATES << ": " << strerror(errno);
    for (uint32_t funcion = 0; funcion < 4; funcion++) {
        const Seccion& s = SECCIONES[funcion];
        uint32_t cabecera[2] = {};
        ASSERT_EQ(fread(cabecera, sizeof cabecera, 1, f), 1u) << "the table ends before " << s.nombre;
        ASSERT_EQ(cabecera[0], funcion) << "the table is not in the order atan, sin, cos, cosf";
        EXPECT_GE(cabecera[1], s.minimo) << s.nombre;
        std::vector<uint64_t> pares(2 * static_cast<size_t>(cabecera[1]));
        ASSERT_EQ(fread(pares.data(), sizeof(uint64_t), pares.size(), f), pares.size()) << s.nombre;
        size_t distintos = 0;
        size_t distintosSincos = 0;
        const bool conSincos = funcion == 1 || funcion == 2;
        for (size_t i = 0; i < pares.size(); i += 2) {
            const uint64_t obtenido = calcular(funcion, pares[i]);
            if (obtenido != pares[i + 1] && distintos++ < 5) {
                ADD_FAILURE() << s.nombre << " of the argument with bits " << std::hex << pares[i] << ": "
                              << obtenido << " here, " << pares[i + 1] << " on the desktop";
            }
            const uint64_t porSincos = conSincos ? calcularConSincos(funcion, pares[i]) : pares[i + 1];
            if (porSincos != pares[i + 1] && distintosSincos++ < 5) {
                ADD_FAILURE() << s.nombre << " by sincos of the argument with bits " << std::hex << pares[i]
                              << ": " << porSincos << " here, " << pares[i + 1] << " on the desktop";
            }
        }
        EXPECT_EQ(distintos, 0u) << s.nombre << ": " << distintos << " of " << cabecera[1] << " arguments differ";
        EXPECT_EQ(distintosSincos, 0u) << s.nombre << " by sincos: " << distintosSincos << " of " << cabecera[1]
                                       << " arguments differ";
        printf("%s: %u arguments, %zu differ", s.nombre, cabecera[1], distintos);
        if (conSincos) {
            printf(", %zu by sincos", distintosSincos);
        }
        printf("\n");
    }
    EXPECT_EQ(fgetc(f), EOF) << "the table holds more than four functions";
    fclose(f);
}

} // namespace
