/*
 * Runs the ball as a state machine, one step per call of actualizarPelota. In play it moves under
 * gravity and bounces until it touches the floor, which scores a point; it then fades out while
 * still bouncing, spirals in at a serve position and hangs there until a character touches it. The
 * countdown in tiempo drives both fades and the radius of the spiral, so state changes go through
 * cambiarEstadoPelota, which restarts it. Positive vy means upwards, although y grows downwards.
 */
#include "pelota/pelota.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"
#include "juego/cancha.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

constexpr double GRAVEDAD = 0.04;      // pixels per tick per tick
constexpr double REBOTE_RED = -1.2;    // vy factor off the top of the net
constexpr double PASO_ESPIRAL = 0.1;   // radians per tick
constexpr double DESFASE_ESPIRAL = 1.0471666666666668;  // 3.1415 / 3
constexpr int SAQUE_IZQUIERDO = 100;
constexpr int SAQUE_DERECHO = 560;
constexpr int SAQUE_Y = 240;
constexpr float VELOCIDAD_SAQUE = 4.0f;
constexpr float VELOCIDAD_RAPIDA = 5.0f;  // from here on the hot-ball strip is drawn
constexpr int CUADROS_PELOTA = 24;

// Animation position, kept outside Pelota and moved on by each draw; its whole part is the frame
// number.
float cuadroPelota = 0.0f;

int crearPelota(Pelota** pelota)
{
    auto* p = static_cast<Pelota*>(malloc(sizeof(Pelota)));
    if (p == nullptr) {
        puts("No se puede crear la pelota del juego.");
        return 1;
    }
    p->imagen = cargarTira("ima/pelota.bmp", CUADROS_PELOTA);
    p->imagenRapida = cargarTira("ima/pelota2.bmp", CUADROS_PELOTA);
    if (p->imagen == nullptr || p->imagenRapida == nullptr) {
        liberarTira(p->imagen);
        liberarTira(p->imagenRapida);
        free(p);
        return 1;
    }
    // Set before the state change below, which reads x to choose the serve side; malloc leaves the
    // fields undefined.
    p->x = 500.0f;
    p->y = 10.0f;
    p->angulo = 1.57075f;
    cambiarEstadoPelota(p, PELOTA_SAQUE);
    *pelota = p;
    p->vy = 0.1f;
    p->vx = 0.1f;
    p->velocidad = VELOCIDAD_SAQUE;
    return 0;
}

void cambiarEstadoPelota(Pelota* pelota, int estado)
{
    if (estado == PELOTA_PUNTO) {
        pelota->tiempo = TIEMPO_FUNDIDO;
    } else if (estado == PELOTA_SAQUE) {
        pelota->giro = 0.0f;
        pelota->velocidad = VELOCIDAD_SAQUE;
        // The serve goes to the half opposite the ball's position at this moment.
        pelota->saqueX = pelota->x > RED_X ? SAQUE_IZQUIERDO : SAQUE_DERECHO;
        pelota->saqueY = SAQUE_Y;
        pelota->tiempo = TIEMPO_FUNDIDO;
    }
    pelota->estado = estado;
}

void actualizarPelota(Pelota* pelota, Personaje* primero, Personaje* segundo, Puntaje* puntaje)
{
    switch (pelota->estado) {
    case PELOTA_EN_JUEGO:
        actualizarEnJuego(pelota, primero, segundo, puntaje);
        break;
    case PELOTA_PUNTO:
        actualizarPunto(pelota);
        break;
    case PELOTA_SAQUE:
        actualizarSaque(pelota);
        break;
    case PELOTA_ESPERA:
        esperarSaque(pelota, primero, segundo);
        break;
    default:
        printf("pelota: el estado %d es invalido\n", pelota->estado);
        break;
    }
}

void liberarPelota(Pelota* pelota)
{
    liberarTira(pelota->imagen);
    liberarTira(pelota->imagenRapida);
    free(pelota);
    puts("- Liberando la Pelota");
}

int moverPelota(Pelota* pelota)
{
    Pelota* p = pelota;
    p->vy = static_cast<float>(static_cast<double>(p->vy) - GRAVEDAD);
    p->x = p->x + p->vx;
    p->y = p->y - p->vy;
    // The net comes before the walls and floor, so those limits apply to the position it leaves.
    chocarRed(p);
    if (p->x < PARED_IZQUIERDA) {
        p->x = PARED_IZQUIERDA;
        p->vx = -p->vx;
    }
    if (p->x > PARED_DERECHA) {
        p->x = PARED_DERECHA;
        p->vx = -p->vx;
    }
    if (p->y > SUELO_PELOTA) {
        p->y = SUELO_PELOTA;
        // Half the speed is lost: falling at vy -4 becomes rising at 2, and vx is halved too.
        p->vy = p->vy * -0.5f;
        p->vx = p->vx * 0.5f;
        return 1;
    }
    if (p->y < TECHO) {
        p->y = TECHO;
        p->vy = -p->vy;
    }
    return 0;
}

