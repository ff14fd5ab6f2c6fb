/*
 * Copies the playing state out of the live objects into a flat Mundo, puts it back, and reduces a
 * Mundo to one 64-bit number. Saving and restoring are mirror images: a field added to one must be
 * added to the other, or a restored world plays on with a stale value. The fingerprint reads the
 * saved value, never the live objects, and mixes only part of its fields.
 */
#include "juego/mundo.h"

#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"

#include <cstring>
#include <initializer_list>

namespace {

// Takes `fase`, `espera`, `velocidadY` and `tiempoPose` too, which the fingerprint leaves out.
void guardarPersonaje(const Personaje* p, MundoPersonaje* m)
{
    m->estado = p->estado;
    m->x = p->x;
    m->y = p->y;
    m->fase = p->fase;
    m->cuadro = p->cuadro;
    m->espera = p->espera;
    m->velocidadY = p->velocidadY;
    m->tiempoPose = p->tiempoPose;
    m->pose = p->pose;
}

void restaurarPersonaje(Personaje* p, const MundoPersonaje* m)
{
    p->estado = m->estado;
    p->x = m->x;
    p->y = m->y;
    p->fase = m->fase;
    p->cuadro = m->cuadro;
    p->espera = m->espera;
    p->velocidadY = m->velocidadY;
    p->tiempoPose = m->tiempoPose;
    p->pose = m->pose;
}

} // namespace

// Follows the pointers to ball, characters, scoreboard and clouds without testing them, hence the
// need for a loaded world.
void guardarMundo(const Juego* juego, Mundo* mundo)
{
    const Pelota* b = juego->pelota;
    MundoPelota* mb = &mundo->pelota;
    mb->estado = b->estado;
    mb->x = b->x;
    mb->y = b->y;
    mb->saqueX = b->saqueX;
    mb->saqueY = b->saqueY;
    mb->angulo = b->angulo;
    mb->giro = b->giro;
    mb->tiempo = b->tiempo;
    mb->vy = b->vy;
    mb->vx = b->vx;
    mb->velocidad = b->velocidad;
    guardarPersonaje(juego->personaje1, &mundo->personajes[0]);
    guardarPersonaje(juego->personaje2, &mundo->personajes[1]);
    const Puntaje* puntaje = juego->puntaje;
    mundo->puntos1 = puntaje->puntos1;
    mundo->puntos2 = puntaje->puntos2;
    mundo->sets1 = puntaje->sets1;
    mundo->sets2 = puntaje->sets2;
    for (int i = 0; i < NUM_NUBES; i++) {
        const Nube* n = juego->nubes[i];
        // Filled by position, so it depends on MundoNube declaring x, y, cuadro in that order; all
        // are ints and a swap would compile.
        mundo->nubes[i] = MundoNube{n->x, n->y, n->cuadro};
    }
    mundo->nivel = juego->nivel;
    // Assigned whole, both 40-slot arrays included, so the saved memory is independent of the live
    // one.
    mundo->memoria = juego->memoria;
    mundo->azar = juego->azar;
    mundo->tics = juego->tics;
}

// Writes into the objects already there and replaces no pointer. The saved value is const, so one
// Mundo can be restored repeatedly.
void restaurarMundo(Juego* juego, const Mundo* mundo)
{
    Pelota* b = juego->pelota;
    const MundoPelota* mb = &mundo->pelota;
    b->estado = mb->estado;
    b->x = mb->x;
    b->y = mb->y;
    b->saqueX = mb->saqueX;
    b->saqueY = mb->saqueY;
    b->angulo = mb->angulo;
    b->giro = mb->giro;
    b->tiempo = mb->tiempo;
    b->vy = mb->vy;
    b->vx = mb->vx;
    b->velocidad = mb->velocidad;
    restaurarPersonaje(juego->personaje1, &mundo->personajes[0]);
    restaurarPersonaje(juego->personaje2, &mundo->personajes[1]);
    Puntaje* puntaje = juego->puntaje;
    puntaje->puntos1 = mundo->puntos1;
    puntaje->puntos2 = mundo->puntos2;
    puntaje->sets1 = mundo->sets1;
    puntaje->sets2 = mundo->sets2;
    for (int i = 0; i < NUM_NUBES; i++) {
        Nube* n = juego->nubes[i];
        n->x = mundo->nubes[i].x;
        n->y = mundo->nubes[i].y;
        n->cuadro = mundo->nubes[i].cuadro;
    }
    juego->nivel = mundo->nivel;
    juego->memoria = mundo->memoria;
    juego->azar = mundo->azar;
    juego->tics = mundo->tics;
}

// The order and choice of words are part of the result: changing either changes the value and
// breaks comparison with fingerprints that replays have already written. The normal level mixes 27
// words, the others 110.
uint64_t huellaDeMundo(const Mundo* m)
{
    uint64_t h = 1469598103934665603ull;
    // Xor, then multiply, so a word's position matters too; the unsigned product wraps modulo 2^64
    // by rule.
    auto mezclar = [&h](uint32_t v) { h = (h ^ v) * 0x100000001b3ull; };
    auto mezclarFloat = [&mezclar](float f) {
        uint32_t u;
        // Copies the bits instead of converting the value, so the smallest difference counts, even
        // 0.0 against -0.0.
        memcpy(&u, &f, sizeof u);
        mezclar(u);
    };
    const MundoPelota& b = m->pelota;
    mezclar(static_cast<uint32_t>(b.estado));
    for (float f : {b.x, b.y, b.vx, b.vy, b.angulo, b.velocidad, b.giro}) {
        mezclarFloat(f);
    }
    mezclar(static_cast<uint32_t>(b.tiempo));
    for (const MundoPersonaje& p : m->personajes) {
        for (int v : {p.estado, p.x, p.y, p.cuadro, p.pose}) {
            mezclar(static_cast<uint32_t>(v));
        }
    }
    mezclar(static_cast<uint32_t>(m->puntos1));
    mezclar(static_cast<uint32_t>(m->puntos2));
    for (const MundoNube& n : m->nubes) {
        mezclar(static_cast<uint32_t>(n.x));
    }
    // The opponent's level and memory; at the normal level it keeps none, and
    // the fingerprint is the one the normal opponent always had.
    if (m->nivel != NIVEL_NORMAL) {
        mezclar(static_cast<uint32_t>(m->nivel));
        const MemoriaOrdenador& mem = m->memoria;
        // Mixed in slot order, not from the oldest, so `siguiente` is needed below to tell where
        // the history starts.
        for (int i = 0; i < RETRASO_FACIL; i++) {
            mezclarFloat(mem.x[i]);
            mezclarFloat(mem.y[i]);
        }
        mezclar(static_cast<uint32_t>(mem.siguiente));
        mezclar(static_cast<uint32_t>(mem.empezada));
    }
    return h;
}
