// generador_ima <carpeta>            escribe todas las imágenes y sonidos del juego
//                                    y el icono del escritorio en <carpeta>/icono/
// generador_ima --hoja <archivo.bmp>  hoja de contactos con los cuadros numerados
// generador_ima --maqueta <archivo.bmp> dos pantallas de juego de muestra
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "generador.h"

namespace {

// Label style of the given size. The fill is a function of position, so a flat colour is a lambda
// that ignores its argument; a border width of zero leaves plain dark text.
EstiloTexto rotulo(float tam) {
    EstiloTexto e;
    e.tam = tam;
    e.relleno = [](V2) { return rgb(20, 20, 30); };
    e.grosorBorde = 0;
    return e;
}

// Shrinks by averaging each f by f block into one pixel, all four channels with equal weight. The
// integer division drops leftover edge pixels: a 641-pixel row with f = 2 gives 320 columns, and
// its last pixel is never read.
Lienzo reducir(const Lienzo& l, int f) {
    Lienzo r(l.w / f, l.h / f);
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) {
            Color acc{0, 0, 0, 0};
            for (int j = 0; j < f; j++)
                for (int i = 0; i < f; i++) {
                    const Color& c = l.px[size_t(y * f + j) * l.w + x * f + i];
                    acc.r += c.r, acc.g += c.g, acc.b += c.b, acc.a += c.a;
                }
            float k = 1.0f / (f * f);
            r.px[size_t(y) * r.w + x] = {acc.r * k, acc.g * k, acc.b * k, acc.a * k};
        }
    return r;
}

// Pastes frame k of a strip with its top left corner at (x, y). Frames lie side by side with equal
// widths, so a 200-pixel strip of 4 frames has frame 2 starting at column 100. k must stay below
// r.cuadros.
void cuadro(Lienzo& d, const Recurso& r, int k, int x, int y) {
    int w = r.imagen.w / r.cuadros;
    d.pegar(aLienzo(r.imagen), x, y, k * w, 0, w, r.imagen.h);
}

// Works in two passes, since the canvas needs its height up front: the first adds up the rows, the
// second draws. Single-frame images wider than 600 pixels go at half size along the bottom; the
// others are stacked at full size.
int hoja(const char* ruta) {
    auto recursos = generarImagenes();
    const int ancho = 1460, margen = 20;
    int alto = margen;
    // This test must match the one that picks esc below, or the rows would overrun the height
    // reserved here. A stacked image 100 pixels tall takes 150, leaving room for its label and
    // frame numbers.
    for (auto& r : recursos) alto += (r.imagen.w > 600 && r.cuadros == 1 ? 0 : r.imagen.h + 50);
    alto += 260;
    Lienzo l(ancho, alto, rgb(245, 245, 240));
    int y = margen, xg = margen;
    for (auto& r : recursos) {
        Lienzo im = aLienzo(r.imagen);
        int esc = (r.imagen.w > 600 && r.cuadros == 1) ? 2 : 1;
        if (esc == 2) im = reducir(im, 2);
        // Large images share one row, 250 pixels above the bottom edge and inside the 260 reserved
        // for it; xg moves right after each one.
        int x = esc == 2 ? xg : margen, yy = esc == 2 ? alto - 250 : y + 24;
        escribir(l, r.nombre + "  " + std::to_string(r.imagen.w) + "x" + std::to_string(r.imagen.h), x + 120, yy - 6,
                 rotulo(15));
        for (int j = 0; j < im.h; j++)  // damero donde es transparente
            for (int i = 0; i < im.w; i++)
                l.componer(x + i, yy + j, ((i / 8 + j / 8) % 2) ? rgb(200, 200, 205) : rgb(235, 235, 240), 1);
        // Pasted after the checkerboard, so that the pattern shows through the transparent parts.
        l.pegar(im, x, yy);
        int w = im.w / r.cuadros;
        for (int k = 0; r.cuadros > 1 && k < r.cuadros; k++) {
            l.pintar(capsula({float(x + k * w), float(yy)}, {float(x + k * w), float(yy + im.h)}, 0.5f), rgb(220, 0, 0, 0.6f));
            escribir(l, std::to_string(k), x + k * w + w / 2.0f, float(yy + im.h + 16), rotulo(13));
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (r.nombre.rfind("personaje", 0) == 0) {  // círculo de choque y punto de apoyo
                // The reference point is relative to the frame's corner, so it moves along the
                // strip with k * w.
                V2 ref{float(x + k * w + PJ_REF_X), float(yy + PJ_REF_Y)};
                l.pintar(anillo(ref + V2{PJ_CHOQUE_DX, PJ_CHOQUE_DY}, PJ_CHOQUE_R, 1), rgb(0, 160, 255, 0.7f));
                l.pintar(capsula(ref - V2{4, 0}, ref + V2{4, 0}, 0.6f), rgb(255, 0, 0));
            }
        }
        if (esc == 2) xg += im.w + margen;
        else y += r.imagen.h + 50;
    }
    return guardarBmp(ruta, cuantizar(l, false)) ? 0 : 1;
}

