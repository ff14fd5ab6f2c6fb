// The desktop's menu: over the paused court (Escape, a pad's Start or Back)
// or after the title (any key during it). Its state machine takes the
// game's orders (entrada.h) and the mouse, and says what was chosen; the
// screens of the loop (escenas.h) do it. Not in the handheld build, whose
// Start quits.
#ifndef TUMBLEON_MENU_H
#define TUMBLEON_MENU_H

#include <SDL.h>
#include <string>

struct Tira;

// The entries, top to bottom.
enum {
    ENTRADA_SEGUIR = 0,       // resume the match (after the title: play)
    ENTRADA_UN_JUGADOR,       // a new match against the computer at `nivel`
    ENTRADA_DOS_JUGADORES,    // a new match for two players
    ENTRADA_EN_LINEA,         // Play online; shown greyed and never chosen where the build has none (enLinea 0)
    ENTRADA_CONTROLES,        // the key and pad set-up
    ENTRADA_REPETICIONES,     // the kept replays
    ENTRADA_PANTALLA_COMPLETA,
    ENTRADA_VOLUMEN,          // the music's volume, `volumen`
    ENTRADA_SALIR,            // the end picture, then the end
    NUM_ENTRADAS_MENU
};

// What atenderMenu gives: nothing to do, or the entry chosen.
enum {
    MENU_SIGUE = 0,           // nothing chosen (maybe moved, or a value changed on screen)
    MENU_SEGUIR,
    MENU_UN_JUGADOR,
    MENU_DOS_JUGADORES,
    MENU_EN_LINEA,
    MENU_CONTROLES,
    MENU_REPETICIONES,
    MENU_PANTALLA_COMPLETA,
    MENU_VOLUMEN,             // `volumen` changed: the caller sets it
    MENU_SALIR
};

constexpr int PASO_VOLUMEN = 16;  // of the mixer's 128, per press

struct Menu {
    int entrada;            // ENTRADA_* under the cursor
    int nivel;              // NIVEL_* offered for one player
    int volumen;            // the music's, 0 to VOLUMEN_MAXIMO
    int pantallaCompleta;   // shown on the entry: 1 full screen
    int hayPartida;         // 1: a match is under way (the first entry resumes it)
    int enLinea;            // 1: Play online can be chosen (abrirMenu: 0, greyed)
};

// The menu as it opens: the cursor on the first entry.
void abrirMenu(Menu* menu, int nivel, int volumen, int pantallaCompleta, int hayPartida);

// One order: Up and Down move (wrapping, past the greyed entry); Left and
// Right change the level or the volume on their entries (the level wraps,
// the volume stops at 0 and VOLUMEN_MAXIMO), or toggle full screen on its
// entry; Enter or Space choose (on the volume, a step up, from the top back
// to 0); Start or Back resume. Any other order: MENU_SIGUE.
int atenderMenu(Menu* menu, int orden);

// The entry under the point (x, y) of the screen, or -1 (Play online is
// none here: the mouse takes it only where the menu's enLinea is 1).
int entradaEnPunto(int x, int y);

// The mouse: a move over an entry puts the cursor on it; a left click on
// one chooses it (as Enter); the wheel moves as Up and Down. Other events:
// MENU_SIGUE.
int atenderRaton(Menu* menu, const SDL_Event* evento);

// Draws the menu over `debajo` (a copy of the screen as the menu opened)
// and presents it. `letras` is ima/letras.bmp.
void dibujarMenu(const Menu* menu, SDL_Surface* pantalla, SDL_Surface* debajo, Tira* letras);

// The Replays entry's screen: the kept replays (listarRepeticiones,
// reproducir.h), newest first, one row each with its date, mode, level and
// score, or why it cannot be played.
struct FichaRepeticion;
struct ListaRepeticiones {
    const FichaRepeticion* fichas;
    int n;
    int elegida;   // the row under the cursor
    int primera;   // the first row shown (the list scrolls)
};

// What atenderLista gives.
enum {
    LISTA_SIGUE = 0,
    LISTA_VOLVER,   // back to the menu
    LISTA_JUGAR     // play `elegida` back
};

void abrirLista(ListaRepeticiones* lista, const FichaRepeticion* fichas, int n);

// Up and Down move (stopping at the ends); Enter or Space on a playable row
// gives LISTA_JUGAR (a damaged one: nothing); Start or Back LISTA_VOLVER.
int atenderLista(ListaRepeticiones* lista, int orden);

// The mouse on the list: a move over a row puts the cursor there, a left
// click plays it as Enter, the wheel scrolls as Up and Down.
int atenderRatonLista(ListaRepeticiones* lista, const SDL_Event* evento);

// One row's words: "2026-12-17 19:30  1p normal  2-1 (7-3)", or the date
// and why the replay cannot be played.
std::string filaDeLista(const FichaRepeticion* ficha);

void dibujarLista(const ListaRepeticiones* lista, SDL_Surface* pantalla, SDL_Surface* debajo, Tira* letras);

#endif
