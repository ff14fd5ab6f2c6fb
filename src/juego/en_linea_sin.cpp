// The online screens where the build has no online client (no
// libwebsockets, a cross-build): the wait says so, once, and goes back.
#include "juego/en_linea.h"

#include "juego/escenas.h"
#include "juego/textos.h"

#include <cstdio>

bool hayJuegoEnLinea()
{
    return false;
}

void empezarEnLinea(Juego* juego, Escenas* escenas, const PedidoEnLinea&, int tras)
{
    fprintf(stderr, "%s\n", textoDe(TEXTO_SIN_EN_LINEA));
    if (tras == PANTALLA_MENU) {
        abrirMenuDeEscenas(juego, escenas);
    } else {
        escenas->estado = 1;
        escenas->pantalla = tras;
    }
}

void abrirMenuEnLinea(Juego* juego, Escenas* escenas) { abrirMenuDeEscenas(juego, escenas); }
void pasadaMenuRed(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaEsperaRed(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void pasadaEnLinea(Juego*, Escenas* escenas) { escenas->pantalla = PANTALLA_FIN; }
void liberarEnLinea(Escenas*) {}