// Draws two 640 by 480 screens side by side, lado 0 and lado 1, with fixed positions and different
// frames in each.
int maqueta(const char* ruta) {
    std::map<std::string, Recurso> r;
    // Indexed by name for the lookups below. Those names must match the generated ones exactly,
    // because operator[] inserts an empty entry for an unknown key.
    for (auto& x : generarImagenes()) r[x.nombre] = x;
    Lienzo l(1280, 480, rgb(0, 0, 0));
    for (int lado = 0; lado < 2; lado++) {
        int ox = lado * 640;
        l.pegar(aLienzo(r["fondo.bmp"].imagen), ox, 0);
        const int nubes[3][3] = {{150, 140, 2}, {420, 200, 5}, {610, 110, 8}};
        // Each row is x, y and frame. The second screen shifts the frame by 3, wrapping at 10:
        // frame 8 becomes 11 % 10 = 1.
        for (auto& n : nubes) cuadro(l, r["nube.bmp"], (n[2] + lado * 3) % 10, ox + n[0] - 43, n[1] - 107);
        const int marcador[8][2] = {{20, 0}, {55, 7}, {230, 0}, {265, 1}, {330, 1}, {365, 0}, {550, 1}, {585, 2}};
        for (auto& m : marcador) cuadro(l, r["fuente.bmp"], (m[1] + lado * 3) % 10, ox + m[0], 10);
        if (lado == 0) {
            cuadro(l, r["personaje_1.bmp"], 5, ox + 100 - 43, 430 - 107);
            cuadro(l, r["personaje_2.bmp"], 5, ox + 540 - 43, 430 - 107);
            cuadro(l, r["pelota.bmp"], 0, ox + 320 - 25, 200 - 25);
        } else {
            cuadro(l, r["personaje_1.bmp"], 8, ox + 180 - 43, 400 - 107);
            cuadro(l, r["personaje_2.bmp"], 2, ox + 470 - 43, 430 - 107);
            cuadro(l, r["pelota2.bmp"], 5, ox + 175 - 25, 255 - 25);
            const Recurso& b = r["bang.bmp"];
            // Centred on (175, 270) within the screen by taking off half the picture's size.
            l.pegar(aLienzo(b.imagen), ox + 175 - b.imagen.w / 2, 270 - b.imagen.h / 2);
            const Recurso& g = r["win.bmp"];
            l.pegar(aLienzo(g.imagen), ox + 320 - g.imagen.w / 2, 120);
        }
    }
    return guardarBmp(ruta, cuantizar(l, false)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hoja") == 0) return hoja(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--maqueta") == 0) return maqueta(argv[2]);
    // A leading dash is refused here, so a mistyped option is not taken for an output folder.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "uso: %s <carpeta> | --hoja <archivo.bmp> | --maqueta <archivo.bmp>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    int fallos = 0;
    std::error_code ec;
    // A language with an empty folder name writes straight into dir and needs nothing created.
    // Errors go to ec instead of being thrown.
    for (int idioma = 0; idioma < NUM_IDIOMAS; idioma++)
        if (*carpetaDeIdioma(idioma)) std::filesystem::create_directories(dir + "/" + carpetaDeIdioma(idioma), ec);
    // A failed write is reported and counted, and the loop goes on to the remaining files; one
    // failure is enough to make the exit status 1.
    for (auto& r : generarImagenes())
        if (!guardarBmp(dir + "/" + r.nombre, r.imagen)) std::fprintf(stderr, "no se pudo escribir %s\n", r.nombre.c_str()), fallos++;
    for (auto& s : generarSonidos())
        if (!guardarWav(dir + "/" + s.nombre, s.muestras)) std::fprintf(stderr, "no se pudo escribir %s\n", s.nombre.c_str()), fallos++;
    std::filesystem::create_directories(dir + "/icono", ec);
    for (auto& i : generarIconos())
        if (!guardarPng(dir + "/" + i.nombre, i.lienzo)) std::fprintf(stderr, "no se pudo escribir %s\n", i.nombre.c_str()), fallos++;
    return fallos ? 1 : 0;
}
