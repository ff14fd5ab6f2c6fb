// Lienzo de dibujo en coma flotante con formas por distancia con signo,
// texto con FreeType y escritura de BMP de 24 bits y PNG con transparencia.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float punto(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float largo(V2 a) { return std::sqrt(punto(a, a)); }
inline V2 girar(V2 p, float ang) {
    float c = std::cos(ang), s = std::sin(ang);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
inline float limitar(float v, float a, float b) { return v < a ? a : (v > b ? b : v); }
constexpr float PI = 3.14159265358979f;

// Color sin premultiplicar, componentes 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
Color rgb(int r, int g, int b, float a = 1.0f);
Color mezclar(Color a, Color b, float t);
Color conAlfa(Color c, float a);

// Distancia con signo (negativa dentro) en unidades locales.
using Sdf = std::function<float(V2)>;
// Color en función del punto local.
using Pintura = std::function<Color(V2)>;

struct Forma {
    Sdf d;
    float x0, y0, x1, y1;  // caja envolvente local
};
Forma circulo(V2 c, float r);
Forma elipse(V2 c, float rx, float ry);
Forma capsula(V2 a, V2 b, float r);
Forma rectRedondeado(V2 c, V2 medio, float r);
Forma poligono(const std::vector<V2>& pts);
Forma anillo(V2 c, float r, float grosor);
Forma unir(const Forma& a, const Forma& b);
Forma unirSuave(const Forma& a, const Forma& b, float k);
Forma intersecar(const Forma& a, const Forma& b);
Forma restar(const Forma& a, const Forma& b);
Forma engordar(const Forma& a, float e);
Forma rotar(const Forma& a, V2 centro, float ang);
Forma semiplano(V2 p, V2 normalFuera);  // dentro: punto(q - p, n) < 0

// Paso de coordenadas locales a píxeles: escala, espejo horizontal y giro.
struct Trazo {
    V2 origen{0, 0};
    float escala = 1;
    float espejo = 1;  // -1: la x local crece hacia la izquierda
    float giro = 0;    // radianes, en el sentido de la pantalla
    V2 aLocal(V2 px) const;
    V2 aPixel(V2 p) const;
    Trazo girado(float ang) const {
        Trazo t = *this;
        t.giro += ang;
        return t;
    }
};

class Lienzo {
public:
    Lienzo() = default;
    Lienzo(int w, int h, Color fondo = {0, 0, 0, 0});
    int w = 0, h = 0;
    std::vector<Color> px;  // premultiplicado

    // Compone el color c sobre el píxel con la cobertura dada.
    void componer(int x, int y, Color c, float cobertura);
    void pintar(const Forma& f, const Pintura& p, const Trazo& t = {});
    void pintar(const Forma& f, Color c, const Trazo& t = {});
    // Forma con contorno: primero el contorno engordado, luego el relleno.
    void conBorde(const Forma& f, const Pintura& p, Color borde, float grosor, const Trazo& t = {});
    void conBorde(const Forma& f, Color c, Color borde, float grosor, const Trazo& t = {});
    // Copia otro lienzo encima (con su alfa) en la posición dada.
    void pegar(const Lienzo& o, int x, int y, int sx = 0, int sy = 0, int sw = -1, int sh = -1);
};

// Texto centrado horizontalmente en cx con la línea base en y.
struct EstiloTexto {
    float tam = 40;  // píxeles por eme
    Pintura relleno;  // recibe coordenadas de píxel
    Color borde{0, 0, 0, 1};
    float grosorBorde = 3;
    V2 sombra{0, 0};
    Color colorSombra{0, 0, 0, 0.4f};
};
void escribir(Lienzo& l, const std::string& utf8, float cx, float y, const EstiloTexto& e);
float anchoTexto(const std::string& utf8, float tam);

// Pasa a 8 bits: con clave, lo casi transparente se vuelve magenta puro y
// ningún píxel visible queda cerca del magenta.
struct Imagen {
    int w = 0, h = 0;
    bool clave = false;
    std::vector<uint8_t> rgb;
    bool esClave(int x, int y) const;
    // Con paleta se guarda en 8 bits: rgb ya tiene los colores de la paleta
    // y indices dice cuál de ella lleva cada píxel.
    std::vector<uint8_t> paleta;  // 3 bytes por color
    std::vector<uint8_t> indices;
};
Imagen cuantizar(const Lienzo& l, bool clave);
// La misma imagen con 256 colores como mucho (corte por la mediana, con
// difusión del error de Floyd-Steinberg), un tercio de bytes en el archivo;
// la clave sigue siendo magenta exacto y ningún otro color queda cerca de él.
Imagen aPaleta(const Imagen& im);
Lienzo aLienzo(const Imagen& im);  // magenta -> transparente
bool guardarBmp(const std::string& ruta, const Imagen& im);
// PNG de 8 bits RGBA (alfa sin premultiplicar), sin fecha: mismos bytes en cada pasada.
bool guardarPng(const std::string& ruta, const Lienzo& l);

// Generador pseudoaleatorio fijo (mismas salidas en cualquier máquina).
struct Azar {
    uint32_t s;
    explicit Azar(uint32_t semilla) : s(semilla * 2654435761u + 12345u) {}
    uint32_t siguiente() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    float real(float a, float b) { return a + (b - a) * (siguiente() & 0xFFFF) / 65535.0f; }
};
