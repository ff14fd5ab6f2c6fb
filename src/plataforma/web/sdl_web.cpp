// Stand-ins for what the browser's SDL lacks or ignores, linked into the web
// build only; the game calls them as it calls SDL on a desktop.
//  - SDL_DisplayFormat is missing: every surface there is already in the
//    page's format, so a copy is enough.
//  - Mix_QuerySpec throws there ("TODO"): it answers with what Mix_OpenAudio
//    recorded (the pause and the sound checks ask it).
//  - sleep and usleep would spin the page: they wait through the browser
//    instead, and the page goes on drawing and taking input meanwhile.
//  - SDL_Delay waits with a timer there. Here a short wait (the main loop's
//    between ticks, the pause's) ends at the first animation frame at or
//    after its time: the game runs as the browser draws, one wake-up per
//    animation frame that plays the one or two ticks due (the loop counts
//    them by the clock, so play is still 100 ticks a second), not 100
//    timers a second; and what it presents then is put onto the canvas in
//    that same frame. A hidden page has no animation frames: there, for a
//    longer wait and in node, a timer.
//  - Mix_Playing there asks the browser whether a sound is still sounding:
//    a paused sound counts as finished, and one in a suspended audio context
//    (the player's mute, a browser that waits for a gesture) never finishes,
//    so the title, which waits for its jingle, ended inside a pause or never.
//    Here, as SDL_mixer counts it on a desktop, a paused sound is still
//    playing, and a sound has finished once its length has passed in play
//    (the pauses taken out), whatever the browser did with it.
//  - Nothing starts sounding while the game is paused (the music the title
//    starts, for one): it waits, paused, for the pause's end to resume it.
//  - Drawing. The browser's SDL gives every picture a canvas of its own and
//    makes every blit a canvas call onto the page's canvas; here the frame
//    is drawn in the game's own memory instead, as on a desktop: each
//    picture's pixels, and the screen's, are read from their canvases once
//    (SDL_LockSurface, left locked, so no later lock reads or writes a
//    canvas again) and SDL_BlitSurface, SDL_FillRect and SDL_SetColorKey
//    work on those pixels (mezcla.h: the desktop SDL's arithmetic). The
//    blit also writes the area drawn, clipped, into the destination
//    rectangle, as SDL does on a desktop (the frames drawn in part repaint
//    those areas: grafica/dirty.cpp). SDL_Flip and SDL_UpdateRects, which
//    do nothing there, hand the page's canvas the areas presented, gathered
//    until the browser's next animation frame, where each is one
//    putImageData from the screen's pixels: the browser shows at most its
//    own rate, whatever the game draws (one frame per animation frame once
//    its waits end at them, SDL_Delay below). Each area is first cut
//    down to the rows and columns whose pixels differ from what the canvas
//    holds (a copy of it is kept in memory), and left out when none does:
//    the browser redraws and composites only the part of the canvas that
//    was written, which is most of the page's CPU where it renders in
//    software.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <unistd.h>

#include "mezcla.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {

// ---- drawing in memory ------------------------------------------------------

// What the game's memory holds of a surface, from the browser SDL's record:
// 0 while its pixels are only on its canvas; once taken in, 0x200, with
// OPACA when no pixel has an alpha byte other than 255, and its alpha
// (SDL_SetAlpha) in the low byte.
constexpr int OPACA = 0x100;
// SDL_Delay: waits up to this long (milliseconds; two animation frames at
// 60 a second) end at an animation frame, longer ones by a timer.
constexpr Uint32 ESPERA_POR_CUADROS_MS = 34;
// Areas presented and not yet put onto the canvas that are kept; past them
// they become one, the whole screen.
constexpr size_t MAX_PENDIENTES = 256;
EM_JS(int, estadoDeSuperficie, (SDL_Surface* s), {
    var d = SDL.surfaces[s];
    return d.enMemoria ? 0x200 | (d.opaca ? 0x100 : 0) | (d.alpha & 0xff) : 0;
});
EM_JS(void, marcarEnMemoria, (SDL_Surface* s, int opaca), {
    var d = SDL.surfaces[s];
    d.enMemoria = true;
    d.opaca = !!opaca;
});
// A surface whose pixels were written in memory and are its truth from now
// on: counted as locked without reading its canvas.
EM_JS(void, contarBloqueo, (SDL_Surface* s), { SDL.surfaces[s].locked++; });

