// Included first in every file of the web build (-include): what the
// browser's SDL leaves undeclared that the game calls.
#ifndef TUMBLEON_SDL_WEB_H
#define TUMBLEON_SDL_WEB_H

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif
// The key state, indexed by SDLK_ names (the browser's SDL numbers keys its
// own way: never index it with raw numbers).
Uint8* SDL_GetKeyState(int* numkeys);
#ifdef __cplusplus
}
#endif

#endif
