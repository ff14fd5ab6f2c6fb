// A headless run of the real game for leak and memory checks
// (tests/memoria.sh runs it under valgrind): the platform's set-up, the
// title and loading from the project's ima/, some hundreds of passes of the
// main loop on a fake clock, a set won and a set lost, the end screen, and
// the world's teardown. Ends with status 0 when all of it ran.
#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "juego/pantallas.h"
#include "plataforma/plataforma.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int PASADAS = 400;

// Each read moves the fake clock on by 4 ms, so that passes owe one logic
// tick or several; a wait moves it by its length. A short real pause per
// wait lets the audio thread play the title jingle to its end.
Uint32 ahora = 0;
Uint32 leer()
{
    ahora += 4;
    return ahora;
}
void esperarMsFalso(Uint32 ms)
{
    ahora += ms;
    SDL_Delay(1);
}
void esperarSegundosFalso(unsigned s)
{
    ahora += s * 1000u;
}
const Reloj falso = {leer, esperarMsFalso, esperarSegundosFalso};

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(TUMBLEON_FUENTES) != 0) {
        perror(TUMBLEON_FUENTES);
        return 1;
    }
    cambiarReloj(&falso);

    Juego juego = {};
    if (inicializarSistema(&juego.pantalla, &juego.joystick, &juego.sonidoInicio, &juego.musica) != 0) {
        return 1;
    }
    int estado = 1;
    if (cargarJuego(&juego) == 0) {
        // As the entry does: the scoreboard leaves the sets to it.
        juego.puntaje->sets1 = 0;
        juego.puntaje->sets2 = 0;
        Bucle bucle;
        iniciarBucle(&bucle);
        for (int i = 0; i < PASADAS; ++i) {
            if (i == PASADAS / 3) {
                juego.puntaje->puntos1 = PUNTOS_SET;  // a set won: win.bmp
            } else if (i == 2 * PASADAS / 3) {
                juego.puntaje->puntos2 = PUNTOS_SET;  // a set lost: lose.bmp
            }
            pasadaBucle(&juego, &bucle);
        }
        mostrarFinal(&juego);
        estado = bucle.ganados == 1 && bucle.perdidos == 1 ? 0 : 1;
    }
    liberarJuego(&juego);
    if (juego.joystick != nullptr) {
        SDL_JoystickClose(juego.joystick);
    }
    SDL_Quit();
    cambiarReloj(nullptr);
    printf("Recorrido: %s\n", estado == 0 ? "completo" : "incompleto");
    return estado;
}