// Whether `s` is the page's screen and drawn in memory: what the page's
// canvas shows comes from its pixels.
EM_JS(int, pantallaEnMemoria, (SDL_Surface* s), {
    var d = SDL.surfaces[s];
    return d && d.usePageCanvas && d.enMemoria ? 1 : 0;
});

namespace {

// What the page's canvas holds: the screen's pixels as last handed over
// (rows of `w`), for the screen `sombraDe`; taken when its pixels come into
// memory from the canvas, then kept up to date by recortarCambio.
SDL_Surface* sombraDe = nullptr;
uint32_t* sombra = nullptr;

void tomarSombra(SDL_Surface* s)
{
    free(sombra);
    sombra = static_cast<uint32_t*>(malloc(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * sizeof(uint32_t)));
    sombraDe = sombra != nullptr ? s : nullptr;
    for (int y = 0; sombra != nullptr && y < s->h; y++) {
        memcpy(&sombra[static_cast<size_t>(y) * s->w], static_cast<const Uint8*>(s->pixels) + y * s->pitch,
               static_cast<size_t>(s->w) * sizeof(uint32_t));
    }
}

bool esOpaca(const SDL_Surface* s)
{
    for (int y = 0; y < s->h; y++) {
        const auto* fila = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; x++) {
            if ((fila[x] & mezcla::OPACO) != mezcla::OPACO) {
                return false;
            }
        }
    }
    return true;
}

// The surface's state, its pixels taken into memory first if they were not:
// its canvas read once, and the surface left locked.
int enMemoria(SDL_Surface* s)
{
    const int estado = estadoDeSuperficie(s);
    if (estado != 0) {
        return estado;
    }
    SDL_LockSurface(s);
    marcarEnMemoria(s, esOpaca(s) ? 1 : 0);
    if (pantallaEnMemoria(s) != 0) {
        tomarSombra(s);
    }
    return estadoDeSuperficie(s);
}

uint32_t* fila(SDL_Surface* s, int x, int y)
{
    return reinterpret_cast<uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
}

} // namespace

SDL_Surface* SDL_DisplayFormat(SDL_Surface* imagen)
{
    // The browser's copy is of the canvas; the pixels are copied from the
    // picture's memory, which is what is drawn.
    SDL_Surface* copia = SDL_DisplayFormatAlpha(imagen);
    if (copia == nullptr) {
        return nullptr;
    }
    const int estado = enMemoria(imagen);
    if (copia->pixels == nullptr) {
        SDL_LockSurface(copia);
    } else {
        contarBloqueo(copia);
    }
    for (int y = 0; y < imagen->h; y++) {
        mezcla::copiarFila(fila(copia, 0, y), fila(imagen, 0, y), imagen->w);
    }
    marcarEnMemoria(copia, (estado & OPACA) != 0 ? 1 : 0);
    return copia;
}

int SDL_SetColorKey(SDL_Surface* imagen, int bandera, Uint32 clave)
{
    // The browser's ignores the key: the keyed pixels are made transparent
    // (all four bytes 0) once, when it is called, which the game does right
    // after loading. Pixels are RGBA in memory, red in the low byte.
    if (imagen == nullptr || (bandera & SDL_SRCCOLORKEY) == 0) {
        return 0;
    }
    enMemoria(imagen);
    constexpr uint32_t COLOR = 0x00FFFFFF;
    bool alguno = false;
    for (int y = 0; y < imagen->h; y++) {
        uint32_t* p = fila(imagen, 0, y);
        for (int x = 0; x < imagen->w; x++) {
            if ((p[x] & COLOR) == (clave & COLOR)) {
                p[x] = 0;
                alguno = true;
            }
        }
    }
    if (alguno) {
        marcarEnMemoria(imagen, 0);
    }
    return 0;
}

