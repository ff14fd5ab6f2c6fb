// The corpus of picture and sound files, good and damaged, made in memory:
// the tests load each one through the game's loaders, the fuzz target
// starts from them, and `tumbleon_corpus DIR` writes them out as files.
//
// Good pictures are 3 x 2 (rows padded at every depth) with a known colour
// at each pixel; good sounds are short tones. Each damaged file is one good
// file with one thing wrong.
#ifndef TUMBLEON_CORPUS_H
#define TUMBLEON_CORPUS_H

#include <cstdint>
#include <string>
#include <vector>

namespace corpus {

using Bytes = std::vector<unsigned char>;

struct Caso {
    std::string nombre;  // also the file name, without extension
    Bytes datos;
    bool valido;         // whether the game should load it
    bool soloEfecto = false;  // a sound that loads as an effect, refused as music
};

struct Color {
    uint8_t r, g, b;
};

// Colour of palette index i in the test pictures: six colours, of which
// one-bit pictures have the first and the third.
inline Color colorDeIndice(int i, int bits)
{
    static const Color seis[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                  {255, 255, 255}, {0, 0, 0}, {255, 0, 255}};
    return bits == 1 ? seis[i == 0 ? 0 : 2] : seis[i];
}

// Index of pixel (x, y) of the 3 x 2 test picture, y = 0 the top row: the
// six colours in order, or a checkerboard at one bit.
inline int indiceEsperado(int x, int y, int bits)
{
    return bits == 1 ? (x + y) % 2 : x + 3 * y;
}

inline Color colorEsperado(int x, int y, int bits)
{
    return colorDeIndice(indiceEsperado(x, y, bits), bits);
}
constexpr int ANCHO = 3;
constexpr int ALTO = 2;

inline void pon16(Bytes& b, size_t en, uint32_t v)
{
    b[en] = static_cast<unsigned char>(v);
    b[en + 1] = static_cast<unsigned char>(v >> 8);
}
inline void pon32(Bytes& b, size_t en, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[en + i] = static_cast<unsigned char>(v >> (8 * i));
    }
}
inline void mas16(Bytes& b, uint32_t v) { b.resize(b.size() + 2); pon16(b, b.size() - 2, v); }
inline void mas32(Bytes& b, uint32_t v) { b.resize(b.size() + 4); pon32(b, b.size() - 4, v); }
inline void masTexto(Bytes& b, const char* t)
{
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<unsigned char>(t[i]));
    }
}

// ------------------------------------------------------------------ BMP

struct Bmp {
    uint32_t cabecera = 40;     // info header size: 12, 40, 52, 56, 108, 124
    int bits = 24;
    bool arribaAbajo = false;   // top-down rows (negative height)
    bool campos = false;        // bit fields (16 and 32 bits), masks written
    bool mascaras565 = true;    // 16-bit bit fields: 5-6-5, else 5-5-5
};

// Offsets of the fields for a 40-byte (or longer) info header.
constexpr size_t OFS_PIXELES = 10, OFS_CABECERA = 14, OFS_ANCHO = 18, OFS_ALTO = 22, OFS_PLANOS = 26,
                 OFS_BITS = 28, OFS_COMPRESION = 30, OFS_COLORES = 46;

