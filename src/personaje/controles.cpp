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
// How far ahead the hard opponent plays the ball's flight, ticks.
constexpr int ADELANTO_DIFICIL = 5;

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

// The easy opponent sees the ball as it was RETRASO_FACIL ticks ago: the
// memory takes the ball's position now and gives back the oldest it holds
// (until it is full, the first one it took).
void recordarPelota(MemoriaOrdenador* memoria, float* bx, float* by)
{
    if (memoria->empezada == 0) {
        for (int i = 0; i < RETRASO_FACIL; i++) {
            memoria->x[i] = *bx;
            memoria->y[i] = *by;
        }
        memoria->siguiente = 0;
        memoria->empezada = 1;
    }
    const int viejo = memoria->siguiente;
    const float x = memoria->x[viejo];
    const float y = memoria->y[viejo];
    memoria->x[viejo] = *bx;
    memoria->y[viejo] = *by;
    memoria->siguiente = (viejo + 1) % RETRASO_FACIL;
    *bx = x;
    *by = y;
}

// The hard opponent sees a ball in play where it will be ADELANTO_DIFICIL
// ticks from now (or where it first lands, if sooner): its flight played
// ahead on a copy by the ball's own step, walls, ceiling and net included,
// characters left out. A ball in any other state is seen where it is.
void preverPelota(const Pelota& pelota, float* bx, float* by)
{
    if (pelota.estado != PELOTA_EN_JUEGO) {
        return;
    }
    Pelota vuelo = pelota;
    for (int t = 0; t < ADELANTO_DIFICIL; t++) {
        if (moverPelota(&vuelo) != 0) {
            break;
        }
    }
    *bx = vuelo.x;
    *by = vuelo.y;
}