int SDL_UpperBlit(SDL_Surface* origen, const SDL_Rect* rectOrigen, SDL_Surface* destino, SDL_Rect* rectDestino)
{
    // The source rectangle clipped to the source, then the destination's
    // to the destination, each cut moving the other's corner along.
    SDL_Rect o = rectOrigen != nullptr ? *rectOrigen : SDL_Rect{0, 0, origen->w, origen->h};
    int x = rectDestino != nullptr ? rectDestino->x : 0;
    int y = rectDestino != nullptr ? rectDestino->y : 0;
    if (o.x < 0) {
        x -= o.x;
        o.w += o.x;
        o.x = 0;
    }
    if (o.y < 0) {
        y -= o.y;
        o.h += o.y;
        o.y = 0;
    }
    o.w = std::min(o.w, origen->w - o.x);
    o.h = std::min(o.h, origen->h - o.y);
    if (x < 0) {
        o.x -= x;
        o.w += x;
        x = 0;
    }
    if (y < 0) {
        o.y -= y;
        o.h += y;
        y = 0;
    }
    o.w = std::min(o.w, destino->w - x);
    o.h = std::min(o.h, destino->h - y);
    const SDL_Rect d = {x, y, std::max(o.w, 0), std::max(o.h, 0)};
    if (rectDestino != nullptr) {
        *rectDestino = d;
    }
    if (d.w == 0 || d.h == 0) {
        return 0;
    }
    const int estado = enMemoria(origen);
    enMemoria(destino);
    const uint32_t alfa = static_cast<uint32_t>(estado & 0xFF);
    const bool copiar = (estado & OPACA) != 0 && alfa == 255;
    for (int i = 0; i < d.h; i++) {
        if (copiar) {
            mezcla::copiarFila(fila(destino, d.x, d.y + i), fila(origen, o.x, o.y + i), d.w);
        } else {
            mezcla::mezclarFila(fila(destino, d.x, d.y + i), fila(origen, o.x, o.y + i), d.w, alfa);
        }
    }
    return 0;
}

int SDL_FillRect(SDL_Surface* destino, const SDL_Rect* rect, Uint32 color)
{
    SDL_Rect r = rect != nullptr ? *rect : SDL_Rect{0, 0, destino->w, destino->h};
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, destino->w), y1 = std::min(r.y + r.h, destino->h);
    r = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    if (r.w == 0 || r.h == 0) {
        return 0;
    }
    const int estado = enMemoria(destino);
    for (int y = r.y; y < r.y + r.h; y++) {
        std::fill_n(fila(destino, r.x, y), r.w, color);
    }
    if ((color & mezcla::OPACO) != mezcla::OPACO && (estado & OPACA) != 0) {
        marcarEnMemoria(destino, 0);
    }
    return 0;
}