// A good 3 x 2 picture as the file describes it.
inline Bytes crearBmp(const Bmp& p)
{
    const bool os2 = p.cabecera == 12;
    // Colours in use; a 12-byte header has no count: its table is full.
    const int colores = p.bits == 1 ? 2 : (p.bits <= 8 ? 6 : 0);
    const int entradas = os2 && p.bits <= 8 ? 1 << p.bits : colores;
    const uint32_t entrada = os2 ? 3 : 4;
    const uint32_t mascaras = p.campos && p.cabecera == 40 ? 12 : 0;  // red, green, blue
    const uint32_t tabla = static_cast<uint32_t>(entradas) * entrada;
    const uint32_t inicio = 14 + p.cabecera + mascaras + tabla;
    const uint32_t paso = ((ANCHO * p.bits + 31) / 32) * 4;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    mas32(b, inicio + paso * ALTO);
    mas32(b, 0);
    mas32(b, inicio);
    mas32(b, p.cabecera);
    uint32_t rm = 0, gm = 0, bm = 0, am = 0;
    if (p.bits == 16) {
        if (p.mascaras565) { rm = 0xF800; gm = 0x07E0; bm = 0x001F; }
        else { rm = 0x7C00; gm = 0x03E0; bm = 0x001F; }
    } else if (p.bits == 32) {
        rm = 0x00FF0000; gm = 0x0000FF00; bm = 0x000000FF;
    }
    if (!p.campos && p.bits == 16) { rm = 0x7C00; gm = 0x03E0; bm = 0x001F; }
    if (os2) {
        mas16(b, ANCHO);
        mas16(b, ALTO);
        mas16(b, 1);
        mas16(b, static_cast<uint32_t>(p.bits));
    } else {
        mas32(b, ANCHO);
        mas32(b, static_cast<uint32_t>(p.arribaAbajo ? -ALTO : ALTO));
        mas16(b, 1);
        mas16(b, static_cast<uint32_t>(p.bits));
        mas32(b, p.campos ? 3 : 0);
        mas32(b, paso * ALTO);
        mas32(b, 2835);
        mas32(b, 2835);
        mas32(b, static_cast<uint32_t>(colores));
        mas32(b, 0);
        if (p.cabecera > 40) {
            const size_t extra = b.size();
            b.resize(14 + p.cabecera, 0);
            if (p.campos) {  // the longer headers carry the masks themselves
                pon32(b, extra, rm);
                pon32(b, extra + 4, gm);
                pon32(b, extra + 8, bm);
                if (p.cabecera >= 56) {
                    pon32(b, extra + 12, am);
                }
            }
            if (p.cabecera >= 108) {
                pon32(b, extra + 16, 0x73524742);  // "sRGB"
            }
        } else if (p.campos) {
            mas32(b, rm);
            mas32(b, gm);
            mas32(b, bm);
        }
    }
    for (int i = 0; i < entradas; ++i) {
        const Color c = i < colores ? colorDeIndice(i, p.bits) : Color{0, 0, 0};
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        if (!os2) {
            b.push_back(0);
        }
    }
    for (int fila = 0; fila < ALTO; ++fila) {
        const int y = p.arribaAbajo ? fila : ALTO - 1 - fila;
        Bytes linea(paso, 0);
        for (int x = 0; x < ANCHO; ++x) {
            const Color c = colorEsperado(x, y, p.bits);
            const int indice = indiceEsperado(x, y, p.bits);
            switch (p.bits) {
            case 1: linea[x / 8] |= static_cast<unsigned char>(indice << (7 - x % 8)); break;
            case 4: linea[x / 2] |= static_cast<unsigned char>(indice << (x % 2 == 0 ? 4 : 0)); break;
            case 8: linea[x] = static_cast<unsigned char>(indice); break;
            case 16: {
                const bool de565 = p.campos && p.mascaras565;
                const uint32_t v = de565 ? ((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3)
                                         : ((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
                pon16(linea, x * 2, v);
                break;
            }
            case 24:
                linea[x * 3] = c.b;
                linea[x * 3 + 1] = c.g;
                linea[x * 3 + 2] = c.r;
                break;
            default: pon32(linea, x * 4, static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b); break;
            }
        }
        b.insert(b.end(), linea.begin(), linea.end());
    }
    return b;
}

// ------------------------------------------------------------------ WAV

struct Wav {
    uint32_t formato = 1;       // PCM
    uint32_t canales = 1;
    uint32_t frecuencia = 22050;
    uint32_t bits = 16;
    int bloque = -1;            // block align; -1: the right one
    int64_t porSegundo = -1;    // byte rate; -1: the right one
    uint32_t largoFmt = 16;     // fmt chunk size; more is padded with zeros
    uint32_t muestras = 64;     // sample frames in the data chunk
    bool conFmt = true;
    bool conData = true;
    Bytes antes;                // chunks before fmt
    Bytes entre;                // chunks between fmt and data
};

inline Wav tono(uint32_t canales, uint32_t frecuencia, uint32_t bits, uint32_t muestras = 64)
{
    Wav w;
    w.canales = canales;
    w.frecuencia = frecuencia;
    w.bits = bits;
    w.muestras = muestras;
    return w;
}

inline Bytes trozo(const char* id, const Bytes& contenido)
{
    Bytes b;
    masTexto(b, id);
    mas32(b, static_cast<uint32_t>(contenido.size()));
    b.insert(b.end(), contenido.begin(), contenido.end());
    if (contenido.size() % 2 != 0) {
        b.push_back(0);
    }
    return b;
}

inline Bytes crearWav(const Wav& p)
{
    const uint32_t bloqueBien = p.canales * (p.bits / 8);
    const uint32_t bloque = p.bloque < 0 ? bloqueBien : static_cast<uint32_t>(p.bloque);
    const uint32_t porSegundo =
        p.porSegundo < 0 ? p.frecuencia * bloque : static_cast<uint32_t>(p.porSegundo);
    Bytes fmt;
    mas16(fmt, p.formato);
    mas16(fmt, p.canales);
    mas32(fmt, p.frecuencia);
    mas32(fmt, porSegundo);
    mas16(fmt, bloque);
    mas16(fmt, p.bits);
    fmt.resize(p.largoFmt, 0);
    Bytes muestras(static_cast<size_t>(p.muestras) * bloqueBien);
    for (size_t i = 0; i < muestras.size(); ++i) {
        muestras[i] = static_cast<unsigned char>((i * 37) & 0xFF);
    }
    Bytes cuerpo;
    masTexto(cuerpo, "WAVE");
    cuerpo.insert(cuerpo.end(), p.antes.begin(), p.antes.end());
    if (p.conFmt) {
        const Bytes t = trozo("fmt ", fmt);
        cuerpo.insert(cuerpo.end(), t.begin(), t.end());
    }
    cuerpo.insert(cuerpo.end(), p.entre.begin(), p.entre.end());
    if (p.conData) {
        const Bytes t = trozo("data", muestras);
        cuerpo.insert(cuerpo.end(), t.begin(), t.end());
    }
    Bytes b;
    masTexto(b, "RIFF");
    mas32(b, static_cast<uint32_t>(cuerpo.size()));
    b.insert(b.end(), cuerpo.begin(), cuerpo.end());
    return b;
}

// An ADPCM sound (formato 2: MS-ADPCM, 0x11: IMA-ADPCM) of `bloques` blocks
// of `bloque` bytes, as sox writes them, whose every sample is `valor`: each
// block starts with the value and every nibble after it is 0, which MS-ADPCM
// with predictor 0 and IMA-ADPCM at step index 0 both decode as "no change".
struct Adpcm {
    uint32_t formato = 2;
    uint32_t canales = 1;
    uint32_t frecuencia = 22050;
    uint32_t bloque = 256;
    uint32_t bloques = 3;
    int16_t valor = 1000;
};

constexpr uint32_t MS_CABECERA = 7, IMA_CABECERA = 4;  // bytes per channel at a block's start

// Samples per channel in one block: the header's samples and two a byte.
inline uint32_t muestrasPorBloque(const Adpcm& a)
{
    return a.formato == 2 ? 2 * (a.bloque - MS_CABECERA * a.canales) / a.canales + 2
                          : 2 * (a.bloque - IMA_CABECERA * a.canales) / a.canales + 1;
}

// Offsets in crearAdpcm's file: the fmt chunk's fields, the first block.
constexpr size_t OFS_ADPCM_POR_BLOQUE = 20 + 18, OFS_ADPCM_COEFICIENTES = 20 + 20;
inline size_t inicioBloques(const Adpcm& a) { return 20 + (a.formato == 2 ? 50 : 20) + 8; }

inline Bytes crearAdpcm(const Adpcm& a)
{
    const uint32_t porBloque = muestrasPorBloque(a);
    Bytes fmt;
    mas16(fmt, a.formato);
    mas16(fmt, a.canales);
    mas32(fmt, a.frecuencia);
    mas32(fmt, a.frecuencia * a.bloque / porBloque);
    mas16(fmt, a.bloque);
    mas16(fmt, 4);
    if (a.formato == 2) {
        static const int16_t coeficientes[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64},
                                                   {240, 0}, {460, -208}, {392, -232}};
        mas16(fmt, 32);
        mas16(fmt, porBloque);
        mas16(fmt, 7);
        for (const auto& par : coeficientes) {
            mas16(fmt, static_cast<uint16_t>(par[0]));
            mas16(fmt, static_cast<uint16_t>(par[1]));
        }
    } else {
        mas16(fmt, 2);
        mas16(fmt, porBloque);
    }
    const uint16_t v = static_cast<uint16_t>(a.valor);
    Bytes bloque(a.bloque, 0);
    for (uint32_t c = 0; c < a.canales; ++c) {
        if (a.formato == 2) {  // predictors, deltas, then the two first samples of each channel
            pon16(bloque, a.canales + 2 * c, 16);
            pon16(bloque, 3 * a.canales + 2 * c, v);
            pon16(bloque, 5 * a.canales + 2 * c, v);
        } else {  // first sample, step index 0, reserved 0
            pon16(bloque, IMA_CABECERA * c, v);
        }
    }
    Bytes muestras;
    for (uint32_t b = 0; b < a.bloques; ++b) {
        muestras.insert(muestras.end(), bloque.begin(), bloque.end());
    }
    Bytes cuerpo;
    masTexto(cuerpo, "WAVE");
    const Bytes f = trozo("fmt ", fmt);
    cuerpo.insert(cuerpo.end(), f.begin(), f.end());
    const Bytes d = trozo("data", muestras);
    cuerpo.insert(cuerpo.end(), d.begin(), d.end());
    Bytes b;
    masTexto(b, "RIFF");
    mas32(b, static_cast<uint32_t>(cuerpo.size()));
    b.insert(b.end(), cuerpo.begin(), cuerpo.end());
    return b;
}

// A good sound as a program writes it into a pipe: RIFF and data sizes say
// "unknown length" (0x7FFFF000 bytes of samples).
inline Bytes largoDesconocido(Bytes b)
{
    pon32(b, 4, 0x7FFFF024);
    pon32(b, 40, 0x7FFFF000);
    return b;
}

// ------------------------------------------------------------------ the cases

inline Bytes cortado(Bytes b, size_t largo)
{
    b.resize(largo);
    return b;
}

// Good pictures of every depth the game reads, and damaged ones.
inline std::vector<Caso> casosBmp()
{
    std::vector<Caso> c;
    const Bmp buenos[] = {
        {40, 1, false, false, true},  {40, 1, true, false, true},   {40, 4, false, false, true},
        {40, 4, true, false, true},   {40, 8, false, false, true},  {40, 8, true, false, true},
        {40, 16, false, false, true}, {40, 16, true, false, true},  {40, 16, false, true, true},
        {40, 16, true, true, false},  {108, 16, false, true, true}, {40, 24, false, false, true},
        {40, 24, true, false, true},  {124, 24, false, false, true}, {40, 32, false, false, true},
        {40, 32, true, false, true},  {124, 32, false, true, true}, {56, 32, true, true, true},
        {12, 1, false, false, true},  {12, 4, false, false, true},  {12, 8, false, false, true},
        {12, 24, false, false, true},
    };
    for (const Bmp& p : buenos) {
        std::string nombre = "bueno-" + std::to_string(p.bits) + "bits-cab" + std::to_string(p.cabecera) +
                             (p.arribaAbajo ? "-arriba-abajo" : "-abajo-arriba");
        if (p.campos) {
            nombre += p.bits == 16 && !p.mascaras565 ? "-campos555" : "-campos";
        }
        c.push_back({nombre, crearBmp(p), true});
    }

    const Bytes b8 = crearBmp({40, 8, false, false, true});    // 54 + 24 table + 2 rows of 4
    const Bytes b24 = crearBmp({40, 24, false, false, true});  // 54 + 2 rows of 12
    const Bytes b32 = crearBmp({124, 32, false, true, true});
    auto con32 = [](Bytes b, size_t en, uint32_t v) { pon32(b, en, v); return b; };
    auto con16 = [](Bytes b, size_t en, uint32_t v) { pon16(b, en, v); return b; };

    c.push_back({"vacio", {}, false});
    // Cut at every field of both headers, at the end of the colour table,
    // and one byte short of the pixels.
    const size_t cortes[] = {1, 2, 6, 8, 10, 14, 18, 22, 26, 28, 30, 34, 38, 42, 46, 50, 54};
    for (size_t largo : cortes) {
        c.push_back({"cortado-8bits-" + std::to_string(largo), cortado(b8, largo), false});
        c.push_back({"cortado-24bits-" + std::to_string(largo), cortado(b24, largo), false});
    }
    c.push_back({"cortado-tabla", cortado(b8, 54 + 23), false});
    c.push_back({"cortado-8bits-pixeles", cortado(b8, b8.size() - 1), false});
    c.push_back({"cortado-24bits-pixeles", cortado(b24, b24.size() - 1), false});
    c.push_back({"cortado-os2", cortado(crearBmp({12, 24, false, false, true}), 20), false});

    Bytes magia = b24;
    magia[0] = 'M';
    magia[1] = 'B';
    c.push_back({"magia-mb", magia, false});
    magia[0] = 'B';
    magia[1] = 'A';
    c.push_back({"magia-ba", magia, false});

    for (uint32_t t : {0u, 16u, 64u, 0xFFFFFFFFu}) {
        c.push_back({"cabecera-" + std::to_string(t), con32(b24, OFS_CABECERA, t), false});
    }
    const struct { const char* nombre; size_t en; uint32_t v; } campos[] = {
        {"ancho-0", OFS_ANCHO, 0},
        {"ancho-negativo", OFS_ANCHO, 0xFFFFFFFD},
        {"ancho-4097", OFS_ANCHO, 4097},
        {"ancho-enorme", OFS_ANCHO, 0x7FFFFFFF},
        {"alto-0", OFS_ALTO, 0},
        {"alto-4097", OFS_ALTO, 4097},
        {"alto-menos-4097", OFS_ALTO, static_cast<uint32_t>(-4097)},
        {"alto-int-min", OFS_ALTO, 0x80000000},
        {"alto-enorme", OFS_ALTO, 0x7FFFFFFF},
        {"pixeles-en-la-cabecera", OFS_PIXELES, 20},
        {"pixeles-tras-el-final", OFS_PIXELES, 0x10000},
        {"pixeles-desplazamiento-maximo", OFS_PIXELES, 0xFFFFFFFF},
        {"compresion-jpeg", OFS_COMPRESION, 4},
        {"compresion-enorme", OFS_COMPRESION, 0xFFFFFFFF},
        {"campos-a-24bits", OFS_COMPRESION, 3},
    };
    for (const auto& k : campos) {
        c.push_back({k.nombre, con32(b24, k.en, k.v), false});
    }
    c.push_back({"lado-enorme-y-tamano-pequeno", con32(con32(b24, OFS_ANCHO, 100000), OFS_ALTO, 100000), false});
    for (uint32_t planos : {0u, 2u}) {
        c.push_back({"planos-" + std::to_string(planos), con16(b24, OFS_PLANOS, planos), false});
    }
    for (uint32_t bits : {0u, 2u, 7u, 15u, 64u, 0xFFFFu}) {
        c.push_back({"bits-" + std::to_string(bits), con16(b24, OFS_BITS, bits), false});
    }
    c.push_back({"rle8", con32(b8, OFS_COMPRESION, 1), false});
    c.push_back({"rle4", con32(crearBmp({40, 4, false, false, true}), OFS_COMPRESION, 2), false});
    c.push_back({"campos-a-8bits", con32(b8, OFS_COMPRESION, 3), false});
    for (uint32_t n : {257u, 0x40000000u, 0xFFFFFFFFu}) {
        c.push_back({"colores-8bits-" + std::to_string(n), con32(b8, OFS_COLORES, n), false});
    }
    c.push_back({"colores-1bit-3", con32(crearBmp({40, 1, false, false, true}), OFS_COLORES, 3), false});
    c.push_back({"colores-4bits-17", con32(crearBmp({40, 4, false, false, true}), OFS_COLORES, 17), false});
    // Six colours used, the table says five: pixel 5 has no colour.
    c.push_back({"indice-fuera-de-la-tabla", con32(b8, OFS_COLORES, 5), false});
    // The colour table of a paletted picture after a long header.
    c.push_back({"8bits-cabecera-124", crearBmp({124, 8, false, false, true}), false});
    // Masks, as SDL reads them from a 124-byte header (offset 54). SDL 1.2
    // reads no alpha mask: one that overlaps blue changes nothing.
    const struct { const char* nombre; uint32_t r, g, b, a; bool valido; } mascaras[] = {
        {"mascara-ancha", 0xFFFFFFFF, 0x0000FF00, 0x000000FF, 0, false},
        {"mascara-de-9-bits", 0x01FF0000, 0x0000FF00, 0x000000FF, 0, false},
        {"mascara-partida", 0x00F0F000, 0x0000000F, 0x00000F00, 0, false},
        {"mascaras-solapadas", 0x00FF0000, 0x00FF0000, 0x000000FF, 0, false},
        {"mascara-alfa-solapada", 0x00FF0000, 0x0000FF00, 0x000000FF, 0x000000FF, true},
        {"mascara-roja-cero", 0, 0x0000FF00, 0x000000FF, 0, false},
    };
    for (const auto& m : mascaras) {
        c.push_back({m.nombre, con32(con32(con32(con32(b32, 54, m.r), 58, m.g), 62, m.b), 66, m.a), m.valido});
    }
    Bytes b16 = crearBmp({40, 16, false, true, true});
    c.push_back({"mascara-16bits-fuera-del-pixel", con32(b16, 54, 0x001F0000), false});
    // An uncompressed 16-bit picture whose pixels do not follow the header:
    // SDL takes the gap for masks, here not masks.
    Bytes hueco = crearBmp({40, 16, false, false, true});
    hueco.insert(hueco.begin() + 54, 12, 0xAB);
    pon32(hueco, OFS_PIXELES, 54 + 12);
    pon32(hueco, 2, static_cast<uint32_t>(hueco.size()));
    c.push_back({"16bits-hueco-sin-mascaras", hueco, false});
    return c;
}

// Good sounds (mono and stereo, 8 and 16 bits, other chunks around) and
// damaged ones.
inline std::vector<Caso> casosWav()
{
    std::vector<Caso> c;
    Wav lista;
    lista.antes = trozo("LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 2, 0, 0, 0, 'a', 0});
    Wav extensa;
    extensa.largoFmt = 18;
    Wav tras;
    tras.entre = trozo("fact", Bytes{64, 0, 0, 0});
    const struct { const char* nombre; Wav w; } buenos[] = {
        {"bueno-16bits-mono-22050", Wav{}},
        {"bueno-8bits-mono-11025", tono(1, 11025, 8)},
        {"bueno-16bits-estereo-44100", tono(2, 44100, 16)},
        {"bueno-8bits-estereo-11025", tono(2, 11025, 8)},
        {"bueno-16bits-mono-88200", tono(1, 88200, 16)},
        {"bueno-con-lista-antes", lista},
        {"bueno-fmt-de-18", extensa},
        {"bueno-fact-entre", tras},
        {"bueno-data-impar", tono(1, 11025, 8, 63)},
    };
    for (const auto& b : buenos) {
        c.push_back({b.nombre, crearWav(b.w), true});
    }
    // A RIFF size of "unknown length": neither reader uses it.
    {
        Bytes b = crearWav(Wav{});
        pon32(b, 4, 0xFFFFFFFF);
        c.push_back({"bueno-riff-de-largo-desconocido", b, true});
    }
    // Effects only: ADPCM, and samples of "unknown length" (the mixer's
    // music reader would play them once and then stay silent, never
    // looping).
    c.push_back({"efecto-ms-adpcm-mono", crearAdpcm(Adpcm{}), true, true});
    c.push_back({"efecto-ms-adpcm-estereo", crearAdpcm({2, 2, 22050, 512, 2, -3000}), true, true});
    c.push_back({"efecto-ima-adpcm-mono", crearAdpcm({0x11, 1, 22050, 256, 3, 1000}), true, true});
    c.push_back({"efecto-ima-adpcm-estereo-44100", crearAdpcm({0x11, 2, 44100, 1024, 2, -3000}), true, true});
    c.push_back({"efecto-data-de-largo-desconocido", largoDesconocido(crearWav(Wav{})), true, true});

    const Bytes base = crearWav(Wav{});  // RIFF 12, fmt 8 + 16 at 12, data 8 + 128 at 36
    auto con32 = [](Bytes b, size_t en, uint32_t v) { pon32(b, en, v); return b; };
    auto con16 = [](Bytes b, size_t en, uint32_t v) { pon16(b, en, v); return b; };
    c.push_back({"vacio", {}, false});
    for (size_t largo : {1, 4, 8, 11, 12, 16, 20, 22, 24, 28, 32, 34, 36, 40, 44}) {
        c.push_back({"cortado-" + std::to_string(largo), cortado(base, largo), false});
    }
    c.push_back({"cortado-en-los-datos", cortado(base, base.size() - 1), false});
    // The same cuts with the RIFF size made to fit: the chunks themselves
    // run past the end.
    for (size_t largo : {16, 20, 24, 36, 40, 44, 100}) {
        Bytes b = cortado(base, largo);
        pon32(b, 4, static_cast<uint32_t>(largo - 8));
        c.push_back({"cortado-riff-ajustado-" + std::to_string(largo), b, false});
    }
    // Rates SDL 1.2 would play at the wrong speed (it only halves and
    // doubles) and absurd ones.
    for (uint32_t f : {0u, 1u, 7999u, 8000u, 16000u, 32000u, 48000u, 48001u, 96000u, 352800u, 0x7FFFFFFFu,
                       0xFFFFFFFFu}) {
        Wav w;
        w.frecuencia = f;
        w.porSegundo = static_cast<int64_t>(f) * 2 & 0xFFFFFFFF;
        c.push_back({"frecuencia-" + std::to_string(f), crearWav(w), false});
    }
    for (uint32_t n : {0u, 3u, 6u}) {
        Wav w;
        w.canales = n;
        c.push_back({"canales-" + std::to_string(n), crearWav(w), false});
    }
    for (uint32_t b : {0u, 4u, 12u, 24u, 32u}) {
        Wav w;
        w.bits = b;
        c.push_back({"bits-" + std::to_string(b), crearWav(w), false});
    }
    for (uint32_t f : {2u, 3u, 0x11u, 0xFFFEu}) {  // ADPCM, float, IMA ADPCM, extensible
        Wav w;
        w.formato = f;
        c.push_back({"formato-" + std::to_string(f), crearWav(w), false});
    }
    for (uint32_t l : {0u, 14u, 15u}) {
        Wav w;
        w.largoFmt = l;
        c.push_back({"fmt-corto-" + std::to_string(l), crearWav(w), false});
    }
    Wav bloque;
    bloque.bloque = 3;
    c.push_back({"bloque-incoherente", crearWav(bloque), false});
    Wav porSegundo;
    porSegundo.porSegundo = 1;
    c.push_back({"bytes-por-segundo-incoherentes", crearWav(porSegundo), false});
    Wav sinData;
    sinData.conData = false;
    c.push_back({"sin-data", crearWav(sinData), false});
    Wav sinFmt;
    sinFmt.conFmt = false;
    c.push_back({"sin-fmt", crearWav(sinFmt), false});
    Wav vacia;
    vacia.muestras = 0;
    c.push_back({"data-vacio", crearWav(vacia), false});
    {
        Wav sinFormato;
        sinFormato.conFmt = false;
        Bytes b = crearWav(sinFormato);
        b.insert(b.end(), base.begin() + 12, base.begin() + 36);  // the fmt chunk, after
        pon32(b, 4, static_cast<uint32_t>(b.size() - 8));
        c.push_back({"data-antes-que-fmt", b, false});
    }
    Wav basura;
    basura.antes = trozo("JUNK", Bytes(4, 0));
    c.push_back({"trozo-desconocido-antes-de-fmt", crearWav(basura), false});
    Wav vacioEntre;
    vacioEntre.entre = trozo("fact", Bytes{});
    c.push_back({"trozo-vacio-entre-fmt-y-data", crearWav(vacioEntre), false});
    Wav vacioAntes;
    vacioAntes.antes = trozo("LIST", Bytes{});
    c.push_back({"trozo-vacio-antes-de-fmt", crearWav(vacioAntes), false});
    Wav impar;
    impar.antes = trozo("LIST", Bytes{'I', 'N', 'F', 'O', 'x'});
    c.push_back({"trozo-impar-antes-de-fmt", crearWav(impar), false});
    c.push_back({"data-mas-largo-que-el-archivo", con32(base, 40, 0x1000), false});
    // The largest data size is "unknown length" too: the rest of the file.
    c.push_back({"data-largo-maximo", con32(base, 40, 0xFFFFFFFF), true, true});
    c.push_back({"fmt-largo-maximo", con32(base, 16, 0xFFFFFFFF), false});
    for (uint32_t r : {0u, 3u, static_cast<uint32_t>(base.size())}) {
        c.push_back({"riff-" + std::to_string(r), con32(base, 4, r), false});
    }
    // ADPCM that SDL's decoders would read past their tables or buffers.
    {
        const Adpcm ms;
        const Adpcm ima{0x11, 1, 22050, 256, 3, 1000};
        const Adpcm imaEstereo{0x11, 2, 22050, 512, 2, 1000};
        const Bytes bms = crearAdpcm(ms);
        const Bytes bima = crearAdpcm(ima);
        auto con8 = [](Bytes b, size_t en, unsigned char v) { b[en] = v; return b; };
        const size_t segundoBloque = inicioBloques(ms) + ms.bloque;
        c.push_back({"ms-adpcm-predictor-7", con8(bms, segundoBloque, 7), false});
        c.push_back({"ms-adpcm-seis-coeficientes", con16(bms, OFS_ADPCM_COEFICIENTES, 6), false});
        c.push_back({"ms-adpcm-muestras-por-bloque-de-mas", con16(bms, OFS_ADPCM_POR_BLOQUE, 501), false});
        c.push_back({"ms-adpcm-muestras-por-bloque-impar", con16(bms, OFS_ADPCM_POR_BLOQUE, 499), false});
        c.push_back({"ms-adpcm-bloque-0", con16(bms, 20 + 12, 0), false});
        c.push_back({"ms-adpcm-8bits", con16(bms, 20 + 14, 8), false});
        {
            Bytes corto = bms;  // fmt of 48 bytes: the last coefficient missing
            corto.erase(corto.begin() + 20 + 48, corto.begin() + 20 + 50);
            pon32(corto, 16, 48);
            pon32(corto, 4, static_cast<uint32_t>(corto.size() - 8));
            c.push_back({"ms-adpcm-fmt-corto", corto, false});
        }
        c.push_back({"ima-adpcm-indice-89", con8(bima, inicioBloques(ima) + 2, 89), false});
        c.push_back({"ima-adpcm-indice-89-segundo-canal",
                     con8(crearAdpcm(imaEstereo), inicioBloques(imaEstereo) + IMA_CABECERA + 2, 89), false});
        c.push_back({"ima-adpcm-muestras-por-bloque-de-mas", con16(bima, OFS_ADPCM_POR_BLOQUE, 506), false});
        c.push_back({"ima-adpcm-bloque-sin-grupos-enteros", crearAdpcm({0x11, 1, 22050, 258, 3, 0}), false});
        c.push_back({"ima-adpcm-tres-canales", con16(bima, 20 + 2, 3), false});
    }
    c.push_back({"data-desconocido-sin-data-entera", cortado(largoDesconocido(crearWav(Wav{})), 44), false});
    Bytes rifx = base;
    rifx[3] = 'X';
    c.push_back({"magia-rifx", rifx, false});
    Bytes wave = base;
    wave[8] = 'A';
    c.push_back({"magia-avew", wave, false});
    return c;
}


// ------------------------------------------------------------ replays

// CRC-32 as the replays use it.
inline uint32_t crcRepeticion(const Bytes& b, size_t desde, size_t hasta)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = desde; i < hasta; i++) {
        c ^= b[i];
        for (int k = 0; k < 8; k++) {
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
    }
    return ~c;
}

// A block: type, length, in version 2 the check of those two, the payload,
// and the checksum of the block's bytes before it.
inline void masBloque(Bytes& b, char tipo, const Bytes& carga, int version = 2)
{
    const size_t inicio = b.size();
    b.push_back(static_cast<unsigned char>(tipo));
    mas32(b, static_cast<uint32_t>(carga.size()));
    if (version >= 2) {
        mas32(b, crcRepeticion(b, inicio, b.size()));
    }
    b.insert(b.end(), carga.begin(), carga.end());
    mas32(b, crcRepeticion(b, inicio, b.size()));
}

// A good replay (docs/repeticiones.md): one player (or two), 2,000 ticks in three
// runs, a set end, two fingerprints and the final block.
inline Bytes crearRepeticion(uint32_t dosJugadores = 0, int version = 2)
{
    Bytes b = {'T', 'B', 'L', 'N', 'R', 'E', 'P', 0x1A};
    mas16(b, static_cast<uint16_t>(version));
    mas16(b, 36);
    mas32(b, dosJugadores);
    mas32(b, 0);
    mas32(b, 12345);
    mas32(b, 1781600000);
    mas32(b, 0);
    mas32(b, crcRepeticion(b, 0, b.size()));
    masBloque(b, 'T', {0, 0, 0, 0, 0x02, 100, 0x05, 0x84, 0x07}, version);
    masBloque(b, 'H', {0xE8, 0x03, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, version);
    masBloque(b, 'S', {0xE8, 0x03, 0, 0}, version);
    masBloque(b, 'T', {0xE8, 0x03, 0, 0, 0x08, 0xE8, 0x07}, version);
    masBloque(b, 'H', {0xD0, 0x07, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}, version);
    masBloque(b, 'F', {0xD0, 0x07, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}, version);
    return b;
}

// Replays, good and damaged, of both versions: valido means the reader takes
// it (a cut-off replay is taken, up to its last whole block; a damaged
// length or anything after the final block is not).
inline std::vector<Caso> casosRepeticion()
{
    const Bytes bueno = crearRepeticion();
    const Bytes v1 = crearRepeticion(0, 1);
    auto cambiado = [](const Bytes& de, size_t en, unsigned char v) { Bytes b = de; b[en] = v; return b; };
    auto mas = [](const Bytes& de, const Bytes& cola) { Bytes b = de; b.insert(b.end(), cola.begin(), cola.end()); return b; };
    std::vector<Caso> casos = {
        {"buena", bueno, true},
        {"dos_jugadores", crearRepeticion(1), true},
        {"cortada_en_un_bloque", Bytes(bueno.begin(), bueno.end() - 7), true},
        {"cortada_en_el_marco", Bytes(bueno.begin(), bueno.begin() + 36 + 6), true},
        {"solo_cabecera", Bytes(bueno.begin(), bueno.begin() + 36), true},
        {"vacia", {}, false},
        {"cabecera_cortada", Bytes(bueno.begin(), bueno.begin() + 20), false},
        {"otra_version", cambiado(bueno, 8, 3), false},
        {"cabecera_danada", cambiado(bueno, 20, 0x38), false},
        {"bloque_danado", cambiado(bueno, 49, 0x07), false},
        {"largo_danado", cambiado(bueno, 40, 0x7F), false},
        {"basura_tras_el_final", mas(bueno, {'T', 0x40, 0, 0}), false},
        {"v1_buena", v1, true},
        {"v1_cortada_en_un_bloque", Bytes(v1.begin(), v1.end() - 7), true},
        {"v1_bloque_danado", cambiado(v1, 45, 0x07), false},
        {"v1_largo_enorme", cambiado(v1, 40, 0x7F), false},
        {"v1_basura_tras_el_final", mas(v1, {0, 0, 0}), false},
    };
    return casos;
}

} // namespace corpus

#endif
