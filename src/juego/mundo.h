// The world as a value: everything that decides play, apart from pictures
// and sounds. The ball, both characters, the points and sets, the clouds,
// the computer opponent's level and memory, the random sequence and the
// tick count, copied out of the world (Juego) and back. A saved world
// restored and played on with the same inputs gives the same fingerprints
// as a world that never went back. Plain C++: neither the value nor this
// header needs SDL. Used by the online session (red/sesion.h) to go back
// and play again, and by the fingerprint of the world.
#ifndef TUMBLEON_MUNDO_H
#define TUMBLEON_MUNDO_H

#include "juego/azar.h"
#include "juego/cancha.h"

#include <cstdint>

struct Juego;

// What the computer opponent remembers from one tick to the next: at the easy
// level, where the ball was over the last RETRASO_FACIL ticks (oldest at
// `siguiente`). All zero in a new world: nothing seen yet.
constexpr int RETRASO_FACIL = 40;  // ticks the easy opponent's view of the ball lags
struct MemoriaOrdenador {
    float x[RETRASO_FACIL];  // the ball's centre, pixels
    float y[RETRASO_FACIL];
    int siguiente;           // the slot of the oldest position, overwritten next
    int empezada;            // 0 until the first position is taken, then 1
};

// The ball's fields that play reads and writes (pelota/pelota.h), without
// its pictures.
struct MundoPelota {
    int estado;
    float x, y;
    int saqueX, saqueY;
    float angulo, giro;
    int tiempo;
    float vy, vx, velocidad;
};

// A character's (personaje/personaje.h), without its picture, its hit
// effect (counted down by drawn frames, not ticks) and the limits and
// input slots fixed when it is made.
struct MundoPersonaje {
    int estado, x, y;
    int fase, cuadro, espera;
    int velocidadY;
    int tiempoPose, pose;
};

// A cloud's place and shape (grafica/nube.h).
struct MundoNube {
    int x, y, cuadro;
};

struct Mundo {
    MundoPelota pelota;
    MundoPersonaje personajes[2];  // character 1 (left), character 2 (right)
    int puntos1, puntos2;          // points of the running set
    int sets1, sets2;              // sets won, as the scoreboard holds them
    MundoNube nubes[NUM_NUBES];
    int nivel;                     // the computer opponent's level (NIVEL_*)
    MemoriaOrdenador memoria;
    Azar azar;
    uint32_t tics;                 // ticks the world has run
};

// Copies the world's play into *mundo. The world must be loaded
// (crearObjetos). A few hundred bytes, no allocation.
void guardarMundo(const Juego* juego, Mundo* mundo);

// Puts a saved world back: every field guardarMundo copies, nothing else
// (pictures, hit effects, the frame list and the ball's turning picture
// stay as they are). The world must be loaded.
void restaurarMundo(Juego* juego, const Mundo* mundo);

// The fingerprint of a saved world, the same as huellaDelMundo (juego.h)
// gives for the world it was saved from.
uint64_t huellaDeMundo(const Mundo* mundo);

#endif
