// rand and srand for the web build, drawing the same numbers as on a desktop
// Linux: the clouds (and the tests that seed them) depend on the sequence,
// and the browser's C library has another generator. This is the desktop C
// library's default one: an additive generator over the last 34 values,
// seeded by a multiplicative one, with its first 310 outputs dropped.
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int LARGO = 34;         // values the recurrence looks back over
constexpr int DESCARTADOS = 310;  // outputs dropped after seeding
uint32_t valores[LARGO];
int siguiente = 0;                // index of the next value in `valores`
bool sembrado = false;

uint32_t avanzar()
{
    const uint32_t v = valores[(siguiente + LARGO - 31) % LARGO] + valores[(siguiente + LARGO - 3) % LARGO];
    valores[siguiente] = v;
    siguiente = (siguiente + 1) % LARGO;
    return v;
}

} // namespace

extern "C" void srand(unsigned semilla)
{
    int64_t v = static_cast<int32_t>(semilla != 0 ? semilla : 1);
    valores[0] = static_cast<uint32_t>(v);
    for (int i = 1; i < 31; i++) {
        v = 16807 * (v % 127773) - 2836 * (v / 127773);
        if (v < 0) {
            v += 2147483647;
        }
        valores[i] = static_cast<uint32_t>(v);
    }
    for (int i = 31; i < LARGO; i++) {
        valores[i] = valores[i - 31];
    }
    siguiente = 0;
    for (int i = 0; i < DESCARTADOS; i++) {
        avanzar();
    }
    sembrado = true;
}

extern "C" int rand()
{
    if (!sembrado) {
        srand(1);
    }
    return static_cast<int>(avanzar() >> 1);
}
