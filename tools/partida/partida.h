// A headless match: the world loaded without the title screen, character 1
// driven by a seeded input schedule (or the computer opponent's rule seen from
// the left) instead of the pad, the opponent at a chosen level, and the logic run
// tick by tick as fast as the machine goes. The match runner (partida) and
// the long-running tests drive the game through it.
#ifndef TUMBLEON_PARTIDA_H
#define TUMBLEON_PARTIDA_H

#include "juego/juego.h"
#include "plataforma/guion.h"

#include <cstdint>
#include <string>

struct OpcionesPartida {
    const char* carpeta = nullptr;  // game folder holding ima/; nullptr: the current one
    uint32_t semilla = 1;           // seed of character 1's schedule and of the world's random sequence
    bool dibujar = false;           // draw a frame (dibujarJuego) after every tick
    bool sonido = false;            // open the (dummy) audio device, so the sounds load and play
    bool comoElJuego = false;       // seed the world as the game does: the clouds from the default
                                    // sequence (seed 1), the seed given after loading (replays)
    int nivel = 0;                  // the computer opponent's level on the right (NIVEL_*)
    bool espejo = false;            // character 1 played by the normal opponent seen from the left, not the schedule
};

struct Partida {
    Juego juego;                // the world, as the game itself holds it
    Guion guion;                // character 1's input schedule
    OpcionesPartida opciones;
    long long tics;             // logic ticks run
    long long cuadros;          // frames drawn
    long long toques;           // contacts of the ball with either character
    long long saques;           // contacts of a ball waiting at the serve point
    long long puntos1;          // points won by side 1 (left) over the whole match
    long long puntos2;          // points won by side 2 (right)
    int sets1;                  // sets won by side 1
    int sets2;                  // sets won by side 2
    std::string carpetaAnterior;  // working directory before the match, restored at the end
};

// Headless SDL (iniciarSdlSinPantalla: the dummy drivers and the game's own
// video mode; audio only with opciones.sonido), background and objects, no
// sets, the schedule seeded. The working directory moves to the game folder
// for the match. 0 on success; 1 with a message on standard error otherwise
// (whatever was set up is released).
int iniciarPartida(Partida* partida, const OpcionesPartida& opciones);

// One logic tick: the schedule's flags (or the computer's from the left) into jugarTicConEntrada, touches, serves and
// points counted, the set closed when a side reaches 15; then, when drawing,
// one frame. With a replay being recorded (juego.grabacion, partida
// --grabar) the tick and the set's end go into it as the game records them.
void jugarTic(Partida* partida);

// The same tick with character 1's flags (and, with two players, character
// 2's) taken from `entrada` rather than the schedule, and no set closed:
// the replay check (partida --repetir) closes sets where the replay says.
void jugarTicConEntrada(Partida* partida, const unsigned char* entrada);

// The end of a set, the simple way (no picture, no pause): when a side wins
// it by the game's rule (ganadorDelSet) its set is counted and both points
// go back to 0. 1 when a set ended. Called by jugarTic after every tick.
int cerrarSet(Partida* partida);

// Releases the world, closes SDL and goes back to the previous working
// directory.
void terminarPartida(Partida* partida);

#endif