namespace {

// The areas of the page's screen presented since the canvas last got them
// (`pendientesDe`), and whether the canvas asked for them already.
SDL_Surface* pendientesDe = nullptr;
SDL_Rect pendientes[MAX_PENDIENTES];
size_t numPendientes = 0;
bool pedidas = false;

// Cuts `r` (inside the screen `s`, which has the copy) down to the rows and
// columns where the screen's pixels differ from what the canvas holds and
// counts those as held from now on; false when none differs.
bool recortarCambio(SDL_Surface* s, SDL_Rect* r)
{
    int x0 = r->w, x1 = -1, y0 = -1, y1 = -1;
    for (int i = 0; i < r->h; i++) {
        const uint32_t* p = fila(s, r->x, r->y + i);
        const uint32_t* c = &sombra[static_cast<size_t>(r->y + i) * s->w + r->x];
        if (memcmp(p, c, static_cast<size_t>(r->w) * sizeof(uint32_t)) == 0) {
            continue;
        }
        int a = 0, b = r->w - 1;
        while (p[a] == c[a]) {
            a++;
        }
        while (p[b] == c[b]) {
            b--;
        }
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
        if (y0 < 0) {
            y0 = i;
        }
        y1 = i;
    }
    if (y0 < 0) {
        return false;
    }
    for (int i = y0; i <= y1; i++) {
        memcpy(&sombra[static_cast<size_t>(r->y + i) * s->w + r->x + x0], fila(s, r->x + x0, r->y + i),
               static_cast<size_t>(x1 - x0 + 1) * sizeof(uint32_t));
    }
    *r = {static_cast<Sint16>(r->x + x0), static_cast<Sint16>(r->y + y0), static_cast<Uint16>(x1 - x0 + 1),
          static_cast<Uint16>(y1 - y0 + 1)};
    return true;
}

} // namespace

// One area of the screen `s` put onto the page's canvas from its pixels
// (all of them when `w` is 0), through a view of the game's memory made
// again when the memory grows.
EM_JS(void, ponerArea, (SDL_Surface* s, int x, int y, int w, int h), {
    var d = SDL.surfaces[s];
    if (!d.imagen || d.imagen.data.buffer !== HEAPU8.buffer) {
        var datos = new Uint8ClampedArray(HEAPU8.buffer, d.buffer, d.width * d.height * 4);
        d.imagen = typeof ImageData == 'function' ? new ImageData(datos, d.width, d.height)
                                                  : { data: datos, width: d.width, height: d.height };
    }
    if (w) d.ctx.putImageData(d.imagen, 0, 0, x, y, w, h); else d.ctx.putImageData(d.imagen, 0, 0);
});

// 1 once after the page's canvas for `s` lost its context and got it back
// blank; the watch is set up at the first call.
EM_JS(int, lienzoEnBlanco, (SDL_Surface* s), {
    var d = SDL.surfaces[s];
    if (!d.vigilado) {
        d.vigilado = true;
        if (d.canvas && d.canvas.addEventListener) d.canvas.addEventListener('contextrestored', function () { d.enBlanco = true; });
    }
    var blanco = !!d.enBlanco;
    d.enBlanco = false;
    return blanco ? 1 : 0;
});

// Called by the page at an animation frame (pedirCuadro): the areas of the
// screen `s` presented since the last, each cut down to what changed
// (recortarCambio) and put onto the canvas with putImageData from the
// screen's pixels as they are then (the game draws and presents a frame
// without yielding in between, so they are its last frame's). An area
// presented twice, or inside another, is put once: the second finds nothing
// changed. Nothing for a screen freed meanwhile.
extern "C" EMSCRIPTEN_KEEPALIVE void volcarPantalla(SDL_Surface* s)
{
    pedidas = false;
    const size_t n = numPendientes;
    numPendientes = 0;
    if (s != pendientesDe || pantallaEnMemoria(s) == 0) {
        return;
    }
    if (lienzoEnBlanco(s) != 0 || s != sombraDe) {
        tomarSombra(s);
        ponerArea(s, 0, 0, 0, 0);
        return;
    }
    for (size_t i = 0; i < n; i++) {
        if (recortarCambio(s, &pendientes[i])) {
            ponerArea(s, pendientes[i].x, pendientes[i].y, pendientes[i].w, pendientes[i].h);
        }
    }
}

// volcarPantalla(s) at the browser's next animation frame; in an animation
// frame that woke the game (SDL_Delay), at the game's next wait, still
// inside this frame; without requestAnimationFrame (node), at once.
EM_JS(void, pedirCuadro, (SDL_Surface* s), {
    if (SDL.enCuadro) SDL.volcarAlEsperar = s;
    else if (typeof requestAnimationFrame == 'function') requestAnimationFrame(function () { _volcarPantalla(s); });
    else _volcarPantalla(s);
});

