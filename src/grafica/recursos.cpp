#include "grafica/recursos.h"

#include "grafica/dibujo.h"
#include "grafica/validar.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Each file is read once into memory, checked there, and SDL decodes those
// same bytes: nothing can change between the check and the decoding, and
// SDL never reads past the end of what was checked. Only regular files are
// assets: a FIFO, a device or a folder in their place is a missing file.

namespace {

// Larger than any picture the checks accept (4096 x 4096 at 32 bits) and
// than any sound effect the game has.
constexpr uint64_t LIMITE_ARCHIVO = 80ull * 1024 * 1024;

// The music is streamed, not read whole: its check reads this much of the
// start, where every chunk before the samples must be.
constexpr size_t LIMITE_CABECERAS = 64 * 1024;

// A regular file opened for reading, and its size; -1 when the path is
// missing or is anything else. Opening does not wait: a FIFO without a
// writer would otherwise block the open for ever.
int abrirArchivo(const char* ruta, uint64_t* tamano)
{
    const int fd = open(ruta, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat estado;
    if (fstat(fd, &estado) != 0 || !S_ISREG(estado.st_mode) || estado.st_size < 0) {
        close(fd);
        return -1;
    }
    *tamano = static_cast<uint64_t>(estado.st_size);
    return fd;
}

// Reads exactly n bytes (fewer only at the end of the file or on an error).
size_t leerBytes(int fd, unsigned char* destino, size_t n)
{
    size_t leidos = 0;
    while (leidos < n) {
        const ssize_t r = read(fd, destino + leidos, n - leidos);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            break;
        }
        leidos += static_cast<size_t>(r);
    }
    return leidos;
}

// The whole file; false when it cannot be opened or read, is not a regular
// file, or is too large.
bool leerArchivo(const char* ruta, std::vector<unsigned char>* datos)
{
    uint64_t tamano = 0;
    const int fd = abrirArchivo(ruta, &tamano);
    if (fd < 0) {
        return false;
    }
    bool leido = false;
    if (tamano <= LIMITE_ARCHIVO) {
        datos->resize(static_cast<size_t>(tamano));
        leido = leerBytes(fd, datos->data(), datos->size()) == datos->size();
    }
    close(fd);
    return leido;
}

// The rate the mixer plays at; 0 when it is not open.
int frecuenciaDelMezclador()
{
    int frecuencia = 0;
    if (Mix_QuerySpec(&frecuencia, nullptr, nullptr) == 0) {
        return 0;
    }
    return frecuencia;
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


Tira* cargarTira(const char* ruta, int n)
{
    SDL_Surface* imagen = cargarImagen(ruta, 1);
    if (imagen == nullptr) {
        return nullptr;
    }
    auto* tira = static_cast<Tira*>(calloc(1, sizeof(Tira)));
    if (tira == nullptr) {
        SDL_FreeSurface(imagen);
        printf("No se puede cargar: '%s'\n", ruta);
        return nullptr;
    }
    tira->imagen = imagen;
    tira->n = n;
    tira->ancho = n > 0 ? imagen->w / n : 0;
    tira->alto = imagen->h;
    if (!cortarTira(tira)) {
        liberarTira(tira);
        printf("No se puede cargar: '%s'\n", ruta);
        return nullptr;
    }
    return tira;
}

void ponerAlfaTira(Tira* tira, Uint8 alfa)
{
    if (tira->cuadros == nullptr) {
        SDL_SetAlpha(tira->imagen, SDL_SRCALPHA | SDL_RLEACCEL, alfa);
        return;
    }
    for (int i = 0; i < tira->n; i++) {
        SDL_SetAlpha(tira->cuadros[i], SDL_SRCALPHA | SDL_RLEACCEL, alfa);
    }
}

SDL_Surface* imagenDeCuadro(const Tira* tira, int cuadro)
{
    if (tira->cuadros == nullptr) {
        return tira->imagen;
    }
    return cuadro >= 0 && cuadro < tira->n ? tira->cuadros[cuadro] : nullptr;
}

int dibujarCuadro(Tira* tira, int cuadro, SDL_Surface* destino, SDL_Rect* rect)
{
    if (tira->cuadros == nullptr) {
        SDL_Rect origen;
        origen.x = static_cast<Sint16>(cuadro * tira->ancho);
        origen.y = 0;
        origen.w = static_cast<Uint16>(tira->ancho);
        origen.h = static_cast<Uint16>(tira->alto);
        return SDL_BlitSurface(tira->imagen, &origen, destino, rect);
    }
    if (cuadro < 0 || cuadro >= tira->n) {
        rect->w = 0;
        rect->h = 0;
        return 0;
    }
    return SDL_BlitSurface(tira->cuadros[cuadro], nullptr, destino, rect);
}

void liberarTira(Tira* tira)
{
    if (tira == nullptr) {
        return;
    }
    if (tira->cuadros != nullptr) {
        for (int i = 0; i < tira->n; i++) {
            SDL_FreeSurface(tira->cuadros[i]);
        }
        free(tira->cuadros);
    }
    SDL_FreeSurface(tira->imagen);
    free(tira);
}

Mix_Chunk* cargarSonido(const char* ruta)
{
    // The mixer copies (and converts) the samples: the bytes can go after.
    std::vector<unsigned char> datos;
    const int frecuencia = frecuenciaDelMezclador();
    if (!leerArchivo(ruta, &datos) || !wavValido(datos.data(), datos.size(), WAV_EFECTO, frecuencia)) {
        return nullptr;
    }
    completarLargos(datos.data(), datos.size(), frecuencia);
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(datos.data(), static_cast<int>(datos.size())), 1);
}

Mix_Music* cargarMusica(const char* ruta)
{
    // The music is streamed from its file while it plays, so only its
    // headers are read and checked, and then the mixer opens the file
    // itself. The game's own folder is not expected to change in between.
    uint64_t tamano = 0;
    const int fd = abrirArchivo(ruta, &tamano);
    if (fd < 0) {
        return nullptr;
    }
    std::vector<unsigned char> inicio(static_cast<size_t>(tamano < LIMITE_CABECERAS ? tamano : LIMITE_CABECERAS));
    const size_t leidos = leerBytes(fd, inicio.data(), inicio.size());
    close(fd);
    if (leidos != inicio.size() || !cabeceraWavValida(inicio.data(), leidos, tamano, frecuenciaDelMezclador())) {
        return nullptr;
    }
    return Mix_LoadMUS(ruta);
}
