// The stand-in for the handheld: everything the game asks of the machine
// besides drawing and sound goes through here.
//  - the pad: the 19 buttons of the handheld by their own numbers, whatever
//    really produced them (the handheld's joystick, a desktop keyboard or a
//    desktop game pad);
//  - the event queue, with desktop presses turned into the handheld's button
//    presses, so the game never asks where a press came from;
//  - the clock and the waits, replaceable so that tests need not wait, and
//    the pause that stops that clock;
//  - the desktop's own comforts, which the handheld build leaves out: the
//    pause key, full screen, and a second player's keys;
//  - the hand-over to the menu program at exit.
#ifndef TUMBLEON_PLATAFORMA_H
#define TUMBLEON_PLATAFORMA_H

#include <SDL.h>
#include <cstdint>
#include <string>

// Button numbers of the handheld's pad (SDL joystick 0 on the handheld).
enum {
    BOTON_ARRIBA = 0,
    BOTON_ARRIBA_IZQUIERDA = 1,
    BOTON_IZQUIERDA = 2,
    BOTON_ABAJO_IZQUIERDA = 3,
    BOTON_ABAJO = 4,
    BOTON_ABAJO_DERECHA = 5,
    BOTON_DERECHA = 6,
    BOTON_ARRIBA_DERECHA = 7,
    BOTON_START = 8,
    BOTON_SELECT = 9,
    BOTON_L = 10,
    BOTON_R = 11,
    BOTON_A = 12,
    BOTON_B = 13,
    BOTON_X = 14,
    BOTON_Y = 15,
    BOTON_VOLUMEN_MAS = 16,
    BOTON_VOLUMEN_MENOS = 17,
    BOTON_CLICK = 18,
    NUM_BOTONES = 19
};

// State of one handheld button: 1 held, 0 released. Called by the logic tick.
// On the handheld it is the state of joystick `mando` (none: released). On a
// desktop it is the keyboard's state or, where `mando` is a game pad, that
// pad's stick, hat and face buttons. The state is the one SDL took in the
// last time events were pumped (sondearEvento).
int leerBoton(SDL_Joystick* mando, int boton);

// Handheld button (0 to 18) that a desktop key stands for, or -1: player
// 1's play keys and the volume keys (entrada.h). Used by leerBoton; the
// handheld build's own list lives in plataforma.cpp.
int botonDeTecla(SDLKey tecla);

// SDL_PollEvent, acting first on what the window tells (the handheld build
// has no window to watch): any change of the window's focus
// (SDL_ACTIVEEVENT) has comprobarVentana decide the window's pause; an
// expose or resize asks for a whole next frame (tomarPantallaAlterada). The
// event is handed on untouched: what it means to the game is its order
// (ordenDeEvento, entrada.h). Called by every screen's event handling.
int sondearEvento(SDL_Event* evento);

// Full screen or back (alternarPantallaCompleta), kept in the player's
// settings when it worked (desktop). 1 when it changed. Called by the
// screens on ORDEN_PANTALLA_COMPLETA and by the menu's entry.
int cambiarPantallaCompleta();

// 1 while the player's own pause (P) is on, whatever the window does.
int pausaPropia();

// State of one button of the second player's set, by the handheld's numbers
// (left, right, Y to jump, A to strike): the keys A, D, W and S, or the
// stick, hat and face buttons of the second game pad `mando` (none: keys
// only). Desktop only: on the handheld every button reads as released.
// Called by the logic tick when two players play.
int leerBotonSegundo(SDL_Joystick* mando, int boton);

