#include "grafica/validar.h"

#include <cstdint>

// Every size and offset is worked out in 64 bits: on the handheld size_t has
// 32, and a header's 32-bit fields added together must not wrap.

namespace {

uint32_t le16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// ------------------------------------------------------------------ BMP

constexpr uint64_t CABECERA_ARCHIVO = 14;  // "BM", size, reserved, pixel offset
constexpr int64_t LADO_MAXIMO = 4096;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

// SDL turns each mask into a shift and a loss of 8 minus its width: a mask
// is usable when it is zero, or one run of 1 to 8 set bits inside the pixel.
bool mascaraUsable(uint32_t mascara, uint32_t bits)
{
    if (mascara == 0) {
        return true;
    }
    if (bits < 32 && (mascara >> bits) != 0) {
        return false;
    }
    while ((mascara & 1u) == 0) {
        mascara >>= 1;
    }
    int ancho = 0;
    while ((mascara & 1u) != 0) {
        mascara >>= 1;
        ++ancho;
    }
    return mascara == 0 && ancho <= 8;
}

// Index of pixel x in a row of a 1, 4 or 8-bit picture, as SDL unpacks it.
uint32_t indice(const unsigned char* fila, int64_t x, uint32_t bits)
{
    switch (bits) {
    case 1: return (fila[x / 8] >> (7 - x % 8)) & 0x1u;
    case 4: return (fila[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu;
    default: return fila[x];
    }
}

} // namespace

bool bmpValido(const unsigned char* datos, size_t tamano)
{
    const uint64_t n = tamano;
    if (datos == nullptr || n < CABECERA_ARCHIVO + 4 || datos[0] != 'B' || datos[1] != 'M') {
        return false;
    }
    const uint64_t inicioPixeles = le32(datos + 10);
    const uint32_t tamCabecera = le32(datos + 14);
    switch (tamCabecera) {
    case 12: case 40: case 52: case 56: case 108: case 124: break;
    default: return false;
    }
    if (n < CABECERA_ARCHIVO + tamCabecera) {
        return false;
    }
    const unsigned char* c = datos + CABECERA_ARCHIVO;
    int64_t ancho;
    int64_t alto;
    uint32_t planos;
    uint32_t bits;
    uint32_t compresion = BI_RGB;
    uint32_t colores = 0;
    if (tamCabecera == 12) {
        // OS/2 core header: unsigned 16-bit sides, no compression, no count.
        ancho = le16(c + 4);
        alto = le16(c + 6);
        planos = le16(c + 8);
        bits = le16(c + 10);
    } else {
        ancho = static_cast<int32_t>(le32(c + 4));
        alto = static_cast<int32_t>(le32(c + 8));  // negative: rows top-down
        planos = le16(c + 12);
        bits = le16(c + 14);
        compresion = le32(c + 16);
        colores = le32(c + 32);
    }
    const int64_t filas = alto < 0 ? -alto : alto;  // INT_MIN gives 2^31: too tall
    if (ancho < 1 || ancho > LADO_MAXIMO || filas < 1 || filas > LADO_MAXIMO || planos != 1) {
        return false;
    }
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    if (compresion == BI_BITFIELDS) {
        if (bits != 16 && bits != 32) {
            return false;
        }
    } else if (compresion != BI_RGB) {
        return false;  // RLE, JPEG, PNG: SDL 1.2 decodes none of them
    }

    // SDL reads 12 or 40 bytes of the info header whatever its size, and
    // goes on from there.
    uint64_t lectura = CABECERA_ARCHIVO + (tamCabecera == 12 ? 12 : 40);

    // Masks: SDL reads them for bit fields, and also for an uncompressed 16
    // or 32-bit picture whose pixels do not start right after the header.
    const bool leeMascaras = (bits == 16 || bits == 32) &&
                             (compresion == BI_BITFIELDS || inicioPixeles != CABECERA_ARCHIVO + tamCabecera);
    if (leeMascaras) {
        const uint64_t cuantas = bits == 32 ? 4 : 3;  // red, green, blue (, alpha)
        if (lectura + 4 * cuantas > n) {
            return false;
        }
        uint32_t mascaras[4] = {0, 0, 0, 0};
        uint32_t juntas = 0;
        for (uint64_t i = 0; i < cuantas; ++i) {
            mascaras[i] = le32(datos + lectura + 4 * i);
            if (!mascaraUsable(mascaras[i], bits) || (juntas & mascaras[i]) != 0) {
                return false;
            }
            juntas |= mascaras[i];
        }
        if (compresion == BI_BITFIELDS && (mascaras[0] == 0 || mascaras[1] == 0 || mascaras[2] == 0)) {
            return false;
        }
        lectura += 4 * cuantas;
    }

    // Colour table, right after the header, in 3-byte (OS/2) or 4-byte
    // entries. SDL looks for it 40 bytes into the info header, so a longer
    // header would give it the header's own bytes as colours.
    uint64_t tablaColores = 0;
    if (bits <= 8) {
        if (tamCabecera != 12 && tamCabecera != 40) {
            return false;
        }
        const uint32_t maximo = 1u << bits;
        if (colores > maximo) {
            return false;
        }
        const uint64_t entradas = colores != 0 ? colores : maximo;
        tablaColores = entradas * (tamCabecera == 12 ? 3 : 4);
    }
    const uint64_t finCabeceras = CABECERA_ARCHIVO + tamCabecera + tablaColores +
                                  (compresion == BI_BITFIELDS && tamCabecera == 40 ? 12 : 0);
    if (inicioPixeles < finCabeceras || inicioPixeles > n) {
        return false;
    }

    // Rows padded to 4 bytes, all inside the file.
    const uint64_t paso = ((static_cast<uint64_t>(ancho) * bits + 31) / 32) * 4;
    if (paso * static_cast<uint64_t>(filas) > n - inicioPixeles) {
        return false;
    }

    // A pixel whose index lies past a short colour table makes SDL read past
    // the table when it converts the picture.
    if (bits <= 8 && colores != 0 && colores < (1u << bits)) {
        for (int64_t y = 0; y < filas; ++y) {
            const unsigned char* fila = datos + inicioPixeles + static_cast<uint64_t>(y) * paso;
            for (int64_t x = 0; x < ancho; ++x) {
                if (indice(fila, x, bits) >= colores) {
                    return false;
                }
            }
        }
    }
    return true;
}

// ------------------------------------------------------------------ WAV

namespace {

bool esId(const unsigned char* p, const char* id)
{
    return p[0] == static_cast<unsigned char>(id[0]) && p[1] == static_cast<unsigned char>(id[1]) &&
           p[2] == static_cast<unsigned char>(id[2]) && p[3] == static_cast<unsigned char>(id[3]);
}

constexpr uint32_t PCM = 1;
constexpr uint32_t FRECUENCIA_MINIMA = 8000;
constexpr uint32_t FRECUENCIA_MAXIMA = 48000;

bool formatoValido(const unsigned char* f)
{
    const uint32_t formato = le16(f);
    const uint32_t canales = le16(f + 2);
    const uint32_t frecuencia = le32(f + 4);
    const uint32_t bytesPorSegundo = le32(f + 8);
    const uint32_t bloque = le16(f + 12);
    const uint32_t bitsMuestra = le16(f + 14);
    if (formato != PCM || (canales != 1 && canales != 2) || (bitsMuestra != 8 && bitsMuestra != 16)) {
        return false;
    }
    if (frecuencia < FRECUENCIA_MINIMA || frecuencia > FRECUENCIA_MAXIMA) {
        return false;
    }
    return bloque == canales * (bitsMuestra / 8) &&
           static_cast<uint64_t>(bytesPorSegundo) == static_cast<uint64_t>(frecuencia) * bloque;
}

} // namespace

bool wavValido(const unsigned char* datos, size_t tamano)
{
    const uint64_t n = tamano;
    if (datos == nullptr || n < 12 || !esId(datos, "RIFF") || !esId(datos + 8, "WAVE")) {
        return false;
    }
    const uint64_t tamRiff = le32(datos + 4);
    if (tamRiff < 4 || tamRiff > n - 8) {
        return false;
    }
    const uint64_t fin = 8 + tamRiff;
    uint64_t bloque = 0;  // bytes per sample frame, once the format is read
    for (uint64_t pos = 12; pos + 8 <= fin;) {
        const unsigned char* trozo = datos + pos;
        const uint64_t largo = le32(trozo + 4);
        if (largo > fin - pos - 8) {
            return false;  // runs past the end
        }
        if (esId(trozo, "data")) {
            // The format comes first; at least one sample frame.
            return bloque != 0 && largo >= bloque;
        }
        // SDL 1.2 reads each chunk before the data whole, skips no pad byte
        // after an odd one (it would read it as the next chunk) and fails to
        // read an empty one.
        if (largo == 0 || (largo & 1u) != 0) {
            return false;
        }
        if (esId(trozo, "fmt ")) {
            if (bloque != 0 || largo < 16 || !formatoValido(trozo + 8)) {
                return false;
            }
            bloque = le16(trozo + 8 + 12);
        } else if (bloque == 0 && !esId(trozo, "LIST") && !esId(trozo, "fact")) {
            return false;  // SDL skips only these before the format
        }
        pos += 8 + largo;
    }
    return false;  // no data chunk
}
