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
    // It reads red, green and blue only, at every depth and header size: in
    // a 40 or 52-byte header the word after them is already a pixel.
    const bool leeMascaras = (bits == 16 || bits == 32) &&
                             (compresion == BI_BITFIELDS || inicioPixeles != CABECERA_ARCHIVO + tamCabecera);
    if (leeMascaras) {
        constexpr uint64_t CUANTAS = 3;  // red, green, blue
        if (lectura + 4 * CUANTAS > n) {
            return false;
        }
        uint32_t mascaras[CUANTAS] = {0, 0, 0};
        uint32_t juntas = 0;
        for (uint64_t i = 0; i < CUANTAS; ++i) {
            mascaras[i] = le32(datos + lectura + 4 * i);
            if (!mascaraUsable(mascaras[i], bits) || (juntas & mascaras[i]) != 0) {
                return false;
            }
            juntas |= mascaras[i];
        }
        if (compresion == BI_BITFIELDS && (mascaras[0] == 0 || mascaras[1] == 0 || mascaras[2] == 0)) {
            return false;
        }
        lectura += 4 * CUANTAS;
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
constexpr uint32_t MS_ADPCM = 2;
constexpr uint32_t IMA_ADPCM = 0x11;

// SDL 1.2 changes a sound's rate only by halving or doubling it: a sound is
// played at its own speed when its rate is the device's times or divided by
// 1, 2, 4 or 8, and too fast or too slow otherwise.
constexpr int MAXIMO_DE_MITADES = 3;

// A program writing a WAV into a pipe cannot go back to fill in the sizes;
// it writes these or larger ones instead ("unknown length").
constexpr uint64_t LARGO_DESCONOCIDO = 0x7FFFF000;

// What SDL's ADPCM decoders take from every block: MS-ADPCM one predictor
// (0 to 6, an index into its 7 coefficients) per channel at the block's
// start; IMA-ADPCM 4 bytes per channel, the third a step index (0 to 88).
constexpr uint32_t MS_COEFICIENTES = 7;
constexpr uint32_t MS_CABECERA_CANAL = 7;   // bytes per channel at a block's start
constexpr uint32_t IMA_CABECERA_CANAL = 4;
constexpr uint32_t IMA_INDICE_MAXIMO = 88;
constexpr uint64_t FMT_MS_ADPCM = 50;       // 16 + size, samples per block, count, 7 pairs
constexpr uint64_t FMT_IMA_ADPCM = 20;      // 16 + size, samples per block

bool frecuenciaExacta(uint64_t frecuencia, uint64_t salida)
{
    if (frecuencia == 0 || salida == 0) {
        return false;
    }
    for (int k = 0; k <= MAXIMO_DE_MITADES; ++k) {
        if (frecuencia == salida << k || salida == frecuencia << k) {
            return true;
        }
    }
    return false;
}

// The "fmt " chunk (`largo` bytes at f) of a sound loaded as `uso`.
bool formatoValido(const unsigned char* f, uint64_t largo, int uso, int frecuenciaSalida)
{
    const uint32_t formato = le16(f);
    const uint32_t canales = le16(f + 2);
    const uint32_t frecuencia = le32(f + 4);
    const uint32_t bytesPorSegundo = le32(f + 8);
    const uint32_t bloque = le16(f + 12);
    const uint32_t bitsMuestra = le16(f + 14);
    if ((canales != 1 && canales != 2) || frecuenciaSalida <= 0 ||
        !frecuenciaExacta(frecuencia, static_cast<uint64_t>(frecuenciaSalida))) {
        return false;
    }
    switch (formato) {
    case PCM:
        return (bitsMuestra == 8 || bitsMuestra == 16) && bloque == canales * (bitsMuestra / 8) &&
               static_cast<uint64_t>(bytesPorSegundo) == static_cast<uint64_t>(frecuencia) * bloque;
    case MS_ADPCM: {
        // SDL decodes it for sound chunks only (the music reader streams
        // PCM alone); every block holds exactly its samples per block.
        if (uso != WAV_EFECTO || largo < FMT_MS_ADPCM || bitsMuestra != 4 || bloque <= MS_CABECERA_CANAL * canales) {
            return false;
        }
        const uint32_t porBloque = le16(f + 18);
        return porBloque == 2 * (bloque - MS_CABECERA_CANAL * canales) / canales + 2 &&
               le16(f + 20) == MS_COEFICIENTES;
    }
    case IMA_ADPCM: {
        // Nibbles go in 4-byte groups per channel: the block after its
        // header is whole groups, or SDL writes past the samples.
        const uint32_t cabecera = IMA_CABECERA_CANAL * canales;
        if (uso != WAV_EFECTO || largo < FMT_IMA_ADPCM || bitsMuestra != 4 || bloque <= cabecera ||
            (bloque - cabecera) % cabecera != 0) {
            return false;
        }
        return le16(f + 18) == 2 * (bloque - cabecera) / canales + 1;
    }
    default:
        return false;
    }
}

// The headers at the start of every whole ADPCM block, as SDL reads them.
bool bloquesValidos(const unsigned char* fmt, const unsigned char* muestras, uint64_t largo)
{
    const uint32_t formato = le16(fmt);
    const uint32_t canales = le16(fmt + 2);
    const uint64_t bloque = le16(fmt + 12);
    for (uint64_t b = 0; b + bloque <= largo; b += bloque) {
        for (uint32_t c = 0; c < canales; ++c) {
            if (formato == MS_ADPCM && muestras[b + c] >= MS_COEFICIENTES) {
                return false;
            }
            if (formato == IMA_ADPCM && muestras[b + IMA_CABECERA_CANAL * c + 2] > IMA_INDICE_MAXIMO) {
                return false;
            }
        }
    }
    return true;
}

// Where a checked WAV's samples are.
struct Datos {
    uint64_t inicio;  // offset of the data chunk's header
    uint64_t largo;   // bytes of samples, to the end of the file when unknown
    bool desconocido; // the file says "unknown length"
};

// The common walk of wavValido and cabeceraWavValida: the first
// `disponibles` bytes of a file of `total` bytes are at `datos`.
bool revisarWav(const unsigned char* datos, uint64_t disponibles, uint64_t total, int uso, int frecuenciaSalida,
                Datos* encontrados)
{
    if (datos == nullptr || disponibles < 12 || disponibles > total || !esId(datos, "RIFF") ||
        !esId(datos + 8, "WAVE")) {
        return false;
    }
    const uint64_t tamRiff = le32(datos + 4);
    const bool riffDesconocido = tamRiff >= LARGO_DESCONOCIDO && tamRiff > total - 8;
    if (tamRiff < 4 || (tamRiff > total - 8 && !riffDesconocido)) {
        return false;
    }
    const uint64_t fin = riffDesconocido ? total : 8 + tamRiff;
    const unsigned char* formato = nullptr;
    for (uint64_t pos = 12; pos + 8 <= fin;) {
        if (pos + 8 > disponibles) {
            return false;  // music: the headers go on past what was read
        }
        const unsigned char* trozo = datos + pos;
        uint64_t largo = le32(trozo + 4);
        if (esId(trozo, "data")) {
            bool desconocido = false;
            if (largo > fin - pos - 8) {
                // Only an effect: the music reader would take the end of
                // the file for silence still to come, and never loop.
                if (largo < LARGO_DESCONOCIDO || uso != WAV_EFECTO) {
                    return false;
                }
                largo = fin - pos - 8;
                desconocido = true;
            }
            // The format comes first; at least one sample frame (block).
            if (formato == nullptr || largo < le16(formato + 12)) {
                return false;
            }
            if (le16(formato) != PCM && !bloquesValidos(formato, trozo + 8, largo)) {
                return false;
            }
            if (encontrados != nullptr) {
                *encontrados = {pos, largo, desconocido || riffDesconocido};
            }
            return true;
        }
        if (largo > fin - pos - 8) {
            return false;  // runs past the end
        }
        // SDL 1.2 reads each chunk before the data whole, skips no pad byte
        // after an odd one (it would read it as the next chunk) and fails to
        // read an empty one.
        if (largo == 0 || (largo & 1u) != 0) {
            return false;
        }
        if (esId(trozo, "fmt ")) {
            if (formato != nullptr || largo < 16 || pos + 8 + largo > disponibles ||
                !formatoValido(trozo + 8, largo, uso, frecuenciaSalida)) {
                return false;
            }
            formato = trozo + 8;
        } else if (formato == nullptr && !esId(trozo, "LIST") && !esId(trozo, "fact")) {
            return false;  // SDL skips only these before the format
        }
        pos += 8 + largo;
    }
    return false;  // no data chunk
}

} // namespace

bool wavValido(const unsigned char* datos, size_t tamano, int uso, int frecuenciaSalida)
{
    return revisarWav(datos, tamano, tamano, uso, frecuenciaSalida, nullptr);
}

bool cabeceraWavValida(const unsigned char* inicio, size_t leidos, uint64_t tamanoArchivo, int frecuenciaSalida)
{
    return revisarWav(inicio, leidos, tamanoArchivo, WAV_MUSICA, frecuenciaSalida, nullptr);
}

void completarLargos(unsigned char* datos, size_t tamano, int frecuenciaSalida)
{
    Datos d;
    if (!revisarWav(datos, tamano, tamano, WAV_EFECTO, frecuenciaSalida, &d) || !d.desconocido) {
        return;
    }
    const uint64_t riff = tamano - 8;
    for (int i = 0; i < 4; ++i) {
        datos[4 + i] = static_cast<unsigned char>(riff >> (8 * i));
        datos[d.inicio + 4 + i] = static_cast<unsigned char>(d.largo >> (8 * i));
    }
}