// The clock: milliseconds since SDL started (wraps after about 49.7 days),
// a wait in milliseconds and a wait in seconds. Tests swap them with
// cambiarReloj; nullptr restores SDL_GetTicks, SDL_Delay and sleep. A new
// clock starts running, with no paused time taken out.
struct Reloj {
    Uint32 (*milisegundos)();
    void (*esperarMs)(Uint32 ms);
    void (*esperarSegundos)(unsigned segundos);
};
void cambiarReloj(const Reloj* reloj);
// The clock's milliseconds less all the time spent paused: it stands still
// while the pause is on, so the logic owes no ticks for the paused time.
Uint32 leerReloj();
void esperarMs(Uint32 ms);
void esperarSegundos(unsigned segundos);
// Waits `ms` milliseconds before the next logic tick falls due (esperarMs)
// and answers how many more the wait took, read on leerReloj: 0 for an
// exact wait (a test's clock), the rest of the animation frame on the web
// page, whose short waits end at one (sdl_web.cpp). The handheld always
// answers 0: it counts one tick per wait, as it always has. Called by
// calcularPasos.
Uint32 esperarPaso(Uint32 ms);
// Takes `ms` milliseconds of the clock out of leerReloj, as if the game had
// been paused that long (nothing while it is paused: that time is out
// already), so the logic owes no ticks for them. Called for the full-screen
// toggle's time and by the main loop for a stall.
void contarComoPausa(Uint32 ms);

// The desktop window's pause decided from the state SDL keeps
// (SDL_GetAppState): the game plays only while its window has the keyboard
// (SDL_APPINPUTFOCUS) and is shown (SDL_APPACTIVE); otherwise it is away
// (ponerPausaDeFuera). Called after every focus event and by the entry when
// play begins, as a window may lose the focus before any event is looked at.
// Nothing in the handheld build, nor on the web page, whose script reports
// its own visibility and focus.
void comprobarVentana();

// Entry points for the desktop entry and for the web page's script, which
// calls them by these C names (the web build exports ponerPausaDeFuera and
// the two-player pair: P reaches the game as a key, and the page puts its own
// element in full screen). Each takes effect at the main loop's next pass.
extern "C" {
// The game is paused while the player's own pause (P) is on or the window or
// page is away; each of the two is set on its own, so neither undoes the
// other whatever order they arrive in. A pause stops the clock of leerReloj
// and pauses the music and the sounds; its end restarts them. While paused
// the main loop runs no tick, keeps the last frame with the pause mark, and
// still quits on Start or close.
// The player's own pause on (non-zero) or off. Called by P and Pause.
void ponerPausa(int activa);
// The window or page away (non-zero: without the keyboard, iconified,
// hidden) or back. Called on the desktop window's focus and by the web page.
void ponerPausaDeFuera(int fuera);
// 1 while paused for either reason.
int enPausa();
// Two players (non-zero): character 2 takes its four flags from the second
// player's set (leerBotonSegundo) instead of the computer; on a desktop or
// the web page, switching it on shares out a key both players have
// (repartirTeclas). Off at start.
void ponerDosJugadores(int activo);
int dosJugadores();
// Toggles full screen with SDL_WM_ToggleFullScreen on the video surface.
// 1 when the video driver did it; 0 where the driver cannot (the dummy
// driver, a console one that is always full screen), which leaves the
// screen as it is and prints "No se puede cambiar a pantalla completa". The
// driver blocks while the mode changes: that time counts as paused time
// (contarComoPausa), so it owes no burst of ticks. The
// web page keeps F11 and Alt+Enter from the game.
int alternarPantallaCompleta();
}

// 1 once after the window may have stopped showing the last frame (a
// full-screen toggle was asked for, the window was exposed or resized), then
// 0 until that happens again. Read by the frame loop, which then draws a
// whole frame.
int tomarPantallaAlterada();

// A folder of the player's files by the XDG rules: $variable when it is an
// absolute path, else $HOME/enCasa when HOME is one; "" when neither is (a
// relative path in either is ignored, as the rules say: it would put the
// files in whatever folder the game was started from). The one place that
// decides it: rutaAjustes asks for ("XDG_CONFIG_HOME", ".config"),
// carpetaDeRepeticiones for ("XDG_DATA_HOME", ".local/share").
std::string carpetaXdg(const char* variable, const char* enCasa);

// Menu program that receives the process at exit; both are build settings.
extern const char* const MENU_DIRECTORIO;
extern const char* const MENU_PROGRAMA;

// Replaces the process with the menu program (chdir then execl of the fixed
// path above). Returns only when that fails. Called last by the entry.
void entregarAlMenu();

#endif