// Hands the page these areas of its screen, clipped to it; nothing for
// another surface or for a screen only its canvas holds.
static void presentar(SDL_Surface* s, const SDL_Rect* rects, int n)
{
    if (s == nullptr || n <= 0 || pantallaEnMemoria(s) == 0) {
        return;
    }
    if (s != pendientesDe) {
        numPendientes = 0;
        pendientesDe = s;
    }
    for (int i = 0; i < n; i++) {
        const int x0 = std::max<int>(rects[i].x, 0), y0 = std::max<int>(rects[i].y, 0);
        const int x1 = std::min(rects[i].x + rects[i].w, s->w), y1 = std::min(rects[i].y + rects[i].h, s->h);
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        // No room left (a hidden page has no animation frames to empty
        // it): one area, the whole screen.
        if (numPendientes == MAX_PENDIENTES) {
            pendientes[0] = {0, 0, static_cast<Uint16>(s->w), static_cast<Uint16>(s->h)};
            numPendientes = 1;
            break;
        }
        pendientes[numPendientes++] = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                                       static_cast<Uint16>(y1 - y0)};
    }
    if (!pedidas && numPendientes > 0) {
        pedidas = true;
        pedirCuadro(s);
    }
}

int SDL_Flip(SDL_Surface* pantalla)
{
    if (pantalla != nullptr) {
        const SDL_Rect todo = {0, 0, pantalla->w, pantalla->h};
        presentar(pantalla, &todo, 1);
    }
    return 0;
}

void SDL_UpdateRects(SDL_Surface* pantalla, int n, SDL_Rect* rects)
{
    presentar(pantalla, rects, n);
}

void SDL_UpdateRect(SDL_Surface* pantalla, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    if (pantalla == nullptr) {
        return;
    }
    // All four 0: the whole screen, as SDL says.
    const SDL_Rect r = x == 0 && y == 0 && w == 0 && h == 0 ? SDL_Rect{0, 0, pantalla->w, pantalla->h}
                                                            : SDL_Rect{x, y, static_cast<int>(w), static_cast<int>(h)};
    presentar(pantalla, &r, 1);
}

// What the browser's Mix_OpenAudio recorded; rate 0 before it was called.
EM_JS(void, leerMezclador, (int* frecuencia, int* formato, int* canales), {
    HEAP32[frecuencia >> 2] = SDL.mixerFrequency || 0;
    HEAP32[formato >> 2] = SDL.mixerFormat || 0;
    HEAP32[canales >> 2] = SDL.mixerNumChannels || 0;
});

int Mix_QuerySpec(int* frecuencia, Uint16* formato, int* canales)
{
    int f = 0, fmt = 0, c = 0;
    leerMezclador(&f, &fmt, &c);
    if (f == 0) {
        return 0;
    }
    if (frecuencia != nullptr) {
        *frecuencia = f;
    }
    if (formato != nullptr) {
        *formato = static_cast<Uint16>(fmt);
    }
    if (canales != nullptr) {
        *canales = c;
    }
    return 1;
}

// Counts how long each Web Audio sound has played (the pauses taken out)
// and keeps sounds from starting while the game is paused. Installed once,
// before the game runs, on the browser SDL's own play and pause of a sound.
EM_JS(void, vigilarSonidos, (), {
    var tocar = SDL.playWebAudio, parar = SDL.pauseWebAudio;
    SDL.playWebAudio = function(sonido) {
        if (!sonido) return;
        if (Module['_enPausa'] && Module['_enPausa']()) {
            sonido.paused = true;  // Mix_Resume and Mix_ResumeMusic start it
            return;
        }
        if (sonido.desde == null) sonido.desde = performance.now();
        tocar(sonido);
    };
    SDL.pauseWebAudio = function(sonido) {
        if (sonido && sonido.desde != null) {
            sonido.tocado = (sonido.tocado || 0) + performance.now() - sonido.desde;
            sonido.desde = null;
        }
        parar(sonido);
    };
});

