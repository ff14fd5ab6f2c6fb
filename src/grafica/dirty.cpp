#include "grafica/dirty.h"

#include "juego/cancha.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Areas in pixels, in 64 bits: a bounding box of two rectangles far apart
// may exceed an int's range on no screen the game has, but costs nothing.
int64_t area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

// The whole screen repainted from the background.
void restaurarTodo(SDL_Surface* pantalla, SDL_Surface* fondo)
{
    SDL_Rect origen = {0, 0, PANTALLA_ANCHO, PANTALLA_ALTO};
    SDL_Rect destino = {0, 0, PANTALLA_ANCHO, PANTALLA_ALTO};
    SDL_BlitSurface(fondo, &origen, pantalla, &destino);
}

// Repaints one area from the background. On the desktop, where the two
// pictures share a pixel format and the area lies inside both (and the
// screen's clip), rows are copied with memcpy: SDL's copy blitter writes
// around the cache (non-temporal stores), which costs dearly on the short
// rows of a sprite's area, and the sprites drawn next over them then read
// nothing from cache. Anywhere else SDL's blit, which converts and clips;
// always on the web, whose blit (plataforma/web/sdl_web.cpp) copies the
// rows in memory itself (copiaDirectaDelFondo).
void restaurarArea(SDL_Surface* pantalla, SDL_Surface* fondo, SDL_Rect r)
{
    const SDL_PixelFormat* a = pantalla->format;
    const SDL_PixelFormat* b = fondo->format;
    const SDL_Rect& clip = pantalla->clip_rect;
    const bool mismoFormato = a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask &&
                              a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->palette == nullptr &&
                              b->palette == nullptr && (fondo->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0;
    const bool dentro = r.x >= clip.x && r.y >= clip.y && r.x + r.w <= clip.x + clip.w &&
                        r.y + r.h <= clip.y + clip.h && r.x + r.w <= fondo->w && r.y + r.h <= fondo->h;
    if (copiaDirectaDelFondo() && mismoFormato && dentro && !SDL_MUSTLOCK(fondo) &&
        SDL_LockSurface(pantalla) == 0) {
        const size_t bytes = static_cast<size_t>(r.w) * a->BytesPerPixel;
        const size_t inicio = static_cast<size_t>(r.x) * a->BytesPerPixel;
        const Uint8* origen = static_cast<const Uint8*>(fondo->pixels) + r.y * fondo->pitch + inicio;
        Uint8* destino = static_cast<Uint8*>(pantalla->pixels) + r.y * pantalla->pitch + inicio;
        for (int y = 0; y < r.h; y++) {
            memcpy(destino, origen, bytes);
            origen += fondo->pitch;
            destino += pantalla->pitch;
        }
        SDL_UnlockSurface(pantalla);
        return;
    }
    SDL_Rect destino = r;
    SDL_BlitSurface(fondo, &r, pantalla, &destino);
}

} // namespace

int crearDirtyRectangles(DirtyRectangles** lista)
{
    auto* nueva = static_cast<DirtyRectangles*>(malloc(sizeof(DirtyRectangles)));
    if (nueva == nullptr) {
        puts("Imposible crear la estructura Dirty Rectangles");
        return 1;
    }
    *lista = nueva;
    nueva->numActuales = 0;
    nueva->numAnteriores = 0;
    // The screen holds the title, or whatever was there before.
    nueva->entero = 1;
    nueva->desbordada = 0;
    nueva->numRestauradas = 0;
    puts("+ Creando la estructura 'Dirty Rectangles'");
    return 0;
}

void agregarRectangulo(DirtyRectangles* lista, SDL_Rect rect)
{
    if (lista->numActuales >= MAX_RECTANGULOS) {
        lista->desbordada = 1;
        return;
    }
    lista->actuales[lista->numActuales] = rect;
    lista->numActuales++;
}

