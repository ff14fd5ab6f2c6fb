// The page's screen, drawn in the game's memory (plataforma/web/sdl_web.cpp):
// it keeps what was drawn and carries SDL_DOUBLEBUF as asked, but there is
// no second buffer (SDL_Flip and SDL_UpdateRects hand the canvas the areas
// given), so it is drawn in part; its blit copies rows itself; the strips
// are drawn from whole.
#include "grafica/dibujo.h"

int dibujoParcial(const SDL_Surface*) { return 1; }

int copiaDirectaDelFondo() { return 0; }

bool cortarTira(Tira*) { return true; }
