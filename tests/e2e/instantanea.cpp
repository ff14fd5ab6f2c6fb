// For the window test (tests/e2e/instantanea.sh), loaded into the game with
// LD_PRELOAD: it stands in front of SDL_Flip and SDL_UpdateRects. After
// SIGUSR1, the next presentation of part of the screen (SDL_UpdateRects,
// not a whole flip) is let through to the X server, which SDL waits for,
// then the screen surface is saved as a BMP to the file named by
// TUMBLEON_INSTANTANEA and the process stops itself (SIGSTOP): the window
// and the surface can then be compared at the same moment. SIGCONT goes on.
#include <SDL.h>

#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

namespace {

volatile sig_atomic_t pedida = 0;
int dentroDeFlip = 0;

void alPedir(int) { pedida = 1; }

// Installs the handler when the library is loaded.
struct Instalar {
    Instalar() { signal(SIGUSR1, alPedir); }
} instalar;

template <typename F>
F real(const char* nombre)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nombre));
}

} // namespace

extern "C" int SDL_Flip(SDL_Surface* pantalla)
{
    static auto f = real<int (*)(SDL_Surface*)>("SDL_Flip");
    dentroDeFlip++;
    const int r = f(pantalla);
    dentroDeFlip--;
    return r;
}

extern "C" void SDL_UpdateRects(SDL_Surface* pantalla, int n, SDL_Rect* rects)
{
    static auto f = real<void (*)(SDL_Surface*, int, SDL_Rect*)>("SDL_UpdateRects");
    f(pantalla, n, rects);
    const char* ruta = getenv("TUMBLEON_INSTANTANEA");
    if (pedida != 0 && dentroDeFlip == 0 && ruta != nullptr) {
        pedida = 0;
        SDL_SaveBMP(pantalla, ruta);
        raise(SIGSTOP);
    }
}
