#include "pelota/pelota.h"

#include "personaje/personaje.h"

#include <cmath>
#include <cstdlib>
#include <limits>

// A character's contact point, from its reference point (feet), pixels.
constexpr int CONTACTO_DX = -6;
constexpr int CONTACTO_DY = -70;
constexpr double PI_JUEGO = 3.1415;  // the game's own pi for the leftward directions
// Limits of the speed a rebound gives, pixels per tick.
constexpr float MAXIMA_VELOCIDAD = 6.0f;
constexpr float MINIMA_VELOCIDAD = 1.0f;
// What a rebound does to that speed, by the character's state: standing
// slows it, walking away from the ball slows it more, striking triples it.
constexpr double FRENO_PARADO = 0.7;
constexpr double FRENO_ALEJANDOSE = 0.6;
constexpr float IMPULSO_GOLPE = 3.0f;
constexpr float REMATE_VY = -20.0f;      // a smash drives the ball down this fast, pixels per tick
constexpr float REMATE_DESDE = 220.0f;   // smash zone around the net, ball centre x, exclusive
constexpr float REMATE_HASTA = 380.0f;

int dentroDelRadio(int ax, int ay, float bx, float by, int radio)
{
    const int dx = std::abs(static_cast<int>(static_cast<float>(ax) - bx));
    const int dy = std::abs(static_cast<int>(static_cast<float>(ay) - by));
    return std::sqrt(static_cast<double>(dx * dx + dy * dy)) < static_cast<double>(radio) ? 1 : 0;
}

void chocarPersonaje(Pelota* pelota, Personaje* personaje)
{
    Pelota* p = pelota;
    const int cx = personaje->x + CONTACTO_DX;
    const int cy = personaje->y + CONTACTO_DY;
    if (dentroDelRadio(cx, cy, p->x, p->y, RADIO_CONTACTO) == 0) {
        return;
    }
    const int dy = std::abs(static_cast<int>(static_cast<float>(cy) - p->y));
    const int dx = std::abs(static_cast<int>(static_cast<float>(cx) - p->x));
    // Straight up when the offset has no horizontal part, and also when it has
    // none at all (the centre within a pixel of the contact point): a ball
    // must always leave in some direction.
    const double r = dx != 0 ? static_cast<double>(dy) / static_cast<double>(dx)
                             : std::numeric_limits<double>::infinity();
    if (static_cast<float>(cx) < p->x) {
        p->angulo = static_cast<float>(std::atan(r));
    } else {
        p->angulo = static_cast<float>(PI_JUEGO - std::atan(r));
    }
    const double a = p->angulo;
    p->y = static_cast<float>(cy - std::sin(a) * static_cast<double>(RADIO_CONTACTO));
    p->x = static_cast<float>(cx + std::cos(a) * static_cast<double>(RADIO_CONTACTO));
    p->vy = static_cast<float>(std::sin(a) * static_cast<double>(p->velocidad));
    p->vx = static_cast<float>(std::cos(a) * static_cast<double>(p->velocidad));
    const float xPersonaje = static_cast<float>(personaje->x);
    switch (personaje->estado) {
    case PERSONAJE_PARADO:
        p->velocidad = static_cast<float>(static_cast<double>(p->velocidad) * FRENO_PARADO);
        break;
    case PERSONAJE_DERECHA:
        if (p->x <= xPersonaje) {
            p->velocidad = static_cast<float>(static_cast<double>(p->velocidad) * FRENO_ALEJANDOSE);
        }
        break;
    case PERSONAJE_IZQUIERDA:
        if (p->x >= xPersonaje) {
            p->velocidad = static_cast<float>(static_cast<double>(p->velocidad) * FRENO_ALEJANDOSE);
        }
        break;
    case PERSONAJE_GOLPE:
        p->velocidad = p->velocidad * IMPULSO_GOLPE;
        if (REMATE_DESDE < p->x && p->x < REMATE_HASTA) {
            p->vy = REMATE_VY;
        }
        break;
    default:  // in the air, or anything else: the speed carries over
        break;
    }
    if (p->velocidad > MAXIMA_VELOCIDAD) {
        p->velocidad = MAXIMA_VELOCIDAD;
    }
    if (p->velocidad < MINIMA_VELOCIDAD) {
        p->velocidad = MINIMA_VELOCIDAD;
    }
    tocarPelota(personaje, static_cast<int>(p->x));
    p->estado = PELOTA_EN_JUEGO;
}

void esperarSaque(Pelota* pelota, Personaje* primero, Personaje* segundo)
{
    chocarPersonaje(pelota, primero);
    chocarPersonaje(pelota, segundo);
}
