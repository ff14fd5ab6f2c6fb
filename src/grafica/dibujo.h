// What each platform's screen lets the drawing do: one file per platform
// (dibujo_escritorio.cpp, dibujo_gp2x.cpp, dibujo_web.cpp) defines these,
// and the shared drawing (dirty.cpp, recursos.cpp) asks them.
#ifndef TUMBLEON_DIBUJO_H
#define TUMBLEON_DIBUJO_H

#include <SDL.h>

struct Tira;

// Whether this screen is drawn in part (what is drawn stays on the surface
// until drawn over): on the desktop 1 for a software or single-buffered
// screen, 0 for a double-buffered one; always 0 on the handheld and always
// 1 on the web (the page's canvas keeps what was drawn). Asked by the
// frame list's drawing (dirty.cpp) every frame.
int dibujoParcial(const SDL_Surface* pantalla);

// 1 where restaurarArea may copy the background's rows with memcpy when
// both pictures share a format (the desktop's and the handheld's SDL, whose
// copy blitter writes around the cache); 0 on the web, whose blit copies
// rows in memory itself.
int copiaDirectaDelFondo();

// Cuts a loaded strip into pictures of its own, one per frame, and
// releases the strip (the desktop: its SDL blits a small keyed picture
// faster than a part of a large one); a strip with no frame width or one
// that must be locked stays whole, and so does every strip on the handheld
// and the web, which draw from the strip itself. false when memory runs
// out (the frames cut so far are the record's, for liberarTira). Called
// by cargarTira.
bool cortarTira(Tira* tira);

#endif
