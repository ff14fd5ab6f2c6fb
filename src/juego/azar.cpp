#include "juego/azar.h"

namespace {

constexpr int DESCARTADOS = 10 * AZAR_GRADO;  // outputs dropped after seeding (310)
// The seeding generator: x * 16807 mod (2^31 - 1), by Schrage's method.
constexpr int32_t MULTIPLICADOR = 16807;
constexpr int32_t MODULO = 2147483647;
constexpr int32_t COCIENTE = 127773;  // MODULO / MULTIPLICADOR
constexpr int32_t RESTO = 2836;       // MODULO % MULTIPLICADOR

uint32_t avanzar(Azar* azar)
{
    int delante = azar->delante;
    int detras = delante - AZAR_SEPARACION;
    if (detras < 0) {
        detras += AZAR_GRADO;
    }
    const uint32_t v = azar->valores[delante] + azar->valores[detras];
    azar->valores[delante] = v;
    azar->delante = delante + 1 == AZAR_GRADO ? 0 : delante + 1;
    return v;
}

} // namespace

void sembrarAzar(Azar* azar, uint32_t semilla)
{
    if (semilla == 0) {
        semilla = 1;
    }
    // The C library keeps the seed as a signed 32-bit word.
    int32_t palabra = static_cast<int32_t>(semilla);
    azar->valores[0] = static_cast<uint32_t>(palabra);
    for (int i = 1; i < AZAR_GRADO; i++) {
        const int32_t alto = palabra / COCIENTE;
        const int32_t bajo = palabra % COCIENTE;
        // Both products stay within 32 bits: |bajo| < COCIENTE, |alto| <= 16807.
        palabra = MULTIPLICADOR * bajo - RESTO * alto;
        if (palabra < 0) {
            palabra += MODULO;
        }
        azar->valores[i] = static_cast<uint32_t>(palabra);
    }
    azar->delante = AZAR_SEPARACION;
    azar->sembrado = 1;
    for (int i = 0; i < DESCARTADOS; i++) {
        avanzar(azar);
    }
}

int tirarAzar(Azar* azar)
{
    if (azar->sembrado == 0) {
        sembrarAzar(azar, AZAR_SEMILLA_INICIAL);
    }
    return static_cast<int>(avanzar(azar) >> 1);
}
