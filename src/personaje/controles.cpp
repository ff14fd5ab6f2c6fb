#include "personaje/controles.h"

#include "grafica/nube.h"
#include "juego/cancha.h"
#include "juego/juego.h"
#include "juego/repeticion.h"
#include "pelota/pelota.h"
#include "plataforma/plataforma.h"

#include <cstring>

namespace {

// Ball over the person's half: character 2 walks back into this zone, x pixels.
constexpr int ZONA_ESPERA_MIN = 420;
constexpr int ZONA_ESPERA_MAX = 500;
// Over its own half it stands 10 to 25 pixels right of the ball's centre.
constexpr float DETRAS_MIN = 10.0f;
constexpr float DETRAS_MAX = 25.0f;
// Heights of the ball's lowest point, pixels: jump between 240 and 320,
// strike above 280, stand still under a ball higher than 100.
constexpr float SALTO_DESDE = 240.0f;
constexpr float SALTO_HASTA = 320.0f;
constexpr float GOLPE_HASTA = 280.0f;
constexpr float PELOTA_ALTA = 100.0f;
// Character 2 can step no further right from this x on: its right limit
// less its half width, pixels (617).
constexpr float TOPE_DERECHA = LIMITE_DERECHO - MEDIO_ANCHO;

constexpr int BOTONES_IZQUIERDA[] = {BOTON_IZQUIERDA, BOTON_ARRIBA_IZQUIERDA, BOTON_ABAJO_IZQUIERDA};
constexpr int BOTONES_DERECHA[] = {BOTON_DERECHA, BOTON_ARRIBA_DERECHA, BOTON_ABAJO_DERECHA};

using LectorBoton = int (*)(SDL_Joystick* mando, int boton);

unsigned char algunBoton(LectorBoton leer, SDL_Joystick* mando, const int (&botones)[3])
{
    for (int boton : botones) {
        if (leer(mando, boton)) {
            return 1;
        }
    }
    return 0;
}

// One character's four flags (left, right, jump, strike) from a button set.
void leerCuatro(LectorBoton leer, SDL_Joystick* mando, unsigned char* flags)
{
    flags[0] = algunBoton(leer, mando, BOTONES_IZQUIERDA);
    flags[1] = algunBoton(leer, mando, BOTONES_DERECHA);
    flags[2] = static_cast<unsigned char>(leer(mando, BOTON_Y));
    flags[3] = static_cast<unsigned char>(leer(mando, BOTON_A));
}

constexpr const char* NOMBRES_NIVEL[] = {"normal", "facil", "dificil"};  // by NIVEL_*

} // namespace

int nivelDeNombre(const char* nombre)
{
    for (int n = 0; n < static_cast<int>(sizeof NOMBRES_NIVEL / sizeof NOMBRES_NIVEL[0]); n++) {
        if (strcmp(nombre, NOMBRES_NIVEL[n]) == 0) {
            return n;
        }
    }
    return -1;
}

const char* nombreDeNivel(int nivel)
{
    const int cuantos = static_cast<int>(sizeof NOMBRES_NIVEL / sizeof NOMBRES_NIVEL[0]);
    return nivel >= 0 && nivel < cuantos ? NOMBRES_NIVEL[nivel] : nullptr;
}

void leerMando(SDL_Joystick* mando, Entrada entrada)
{
    leerCuatro(leerBoton, mando, entrada);
}

void leerSegundoMando(SDL_Joystick* mando, Entrada entrada)
{
    leerCuatro(leerBotonSegundo, mando, entrada + 4);
}

void actualizarJuego(Juego* juego)
{
    Entrada entrada = {};
    leerMando(juego->joystick, entrada);
    if (dosJugadores()) {
        leerSegundoMando(juego->segundoMando, entrada);
    }
    avanzarMundo(juego, entrada);
    if (juego->grabacion != nullptr && grabarTic(juego->grabacion, entrada)) {
        grabarHuella(juego->grabacion, huellaDelMundo(juego));
    }
}

void avanzarJuego(Juego* juego, Entrada entrada)
{
    if (dosJugadores()) {
        leerSegundoMando(juego->segundoMando, entrada);
    }
    avanzarMundo(juego, entrada);
}

void avanzarMundo(Juego* juego, Entrada entrada)
{
    if (!dosJugadores()) {
        decidirOrdenador(juego, entrada);
    }
    for (Nube* nube : juego->nubes) {
        actualizarNube(nube);
    }
    actualizarPersonaje(juego->personaje1, entrada);
    actualizarPersonaje(juego->personaje2, entrada);
    actualizarPelota(juego->pelota, juego->personaje1, juego->personaje2, juego->puntaje);
}

void decidirOrdenador(Juego* juego, Entrada entrada)
{
    const float bx = juego->pelota->x;
    const float by = juego->pelota->y;
    const int cx = juego->personaje2->x;
    entrada[4] = entrada[5] = entrada[6] = entrada[7] = 0;
    if (bx < RED_X) {
        if (cx > ZONA_ESPERA_MAX) {
            entrada[4] = 1;
        }
        if (cx < ZONA_ESPERA_MIN) {
            entrada[5] = 1;
        }
        return;
    }
    const float fcx = static_cast<float>(cx);
    const bool aLaIzquierda = bx + DETRAS_MAX <= fcx;
    const bool aLaDerecha = !aLaIzquierda && fcx <= bx + DETRAS_MIN;
    if (aLaIzquierda) {
        entrada[4] = 1;
    } else if (aLaDerecha) {
        entrada[5] = 1;
    }
    const float b = by + RADIO_PELOTA;
    if (SALTO_DESDE < b && b < SALTO_HASTA) {
        entrada[6] = 1;
        if (b < GOLPE_HASTA) {
            entrada[7] = 1;
        }
    } else if (b < PELOTA_ALTA) {
        // Under a high ball: stand still.
        entrada[4] = 0;
        entrada[5] = 0;
    }
    // When the ball is over the computer's half (x >= 320) so near the right
    // wall that its x + 10 is 617 or more (character 2 can step no further
    // right from x 617, so it can never stand 10 pixels right of this ball)
    // and character 2 would step right (its x is at most the ball's x + 10),
    // it walks left and jumps instead (flags 4 and 6 on, 5 off), leaving
    // strike as the ball's height set it.
    if (aLaDerecha && bx + DETRAS_MIN >= TOPE_DERECHA) {
        entrada[4] = 1;
        entrada[5] = 0;
        entrada[6] = 1;
    }
}
