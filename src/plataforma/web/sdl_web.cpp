// Stand-ins for what the browser's SDL lacks or ignores, linked into the web
// build only; the game calls them as it calls SDL on a desktop.
//  - SDL_DisplayFormat is missing: every surface there is already in the
//    page's format, so a copy is enough.
//  - SDL_SetColorKey is ignored there: the keyed pixels are made transparent
//    once, when it is called (the game calls it right after loading).
//  - Mix_QuerySpec throws there ("TODO"): it answers with what Mix_OpenAudio
//    recorded (the pause and the sound checks ask it).
//  - sleep and usleep would spin the page: they wait through the browser
//    instead, and the page goes on drawing and taking input meanwhile.
//  - Mix_Playing there asks the browser whether a sound is still sounding:
//    a paused sound counts as finished, and one in a suspended audio context
//    (the player's mute, a browser that waits for a gesture) never finishes,
//    so the title, which waits for its jingle, ended inside a pause or never.
//    Here, as SDL_mixer counts it on a desktop, a paused sound is still
//    playing, and a sound has finished once its length has passed in play
//    (the pauses taken out), whatever the browser did with it.
//  - Nothing starts sounding while the game is paused (the music the title
//    starts, for one): it waits, paused, for the pause's end to resume it.
//  - SDL_BlitSurface there leaves the destination rectangle as it was
//    given, where SDL on a desktop writes into it the area drawn, clipped:
//    the frames drawn in part repaint those areas (grafica/dirty.cpp), and
//    the game gives only the corner.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>

extern "C" {

SDL_Surface* SDL_DisplayFormat(SDL_Surface* imagen)
{
    return SDL_DisplayFormatAlpha(imagen);
}

int SDL_SetColorKey(SDL_Surface* imagen, int bandera, Uint32 clave)
{
    if (imagen == nullptr || (bandera & SDL_SRCCOLORKEY) == 0 || SDL_LockSurface(imagen) != 0) {
        return 0;
    }
    // Pixels are 32-bit RGBA in memory, red in the low byte.
    constexpr Uint32 COLOR = 0x00FFFFFF;
    for (int y = 0; y < imagen->h; y++) {
        Uint32* fila = reinterpret_cast<Uint32*>(static_cast<Uint8*>(imagen->pixels) + y * imagen->pitch);
        for (int x = 0; x < imagen->w; x++) {
            if ((fila[x] & COLOR) == (clave & COLOR)) {
                fila[x] = 0;
            }
        }
    }
    SDL_UnlockSurface(imagen);
    return 0;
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

// The browser's own blit, on rectangles already clipped.
EM_JS(int, blitDelNavegador,
      (SDL_Surface* origen, const SDL_Rect* rectOrigen, SDL_Surface* destino, SDL_Rect* rectDestino), {
    return SDL.blitSurface(origen, rectOrigen, destino, rectDestino, false);
});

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
    SDL_Rect d = {x, y, std::max(o.w, 0), std::max(o.h, 0)};
    const int resultado = d.w > 0 && d.h > 0 ? blitDelNavegador(origen, &o, destino, &d) : 0;
    if (rectDestino != nullptr) {
        *rectDestino = d;
    }
    return resultado;
}

unsigned sleep(unsigned segundos)
{
    emscripten_sleep(segundos * 1000u);
    return 0;
}

int usleep(useconds_t microsegundos)
{
    emscripten_sleep(microsegundos / 1000u);
    return 0;
}

}

namespace {
// The sounds are watched from the start, before the game plays any.
[[maybe_unused]] const bool sonidosVigilados = (vigilarSonidos(), true);
} // namespace
