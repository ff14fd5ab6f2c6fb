// The whole run of the game, from the platform's set-up to the hand-over to
// the menu program. The executable's main does nothing else.
#ifndef TUMBLEON_PRINCIPAL_H
#define TUMBLEON_PRINCIPAL_H

// 1 when set-up or loading fails; 0 when the menu program cannot be started
// at the end. On a normal end it does not return: the process becomes the
// menu program.
int ejecutarJuego();

#endif
