// The main loop: events, fixed 10 ms logic ticks with catch-up, one frame per
// pass, the set-end check and the frame-rate line.
#ifndef TUMBLEON_BUCLE_H
#define TUMBLEON_BUCLE_H

#include <SDL.h>
#include <cstdint>

struct Juego;

constexpr int32_t paso = 10;               // one logic tick, milliseconds
constexpr int VOLUMEN_ALTO = 64;           // music volume of the volume-up button, at least
constexpr int VOLUMEN_SILENCIO = 0;        // music volume of the volume-down button, at most
constexpr Uint32 INTERVALO_FPS = 1000;     // milliseconds between frame-rate lines
constexpr Uint32 ESPERA_PAUSA = 20;        // milliseconds between event checks while paused
constexpr int32_t PARON_MAXIMO = 250;      // milliseconds owed past which a pass counts them as paused

// Clock milliseconds up to which logic ticks have been run; 0 at SDL's start.
// Only calcularPasos moves it (tests set it).
extern int32_t relojLogico;

// What the entry keeps across passes: sets won by each side and the frame
// counting of the frame-rate line.
struct Bucle {
    int ganados;           // sets won by side 1
    int perdidos;          // sets won by side 2
    int frames;            // frames drawn since the last frame-rate line
    Uint32 inicioSegundo;  // clock at the last frame-rate line
    int marcaPausa;        // 1 once the pause mark is on screen, until the pause ends
    int ponerAlDia;        // 1: the next pass is not checked for a stall (after the title, a set's end)
};

// What a pass of the match (and procesarEventos) gives.
enum {
    PASADA_FIN = 0,    // the player quits: the window closed, or Start where it ends the game
    PASADA_SIGUE = 1,  // play goes on
    PASADA_MENU = 2    // Start on the desktop: the menu opens over the paused court
};

// Handles queued events until one matters: PASADA_FIN on the window's close
// or, where Start ends the game (startAbreMenu), on Start; PASADA_MENU on
// Start on the desktop; PASADA_SIGUE after a volume order or when the queue
// is empty. Pause and full screen are acted on (not on the handheld) and
// the queue read on. Events behind the one that returned stay queued for
// the next pass.
int procesarEventos();

// The orders every screen of play takes alike: the player's pause, full
// screen, the music's volume. 1 when `orden` was one of them (and done).
// Called by procesarEventos, the playback and the menu.
int atenderOrdenComun(int orden);

// The music's volume, also kept in the player's settings on a desktop when
// it changes.
void ponerVolumen(int volumen);

// The music's volume after BOTON_VOLUMEN_MAS (VOLUMEN_ALTO, or `actual`
// when louder: it never lowers a volume set in the settings) or
// BOTON_VOLUMEN_MENOS (VOLUMEN_SILENCIO, never raising one). Used by the
// loop's events and the playback's keys.
int volumenTrasBoton(int boton, int actual);

// Logic ticks owed by the clock, at least 1: sleeps out the rest of the step
// when less than one is owed (esperarPaso), and owes one tick more for every
// whole step the sleep took beyond it; otherwise every whole step since
// relojLogico, the remainder carried. Right across the clock's 32-bit wrap.
int calcularPasos();

// One frame, back to front: background, clouds, scoreboard, characters, hit
// effects, ball; then presented.
void dibujarJuego(Juego* juego);

// The same frame drawn and not yet presented, for a screen that draws over
// it (recording its areas in juego->dirty) before actualizarPantalla: the
// online match's figure and notice.
void componerJuego(Juego* juego);

// Starts the counters after loading: no sets, frame count from now, and
// the window's pause decided from its state now (comprobarVentana): a
// window that lost the focus during the title starts paused. On a desktop
// and the web page the logic clock starts one tick behind now: the time
// since SDL started (loading, the title, the key set-up) owes no ticks. The
// handheld's first pass catches all of it up.
void iniciarBucle(Bucle* bucle);

// One pass of the match. PASADA_FIN when the player quits, PASADA_MENU
// when the menu is asked for (nothing ticked or drawn in either pass),
// PASADA_SIGUE otherwise. While paused (enPausa) a pass runs no
// tick and draws no frame: the first puts the pause mark over the last
// frame, and each waits ESPERA_PAUSA before the next looks at the events.
// On the handheld the first pass after the title and the pass after a set's
// end run every tick owed (the game's own waits are caught up). On a
// desktop and the web page those waits owe nothing (iniciarBucle,
// comprobarFinDeSet), and any other pass that finds more than PARON_MAXIMO
// owed (the process was stopped, the machine suspended, a disk stalled)
// runs one tick and counts the rest as paused time, so no play goes by
// unseen.
int pasadaBucle(Juego* juego, Bucle* bucle);

// ---- what the loop does otherwise on each platform (bucle_escritorio.cpp:
// the desktop and the web page; bucle_gp2x.cpp: the handheld, which keeps
// the game's own waits and catches them up). Called by the loop above and
// by comprobarFinDeSet.

// The volume just set is kept in the player's settings (a desktop, the
// page); the handheld keeps none.
void recordarVolumen(int volumen);

// At iniciarBucle: on a desktop and the page the logic clock starts one
// tick behind now (the loading, the title and the set-up owe no ticks); the
// handheld's clock stays, and its first pass catches them up.
void relojAlEmpezar();

// Before a pass's ticks, when the last pass did not end a set: on a desktop
// and the page more than PARON_MAXIMO owed counts, but for one tick, as
// paused time; the handheld runs every tick owed.
void descontarParon();

// Around a set's picture: on a desktop and the page its time, from
// empezarDescuento's mark to descontarDesde, counts as paused (no burst of
// ticks after it); the handheld reads no clock for it (0) and catches it
// up.
Uint32 empezarDescuento();
void descontarDesde(Uint32 marca);

// At each pass of play: the web page opens the pads the browser has told
// of since (only after their first press); elsewhere SDL knew them at the
// start.
void buscarMandos(Juego* juego);

#endif
