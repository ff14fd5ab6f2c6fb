/*
 * Moves and animates a character from its share of the tick's flags. In a tick,
 * actualizarPersonaje advances the picture first, then runs the pose countdown and the state
 * machine, with volar doing the work of both airborne states. The ball comes later in the same
 * tick and may call tocarPelota, which sets the pose that the next animation step shows. Sounds
 * are only marked as bits on the way; sonarEfectos plays them from the combined mask.
 */
#include "personaje/personaje.h"

#include "grafica/dirty.h"
#include "grafica/recursos.h"
#include "personaje/bang.h"

#include <cstdio>
#include <cstdlib>

// A short row is filled up with zeros by the language, and 0 is a real frame, so a row shorter
// than 15 entries needs its -1 or it would run on through the zeros.
const int animaciones[NUM_ESTADOS_PERSONAJE][LARGO_ANIMACION] = {
    {5, -1},                       // standing
    {1, 2, 3, 4, 3, 0, 2, -1},     // walking right
    {1, 2, 3, 4, 3, 0, 2, -1},     // walking left
    {6, -1},                       // jumping
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // striking: no end mark
};

Mix_Chunk* sonidoSalto = nullptr;
Mix_Chunk* sonidoGolpe = nullptr;

namespace {

// What tells the two characters apart.
struct Lado {
    const char* imagen;
    // Positions in Entrada, right before left: character 1 has 1 for right and 0 for left, the
    // reverse of the order of the flags themselves.
    int entradaDerecha, entradaIzquierda, entradaSalto, entradaGolpe;
    int x, xMinimo, xMaximo;
};
constexpr Lado LADO_1 = {"ima/personaje_1.bmp", 1, 0, 2, 3, 100, LIMITE_IZQUIERDO, RED_X};
constexpr Lado LADO_2 = {"ima/personaje_2.bmp", 5, 4, 6, 7, 540, RED_X, LIMITE_DERECHO};

constexpr int MARGEN_ARRIBA = 20;  // ball within this of the character's x: reaching up, pixels

bool sonidosCargados = false;

} // namespace

int crearPersonaje(Personaje** personaje, int numero)
{
    if (!sonidosCargados) {
        sonidoSalto = cargarSonido("ima/jump.wav");
        sonidoGolpe = cargarSonido("ima/hit.wav");
        sonidosCargados = true;
    }
    auto* p = static_cast<Personaje*>(malloc(sizeof(Personaje)));
    if (p == nullptr) {
        printf("No se puede crear el personaje %d\n", numero);
        return 1;
    }
    const Lado& lado = numero == 1 ? LADO_1 : LADO_2;
    p->x = lado.x;
    p->xMinimo = lado.xMinimo;
    p->xMaximo = lado.xMaximo;
    p->entradaDerecha = lado.entradaDerecha;
    p->entradaIzquierda = lado.entradaIzquierda;
    p->entradaSalto = lado.entradaSalto;
    p->entradaGolpe = lado.entradaGolpe;
    p->imagen = cargarTira(lado.imagen, 10);
    p->y = SUELO_Y;
    // With no pose set, the first tick counts this down to 0 and clears the pose again, which
    // changes nothing.
    p->tiempoPose = 1;
    p->pose = SIN_POSE;
    p->cuadro = 0;
    p->velocidadY = 0;
    p->estado = PERSONAJE_PARADO;
    p->fase = 0;
    p->espera = ESPERA_ANIMACION;
    p->sonidos = 0;
    if (crearBang(&p->bang) != 0) {
        printf("No se puede crear el bang %d\n", numero);
        // The record is not handed to anybody: release what it holds.
        liberarTira(p->imagen);
        free(p);
        return 1;
    }
    printf("+ Creado bang %d\n", numero);
    p->bang->x = p->x;
    p->bang->y = p->y;
    p->bang->restante = 0;
    // The strip is tested only now, after the effect exists, so this path has to release the
    // effect as well as the record.
    if (p->imagen == nullptr) {
        printf("No se puede crear la imagen %d\n", numero);
        liberarBang(p->bang);
        free(p);
        return 1;
    }
    cambiarEstadoPersonaje(p, PERSONAJE_PARADO);
    *personaje = p;
    return 0;
}

void liberarPersonaje(Personaje* personaje)
{
    liberarTira(personaje->imagen);
    liberarBang(personaje->bang);
    free(personaje);
    puts("- Liberando un Personaje");
}

