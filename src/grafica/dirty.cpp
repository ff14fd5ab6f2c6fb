#include "grafica/dirty.h"

#include "juego/cancha.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Areas in pixels, in 64 bits: a bounding box of two rectangles far apart
// may exceed an int's range on no screen the game has, but costs nothing.
int64_t area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

SDL_Rect caja(const SDL_Rect& a, const SDL_Rect& b)
{
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w);
    const int y1 = std::max(a.y + a.h, b.y + b.h);
    return {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
            static_cast<Uint16>(y1 - y0)};
}

// The whole screen repainted from the background.
void restaurarTodo(SDL_Surface* pantalla, SDL_Surface* fondo)
{
    SDL_Rect origen = {0, 0, PANTALLA_ANCHO, PANTALLA_ALTO};
    SDL_Rect destino = {0, 0, PANTALLA_ANCHO, PANTALLA_ALTO};
    SDL_BlitSurface(fondo, &origen, pantalla, &destino);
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

int dibujoParcial(const SDL_Surface* pantalla)
{
#if defined(TUMBLEON_GP2X) || defined(__EMSCRIPTEN__)
    (void)pantalla;
    return 0;
#else
    return (pantalla->flags & SDL_DOUBLEBUF) == 0 ? 1 : 0;
#endif
}

int recortarYUnir(SDL_Rect* rects, int n, int w, int h)
{
    int m = 0;
    for (int i = 0; i < n; i++) {
        const int x0 = std::max(static_cast<int>(rects[i].x), 0);
        const int y0 = std::max(static_cast<int>(rects[i].y), 0);
        const int x1 = std::min(rects[i].x + rects[i].w, w);
        const int y1 = std::min(rects[i].y + rects[i].h, h);
        if (x1 > x0 && y1 > y0) {
            rects[m++] = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                          static_cast<Uint16>(y1 - y0)};
        }
    }
    // Two areas become their bounding box when that costs no more than
    // drawing both (their shared part twice) and one rectangle more; again
    // until no pair merges. At most 40 areas, so the pairs are few.
    bool unidas = true;
    while (unidas) {
        unidas = false;
        for (int i = 0; i < m; i++) {
            for (int j = i + 1; j < m; j++) {
                const SDL_Rect c = caja(rects[i], rects[j]);
                if (area(c) <= area(rects[i]) + area(rects[j]) + COSTE_RECTANGULO) {
                    rects[i] = c;
                    rects[j] = rects[--m];
                    unidas = true;
                    j = i;  // the grown box is compared with every other again
                }
            }
        }
    }
    return m;
}

void restaurarFondo(DirtyRectangles* lista, SDL_Surface* pantalla, SDL_Surface* fondo)
{
    if (lista->entero || !dibujoParcial(pantalla)) {
        restaurarTodo(pantalla, fondo);
        return;
    }
    SDL_Rect rects[MAX_RECTANGULOS];
    std::copy(lista->anteriores, lista->anteriores + lista->numAnteriores, rects);
    const int n = recortarYUnir(rects, lista->numAnteriores, pantalla->w, pantalla->h);
    for (int i = 0; i < n; i++) {
        SDL_Rect destino = rects[i];
        SDL_BlitSurface(fondo, &rects[i], pantalla, &destino);
    }
}

void actualizarPantalla(DirtyRectangles* lista, SDL_Surface* pantalla)
{
    bool entera = lista->entero || lista->desbordada || !dibujoParcial(pantalla);
    if (!entera) {
        SDL_Rect rects[2 * MAX_RECTANGULOS];
        std::copy(lista->anteriores, lista->anteriores + lista->numAnteriores, rects);
        std::copy(lista->actuales, lista->actuales + lista->numActuales, rects + lista->numAnteriores);
        const int n = recortarYUnir(rects, lista->numAnteriores + lista->numActuales, pantalla->w, pantalla->h);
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
