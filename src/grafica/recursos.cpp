#include "grafica/recursos.h"

#include <cstdio>

SDL_Surface* cargarImagen(const char* ruta, int conClave)
{
    SDL_Surface* imagen = SDL_LoadBMP_RW(SDL_RWFromFile(ruta, "rb"), 1);
    if (imagen == nullptr) {
        printf("No se puede cargar: '%s'\n", ruta);
        return nullptr;
    }
    SDL_Surface* convertida = SDL_DisplayFormat(imagen);
    if (convertida != nullptr) {
        SDL_FreeSurface(imagen);
        imagen = convertida;
    }
    if (conClave) {
        SDL_SetColorKey(imagen, SDL_SRCCOLORKEY, SDL_MapRGB(imagen->format, CLAVE_R, CLAVE_G, CLAVE_B));
    }
    printf("+ cargando: %s\n", ruta);
    return imagen;
}

SDL_Surface* leerImagen(const char* ruta)
{
    return SDL_LoadBMP_RW(SDL_RWFromFile(ruta, "rb"), 1);
}

int dibujarCuadro(SDL_Surface* tira, int cuadro, SDL_Surface* destino, SDL_Rect* rect, int n)
{
    const int ancho = tira->w / n;
    SDL_Rect origen;
    origen.x = static_cast<Sint16>(cuadro * ancho);
    origen.y = 0;
    origen.w = static_cast<Uint16>(ancho);
    origen.h = static_cast<Uint16>(tira->h);
    return SDL_BlitSurface(tira, &origen, destino, rect);
}

Mix_Chunk* cargarSonido(const char* ruta)
{
    return Mix_LoadWAV_RW(SDL_RWFromFile(ruta, "rb"), 1);
}

Mix_Music* cargarMusica(const char* ruta)
{
    return Mix_LoadMUS(ruta);
}