// 1 while the sound of `canal` is playing as a desktop's mixer counts it; a
// sound whose length has passed is stopped and its channel freed.
EM_JS(int, canalSonando, (int canal), {
    var info = SDL.channels[canal];
    var sonido = info && info.audio;
    if (!sonido) return 0;
    if (!sonido.resource) return sonido.paused ? 0 : 1;  // an <audio> element: as the browser says
    if (sonido.paused || sonido.loop) return 1;
    var datos = sonido.resource.webAudio.decodedBuffer;
    if (!datos) return 1;  // still being decoded
    var ms = (sonido.tocado || 0) + (sonido.desde != null ? performance.now() - sonido.desde : 0);
    if (ms < datos.duration * 1000) return 1;
    SDL.pauseWebAudio(sonido);
    info.audio = null;
    return 0;
});

EM_JS(int, numeroDeCanales, (), { return SDL.channels.length; });

int Mix_Playing(int canal)
{
    if (canal >= 0) {
        return canalSonando(canal);
    }
    int sonando = 0;
    const int canales = numeroDeCanales();
    for (int i = 0; i < canales; i++) {
        sonando += canalSonando(i);
    }
    return sonando;
}

// The game is about to wait: what it presented since an animation frame
// woke it is put onto the canvas now, inside that frame.
EM_JS(void, terminarCuadro, (), {
    SDL.enCuadro = false;
    var s = SDL.volcarAlEsperar;
    SDL.volcarAlEsperar = 0;
    if (s) _volcarPantalla(s);
});

// `ms` milliseconds. Up to ESPERA_POR_CUADROS_MS on a shown page: until the
// first animation frame at or after that time (within a millisecond), which
// then counts as the frame the game is in; should the page be hidden
// meanwhile (no more frames), until `ms` have passed. Otherwise (longer, a
// hidden page, node) by a timer.
EM_ASYNC_JS(void, esperar, (int ms, int porCuadros), {
    await new Promise(function (listo) {
        var fin = performance.now() + ms - 1, hecho = false;
        var acabar = function (enCuadro) {
            if (!hecho) {
                hecho = true;
                SDL.esperaOculta = null;
                SDL.enCuadro = enCuadro;
                listo();
            }
        };
        var porTiempo = function () { setTimeout(acabar, Math.max(0, fin - performance.now()), false); };
        if (!porCuadros || typeof document != 'object' || typeof document.visibilityState != 'string' ||
            document.hidden) {
            porTiempo();
            return;
        }
        if (!SDL.vigilaOculta) {
            SDL.vigilaOculta = true;  // one listener, taken away by the page with the game's others
            document.addEventListener('visibilitychange', function () {
                if (document.hidden && SDL.esperaOculta) SDL.esperaOculta();
            });
        }
        SDL.esperaOculta = porTiempo;
        var cuadro = function () {
            if (!hecho) performance.now() >= fin ? acabar(true) : requestAnimationFrame(cuadro);
        };
        requestAnimationFrame(cuadro);
    });
});

void SDL_Delay(Uint32 ms)
{
    terminarCuadro();
    esperar(static_cast<int>(ms), ms <= ESPERA_POR_CUADROS_MS ? 1 : 0);
}

unsigned sleep(unsigned segundos)
{
    terminarCuadro();
    emscripten_sleep(segundos * 1000u);
    return 0;
}

int usleep(useconds_t microsegundos)
{
    terminarCuadro();
    emscripten_sleep(microsegundos / 1000u);
    return 0;
}

}

namespace {
// The sounds are watched from the start, before the game plays any.
[[maybe_unused]] const bool sonidosVigilados = (vigilarSonidos(), true);
} // namespace