void animarPersonaje(Personaje* personaje)
{
    const int estado = personaje->estado;
    if (estado < 0 || estado >= NUM_ESTADOS_PERSONAJE) {
        return;  // no row to read; actualizarPersonaje reports the state
    }
    const int* fila = animaciones[estado];
    // The countdown runs 5, 4, 3, 2, 1, 0 and the entry changes on the tick after that, so an
    // entry lasts 6 ticks: the seven walking entries take 42 ticks, the striking row 90.
    if (personaje->espera > 0) {
        personaje->espera--;
    } else {
        personaje->espera = ESPERA_ANIMACION;
        const int siguiente = personaje->fase + 1;
        // The length is tested before the entry is read. The striking row has no -1, so at fase 14
        // this test alone brings it back to 0.
        if (siguiente >= LARGO_ANIMACION || fila[siguiente] == -1) {
            personaje->fase = 0;
        } else {
            personaje->fase = siguiente;
        }
    }
    if (personaje->pose != SIN_POSE) {
        // Poses 1, 2 and 3 give frames 7, 8 and 9; the strike pose shares frame 8 with reaching
        // up, since 4 + 6 would be past the strip's last frame.
        personaje->cuadro = personaje->pose == POSE_GOLPE ? 8 : personaje->pose + 6;
    } else {
        personaje->cuadro = fila[personaje->fase];
    }
}

void dibujarPersonaje(Personaje* personaje, DirtyRectangles* lista, SDL_Surface* pantalla)
{
    SDL_Rect rect = {static_cast<Sint16>(personaje->x - MEDIO_ANCHO),
                     static_cast<Sint16>(personaje->y - ALTO_REFERENCIA), 0, 0};
    dibujarCuadro(personaje->imagen, personaje->cuadro, pantalla, &rect);
    agregarRectangulo(lista, rect);
}

void cambiarEstadoPersonaje(Personaje* personaje, int estado)
{
    personaje->espera = ESPERA_ANIMACION;
    personaje->estado = estado;
    personaje->fase = 0;
    // Only a jump sets the speed. A strike begun in the air keeps velocidadY and so goes on along
    // the same arc.
    if (estado == PERSONAJE_SALTO) {
        personaje->sonidos |= SONIDO_SALTO;
        personaje->velocidadY = VELOCIDAD_SALTO;
    }
}

void moverPersonaje(Personaje* personaje, int dx)
{
    if (dx >= 0) {
        // Since the test comes before the step, the character's edge can end up to dx - 1 pixels
        // past the limit: 2 when walking, 1 in the air.
        if (personaje->x + MEDIO_ANCHO < personaje->xMaximo) {
            personaje->x += dx;
        }
    } else if (personaje->x - MEDIO_ANCHO > personaje->xMinimo) {
        personaje->x += dx;
    }
}

namespace {

// The flight of a jump or a strike: rise and fall by the speed in quarter
// pixels (floor of a quarter, hence the arithmetic shift), steer, land.
void volar(Personaje* p, const Entrada entrada, bool puedeGolpear)
{
    // From -40 the first four ticks rise 10 pixels each, the next four 9, and so on: 220 pixels in
    // 40 ticks, to y 210. The fall lands on the 85th tick, when y would be 441.
    p->y += p->velocidadY >> 2;
    p->velocidadY++;
    if (entrada[p->entradaIzquierda]) {
        moverPersonaje(p, -PASO_AIRE);
    }
    if (entrada[p->entradaDerecha]) {
        moverPersonaje(p, PASO_AIRE);
    }
    // A strike cannot restart itself, because volar gets false in that state. The landing test
    // comes after this one, so a strike asked for on the landing tick still ends standing.
    if (puedeGolpear && entrada[p->entradaGolpe]) {
        cambiarEstadoPersonaje(p, PERSONAJE_GOLPE);
    }
    if (p->y > SUELO_Y) {
        p->y = SUELO_Y;
        cambiarEstadoPersonaje(p, PERSONAJE_PARADO);
    }
}

} // namespace

