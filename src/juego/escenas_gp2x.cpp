// The handheld's screens: the match alone. It has no menu (Start quits), no
// key set-up, no replays and no online play: those screens are never reached, and end the
// run if they were.
#include "juego/escenas.h"

#include "juego/juego.h"

Escritorio* crearEscritorio(const Arranque*) { return nullptr; }

void liberarEscritorio(Escritorio*) {}

void empezarEnEscritorio(Juego* juego, Escenas* escenas, const Arranque*)
{
    empezarPartida(juego, escenas, 0, juego->nivel);
}

void abrirMenuDeEscenas(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaMenu(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaTeclas(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaRepeticiones(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaRepeticion(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaMenuRed(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaEsperaRed(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaEnLinea(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
