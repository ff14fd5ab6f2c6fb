// mates_escritorio: writes, for every kind of input the game gives the C
// library's atan, sin, cos and cosf, what the desktop C library answers, bit
// for bit, into a table that the web and ARM builds' test (tests/mates/test_mates.cpp)
// compares with the web build's answers. Built with the machine's own
// compiler and run by the web build (cmake/web.cmake), under
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA as the desktop tests run.
//
//   mates_escritorio TABLA
//
// The table: for each function, a header {uint32 funcion, uint32 n} then n
// records {uint64 entrada, uint64 salida}, the bits of the argument and of
// the result (a float's bits in the low half for cosf).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

// The game's figures these inputs come from (pelota.h, colision.cpp,
// pelota.cpp); the random ones below cover their ranges whatever they become.
constexpr int RADIO_CONTACTO = 55;        // pixels
constexpr double PI_JUEGO = 3.1415;
constexpr float ANGULO_INICIAL = 1.57075f;
constexpr double PASO_ESPIRAL = 0.1;      // radians per tick
constexpr double DESFASE_ESPIRAL = 1.0471666666666668;
constexpr int PASOS_SAQUE = 129;          // steps of the angle in one serve
constexpr int SAQUES_SEGUIDOS = 20;       // serves in a row with no touch between
constexpr int ALEATORIOS = 300000;        // random arguments per function

enum Funcion : uint32_t { ATAN = 0, SENO = 1, COSENO = 2, COSENO_FLOAT = 3 };

uint64_t bitsDe(double x)
{
    uint64_t u;
    memcpy(&u, &x, sizeof u);
    return u;
}

uint64_t bitsDe(float x)
{
    uint32_t u;
    memcpy(&u, &x, sizeof u);
    return u;
}

struct Tabla {
    std::set<double> atan, seno, coseno;
    std::set<float> cosenoFloat;
};

// The angle of a whole serve's spiral from `a`, as pelota.cpp steps it: the
// float angle in double, the step added, rounded back to float.
float saque(Tabla* t, float a)
{
    for (int i = 0; i < PASOS_SAQUE; i++) {
        a = static_cast<float>(static_cast<double>(a) + PASO_ESPIRAL);
        t->coseno.insert(static_cast<double>(a));
        t->coseno.insert(static_cast<double>(a) + DESFASE_ESPIRAL);
        t->cosenoFloat.insert(a);
    }
    return a;
}

void enumerar(Tabla* t)
{
    // The ratios of whole-pixel offsets a contact can give (a square around
    // the contact radius), straight up included.
    std::vector<float> angulos = {ANGULO_INICIAL};
    for (int dx = 0; dx <= RADIO_CONTACTO; dx++) {
        for (int dy = 0; dy <= RADIO_CONTACTO; dy++) {
            const double r = dx != 0 ? static_cast<double>(dy) / dx : INFINITY;
            t->atan.insert(r);
            angulos.push_back(static_cast<float>(std::atan(r)));
            angulos.push_back(static_cast<float>(PI_JUEGO - std::atan(r)));
        }
    }
    // The angles a rebound leaves, and every serve's spiral that can follow:
    // one serve from each, twenty in a row from some.
    for (size_t i = 0; i < angulos.size(); i++) {
        const float a = angulos[i];
        t->seno.insert(static_cast<double>(a));
        t->coseno.insert(static_cast<double>(a));
        t->cosenoFloat.insert(a);
        float b = saque(t, a);
        for (int s = 1; s < SAQUES_SEGUIDOS && i % 64 == 0; s++) {
            b = saque(t, b);
        }
    }
    // Random arguments over the game's ranges, fixed seed.
    std::mt19937_64 azar(20261216);
    std::uniform_real_distribution<double> razon(0.0, RADIO_CONTACTO);
    std::uniform_real_distribution<double> angulo(0.0, PI_JUEGO);
    std::uniform_real_distribution<double> espiral(0.0, 250.0);
    for (int i = 0; i < ALEATORIOS; i++) {
        t->atan.insert(razon(azar));
        t->seno.insert(angulo(azar));
        t->coseno.insert(i % 2 == 0 ? angulo(azar) : espiral(azar));
        t->cosenoFloat.insert(static_cast<float>(espiral(azar)));
    }
}

template <typename T, typename F>
bool escribir(FILE* f, Funcion funcion, const std::set<T>& entradas, F calcular)
{
    const uint32_t cabecera[2] = {funcion, static_cast<uint32_t>(entradas.size())};
    if (fwrite(cabecera, sizeof cabecera, 1, f) != 1) {
        return false;
    }
    for (const T x : entradas) {
        const uint64_t par[2] = {bitsDe(x), bitsDe(calcular(x))};
        if (fwrite(par, sizeof par, 1, f) != 1) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fputs("uso: mates_escritorio TABLA\n", stderr);
        return 2;
    }
    Tabla t;
    enumerar(&t);
    FILE* f = fopen(argv[1], "wb");
    if (f == nullptr) {
        perror(argv[1]);
        return 1;
    }
    const bool bien = escribir(f, ATAN, t.atan, [](double x) { return std::atan(x); }) &&
                      escribir(f, SENO, t.seno, [](double x) { return std::sin(x); }) &&
                      escribir(f, COSENO, t.coseno, [](double x) { return std::cos(x); }) &&
                      escribir(f, COSENO_FLOAT, t.cosenoFloat, [](float x) { return cosf(x); });
    if (fclose(f) != 0 || !bien) {
        perror(argv[1]);
        remove(argv[1]);
        return 1;
    }
    printf("mates_escritorio: %zu atan, %zu sin, %zu cos, %zu cosf\n", t.atan.size(), t.seno.size(),
           t.coseno.size(), t.cosenoFloat.size());
    return 0;
}
