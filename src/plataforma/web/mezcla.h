#pragma once
// A row of a picture drawn over a row of the screen, in the game's memory,
// as SDL 1.2 draws it on a desktop at 24 and 32 bits: the web build's blit
// (sdl_web.cpp) draws every picture this way, and test_mezcla.cpp checks it
// against the desktop's SDL pixel for pixel.
//
// Pixels are 32 bits with green in the middle byte (the page's RGBA, red in
// the low byte; the alpha byte is the top one). A picture's pixel whose
// alpha byte is 0 was keyed out (SDL_SetColorKey) and is skipped; the rest
// are opaque. `alfa` is the picture's own alpha (SDL_SetAlpha): 255 copies,
// 128 takes the halfway point as SDL's 50 % blend does, anything else blends
// each channel as d + (s - d) * alfa / 256, with SDL's packed arithmetic.
// What is written is opaque (alpha byte 255), as the page's screen is.
#include <cstdint>
#include <cstring>

namespace mezcla {

constexpr uint32_t OPACO = 0xFF000000u;

// `n` pixels of a picture with no keyed pixel and alpha 255: a copy.
inline void copiarFila(uint32_t* destino, const uint32_t* origen, int n)
{
    memcpy(destino, origen, static_cast<size_t>(n) * sizeof(uint32_t));
}

// `n` pixels of `origen` over `destino`, as described above.
inline void mezclarFila(uint32_t* destino, const uint32_t* origen, int n, uint32_t alfa)
{
    if (alfa == 255) {
        for (int i = 0; i < n; i++) {
            const uint32_t s = origen[i];
            if ((s & OPACO) != 0) {
                destino[i] = s | OPACO;
            }
        }
    } else if (alfa == 128) {
        for (int i = 0; i < n; i++) {
            const uint32_t s = origen[i];
            if ((s & OPACO) != 0) {
                const uint32_t d = destino[i];
                destino[i] = ((((s & 0x00FEFEFEu) + (d & 0x00FEFEFEu)) >> 1) + (s & d & 0x00010101u)) | OPACO;
            }
        }
    } else {
        for (int i = 0; i < n; i++) {
            const uint32_t s = origen[i];
            if ((s & OPACO) != 0) {
                const uint32_t d = destino[i];
                // Red and blue side by side, then green: the gap between
                // the packed channels keeps their products apart.
                const uint32_t s1 = s & 0x00FF00FFu;
                uint32_t d1 = d & 0x00FF00FFu;
                d1 = (d1 + ((s1 - d1) * alfa >> 8)) & 0x00FF00FFu;
                const uint32_t s2 = s & 0x0000FF00u;
                uint32_t d2 = d & 0x0000FF00u;
                d2 = (d2 + ((s2 - d2) * alfa >> 8)) & 0x0000FF00u;
                destino[i] = d1 | d2 | OPACO;
            }
        }
    }
}

} // namespace mezcla
