// The handheld's screen: double-buffered, so every frame is drawn whole;
// the background's rows copied straight; the strips drawn from whole.
#include "grafica/dibujo.h"

int dibujoParcial(const SDL_Surface*) { return 0; }

int copiaDirectaDelFondo() { return 1; }

bool cortarTira(Tira*) { return true; }
