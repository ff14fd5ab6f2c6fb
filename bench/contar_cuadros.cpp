// Counts the frames an SDL 1.2 program presents, whatever the program: loaded
// with LD_PRELOAD, it stands in front of SDL_Flip, SDL_UpdateRect and
// SDL_UpdateRects and adds one to a 64-bit counter at the start of the file
// named by CONTAR_CUADROS (shared memory, no system call per frame). A call
// made from inside another (SDL_Flip of a single-buffered screen updates it
// through SDL_UpdateRects) counts once. bench/comparar.sh reads the counter.
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

volatile uint64_t* contador = nullptr;
thread_local int dentro = 0;

volatile uint64_t* abrirContador()
{
    static volatile uint64_t sinArchivo = 0;
    const char* ruta = getenv("CONTAR_CUADROS");
    const int fd = ruta != nullptr ? open(ruta, O_RDWR) : -1;
    if (fd < 0) {
        return &sinArchivo;
    }
    void* p = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return p == MAP_FAILED ? &sinArchivo : static_cast<volatile uint64_t*>(p);
}

template <typename F>
F real(const char* nombre)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nombre));
}

// Counts the outermost call only.
struct Presentacion {
    Presentacion()
    {
        if (dentro++ == 0) {
            if (contador == nullptr) {
                contador = abrirContador();
            }
            *contador = *contador + 1;
        }
    }
    ~Presentacion() { dentro--; }
};

} // namespace

extern "C" int SDL_Flip(SDL_Surface* pantalla)
{
    static auto f = real<int (*)(SDL_Surface*)>("SDL_Flip");
    Presentacion p;
    return f(pantalla);
}

extern "C" void SDL_UpdateRect(SDL_Surface* pantalla, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    static auto f = real<void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32)>("SDL_UpdateRect");
    Presentacion p;
    f(pantalla, x, y, w, h);
}

extern "C" void SDL_UpdateRects(SDL_Surface* pantalla, int n, SDL_Rect* rects)
{
    static auto f = real<void (*)(SDL_Surface*, int, SDL_Rect*)>("SDL_UpdateRects");
    Presentacion p;
    f(pantalla, n, rects);
}
