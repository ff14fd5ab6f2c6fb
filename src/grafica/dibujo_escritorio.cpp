// The desktop's screen: drawn in part unless double-buffered, the
// background's rows copied straight, the strips cut into frames.
#include "grafica/dibujo.h"

#include "grafica/recursos.h"

#include <cstdlib>
#include <cstring>

namespace {

// Frame i of the strip copied into a picture of its own in the strip's
// format, keyed as the strip is. nullptr when out of memory.
SDL_Surface* cortarCuadro(SDL_Surface* imagen, int i, int ancho)
{
    const SDL_PixelFormat* f = imagen->format;
    SDL_Surface* cuadro = SDL_CreateRGBSurface(SDL_SWSURFACE, ancho, imagen->h, f->BitsPerPixel, f->Rmask,
                                               f->Gmask, f->Bmask, f->Amask);
    if (cuadro == nullptr) {
        return nullptr;
    }
    if (f->palette != nullptr) {
        SDL_SetColors(cuadro, f->palette->colors, 0, f->palette->ncolors);
    }
    // The strip is not encoded yet (that happens at its first blit) and a
    // new picture needs no lock: plain rows.
    const size_t bytes = static_cast<size_t>(ancho) * f->BytesPerPixel;
    for (int y = 0; y < imagen->h; y++) {
        memcpy(static_cast<Uint8*>(cuadro->pixels) + y * cuadro->pitch,
               static_cast<const Uint8*>(imagen->pixels) + y * imagen->pitch + static_cast<size_t>(i) * bytes, bytes);
    }
    SDL_SetColorKey(cuadro, SDL_SRCCOLORKEY | SDL_RLEACCEL, f->colorkey);
    return cuadro;
}

} // namespace

int dibujoParcial(const SDL_Surface* pantalla) { return (pantalla->flags & SDL_DOUBLEBUF) == 0 ? 1 : 0; }

int copiaDirectaDelFondo() { return 1; }

bool cortarTira(Tira* tira)
{
    SDL_Surface* imagen = tira->imagen;
    if (tira->ancho <= 0 || SDL_MUSTLOCK(imagen)) {
        return true;
    }
    // SDL encodes a keyed picture at its first blit: one blit of a pixel
    // of each frame encodes them all now, so that frames not shown yet keep
    // no plain pixels (their first blit to the screen encodes them again).
    const SDL_PixelFormat* f = imagen->format;
    SDL_Surface* muestra = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, f->BitsPerPixel, f->Rmask, f->Gmask,
                                                f->Bmask, f->Amask);
    tira->cuadros = static_cast<SDL_Surface**>(calloc(static_cast<size_t>(tira->n), sizeof(SDL_Surface*)));
    bool hecho = muestra != nullptr && tira->cuadros != nullptr;
    for (int i = 0; hecho && i < tira->n; i++) {
        tira->cuadros[i] = cortarCuadro(imagen, i, tira->ancho);
        hecho = tira->cuadros[i] != nullptr;
        SDL_Rect pixel = {0, 0, 1, 1};
        if (hecho) {
            SDL_BlitSurface(tira->cuadros[i], &pixel, muestra, nullptr);
        }
    }
    SDL_FreeSurface(muestra);
    if (hecho) {
        tira->imagen = nullptr;
        SDL_FreeSurface(imagen);
    }
    return hecho;
}