void actualizarPersonaje(Personaje* personaje, const Entrada entrada)
{
    Personaje* p = personaje;
    // The picture is chosen before the state can change, so a new state's first frame appears one
    // tick later.
    animarPersonaje(p);
    // The ball sets a pose after the characters have moved. The next 20 animation steps see it,
    // and the 20th tick clears it here, after its picture was chosen.
    if (p->tiempoPose > 0) {
        p->tiempoPose--;
        if (p->tiempoPose == 0) {
            p->pose = SIN_POSE;
        }
    }
    const bool izquierda = entrada[p->entradaIzquierda] != 0;
    const bool derecha = entrada[p->entradaDerecha] != 0;
    const bool salto = entrada[p->entradaSalto] != 0;
    switch (p->estado) {
    case PERSONAJE_PARADO:
        // The tests are not exclusive and the last one wins: jump beats right, and right beats
        // left. Pressing a direction only changes the state; the first step comes on the next
        // tick.
        if (izquierda) {
            cambiarEstadoPersonaje(p, PERSONAJE_IZQUIERDA);
        }
        if (derecha) {
            cambiarEstadoPersonaje(p, PERSONAJE_DERECHA);
        }
        if (salto) {
            cambiarEstadoPersonaje(p, PERSONAJE_SALTO);
        }
        break;
    case PERSONAJE_DERECHA:
        // The step belongs to the state, not to the flag, so the tick on which the button is
        // released still moves once.
        moverPersonaje(p, PASO_SUELO);
        if (!derecha) {
            cambiarEstadoPersonaje(p, PERSONAJE_PARADO);
        }
        if (salto) {
            cambiarEstadoPersonaje(p, PERSONAJE_SALTO);
        }
        break;
    case PERSONAJE_IZQUIERDA:
        moverPersonaje(p, -PASO_SUELO);
        if (!izquierda) {
            cambiarEstadoPersonaje(p, PERSONAJE_PARADO);
        }
        if (salto) {
            cambiarEstadoPersonaje(p, PERSONAJE_SALTO);
        }
        break;
    case PERSONAJE_SALTO:
        volar(p, entrada, true);
        break;
    case PERSONAJE_GOLPE:
        volar(p, entrada, false);
        break;
    default:
        printf("error del estado: %d\n", p->estado);
        break;
    }
}

void tocarPelota(Personaje* personaje, int xPelota)
{
    const int d = personaje->x - xPelota;
    // The net side is to the right on the left half and to the left on the right half.
    const bool mitadIzquierda = xPelota < RED_X;
    // With the ball at 200 and the character at 225, d is 25: the ball is on the wall side, so
    // ATRAS. On the right half, ball 500 and character 540 give d 40 with the ball towards the
    // net, so DELANTE.
    if (d > MARGEN_ARRIBA) {
        personaje->pose = mitadIzquierda ? POSE_ATRAS : POSE_DELANTE;
    } else if (d < -MARGEN_ARRIBA) {
        personaje->pose = mitadIzquierda ? POSE_DELANTE : POSE_ATRAS;
    } else {
        personaje->pose = POSE_ARRIBA;
    }
    // Comes after the choice by position because a strike replaces that pose, whatever side the
    // ball is on.
    if (personaje->estado == PERSONAJE_GOLPE) {
        personaje->sonidos |= SONIDO_GOLPE;
        Bang* bang = personaje->bang;
        bang->x = mitadIzquierda ? xPelota - MEDIO_ANCHO : xPelota;
        bang->y = personaje->y - ALTO_REFERENCIA;
        bang->restante = BANG_CUADROS;
        personaje->pose = POSE_GOLPE;
    }
    personaje->tiempoPose = TIEMPO_POSE;
}

void sonarEfectos(int sonidos)
{
    // Each character's own, as each made them: two jumps in one tick are two sounds.
    for (int personaje = 0; personaje < 2; personaje++) {
        // Character 2's bits are brought down to the same places as character 1's: a mask of 4
        // becomes 1 here, a jump.
        const int suyos = sonidos >> (personaje * SONIDOS_POR_PERSONAJE);
        if ((suyos & SONIDO_SALTO) != 0) {
            // Channel -1 lets SDL_mixer pick a free channel, 0 means no repeat and the last -1
            // sets no time limit.
            Mix_PlayChannelTimed(-1, sonidoSalto, 0, -1);
        }
        if ((suyos & SONIDO_GOLPE) != 0) {
            Mix_PlayChannelTimed(-1, sonidoGolpe, 0, -1);
        }
    }
}
