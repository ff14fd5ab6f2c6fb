// The full-screen moments of the match: the title while loading, the win or
// lose picture at the end of each set, and the goodbye at the end.
#ifndef TUMBLEON_PANTALLAS_H
#define TUMBLEON_PANTALLAS_H

#include <SDL.h>

struct Juego;

constexpr int PUNTOS_SET = 15;         // a set ends when a side has exactly this many points
constexpr unsigned PAUSA_PANTALLA = 2; // seconds each screen stays

// Blits a whole picture centred on the screen (truncating division; a picture
// larger than the screen is clipped) and presents it with SDL_Flip.
void mostrarCentrada(SDL_Surface* pantalla, SDL_Surface* imagen);

// The pictures with words (title, set end, pause, end) are read in the
// game's language where it has its own (rutaDeImagen, idioma.h).

// The screen-sized picture ima/`nombre` (no display conversion, as
// leerImagen) in the game's language: its language's whole picture, or
// ima/'s with the language's band of words drawn over it
// (BANDAS_DE_PALABRAS); ima/'s alone when the language has none, or one of
// another size. Null when ima/'s cannot be read. Used for the title and
// the end.
SDL_Surface* leerConPalabras(const char* nombre);

// The title screen, from the world's loading: title shown, jingle played to
// its end, a 2-second pause, title released, music started. 0 on success;
// 1 with "No se puede crear el inicio." when the title picture cannot be read.
int mostrarInicio(Juego* juego);

// Which side won the set from the two sides' points: 1 when side 1 has
// exactly PUNTOS_SET, else 2 when side 2 has, else 0 (the set goes on). The
// one rule for the end of a set, used by comprobarFinDeSet and by the match
// runner.
int ganadorDelSet(int puntos1, int puntos2);

// The end of a set, once per pass after the frame is shown: when side 1 has
// exactly 15 points shows the win picture (else, side 2 at 15, the lose
// picture) for 2 seconds, counts the set in *ganados or *perdidos and resets
// both points. Without its picture the set still ends, counted and reset,
// with the same pause. On a desktop and the web page the time it takes
// counts as paused time (contarComoPausa): the logic owes no ticks for it;
// the handheld catches it up. A shown picture makes the next frame whole
// (pedirCuadroEntero). Returns 1 when a set ended, else 0.
int comprobarFinDeSet(Juego* juego, int* ganados, int* perdidos);

// The pause mark ("ima/pausa.bmp", or its language's: rutaDeImagen; keyed)
// centred over the frame on screen, presented; the picture is released again. Without its picture (the
// loader has said so) the frame stays as it is. A shown mark makes the next
// frame whole. Called by the main loop when a pause begins.
void mostrarPausa(Juego* juego);

// The end screen after the player quits: the end picture for 2 seconds, or
// "No se puede crear el final." and nothing when it cannot be read.
void mostrarFinal(Juego* juego);

#endif
