// The screen and the court: the one place for their sizes and lines. All in
// screen pixels, x rightward from the left edge, y downward from the top.
// Each constant has the type its uses compute in: float where the ball's
// single-precision sums take it, int where the sums are integer. Every value
// is a whole number, so an int constant compared with a float position is
// converted exactly.
#ifndef TUMBLEON_CANCHA_H
#define TUMBLEON_CANCHA_H

// The screen (and video mode).
constexpr int PANTALLA_ANCHO = 640;   // pixels
constexpr int PANTALLA_ALTO = 480;    // pixels
constexpr int PANTALLA_BPP = 16;      // bits per pixel

// The ground: y of a character's feet when standing, and of the ball's
// lowest point when it lands.
constexpr int SUELO_Y = 430;

// The net: a band 10 pixels wide from its top down to the ground; its middle
// divides the two halves (x below it is side 1's, the left).
constexpr int RED_X = 320;                 // the net's middle
constexpr float RED_IZQUIERDA = 315.0f;    // the band's left edge
constexpr float RED_DERECHA = 325.0f;      // the band's right edge
constexpr float RED_ARRIBA = 280.0f;       // the net's top, y

// The ball's radius, and the court as the ball's centre sees it: a radius in
// from the screen's sides and top, and from the ground.
constexpr float RADIO_PELOTA = 25.0f;
constexpr float PARED_IZQUIERDA = RADIO_PELOTA;                   // 25
constexpr float PARED_DERECHA = PANTALLA_ANCHO - RADIO_PELOTA;    // 615
constexpr float TECHO = RADIO_PELOTA;                             // 25
constexpr float SUELO_PELOTA = SUELO_Y - RADIO_PELOTA;            // 405

// A character's (and a cloud's) reference point, from its frame's top-left
// corner: the frame is drawn at (x - MEDIO_ANCHO, y - ALTO_REFERENCIA).
constexpr int MEDIO_ANCHO = 43;
constexpr int ALTO_REFERENCIA = 107;

// The characters' movement limits, measured MEDIO_ANCHO either side of x
// (see moverPersonaje): character 1 between LIMITE_IZQUIERDO and RED_X,
// character 2 between RED_X and LIMITE_DERECHO, 20 pixels past the screen.
constexpr int LIMITE_IZQUIERDO = -20;
constexpr int LIMITE_DERECHO = PANTALLA_ANCHO + 20;   // 660

// The clouds drifting across the sky.
constexpr int NUM_NUBES = 6;

#endif
