// What presenting part of the screen costs against presenting all of it, in
// a real X window: CPU of this program and of the X server (its process id in
// XPID) per presentation, for shares of the 640x480 screen given as sprite-
// sized areas (86x107, as many as the share takes, 1 pixel apart) and as one
// band of the same area, then for SDL_Flip of the whole screen. From it the
// share above which a frame is better presented whole (UMBRAL_PANTALLA_ENTERA)
// and the cost of one more rectangle (COSTE_RECTANGULO), src/grafica/dirty.h.
//   XPID=pid umbral_presentar [VECES]     (bench/umbral.sh runs it under Xvfb)
#include "juego/cancha.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double cpuPropia()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double cpuDe(const char* pid)
{
    if (pid == nullptr) {
        return 0.0;
    }
    std::ifstream f(std::string("/proc/") + pid + "/stat");
    std::string campo;
    double utime = 0;
    double stime = 0;
    for (int i = 1; i <= 15 && f >> campo; i++) {
        if (i == 14) {
            utime = std::stod(campo);
        } else if (i == 15) {
            stime = std::stod(campo);
        }
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Milliseconds of CPU (this program and the X server) per call of `presentar`.
template <typename F>
double medir(int veces, const char* xpid, F presentar)
{
    const double p0 = cpuPropia();
    const double x0 = cpuDe(xpid);
    for (int i = 0; i < veces; i++) {
        presentar();
    }
    return 1000.0 * ((cpuPropia() - p0) + (cpuDe(xpid) - x0)) / veces;
}

} // namespace

int main(int argc, char** argv)
{
    const int veces = argc > 1 ? atoi(argv[1]) : 2000;
    const char* xpid = getenv("XPID");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "umbral_presentar: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* pantalla = SDL_SetVideoMode(PANTALLA_ANCHO, PANTALLA_ALTO, PANTALLA_BPP,
                                             SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_ANYFORMAT);
    if (pantalla == nullptr) {
        fprintf(stderr, "umbral_presentar: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(pantalla, nullptr, SDL_MapRGB(pantalla->format, 40, 120, 200));
    const int total = PANTALLA_ANCHO * PANTALLA_ALTO;
    const double entera = medir(veces, xpid, [&] { SDL_Flip(pantalla); });
    printf("bits %d, SDL_Flip: %.4f ms\n", pantalla->format->BitsPerPixel, entera);
    printf("%%pantalla areas ms_areas ms_franja ms_areas/flip\n");
    constexpr int ANCHO = 86;
    constexpr int ALTO = 107;
    for (int k = 1; k <= 28; k = k < 4 ? k + 1 : k + 4) {
        std::vector<SDL_Rect> areas;
        for (int i = 0; i < k; i++) {
            areas.push_back({static_cast<Sint16>((i % 7) * (ANCHO + 4)), static_cast<Sint16>((i / 7) * (ALTO + 3)),
                             ANCHO, ALTO});
        }
        const int area = k * ANCHO * ALTO;
        SDL_Rect franja = {0, 0, PANTALLA_ANCHO, static_cast<Uint16>(area / PANTALLA_ANCHO)};
        const double msAreas = medir(veces, xpid, [&] { SDL_UpdateRects(pantalla, k, areas.data()); });
        const double msFranja = medir(veces, xpid, [&] { SDL_UpdateRects(pantalla, 1, &franja); });
        printf("%5.1f %2d %.4f %.4f %.2f\n", 100.0 * area / total, k, msAreas, msFranja, msAreas / entera);
    }
    SDL_Quit();
    return 0;
}