int recortarYUnir(SDL_Rect* rects, int n, int w, int h)
{
    // Corners and areas in ints while merging.
    struct Caja {
        int x0, y0, x1, y1;
        int64_t area;
    };
    Caja cajas[2 * MAX_RECTANGULOS];
    int m = 0;
    for (int i = 0; i < n && m < 2 * MAX_RECTANGULOS; i++) {
        const int x0 = std::max(static_cast<int>(rects[i].x), 0);
        const int y0 = std::max(static_cast<int>(rects[i].y), 0);
        const int x1 = std::min(rects[i].x + rects[i].w, w);
        const int y1 = std::min(rects[i].y + rects[i].h, h);
        if (x1 > x0 && y1 > y0) {
            cajas[m++] = {x0, y0, x1, y1, static_cast<int64_t>(x1 - x0) * (y1 - y0)};
        }
    }
    // Two areas become their bounding box when that costs no more than
    // drawing both (their shared part twice) and one rectangle more; passes
    // until no pair merges. A merged box takes the first one's place and is
    // compared again with those after it.
    bool unidas = true;
    while (unidas) {
        unidas = false;
        for (int i = 0; i < m; i++) {
            Caja& a = cajas[i];
            for (int j = i + 1; j < m;) {
                const Caja& b = cajas[j];
                const Caja c = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1),
                                0};
                const int64_t areaCaja = static_cast<int64_t>(c.x1 - c.x0) * (c.y1 - c.y0);
                if (areaCaja <= a.area + b.area + COSTE_RECTANGULO) {
                    a = {c.x0, c.y0, c.x1, c.y1, areaCaja};
                    cajas[j] = cajas[--m];
                    unidas = true;
                } else {
                    j++;
                }
            }
        }
    }
    for (int i = 0; i < m; i++) {
        rects[i] = {static_cast<Sint16>(cajas[i].x0), static_cast<Sint16>(cajas[i].y0),
                    static_cast<Uint16>(cajas[i].x1 - cajas[i].x0), static_cast<Uint16>(cajas[i].y1 - cajas[i].y0)};
    }
    return m;
}

void restaurarFondo(DirtyRectangles* lista, SDL_Surface* pantalla, SDL_Surface* fondo)
{
    if (lista->entero || !dibujoParcial(pantalla)) {
        restaurarTodo(pantalla, fondo);
        return;
    }
    SDL_Rect* rects = lista->restauradas;
    std::copy(lista->anteriores, lista->anteriores + lista->numAnteriores, rects);
    lista->numRestauradas = recortarYUnir(rects, lista->numAnteriores, pantalla->w, pantalla->h);
    for (int i = 0; i < lista->numRestauradas; i++) {
        restaurarArea(pantalla, fondo, rects[i]);
    }
}

void actualizarPantalla(DirtyRectangles* lista, SDL_Surface* pantalla)
{
    bool entera = lista->entero || lista->desbordada || !dibujoParcial(pantalla);
    if (!entera) {
        // What changed since the last presentation: what was repainted from
        // the background and what was drawn.
        SDL_Rect rects[2 * MAX_RECTANGULOS];
        std::copy(lista->restauradas, lista->restauradas + lista->numRestauradas, rects);
        std::copy(lista->actuales, lista->actuales + lista->numActuales, rects + lista->numRestauradas);
        const int n = recortarYUnir(rects, lista->numRestauradas + lista->numActuales, pantalla->w, pantalla->h);
        int64_t total = 0;
        for (int i = 0; i < n; i++) {
            total += area(rects[i]);
        }
        entera = total * 1000 > static_cast<int64_t>(pantalla->w) * pantalla->h * UMBRAL_PANTALLA_ENTERA;
        if (!entera && n > 0) {
            SDL_UpdateRects(pantalla, n, rects);
        }
    }
    if (entera) {
        SDL_Flip(pantalla);
    }
    for (int i = 0; i < lista->numActuales; i++) {
        lista->anteriores[i] = lista->actuales[i];
    }
    lista->numAnteriores = lista->numActuales;
    lista->numActuales = 0;
    // An area that did not fit is in neither list: the next frame cannot
    // know to repaint it.
    lista->entero = lista->desbordada;
    lista->desbordada = 0;
    lista->numRestauradas = 0;
}

void pedirCuadroEntero(DirtyRectangles* lista)
{
    if (lista != nullptr) {
        lista->entero = 1;
    }
}

void liberarDirtyRectangles(DirtyRectangles* lista)
{
    free(lista);
    puts("- Liberando la estructura 'Dirty Rectangles'");
}
