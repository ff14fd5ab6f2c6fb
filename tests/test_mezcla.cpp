// The web build's blit in memory (plataforma/web/mezcla.h) against the
// desktop's SDL: a keyed picture, run-length encoded as the game asks
// (recursos.cpp), and an unkeyed one, each at every kind of alpha the game
// uses and a few more, drawn by SDL at 32 bits and by the web's rows over
// the same screen give the same red, green and blue in every pixel. (SDL's
// keyed blit without run-length encoding rounds its blend otherwise; the
// game never asks for it.)
#include "plataforma/web/mezcla.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int ANCHO = 37, ALTO = 9;      // the picture; odd, so no row is a multiple of a vector
constexpr int PANTALLA = 48;             // the screen, square
constexpr Uint32 CLAVE = 0x00FF00FFu;    // the game's magenta key in both layouts
constexpr Uint32 RGB = 0x00FFFFFFu;

struct Caso {
    bool clave;
    Uint32 banderasClave;  // SDL_SRCCOLORKEY | SDL_RLEACCEL, or none
};

TEST(MezclaWeb, DibujaComoElSdlDelEscritorio)
{
    std::mt19937 azar(35);
    // Red low (the page's order) and red high (the desktop's 24-bit screen).
    for (const Uint32 rojo : {0x000000FFu, 0x00FF0000u}) {
        const Uint32 azul = rojo == 0x000000FFu ? 0x00FF0000u : 0x000000FFu;
        for (const Caso c : {Caso{true, SDL_SRCCOLORKEY | SDL_RLEACCEL}, Caso{false, 0}}) {
            for (const int alfa : {-1, 255, 254, 200, 128, 127, 100, 37, 1, 0}) {
                SCOPED_TRACE("red mask " + std::to_string(rojo) + " key flags " + std::to_string(c.banderasClave) +
                             " alpha " + std::to_string(alfa));
                SDL_Surface* imagen = SDL_CreateRGBSurface(SDL_SWSURFACE, ANCHO, ALTO, 32, rojo, 0xFF00, azul, 0);
                SDL_Surface* pantalla = SDL_CreateRGBSurface(SDL_SWSURFACE, PANTALLA, PANTALLA, 32, rojo, 0xFF00, azul, 0);
                ASSERT_NE(imagen, nullptr);
                ASSERT_NE(pantalla, nullptr);
                // The web's copies: keyed pixels 0, the rest opaque.
                std::vector<Uint32> web(static_cast<size_t>(ANCHO) * ALTO);
                std::vector<Uint32> webPantalla(static_cast<size_t>(PANTALLA) * PANTALLA);
                for (int y = 0; y < ALTO; y++) {
                    auto* fila = reinterpret_cast<Uint32*>(static_cast<Uint8*>(imagen->pixels) + y * imagen->pitch);
                    for (int x = 0; x < ANCHO; x++) {
                        const Uint32 p = c.clave && azar() % 3 == 0 ? CLAVE : azar() & RGB;
                        fila[x] = p;
                        web[static_cast<size_t>(y) * ANCHO + x] = c.clave && p == CLAVE ? 0 : p | mezcla::OPACO;
                    }
                }
                for (int y = 0; y < PANTALLA; y++) {
                    auto* fila = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pantalla->pixels) + y * pantalla->pitch);
                    for (int x = 0; x < PANTALLA; x++) {
                        fila[x] = azar() & RGB;
                        webPantalla[static_cast<size_t>(y) * PANTALLA + x] = fila[x] | mezcla::OPACO;
                    }
                }
                if (c.clave) {
                    SDL_SetColorKey(imagen, c.banderasClave, CLAVE);
                }
                if (alfa >= 0) {
                    SDL_SetAlpha(imagen, SDL_SRCALPHA | SDL_RLEACCEL, static_cast<Uint8>(alfa));
                }
                SDL_Rect lugar = {5, 11, 0, 0};
                ASSERT_EQ(SDL_BlitSurface(imagen, nullptr, pantalla, &lugar), 0);
                const Uint32 a = alfa >= 0 ? static_cast<Uint32>(alfa) : 255;
                for (int y = 0; y < ALTO; y++) {
                    Uint32* destino = &webPantalla[static_cast<size_t>(y + 11) * PANTALLA + 5];
                    const Uint32* origen = &web[static_cast<size_t>(y) * ANCHO];
                    if (!c.clave && a == 255) {
                        mezcla::copiarFila(destino, origen, ANCHO);
                    } else {
                        mezcla::mezclarFila(destino, origen, ANCHO, a);
                    }
                }
                int distintos = 0;
                for (int y = 0; y < PANTALLA; y++) {
                    const auto* fila =
                        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pantalla->pixels) + y * pantalla->pitch);
                    for (int x = 0; x < PANTALLA; x++) {
                        const Uint32 w = webPantalla[static_cast<size_t>(y) * PANTALLA + x];
                        distintos += (fila[x] & RGB) != (w & RGB) || (w & mezcla::OPACO) != mezcla::OPACO;
                    }
                }
                EXPECT_EQ(distintos, 0);
                SDL_FreeSurface(imagen);
                SDL_FreeSurface(pantalla);
            }
        }
    }
}

} // namespace
