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
//    putImageData from the screen's pixels: the game draws 100 frames a
//    second, the browser shows at most its own rate. Each area is first cut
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
#include <cstring>
#include <vector>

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
std::vector<uint32_t> sombra;

void tomarSombra(SDL_Surface* s)
{
    sombraDe = s;
    sombra.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; y++) {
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

// Called by the page at an animation frame for each area of the screen `s`
// waiting to be put onto its canvas (`r`: x, y, w, h, inside the screen):
// cuts it down to the rows and columns where the screen's pixels differ
// from what the canvas holds, counts those as held from now on, and answers
// 0 when none differs (nothing to put). `entera` non-zero: the canvas may
// hold anything (its context was lost and restored): the whole screen is
// the area, and is held from now on. A screen without a copy (none other
// than the page's) keeps its area as it is.
EMSCRIPTEN_KEEPALIVE int recortarCambio(SDL_Surface* s, int* r, int entera)
{
    if (entera != 0) {
        tomarSombra(s);
        r[0] = 0;
        r[1] = 0;
        r[2] = s->w;
        r[3] = s->h;
        return 1;
    }
    if (s != sombraDe) {
        return 1;
    }
    const int x = std::max(r[0], 0), y = std::max(r[1], 0);
    const int w = std::min(r[0] + r[2], s->w) - x, h = std::min(r[1] + r[3], s->h) - y;
    if (w <= 0 || h <= 0) {
        return 0;
    }
    int x0 = w, x1 = -1, y0 = -1, y1 = -1;
    for (int i = 0; i < h; i++) {
        const uint32_t* p = fila(s, x, y + i);
        const uint32_t* c = &sombra[static_cast<size_t>(y + i) * s->w + x];
        if (memcmp(p, c, static_cast<size_t>(w) * sizeof(uint32_t)) == 0) {
            continue;
        }
        int a = 0, b = w - 1;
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
        return 0;
    }
    for (int i = y0; i <= y1; i++) {
        memcpy(&sombra[static_cast<size_t>(y + i) * s->w + x + x0], fila(s, x + x0, y + i),
               static_cast<size_t>(x1 - x0 + 1) * sizeof(uint32_t));
    }
    r[0] = x + x0;
    r[1] = y + y0;
    r[2] = x1 - x0 + 1;
    r[3] = y1 - y0 + 1;
    return 1;
}

// `n` areas of the page's screen, put onto the page's canvas at the
// browser's next animation frame with all others handed over until then,
// each one cut down to what changed (recortarCambio) and put with
// putImageData from the screen's pixels as they are then (the game draws
// and presents a frame without yielding in between, so they are its last
// frame's). Without requestAnimationFrame (node), at once.
EM_JS(void, entregar, (SDL_Surface* s, const SDL_Rect* rects, int n), {
    var d = SDL.surfaces[s];
    var p = d.presentacion;
    if (!p) {
        // The area being cut, in the game's memory; a canvas whose context
        // was lost and restored is blank: all of it is put again.
        p = d.presentacion = { areas: [], pedida: false, rect: _malloc(16), entera: false };
        if (d.canvas && d.canvas.addEventListener) {
            d.canvas.addEventListener('contextrestored', function () { p.entera = true; });
        }
    }
    // An area inside one already waiting is left out (a sprite standing
    // still repaints the same area every frame); one that holds others
    // takes their place.
    nuevas: for (var i = 0; i < n; i++) {
        var r = (rects >> 2) + 4 * i;
        var x = HEAP32[r], y = HEAP32[r + 1], w = HEAP32[r + 2], h = HEAP32[r + 3];
        if (w <= 0 || h <= 0) continue;
        var a = p.areas;
        for (var j = 0; j < a.length; j += 4) {
            if (x >= a[j] && y >= a[j + 1] && x + w <= a[j] + a[j + 2] && y + h <= a[j + 1] + a[j + 3]) continue nuevas;
            if (a[j] >= x && a[j + 1] >= y && a[j] + a[j + 2] <= x + w && a[j + 1] + a[j + 3] <= y + h) {
                a.splice(j, 4);
                j -= 4;
            }
        }
        a.push(x, y, w, h);
    }
    if (p.pedida) return;
    p.pedida = true;
    var volcar = function () {
        p.pedida = false;
        if (SDL.surfaces[s] !== d) return;  // freed meanwhile
        var w = d.width, h = d.height;
        // A view of the game's memory, made again when the memory grows.
        if (!d.imagen || d.imagen.data.buffer !== HEAPU8.buffer) {
            var datos = new Uint8ClampedArray(HEAPU8.buffer, d.buffer, w * h * 4);
            d.imagen = typeof ImageData == 'function' ? new ImageData(datos, w, h) : { data: datos, width: w, height: h };
        }
        var r = p.rect >> 2;
        if (p.entera) {
            p.entera = false;
            p.areas.length = 0;
            _recortarCambio(s, p.rect, 1);
            d.ctx.putImageData(d.imagen, 0, 0);
        }
        for (var i = 0; i < p.areas.length; i += 4) {
            HEAP32.set(p.areas.slice(i, i + 4), r);
            if (_recortarCambio(s, p.rect, 0)) {
                d.ctx.putImageData(d.imagen, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
            }
        }
        p.areas.length = 0;
    };
    // In an animation frame that woke the game (SDL_Delay): put at its
    // next wait, still inside this frame.
    if (SDL.enCuadro) SDL.volcarAlEsperar = volcar;
    else if (typeof requestAnimationFrame == 'function') requestAnimationFrame(volcar);
    else volcar();
});

// Hands the page these areas of its screen; nothing for another surface or
// for a screen only its canvas holds.
static void presentar(SDL_Surface* s, const SDL_Rect* rects, int n)
{
    if (s != nullptr && n > 0 && pantallaEnMemoria(s) != 0) {
        entregar(s, rects, n);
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
    var volcar = SDL.volcarAlEsperar;
    SDL.volcarAlEsperar = null;
    if (volcar) volcar();
});

// 1 on a shown page with animation frames (not in node, not hidden).
EM_JS(int, hayCuadros, (), {
    return typeof requestAnimationFrame == 'function' && typeof document == 'object' &&
        typeof document.visibilityState == 'string' && !document.hidden ? 1 : 0;
});

// Until the first animation frame at or after `ms` milliseconds from now
// (within a millisecond), which then counts as the frame the game is in;
// should the page be hidden meanwhile (no more frames), until `ms` have
// passed (vigilarOcultacion).
EM_ASYNC_JS(void, esperarCuadro, (int ms), {
    await new Promise(function (listo) {
        var fin = performance.now() + ms - 1, hecho = false;
        var acabar = function (enCuadro) {
            if (hecho) return;
            hecho = true;
            SDL.esperaOculta = null;
            SDL.enCuadro = enCuadro;
            listo();
        };
        var cuadro = function () {
            if (!hecho) performance.now() >= fin ? acabar(true) : requestAnimationFrame(cuadro);
        };
        SDL.esperaOculta = function () { setTimeout(acabar, Math.max(0, fin - performance.now()), false); };
        requestAnimationFrame(cuadro);
    });
});

// Ends a wait for an animation frame by a timer when the page is hidden.
// Installed once, before the game runs (the page takes it away with the
// game's other listeners).
EM_JS(void, vigilarOcultacion, (), {
    if (typeof document != 'object' || typeof document.visibilityState != 'string') return;
    document.addEventListener('visibilitychange', function () {
        if (document.hidden && SDL.esperaOculta) SDL.esperaOculta();
    });
});

void SDL_Delay(Uint32 ms)
{
    terminarCuadro();
    if (ms <= ESPERA_POR_CUADROS_MS && hayCuadros() != 0) {
        esperarCuadro(static_cast<int>(ms));
    } else {
        emscripten_sleep(ms);
    }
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
[[maybe_unused]] const bool sonidosVigilados = (vigilarSonidos(), vigilarOcultacion(), true);
} // namespace
