// The two player characters: record, animation, the five-state movement and
// the reaction to touching the ball. Character 1 plays on the left (the
// person), character 2 on the right (the computer); both read their own four
// flags of the tick's input.
#ifndef TUMBLEON_PERSONAJE_H
#define TUMBLEON_PERSONAJE_H

#include <SDL.h>
#include <SDL_mixer.h>

#include "juego/cancha.h"

struct Bang;
struct DirtyRectangles;
struct Tira;

// States; each also selects its row of the animation table.
constexpr int PERSONAJE_PARADO = 0;     // standing on the ground
constexpr int PERSONAJE_DERECHA = 1;    // walking right
constexpr int PERSONAJE_IZQUIERDA = 2;  // walking left
constexpr int PERSONAJE_SALTO = 3;      // in the air after a jump
constexpr int PERSONAJE_GOLPE = 4;      // in the air, striking, until landing
constexpr int NUM_ESTADOS_PERSONAJE = 5;

// Contact poses, shown for 20 ticks after the ball touches the character.
constexpr int SIN_POSE = 0;
constexpr int POSE_ATRAS = 1;    // ball more than 20 px away on the side away from the net
constexpr int POSE_ARRIBA = 2;   // ball within 20 px of the character's x
constexpr int POSE_DELANTE = 3;  // ball more than 20 px away on the net side
constexpr int POSE_GOLPE = 4;    // contact while striking
constexpr int TIEMPO_POSE = 20;  // ticks a pose shows

constexpr int ESPERA_ANIMACION = 5;     // ticks counted down before the next animation entry
constexpr int PASO_SUELO = 3;           // walking step, pixels per tick
constexpr int PASO_AIRE = 2;            // sideways step in the air, pixels per tick
constexpr int VELOCIDAD_SALTO = -40;    // vertical speed at take-off, quarter pixels per tick

// Animation table: one row per state, strip frames ended by -1; the strike
// row has no end mark and cycles through all 15 entries.
constexpr int LARGO_ANIMACION = 15;
extern const int animaciones[NUM_ESTADOS_PERSONAJE][LARGO_ANIMACION];

// The eight input flags of one logic tick: 0-3 for character 1 from the pad
// (left, right, jump, strike), 4-7 for character 2 from the computer. 0 is
// off, anything else on. Built afresh every tick.
constexpr int NUM_ENTRADAS = 8;
using Entrada = unsigned char[NUM_ENTRADAS];

// Sounds shared by both characters, loaded by the first one created.
extern Mix_Chunk* sonidoSalto;  // "ima/jump.wav"
extern Mix_Chunk* sonidoGolpe;  // "ima/hit.wav"

// The sounds a character makes, as bits: a tick marks them in the character
// (Personaje::sonidos) and the world's tick plays them at its end
// (avanzarMundo), or the online session decides which to play (a tick
// played again after going back must not sound twice). In the world's mask
// (sonidosDelTic, controles.h) character 1's are bits 0 and 1, character 2's
// the same shifted by SONIDOS_POR_PERSONAJE.
constexpr int SONIDO_SALTO = 1;
constexpr int SONIDO_GOLPE = 2;
constexpr int SONIDOS_POR_PERSONAJE = 2;

struct Personaje {
    Tira* imagen;          // strip of 10 frames
    int entradaDerecha;    // index in the tick's input of the move-right flag
    int entradaIzquierda;  // ... move left
    int entradaSalto;      // ... jump
    int entradaGolpe;      // ... strike
    int estado;            // PERSONAJE_*
    int x;                 // reference point (feet), pixels
    int y;                 // 430 on the ground, smaller in the air
    int xMinimo;           // movement limits, see moverPersonaje
    int xMaximo;
    int fase;              // position in the state's animation row
    int cuadro;            // strip frame to draw, 0 to 9
    int espera;            // ticks left before fase advances
    int velocidadY;        // quarter pixels per tick, downward positive
    int tiempoPose;        // ticks left before pose is cleared
    int pose;              // SIN_POSE or POSE_*; overrides the animation frame
    Bang* bang;            // this character's hit effect
    int sonidos;           // SONIDO_* made in the running tick; cleared as the world's tick starts
};

// Creates character 1 (numero 1: left, pad flags 0-3) or character 2 (any
// other numero: right, flags 4-7) into *personaje, standing. Loads the shared
// sounds on first use. 0 on success, 1 on failure with its messages.
// Called by the world's creation.
int crearPersonaje(Personaje** personaje, int numero);

// Releases strip, hit effect and record; prints "- Liberando un Personaje".
void liberarPersonaje(Personaje* personaje);

// One animation step: first thing of every tick of actualizarPersonaje.
void animarPersonaje(Personaje* personaje);

// Draws the current frame with its corner at (x - 43, y - 107) and records
// the drawn area. Once per frame.
void dibujarPersonaje(Personaje* personaje, DirtyRectangles* lista, SDL_Surface* pantalla);

// The only way a state changes: restarts the animation row; entering the
// jump marks the jump sound and sets the take-off speed.
void cambiarEstadoPersonaje(Personaje* personaje, int estado);

// One sideways step of dx (+-3 on the ground, +-2 in the air); the limit is
// tested on the position before the step.
void moverPersonaje(Personaje* personaje, int dx);

// One logic tick of one character with the tick's eight input flags.
void actualizarPersonaje(Personaje* personaje, const Entrada entrada);

// The character's reaction to a touch of the ball, whose x (truncated) is
// xPelota: a contact pose for 20 ticks and, when striking, the hit sound
// (marked) and the hit effect at the ball. Called by the ball's rebound.
void tocarPelota(Personaje* personaje, int xPelota);

// Plays the sounds of a world's mask (SONIDO_* of character 1, and of
// character 2 shifted by SONIDOS_POR_PERSONAJE), each once. Called at the
// end of the world's tick and by whatever plays an online session's sounds.
void sonarEfectos(int sonidos);

#endif
