// The floor of the real game's CPU and memory: a bare SDL 1.2 + SDL_mixer
// program with the game's video mode and audio device and nothing of its own,
// drawing what a frame of the game must at least draw (one full 640x480 copy
// in the display's format, then SDL_Flip) at the game's 100 frames per
// second. Escape or closing the window ends it. bench/comparar.sh runs it
// beside the game.
#include "juego/juego.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        fprintf(stderr, "suelo_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* pantalla = SDL_SetVideoMode(PANTALLA_ANCHO, PANTALLA_ALTO, PANTALLA_BPP,
                                             SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_ANYFORMAT);
    if (pantalla == nullptr) {
        fprintf(stderr, "suelo_sdl: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("suelo_sdl", nullptr);
    Mix_OpenAudio(AUDIO_FRECUENCIA, AUDIO_S16LSB, AUDIO_CANALES, AUDIO_BUFFER);
    SDL_Surface* fondo = SDL_DisplayFormat(pantalla);
    SDL_FillRect(fondo, nullptr, SDL_MapRGB(fondo->format, 40, 120, 200));
    const Uint32 paso = 1000 / 100;  // ms per frame
    Uint32 siguiente = SDL_GetTicks();
    for (bool seguir = true; seguir;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            seguir = seguir && e.type != SDL_QUIT && !(e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE);
        }
        SDL_BlitSurface(fondo, nullptr, pantalla, nullptr);
        SDL_Flip(pantalla);
        siguiente += paso;
        const Uint32 ahora = SDL_GetTicks();
        if (static_cast<Sint32>(siguiente - ahora) > 0) {
            SDL_Delay(siguiente - ahora);
        } else {
            siguiente = ahora;
        }
    }
    SDL_FreeSurface(fondo);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
