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
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <unistd.h>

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