// The opponent's rule, for a character on the right half at x cx and a
// ball seen at (bx, by): its four flags (left, right, jump, strike) into
// flags[0..3]. Every level plays it; they differ in which ball it is shown.
void jugarRegla(float bx, float by, int cx, unsigned char* flags)
{
    flags[0] = flags[1] = flags[2] = flags[3] = 0;
    if (bx < RED_X) {
        if (cx > ZONA_ESPERA_MAX) {
            flags[0] = 1;
        }
        if (cx < ZONA_ESPERA_MIN) {
            flags[1] = 1;
        }
        return;
    }
    const float fcx = static_cast<float>(cx);
    const bool aLaIzquierda = bx + DETRAS_MAX <= fcx;
    const bool aLaDerecha = !aLaIzquierda && fcx <= bx + DETRAS_MIN;
    if (aLaIzquierda) {
        flags[0] = 1;
    } else if (aLaDerecha) {
        flags[1] = 1;
    }
    const float b = by + RADIO_PELOTA;
    if (SALTO_DESDE < b && b < SALTO_HASTA) {
        flags[2] = 1;
        if (b < GOLPE_HASTA) {
            flags[3] = 1;
        }
    } else if (b < PELOTA_ALTA) {
        // Under a high ball: stand still.
        flags[0] = 0;
        flags[1] = 0;
    }
    // When the ball is over the computer's half (x >= 320) so near the right
    // wall that its x + 10 is 617 or more (character 2 can step no further
    // right from x 617, so it can never stand 10 pixels right of this ball)
    // and character 2 would step right (its x is at most the ball's x + 10),
    // it walks left and jumps instead (left and jump on, right off), leaving
    // strike as the ball's height set it.
    if (aLaDerecha && bx + DETRAS_MIN >= TOPE_DERECHA) {
        flags[0] = 1;
        flags[1] = 0;
        flags[2] = 1;
    }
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

Fuentes fuentesDadas(int dos)
{
    return {FUENTE_DADA, dos != 0 ? FUENTE_DADA : FUENTE_ORDENADOR};
}

void tomarLado(Juego* juego, int fuente, int lado, Entrada entrada)
{
    unsigned char* flags = entrada + lado * 4;
    switch (fuente) {
    case FUENTE_MANDO:
        leerCuatro(leerBoton, juego->joystick, flags);
        break;
    case FUENTE_SEGUNDO_MANDO:
        leerCuatro(leerBotonSegundo, juego->segundoMando, flags);
        break;
    case FUENTE_ORDENADOR:
        if (lado == LADO_DERECHO) {
            decidirOrdenador(juego, entrada);
        } else {
            decidirOrdenadorEspejo(juego, entrada);
        }
        break;
    default:  // FUENTE_DADA
        break;
    }
}

void tomarEntrada(Juego* juego, Fuentes fuentes, Entrada entrada)
{
    tomarLado(juego, fuentes.izquierda, LADO_IZQUIERDO, entrada);
    tomarLado(juego, fuentes.derecha, LADO_DERECHO, entrada);
}

uint8_t bitsDelLado(const Entrada entrada, int lado)
{
    const unsigned char* f = entrada + lado * 4;
    return static_cast<uint8_t>(f[0] | (f[1] << 1) | (f[2] << 2) | (f[3] << 3));
}

void actualizarJuego(Juego* juego)
{
    // Two players switched on or off during the match (the web page's
    // switch): the replay was made for the other way of playing, so it ends
    // here, whole, with the world as it is, and plays back up to this tick.
    if (juego->grabacion != nullptr && juego->grabacion->dosJugadores != dosJugadores()) {
        if (terminarGrabacion(juego->grabacion, huellaDelMundo(juego)) == 0) {
            puts("La repeticion termina aqui: se cambio el numero de jugadores");
        }
        juego->grabacion = nullptr;
    }
    const Fuentes fuentes = {FUENTE_MANDO, dosJugadores() ? FUENTE_SEGUNDO_MANDO : FUENTE_ORDENADOR};
    Entrada entrada = {};
    tomarEntrada(juego, fuentes, entrada);
    avanzarMundo(juego, entrada);
}

void avanzarMundo(Juego* juego, const Entrada entrada)
{
    moverMundo(juego, entrada);
    sonarEfectos(sonidosDelTic(juego));
    if (juego->grabacion != nullptr && grabarTic(juego->grabacion, entrada)) {
        grabarHuella(juego->grabacion, huellaDelMundo(juego));
    }
}

void moverMundo(Juego* juego, const Entrada entrada)
{
    juego->personaje1->sonidos = 0;
    juego->personaje2->sonidos = 0;
    for (Nube* nube : juego->nubes) {
        actualizarNube(nube, &juego->azar);
    }
    actualizarPersonaje(juego->personaje1, entrada);
    actualizarPersonaje(juego->personaje2, entrada);
    actualizarPelota(juego->pelota, juego->personaje1, juego->personaje2, juego->puntaje);
    juego->tics++;
}

int sonidosDelTic(const Juego* juego)
{
    return juego->personaje1->sonidos | (juego->personaje2->sonidos << SONIDOS_POR_PERSONAJE);
}

void decidirOrdenador(Juego* juego, Entrada entrada)
{
    float bx = juego->pelota->x;
    float by = juego->pelota->y;
    switch (juego->nivel) {
    case NIVEL_FACIL:
        recordarPelota(&juego->memoria, &bx, &by);
        break;
    case NIVEL_DIFICIL:
        preverPelota(*juego->pelota, &bx, &by);
        break;
    default:
        break;
    }
    jugarRegla(bx, by, juego->personaje2->x, entrada + 4);
}

void decidirOrdenadorEspejo(Juego* juego, Entrada entrada)
{
    // The court is symmetric about the net's middle: x becomes 640 - x.
    const float ancho = static_cast<float>(PANTALLA_ANCHO);
    unsigned char visto[4];
    jugarRegla(ancho - juego->pelota->x, juego->pelota->y, PANTALLA_ANCHO - juego->personaje1->x, visto);
    entrada[0] = visto[1];
    entrada[1] = visto[0];
    entrada[2] = visto[2];
    entrada[3] = visto[3];
}
