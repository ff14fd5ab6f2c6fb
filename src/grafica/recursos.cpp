#include "grafica/recursos.h"

#include "grafica/validar.h"

#include <cstdio>
#include <vector>

// Each file is read once into memory, checked there, and SDL decodes those
// same bytes: nothing can change between the check and the decoding, and
// SDL never reads past the end of what was checked.

namespace {

// Larger than any picture the checks accept (4096 x 4096 at 32 bits) and
// than any sound the game has.
constexpr long LIMITE_ARCHIVO = 80L * 1024 * 1024;

// The whole file; false when it cannot be opened or read, or is too large.
bool leerArchivo(const char* ruta, std::vector<unsigned char>* datos)
{
    FILE* f = fopen(ruta, "rb");
    if (f == nullptr) {
        return false;
    }
    bool leido = false;
    if (fseek(f, 0, SEEK_END) == 0) {
        const long tamano = ftell(f);
        if (tamano >= 0 && tamano <= LIMITE_ARCHIVO && fseek(f, 0, SEEK_SET) == 0) {
            datos->resize(static_cast<size_t>(tamano));
            leido = fread(datos->data(), 1, datos->size(), f) == datos->size();
        }
    }
    fclose(f);
    return leido;
}

// The picture in the file, as the file has it; nullptr when the file is
// missing, unreadable or fails the checks. No message.
SDL_Surface* decodificarBmp(const char* ruta)
{
    std::vector<unsigned char> datos;
    if (!leerArchivo(ruta, &datos) || !bmpValido(datos.data(), datos.size())) {
        return nullptr;
    }
    return SDL_LoadBMP_RW(SDL_RWFromConstMem(datos.data(), static_cast<int>(datos.size())), 1);
}

} // namespace

SDL_Surface* cargarImagen(const char* ruta, int conClave)
{
    SDL_Surface* imagen = decodificarBmp(ruta);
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
        // Run-length encoded, SDL skips the transparent runs instead of testing
        // every pixel, and draws the same pixels; the fading ball (per-surface
        // alpha) is encoded by its own alpha call already.
        SDL_SetColorKey(imagen, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(imagen->format, CLAVE_R, CLAVE_G, CLAVE_B));
    }
    printf("+ cargando: %s\n", ruta);
    return imagen;
}

SDL_Surface* leerImagen(const char* ruta)
{
    return decodificarBmp(ruta);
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
    // The mixer copies (and converts) the samples: the bytes can go after.
    std::vector<unsigned char> datos;
    if (!leerArchivo(ruta, &datos) || !wavValido(datos.data(), datos.size())) {
        return nullptr;
    }
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(datos.data(), static_cast<int>(datos.size())), 1);
}

Mix_Music* cargarMusica(const char* ruta)
{
    // The music is streamed from its file while it plays, so the mixer opens
    // the file itself once the check has passed. The game's own folder is
    // not expected to change in between.
    {
        std::vector<unsigned char> datos;
        if (!leerArchivo(ruta, &datos) || !wavValido(datos.data(), datos.size())) {
            return nullptr;
        }
    }
    return Mix_LoadMUS(ruta);
}
