/*
 * Builds drawings from signed-distance shapes, rasterises them onto a floating-point canvas and
 * writes the result as BMP or PNG. Each shape pairs a distance function with a bounding box;
 * combinators wrap those functions, and painting turns distance into pixel coverage inside the
 * box. Pixels stay premultiplied on the canvas, while colours passed in are straight. For BMP the
 * route is canvas, 24-bit image, optional palette, file; PNG is written straight from the canvas
 * and keeps its alpha. Text goes through one shared FreeType face whose current size is global
 * state, so the size is set before glyphs are loaded.
 */
#include "lienzo.h"

#include <array>
#include <map>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <png.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#ifndef FUENTE_TTF
// Fallback used only when the build does not define its own font path.
#define FUENTE_TTF "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

// Colour components come in as 0..255, but alpha is already 0..1.
Color rgb(int r, int g, int b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Clamping t means values outside 0..1 return one of the two end colours instead of extrapolating.
// Alpha is interpolated too.
Color mezclar(Color a, Color b, float t) {
    t = limitar(t, 0, 1);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color conAlfa(Color c, float a) {
    c.a = a;
    return c;
}

// ---------------------------------------------------------------- formas

static constexpr float INF = 1e5f;

Forma circulo(V2 c, float r) {
    return {[=](V2 p) { return largo(p - c) - r; }, c.x - r, c.y - r, c.x + r, c.y + r};
}

// Approximate distance: k0 is 1 on the outline, and dividing by k1, which follows the gradient of
// k0, brings the value back to local units. Both radii must be non-zero.
Forma elipse(V2 c, float rx, float ry) {
    return {[=](V2 p) {
                V2 q = p - c;
                float k0 = largo({q.x / rx, q.y / ry});
                float k1 = largo({q.x / (rx * rx), q.y / (ry * ry)});
                // At the centre k1 tends to zero and the division would break down, so the depth
                // there is taken as the smaller radius.
                if (k1 < 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1.0f) / k1;
            },
            c.x - rx, c.y - ry, c.x + rx, c.y + ry};
}

Forma capsula(V2 a, V2 b, float r) {
    return {[=](V2 p) {
                V2 pa = p - a, ba = b - a;
                // h is the position along the segment of the point nearest to p, held between its
                // ends. The 1e-6 floor lets a equal b, which gives a circle.
                float h = limitar(punto(pa, ba) / std::max(punto(ba, ba), 1e-6f), 0, 1);
                return largo(pa - ba * h) - r;
            },
            std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
}

// m holds half the width and half the height. With c at the origin, m = (10, 5), r = 2 and p =
// (13, 0), qx is 5 and qy is -3, so the distance is 5 + 0 - 2 = 3.
Forma rectRedondeado(V2 c, V2 m, float r) {
    return {[=](V2 p) {
                float qx = std::fabs(p.x - c.x) - m.x + r, qy = std::fabs(p.y - c.y) - m.y + r;
                return largo({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) - r;
            },
            c.x - m.x, c.y - m.y, c.x + m.x, c.y + m.y};
}

// Needs at least one vertex, and neighbouring vertices (the last and first included) must differ
// because the squared edge length is a divisor. The points are captured by copy, so the shape
// outlives the caller's vector.
Forma poligono(const std::vector<V2>& v) {
    Forma f{[v](V2 p) {
                // d holds a squared distance through the loop, so a single square root at the end
                // is enough.
                float d = punto(p - v[0], p - v[0]);
                float s = 1;
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, i++) {
                    V2 e = v[j] - v[i], w = p - v[i];
                    V2 b = w - e * limitar(punto(w, e) / punto(e, e), 0, 1);
                    d = std::min(d, punto(b, b));
                    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
                    // Each edge crossed by the horizontal line through p on one side flips the
                    // sign. An odd number of flips means inside, whichever way round the vertices
                    // are listed.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            INF, INF, -INF, -INF};
    // The box starts inverted, so the first vertex sets all four sides.
    for (V2 p : v) {
        f.x0 = std::min(f.x0, p.x), f.y0 = std::min(f.y0, p.y);
        f.x1 = std::max(f.x1, p.x), f.y1 = std::max(f.y1, p.y);
    }
    return f;
}

// g is the full thickness, half on each side of radius r. The box allows a whole g outwards,
// slightly more than needed.
Forma anillo(V2 c, float r, float g) {
    return {[=](V2 p) { return std::fabs(largo(p - c) - r) - g / 2; }, c.x - r - g, c.y - r - g, c.x + r + g,
            c.y + r + g};
}

Forma unir(const Forma& a, const Forma& b) {
    return {[da = a.d, db = b.d](V2 p) { return std::min(da(p), db(p)); }, std::min(a.x0, b.x0),
            std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Where the two distances are equal, h is 0.5 and the result drops by k/4, which fills the joint:
// with k = 4 the surface moves out by 1 unit. Once they differ by k or more it equals the plain
// union. k must not be zero.
Forma unirSuave(const Forma& a, const Forma& b, float k) {
    Forma u = unir(a, b);
    u.d = [da = a.d, db = b.d, k](V2 p) {
        float x = da(p), y = db(p);
        float h = limitar(0.5f + 0.5f * (y - x) / k, 0, 1);
        return y + (x - y) * h - k * h * (1 - h);
    };
    return u;
}

Forma intersecar(const Forma& a, const Forma& b) {
    return {[da = a.d, db = b.d](V2 p) { return std::max(da(p), db(p)); }, std::max(a.x0, b.x0),
            std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Negating b's distance turns it inside out. Removing material cannot extend a, so a's box still
// holds.
Forma restar(const Forma& a, const Forma& b) {
    return {[da = a.d, db = b.d](V2 p) { return std::max(da(p), -db(p)); }, a.x0, a.y0, a.x1, a.y1};
}

Forma engordar(const Forma& a, float e) {
    return {[da = a.d, e](V2 p) { return da(p) - e; }, a.x0 - e, a.y0 - e, a.x1 + e, a.y1 + e};
}

// The shape is turned by rotating the query point the opposite way, whereas the box corners turn
// forwards. The new box encloses the turned old one, so it can be looser than the shape.
Forma rotar(const Forma& a, V2 c, float ang) {
    Forma f{[da = a.d, c, ang](V2 p) { return da(girar(p - c, -ang) + c); }, INF, INF, -INF, -INF};
    for (V2 q : {V2{a.x0, a.y0}, V2{a.x1, a.y0}, V2{a.x0, a.y1}, V2{a.x1, a.y1}}) {
        V2 r = girar(q - c, ang) + c;
        f.x0 = std::min(f.x0, r.x), f.y0 = std::min(f.y0, r.y);
        f.x1 = std::max(f.x1, r.x), f.y1 = std::max(f.y1, r.y);
    }
    return f;
}

Forma semiplano(V2 p0, V2 n) {
    float l = largo(n);
    // Only a unit normal makes the dot product a distance in local units, which the edge smoothing
    // relies on. A zero n is not allowed.
    n = n * (1.0f / l);
    return {[=](V2 p) { return punto(p - p0, n); }, -INF, -INF, INF, INF};
}

// ---------------------------------------------------------------- lienzo

V2 Trazo::aLocal(V2 px) const {
    // Undoes aPixel in reverse order: origin and scale, then mirror, then turn. A mirror of 1 or
    // -1 is its own inverse, and the scale must not be zero.
    V2 q = (px - origen) * (1.0f / escala);
    q.x *= espejo;
    return girar(q, -giro);
}

V2 Trazo::aPixel(V2 p) const {
    V2 q = girar(p, giro);
    q.x *= espejo;
    return q * escala + origen;
}

// The background arrives as a straight colour and is premultiplied here to match what px stores.
Lienzo::Lienzo(int w_, int h_, Color f) : w(w_), h(h_), px(size_t(w_) * h_, Color{f.r * f.a, f.g * f.a, f.b * f.a, f.a}) {}

// Source-over blending. Opaque red at coverage 0.5 on a transparent pixel leaves r = 0.5 and a =
// 0.5. Points off the canvas are ignored, so callers need not clip.
void Lienzo::componer(int x, int y, Color c, float cov) {
    if (x < 0 || y < 0 || x >= w || y >= h || cov <= 0) return;
    float a = c.a * limitar(cov, 0, 1);
    Color& d = px[size_t(y) * w + x];
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

void Lienzo::pintar(const Forma& f, const Pintura& pin, const Trazo& t) {
    float x0 = INF, y0 = INF, x1 = -INF, y1 = -INF;
    // The limit is half of INF because growing or turning a shape moves its box sides away from
    // the exact value. One unbounded side is enough to scan the whole canvas.
    bool infinita = f.x0 <= -INF / 2 || f.x1 >= INF / 2 || f.y0 <= -INF / 2 || f.y1 >= INF / 2;
    if (infinita) {
        x0 = 0, y0 = 0, x1 = float(w), y1 = float(h);
    } else {
        // All four corners are transformed because a turn or mirror can make any of them the
        // extreme one.
        for (V2 q : {V2{f.x0, f.y0}, V2{f.x1, f.y0}, V2{f.x0, f.y1}, V2{f.x1, f.y1}}) {
            V2 r = t.aPixel(q);
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y), x1 = std::max(x1, r.x), y1 = std::max(y1, r.y);
        }
    }
    // Two spare pixels per side keep the soft edge, which reaches half a pixel beyond the outline,
    // from being cut off.
    int ix0 = std::max(0, int(std::floor(x0)) - 2), iy0 = std::max(0, int(std::floor(y0)) - 2);
    int ix1 = std::min(w - 1, int(std::ceil(x1)) + 2), iy1 = std::min(h - 1, int(std::ceil(y1)) + 2);
    for (int y = iy0; y <= iy1; y++)
        for (int x = ix0; x <= ix1; x++) {
            // Sampling is at the pixel centre, and the paint receives this same local point, so
            // gradients move, turn and scale with the shape.
            V2 p = t.aLocal({x + 0.5f, y + 0.5f});
            // Multiplying by the scale turns the distance into pixels. Coverage is 0.5 on the
            // outline, 1 from half a pixel inside and 0 from half a pixel outside.
            float cov = limitar(0.5f - f.d(p) * t.escala, 0, 1);
            if (cov > 0) componer(x, y, pin(p), cov);
        }
}

void Lienzo::pintar(const Forma& f, Color c, const Trazo& t) {
    pintar(f, [c](V2) { return c; }, t);
}

void Lienzo::conBorde(const Forma& f, const Pintura& p, Color borde, float grosor, const Trazo& t) {
    // The thickness is in local units, so it scales with t. The fill must come second: the grown
    // shape also covers the interior.
    pintar(engordar(f, grosor), borde, t);
    pintar(f, p, t);
}

void Lienzo::conBorde(const Forma& f, Color c, Color borde, float grosor, const Trazo& t) {
    conBorde(f, [c](V2) { return c; }, borde, grosor, t);
}

void Lienzo::pegar(const Lienzo& o, int x, int y, int sx, int sy, int sw, int sh) {
    // A negative size means the full width or height of o. Only the destination is clipped, so the
    // source rectangle must lie within o.
    if (sw < 0) sw = o.w;
    if (sh < 0) sh = o.h;
    for (int j = 0; j < sh; j++)
        for (int i = 0; i < sw; i++) {
            int dx = x + i, dy = y + j;
            if (dx < 0 || dy < 0 || dx >= w || dy >= h) continue;
            const Color& s = o.px[size_t(sy + j) * o.w + sx + i];
            Color& d = px[size_t(dy) * w + dx];
            // Both canvases are premultiplied, so the source is added without multiplying by its
            // alpha again.
            d = {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), s.a + d.a * (1 - s.a)};
        }
}

// ---------------------------------------------------------------- texto

namespace {
// Holds the FreeType library and the face. If either fails to open, construction throws, so no
// text function runs with a null face.
struct Tipografia {
    FT_Library lib{};
    FT_Face cara{};
    Tipografia() {
        if (FT_Init_FreeType(&lib) || FT_New_Face(lib, FUENTE_TTF, 0, &cara))
            throw std::runtime_error("no se puede abrir la fuente " FUENTE_TTF);
    }
    // FreeType takes sizes in 1/64 units, and at 72 dpi one point is one pixel: a size of 40 is
    // passed as 2560.
    void tamano(float t) { FT_Set_Char_Size(cara, 0, FT_F26Dot6(std::lround(t * 64)), 72, 72); }
};

Tipografia& tipografia() {
    // Opened on first use, so programs that draw no text never need the font file.
    static Tipografia t;
    return t;
}

// Turns UTF-8 into code points. The input is expected to be well formed; continuation bytes are
// not checked, though a sequence cut off at the end does not read past the string.
std::vector<uint32_t> decodificar(const std::string& s) {
    std::vector<uint32_t> r;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // n is the number of continuation bytes and also sets the mask for the lead byte. For C3
        // B1, n is 1, C3 leaves 3, and (3 << 6) | 0x31 gives 0xF1, the letter ñ.
        int n = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n && i + k < s.size(); k++) cp = (cp << 6) | (s[i + k] & 0x3F);
        r.push_back(cp);
        i += n + 1;
    }
    return r;
}

// Pinta el mapa de bits de un glifo en la máscara tomando el máximo.
void volcar(FT_Glyph g, FT_Vector origen, int px, int py, std::vector<float>& m, int w, int h) {
    // Takes ownership of g: the final 1 makes FreeType replace the outline with the bitmap, which
    // is released below. origen carries the sub-pixel offset in 1/64 units.
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, &origen, 1)) return;
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
    const FT_Bitmap& b = bg->bitmap;
    for (unsigned j = 0; j < b.rows; j++)
        for (unsigned i = 0; i < b.width; i++) {
            // top is measured upwards from the baseline while canvas rows grow downwards, hence
            // the subtraction.
            int x = px + bg->left + int(i), y = py - bg->top + int(j);
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            float v = b.buffer[j * b.pitch + i] / 255.0f;
            // Adding instead would push overlapping neighbouring glyphs above full coverage.
            m[size_t(y) * w + x] = std::max(m[size_t(y) * w + x], v);
        }
    FT_Done_Glyph(g);
}
}  // namespace

// Sums the unhinted advances in 1/64 pixel without kerning. It skips characters that fail to load
// just as escribir does, so the centring matches what is drawn.
float anchoTexto(const std::string& s, float tam) {
    Tipografia& t = tipografia();
    t.tamano(tam);
    long ancho = 0;
    for (uint32_t cp : decodificar(s))
        if (!FT_Load_Char(t.cara, cp, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) ancho += t.cara->glyph->advance.x;
    return ancho / 64.0f;
}

// Glyphs are first gathered into masks, then composed as shadow, border and fill, so one letter's
// border never covers its neighbour's fill. e.relleno must be set, since calling an empty
// std::function throws.
void escribir(Lienzo& l, const std::string& s, float cx, float y, const EstiloTexto& e) {
    Tipografia& t = tipografia();
    float ancho = anchoTexto(s, e.tam);
    t.tamano(e.tam);
    FT_Stroker trazo;
    FT_Stroker_New(t.lib, &trazo);
    FT_Stroker_Set(trazo, FT_Fixed(std::lround(e.grosorBorde * 64)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    std::vector<float> relleno(size_t(l.w) * l.h, 0.0f), borde(relleno);
    // The pen is kept in 1/64 pixel: with cx = 100 and a width of 50 it starts at 75 * 64 = 4800.
    long pluma = std::lround((cx - ancho / 2) * 64), base = std::lround(y * 64);
    for (uint32_t cp : decodificar(s)) {
        if (FT_Load_Char(t.cara, cp, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) continue;
        FT_Glyph g;
        if (FT_Get_Glyph(t.cara->glyph, &g)) continue;
        // Splits the position into whole pixels and a remainder. FreeType's y axis points up,
        // hence the minus sign: y = 10.25 gives base 656, pixel row 10 and an offset of -16.
        FT_Vector frac{pluma & 63, -(base & 63)};
        int px = int(pluma >> 6), py = int(base >> 6);
        FT_Glyph copia;
        // volcar consumes the glyph it is given, so the fill uses a copy and the original outline
        // is left for the stroker.
        FT_Glyph_Copy(g, &copia);
        volcar(copia, frac, px, py, relleno, l.w, l.h);
        // Yields the outer border as a solid, fattened letter, not a hollow ring; the fill drawn
        // on top leaves just the rim showing.
        if (e.grosorBorde > 0 && FT_Glyph_StrokeBorder(&g, trazo, 0, 1) == 0) volcar(g, frac, px, py, borde, l.w, l.h);
        else FT_Done_Glyph(g);
        pluma += t.cara->glyph->advance.x;
    }
    FT_Stroker_Done(trazo);
    int sx = int(std::lround(e.sombra.x)), sy = int(std::lround(e.sombra.y));
    // The shadow follows the fattened outline when there is a border, otherwise the bare letters.
    const std::vector<float>& silueta = e.grosorBorde > 0 ? borde : relleno;
    if (sx || sy)
        for (int j = 0; j < l.h; j++)
            for (int i = 0; i < l.w; i++) {
                // Looks backwards by the offset, so the shadow lands displaced by (sx, sy).
                int x = i - sx, yy = j - sy;
                if (x >= 0 && yy >= 0 && x < l.w && yy < l.h) l.componer(i, j, e.colorSombra, silueta[size_t(yy) * l.w + x]);
            }
    for (int j = 0; j < l.h; j++)
        for (int i = 0; i < l.w; i++) {
            size_t k = size_t(j) * l.w + i;
            if (borde[k] > 0) l.componer(i, j, e.borde, borde[k]);
            if (relleno[k] > 0) l.componer(i, j, e.relleno({i + 0.5f, j + 0.5f}), relleno[k]);
        }
}

// ---------------------------------------------------------------- salida

bool Imagen::esClave(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

// With a key, alpha below 0.5 becomes the key and the rest becomes opaque. Visible colours close
// to magenta get their green raised, so (255, 0, 255) turns into (255, 64, 255) and cannot be
// mistaken for it.
Imagen cuantizar(const Lienzo& l, bool clave) {
    Imagen im{l.w, l.h, clave, std::vector<uint8_t>(size_t(l.w) * l.h * 3), {}, {}};
    for (size_t k = 0; k < l.px.size(); k++) {
        const Color& c = l.px[k];
        uint8_t* o = &im.rgb[k * 3];
        if (clave && c.a < 0.5f) {
            o[0] = 255, o[1] = 0, o[2] = 255;
            continue;
        }
        // Without a key the premultiplied values are used as they are, which amounts to showing
        // the canvas over black. With one, alpha is at least 0.5 here, so the division is well
        // defined.
        float div = clave ? c.a : 1.0f;  // con clave el borde suave se vuelve opaco
        int v[3] = {int(std::lround(limitar(c.r / div, 0, 1) * 255)), int(std::lround(limitar(c.g / div, 0, 1) * 255)),
                    int(std::lround(limitar(c.b / div, 0, 1) * 255))};
        // Lejos del magenta para que ni el borde ni un color vivo se confundan con la clave.
        if (v[0] > 191 && v[1] < 64 && v[2] > 191) v[1] = 64;
        for (int i = 0; i < 3; i++) o[i] = uint8_t(v[i]);
    }
    return im;
}

// Works in two passes: median cut over the colour counts chooses the palette, then each pixel is
// matched to it. Both rgb and indices are filled, so the result can still be read as a plain
// image.
Imagen aPaleta(const Imagen& im) {
    using Rgb = std::array<int, 3>;
    auto esMagenta = [](const uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; };
    // Los colores distintos y cuántas veces salen (la clave aparte).
    std::map<Rgb, int> cuenta;
    const size_t n = size_t(im.w) * im.h;
    for (size_t k = 0; k < n; k++) {
        const uint8_t* p = &im.rgb[k * 3];
        if (!(im.clave && esMagenta(p))) cuenta[{p[0], p[1], p[2]}]++;
    }
    struct Caja {
        std::vector<std::pair<Rgb, int>> colores;
        int eje = 0, rango = 0;
    };
    // Finds the channel with the widest spread; ties keep the earlier one. An empty box stays at
    // -1 and so is never split.
    auto medir = [](Caja& c) {
        c.rango = -1;
        for (int e = 0; e < 3; e++) {
            int lo = 255, hi = 0;
            for (auto& [col, veces] : c.colores) lo = std::min(lo, col[e]), hi = std::max(hi, col[e]);
            if (hi - lo > c.rango) c.rango = hi - lo, c.eje = e;
        }
    };
    std::vector<Caja> cajas(1);
    cajas[0].colores.assign(cuenta.begin(), cuenta.end());
    medir(cajas[0]);
    // One of the 256 entries is reserved for the key.
    const size_t maximo = im.clave ? 255 : 256;
    while (cajas.size() < maximo) {
        // Se parte la caja de más rango (la primera, si empatan) por la mediana de su eje.
        size_t mejor = 0;
        for (size_t i = 1; i < cajas.size(); i++)
            if (cajas[i].rango > cajas[mejor].rango) mejor = i;
        Caja& c = cajas[mejor];
        // This box has the widest range, so if it holds a single colour no other box can be split
        // either.
        if (c.rango <= 0 || c.colores.size() < 2) break;
        const int e = c.eje;
        // Ties on the axis fall back to the whole colour, so the order, and therefore the palette,
        // is fully determined.
        std::sort(c.colores.begin(), c.colores.end(),
                  [e](const auto& a, const auto& b) { return a.first[e] != b.first[e] ? a.first[e] < b.first[e] : a.first < b.first; });
        long total = 0;
        for (auto& cv : c.colores) total += cv.second;
        long suma = 0;
        size_t corte = 1;
        // Stopping one short of the end keeps both halves non-empty. Counts 5, 1, 1 cut after the
        // first colour (2 * 5 >= 7); counts 1, 1, 5 run to the end and cut after the second.
        for (size_t i = 0; i + 1 < c.colores.size(); i++) {
            suma += c.colores[i].second;
            corte = i + 1;
            if (2 * suma >= total) break;
        }
        Caja otra;
        otra.colores.assign(c.colores.begin() + long(corte), c.colores.end());
        c.colores.resize(corte);
        // c refers to an element of cajas, so its work must finish before push_back, which may
        // reallocate the vector and invalidate it.
        medir(c);
        medir(otra);
        cajas.push_back(std::move(otra));
    }
    Imagen r = im;
    std::vector<Rgb> paleta;
    for (auto& c : cajas) {
        double acc[3] = {0, 0, 0};
        long veces = 0;
        for (auto& [col, v] : c.colores)
            for (int e = 0; e < 3; e++) acc[e] += double(col[e]) * v;
        for (auto& cv : c.colores) veces += cv.second;
        // Happens when all pixels are the key: the single box is empty and there is no average to
        // take.
        if (veces == 0) continue;
        Rgb m{int(std::lround(acc[0] / veces)), int(std::lround(acc[1] / veces)), int(std::lround(acc[2] / veces))};
        if (m[0] > 191 && m[1] < 64 && m[2] > 191) m[1] = 64;  // lejos de la clave, como en cuantizar
        paleta.push_back(m);
    }
    // The key goes last, so its index equals the number of visible colours, and the search below
    // stops before it.
    const int indiceClave = int(paleta.size());
    if (im.clave) paleta.push_back({255, 0, 255});
    r.paleta.clear();
    for (auto& c : paleta)
        for (int e = 0; e < 3; e++) r.paleta.push_back(uint8_t(c[e]));
    r.indices.assign(n, 0);
    // Floyd-Steinberg: el error de cada píxel pasa a sus vecinos por pintar (no a la clave).
    std::vector<float> error(size_t(im.w + 2) * 2 * 3, 0.0f);
    auto fila = [&](int y, int x) { return &error[(size_t(y & 1) * (im.w + 2) + size_t(x + 1)) * 3]; };
    for (int y = 0; y < im.h; y++) {
        // This slot still holds the errors of row y - 1, already used, and must be cleared before
        // row y adds to it.
        for (int x = -1; x <= im.w; x++)
            for (int e = 0; e < 3; e++) fila(y + 1, x)[e] = 0;
        for (int x = 0; x < im.w; x++) {
            const size_t k = size_t(y) * im.w + x;
            const uint8_t* p = &im.rgb[k * 3];
            uint8_t* o = &r.rgb[k * 3];
            if (im.clave && esMagenta(p)) {
                r.indices[k] = uint8_t(indiceClave);
                continue;
            }
            float quiere[3];
            // The clamp stops accumulated error from asking for colours outside the valid range.
            for (int e = 0; e < 3; e++) quiere[e] = std::clamp(p[e] + fila(y, x)[e], 0.0f, 255.0f);
            int mejor = 0;
            float dMejor = 1e30f;
            for (int i = 0; i < indiceClave; i++) {
                float d = 0;
                for (int e = 0; e < 3; e++) d += (quiere[e] - paleta[i][e]) * (quiere[e] - paleta[i][e]);
                if (d < dMejor) dMejor = d, mejor = i;
            }
            r.indices[k] = uint8_t(mejor);
            for (int e = 0; e < 3; e++) {
                o[e] = uint8_t(paleta[mejor][e]);
                // The shares 7, 3, 5 and 1 add up to 16, so the whole error is passed on; an error
                // of 16 gives exactly those amounts.
                const float err = quiere[e] - paleta[mejor][e];
                fila(y, x + 1)[e] += err * 7 / 16;
                fila(y + 1, x - 1)[e] += err * 3 / 16;
                fila(y + 1, x)[e] += err * 5 / 16;
                fila(y + 1, x + 1)[e] += err * 1 / 16;
            }
        }
    }
    return r;
}

// Key pixels keep the canvas's transparent default. The others have alpha 1, where straight and
// premultiplied colours are the same.
Lienzo aLienzo(const Imagen& im) {
    Lienzo l(im.w, im.h);
    for (int y = 0; y < im.h; y++)
        for (int x = 0; x < im.w; x++) {
            if (im.clave && im.esClave(x, y)) continue;
            const uint8_t* p = &im.rgb[(size_t(y) * im.w + x) * 3];
            l.px[size_t(y) * im.w + x] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
        }
    return l;
}

// En 8 bits con su paleta (BITMAPINFOHEADER, 256 entradas BGR0).
bool guardarBmp8(const std::string& ruta, const Imagen& im) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 50 takes 52.
    const int fila = (im.w + 3) & ~3;
    // The pixels start after 54 header bytes and the full table, at 54 + 1024 = 1078. Unused
    // entries stay zero.
    const uint32_t colores = 256, inicio = 54 + colores * 4;
    const uint32_t datos = uint32_t(fila) * im.h, total = inicio + datos;
    std::vector<uint8_t> b(total, 0);
    auto p16 = [&](size_t o, uint32_t v) { b[o] = v & 255, b[o + 1] = (v >> 8) & 255; };
    auto p32 = [&](size_t o, uint32_t v) { p16(o, v & 0xFFFF), p16(o + 2, v >> 16); };
    b[0] = 'B', b[1] = 'M';
    p32(2, total), p32(10, inicio), p32(14, 40), p32(18, im.w), p32(22, im.h);
    p16(26, 1), p16(28, 8), p32(30, 0), p32(34, datos), p32(38, 2835), p32(42, 2835), p32(46, colores);
    for (size_t i = 0; i * 3 < im.paleta.size(); i++)
        b[54 + i * 4] = im.paleta[i * 3 + 2], b[55 + i * 4] = im.paleta[i * 3 + 1], b[56 + i * 4] = im.paleta[i * 3];
    for (int y = 0; y < im.h; y++)
        for (int x = 0; x < im.w; x++) b[inicio + size_t(im.h - 1 - y) * fila + x] = im.indices[size_t(y) * im.w + x];
    FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // The file is closed even after a short write, and a failed close also counts as failure
    // because buffered data may be flushed only then.
    return std::fclose(f) == 0 && ok;
}

bool guardarBmp(const std::string& ruta, const Imagen& im) {
    // Images with indices go to the 8-bit writer, so the caller chooses the format just by passing
    // the image through aPaleta or not.
    if (!im.indices.empty()) return guardarBmp8(ruta, im);
    // Three bytes per pixel with the same padding: 50 pixels take 150 bytes, rounded up to 152.
    int fila = (im.w * 3 + 3) & ~3;
    uint32_t datos = uint32_t(fila) * im.h, total = 54 + datos;
    std::vector<uint8_t> b(total, 0);
    auto p16 = [&](size_t o, uint32_t v) { b[o] = v & 255, b[o + 1] = (v >> 8) & 255; };
    auto p32 = [&](size_t o, uint32_t v) { p16(o, v & 0xFFFF), p16(o + 2, v >> 16); };
    b[0] = 'B', b[1] = 'M';
    p32(2, total), p32(10, 54), p32(14, 40), p32(18, im.w), p32(22, im.h);
    p16(26, 1), p16(28, 24), p32(30, 0), p32(34, datos), p32(38, 2835), p32(42, 2835);
    for (int y = 0; y < im.h; y++)
        for (int x = 0; x < im.w; x++) {
            const uint8_t* s = &im.rgb[(size_t(y) * im.w + x) * 3];
            uint8_t* d = &b[54 + size_t(im.h - 1 - y) * fila + x * 3];
            // BMP stores blue first, so red and blue swap places.
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

bool guardarPng(const std::string& ruta, const Lienzo& l) {
    std::vector<uint8_t> filas(size_t(l.w) * l.h * 4);
    for (size_t k = 0; k < l.px.size(); k++) {
        const Color& c = l.px[k];
        // PNG wants straight alpha, so colours are divided by it; fully transparent pixels use 1
        // to avoid dividing by zero.
        float div = c.a > 0 ? c.a : 1.0f;
        uint8_t* o = &filas[k * 4];
        o[0] = uint8_t(std::lround(limitar(c.r / div, 0, 1) * 255));
        o[1] = uint8_t(std::lround(limitar(c.g / div, 0, 1) * 255));
        o[2] = uint8_t(std::lround(limitar(c.b / div, 0, 1) * 255));
        o[3] = uint8_t(std::lround(limitar(c.a, 0, 1) * 255));
    }
    // libpng's simplified interface requires the structure zeroed and its version set before the
    // call.
    png_image im{};
    im.version = PNG_IMAGE_VERSION;
    im.width = png_uint_32(l.w);
    im.height = png_uint_32(l.h);
    im.format = PNG_FORMAT_RGBA;
    // The zero row stride tells libpng that the rows are packed without gaps, as filas is.
    bool ok = png_image_write_to_file(&im, ruta.c_str(), 0, filas.data(), 0, nullptr) != 0;
    if (!ok) std::fprintf(stderr, "%s: %s\n", ruta.c_str(), im.message);
    png_image_free(&im);
    return ok;
}
