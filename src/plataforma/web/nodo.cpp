// Linked into the test programs built for node only: the browser's SDL has
// no SDL_SaveBMP, which the tests use to make their scratch pictures. Writes
// a 24-bit picture of the surface as SDL on a desktop does.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The file name the browser's SDL keeps for a file opened with SDL_RWFromFile.
EM_JS(char*, nombreDeArchivo, (SDL_RWops* archivo), {
    var datos = SDL.rwops[archivo];
    return datos && datos.filename ? allocateUTF8(datos.filename) : 0;
});

void escribir32(std::vector<unsigned char>* b, Uint32 v, int bytes)
{
    for (int i = 0; i < bytes; i++) {
        b->push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

} // namespace

extern "C" int SDL_SaveBMP_RW(SDL_Surface* imagen, SDL_RWops* archivo, int)
{
    char* nombre = nombreDeArchivo(archivo);
    if (imagen == nullptr || nombre == nullptr || SDL_LockSurface(imagen) != 0) {
        free(nombre);
        return -1;
    }
    const int w = imagen->w;
    const int h = imagen->h;
    const int fila = (w * 3 + 3) & ~3;
    std::vector<unsigned char> b;
    b.push_back('B');
    b.push_back('M');
    escribir32(&b, static_cast<Uint32>(54 + fila * h), 4);
    escribir32(&b, 0, 4);
    escribir32(&b, 54, 4);
    escribir32(&b, 40, 4);
    escribir32(&b, static_cast<Uint32>(w), 4);
    escribir32(&b, static_cast<Uint32>(h), 4);
    escribir32(&b, 1, 2);
    escribir32(&b, 24, 2);
    for (int i = 0; i < 6; i++) {
        escribir32(&b, 0, 4);
    }
    for (int y = h - 1; y >= 0; y--) {
        const Uint32* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(imagen->pixels) + y * imagen->pitch);
        for (int x = 0; x < w; x++) {
            Uint8 r, g, bl;
            SDL_GetRGB(p[x], imagen->format, &r, &g, &bl);
            b.push_back(bl);
            b.push_back(g);
            b.push_back(r);
        }
        b.resize(b.size() + static_cast<size_t>(fila - w * 3), 0);
    }
    SDL_UnlockSurface(imagen);
    FILE* f = fopen(nombre, "wb");
    free(nombre);
    if (f == nullptr) {
        return -1;
    }
    const bool bien = fwrite(b.data(), 1, b.size(), f) == b.size();
    return fclose(f) == 0 && bien ? 0 : -1;
}