void chocarRed(Pelota* pelota)
{
    Pelota* p = pelota;
    if (!(p->x + RADIO_PELOTA > RED_IZQUIERDA) || !(p->x - RADIO_PELOTA < RED_DERECHA) ||
        !(p->y + RADIO_PELOTA > RED_ARRIBA)) {
        return;
    }
    // A centre above the net's top edge counts as landing on it: vy -3 becomes 3.6, a livelier
    // bounce than the fall. Otherwise the ball hit a side and is pushed out to the half its centre
    // is on.
    if (p->y < RED_ARRIBA) {
        p->y = RED_ARRIBA - RADIO_PELOTA;
        p->vy = static_cast<float>(static_cast<double>(p->vy) * REBOTE_RED);
        return;
    }
    p->vx = -p->vx;
    p->x = p->x > RED_X ? RED_DERECHA + RADIO_PELOTA : RED_IZQUIERDA - RADIO_PELOTA;
}

void actualizarEnJuego(Pelota* pelota, Personaje* primero, Personaje* segundo, Puntaje* puntaje)
{
    if (moverPelota(pelota) == 1) {
        // The point goes to the side on whose half the ball did not land.
        sumarPunto(puntaje, pelota->x < RED_X ? 2 : 1);
        cambiarEstadoPelota(pelota, PELOTA_PUNTO);
    }
    // Frames to advance per draw, from the last rebound's direction: near 1 going right, near -1
    // going left, about 0 straight up.
    pelota->giro = cosf(pelota->angulo);
    chocarPersonaje(pelota, primero);
    chocarPersonaje(pelota, segundo);
}

void actualizarPunto(Pelota* pelota)
{
    // The floor result is ignored here, so further bounces score nothing.
    moverPelota(pelota);
    if (pelota->tiempo > 0) {
        pelota->tiempo--;
    } else {
        cambiarEstadoPelota(pelota, PELOTA_SAQUE);
    }
    // Opacity falls with the countdown: 100 ticks left give 200, 10 give 20.
    const Uint8 alfa = static_cast<Uint8>((2 * pelota->tiempo) & 0xFE);
    ponerAlfaTira(pelota->imagen, alfa);
}

void actualizarSaque(Pelota* pelota)
{
    Pelota* p = pelota;
    p->angulo = static_cast<float>(static_cast<double>(p->angulo) + PASO_ESPIRAL);
    if (p->tiempo <= 0) {
        cambiarEstadoPelota(p, PELOTA_ESPERA);
    } else {
        // The countdown is the radius, shrinking a pixel per tick, so at t = 1 the ball is within
        // a pixel of the serve point.
        const int t = p->tiempo;
        p->tiempo = t - 1;
        const double a = p->angulo;
        p->x = static_cast<float>(p->saqueX + t * std::cos(a));
        p->y = static_cast<float>(p->saqueY + t * std::cos(a + DESFASE_ESPIRAL));
    }
    // The inverse of the fade-out: 100 ticks left give 55, and 0 gives 255, fully opaque.
    const Uint8 alfa = static_cast<Uint8>(((2 * p->tiempo) & 0xFE) ^ 0xFF);
    ponerAlfaTira(p->imagen, alfa);
}

void dibujarPelota(Pelota* pelota, DirtyRectangles* lista, SDL_Surface* pantalla)
{
    SDL_Rect rect = {static_cast<Sint16>(static_cast<int>(pelota->x - RADIO_PELOTA)),
                     static_cast<Sint16>(static_cast<int>(pelota->y - RADIO_PELOTA)), 0, 0};
    cuadroPelota = cuadroPelota + pelota->giro;
    // Wraps both ways to keep the index within 0 to 23: -0.2 goes to 23, 23.4 to 0.
    if (cuadroPelota < 0.0f) {
        cuadroPelota = 23.0f;
    } else if (cuadroPelota > 23.0f) {
        cuadroPelota = 0.0f;
    }
    Tira* tira = pelota->velocidad < VELOCIDAD_RAPIDA ? pelota->imagen : pelota->imagenRapida;
    dibujarCuadro(tira, static_cast<int>(cuadroPelota), pantalla, &rect);
    agregarRectangulo(lista, rect);
}
