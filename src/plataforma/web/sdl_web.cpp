// Stand-ins for what the browser's SDL lacks or ignores, linked into the web
// build only; the game calls them as it calls SDL on a desktop.
//  - SDL_DisplayFormat is missing: every surface there is already in the
//    page's format, so a copy is enough.
//  - SDL_SetColorKey is ignored there: the keyed pixels are made transparent
//    once, when it is called (the game calls it right after loading).
//  - sleep and usleep would spin the page: they wait through the browser
//    instead, and the page goes on drawing and taking input meanwhile.
#include <SDL.h>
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
