// The ball: its record and four-state rally cycle, the flight with walls,
// ceiling, net and floor, the points, the rebound off the characters and the
// spinning sprite.
#ifndef TUMBLEON_PELOTA_H
#define TUMBLEON_PELOTA_H

#include <SDL.h>

struct DirtyRectangles;
struct Tira;
struct Personaje;
struct Puntaje;

constexpr int PELOTA_EN_JUEGO = 0;  // flying; a floor contact scores
constexpr int PELOTA_PUNTO = 1;     // bouncing on and fading out after a point
constexpr int PELOTA_SAQUE = 2;     // spiralling into the serve point, fading in
constexpr int PELOTA_ESPERA = 3;    // waiting at the serve point for a touch

constexpr int TIEMPO_FUNDIDO = 128;  // ticks of the fade-out and of the spiral
constexpr int RADIO_CONTACTO = 55;   // ball centre to a character's contact point, pixels

struct Pelota {
    int estado;                 // PELOTA_*
    float x;                    // centre, pixels
    float y;
    int saqueX;                 // serve point: 100 or 560
    int saqueY;                 // always 240
    float angulo;               // direction of the last rebound, radians, upward positive; spiral phase in PELOTA_SAQUE
    float giro;                 // strip frames the picture turns per drawn frame
    int tiempo;                 // countdown of PELOTA_PUNTO and PELOTA_SAQUE, ticks
    Tira* imagen;               // slow-ball strip "ima/pelota.bmp", 24 frames; carries the fades' alpha
    Tira* imagenRapida;         // fast-ball strip "ima/pelota2.bmp", drawn while velocidad >= 5
    float vy;                   // pixels per tick, UPWARD positive
    float vx;                   // pixels per tick, rightward positive
    float velocidad;            // speed the next rebound off a character gives, 1 to 6
};

// Position in the ball's strip, kept from one draw to the next for the whole run.
extern float cuadroPelota;

// Creates the ball into *pelota at (500, 10), spiralling towards the left
// serve point. 0 on success; 1 on failure (its message, or the loader's).
int crearPelota(Pelota** pelota);

// Sets the state; entering PELOTA_PUNTO or PELOTA_SAQUE also starts its
// countdown (and, for the serve, chooses the serve point from x).
void cambiarEstadoPelota(Pelota* pelota, int estado);

// One logic tick, by state. primero is character 1, segundo character 2;
// the scoreboard receives the points. Called by the world's tick.
void actualizarPelota(Pelota* pelota, Personaje* primero, Personaje* segundo, Puntaje* puntaje);

void liberarPelota(Pelota* pelota);

// One flight step: gravity, move, net, walls, floor, ceiling. 1 when the
// ball reached the floor in this step, else 0.
int moverPelota(Pelota* pelota);

// The net test of a flight step: off the top or off a side.
void chocarRed(Pelota* pelota);

// Ticks of the moving states.
void actualizarEnJuego(Pelota* pelota, Personaje* primero, Personaje* segundo, Puntaje* puntaje);
void actualizarPunto(Pelota* pelota);
void actualizarSaque(Pelota* pelota);

// 1 when (bx, by) is within radio of (ax, ay), measured on the offsets
// truncated to whole pixels; else 0.
int dentroDelRadio(int ax, int ay, float bx, float by, int radio);

// The contact test and rebound of the ball against one character.
void chocarPersonaje(Pelota* pelota, Personaje* personaje);

// Tick of PELOTA_ESPERA: the ball hangs still until a character touches it.
void esperarSaque(Pelota* pelota, Personaje* primero, Personaje* segundo);

// Draws the ball, turning by giro per drawn frame, and records its area.
void dibujarPelota(Pelota* pelota, DirtyRectangles* lista, SDL_Surface* pantalla);

#endif
