#include "en_red.h"

#include "grafica/puntaje.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"
#include "plataforma/plataforma.h"
#include "red/sesion.h"

namespace {

struct Jugador {
    Partida* partida;
    ClienteRed* cliente;
};

// This side's input for the next tick (FuenteRed): the schedule's, or
// with --espejo the computer opponent's rule (the normal level) for the
// character of this side's seat, on the world as the session has it now.
uint8_t delGuion(void* dato)
{
    Jugador* j = static_cast<Jugador*>(dato);
    Entrada e = {};
    if (!j->partida->opciones.espejo) {
        siguienteEntrada(&j->partida->guion, e);
        return bitsDelLado(e, LADO_IZQUIERDO);
    }
    const int lado = j->cliente->asiento == ASIENTO_INVITADO ? LADO_DERECHO : LADO_IZQUIERDO;
    tomarLado(&j->partida->juego, FUENTE_ORDENADOR, lado, e);
    return bitsDelLado(e, lado);
}

} // namespace

int jugarEnRed(const OpcionesRed& red, const OpcionesPartida& opciones, FILE* informe, volatile const int* senal)
{
    DireccionRed direccion;
    if (!leerDireccionRed(red.url, &direccion)) {
        fprintf(stderr, "partida: la direccion del servidor de salas debe ser ws://MAQUINA[:PUERTO][/RUTA] o "
                        "wss://...: %s\n",
                red.url.c_str());
        return 2;
    }
    Partida partida;
    OpcionesPartida op = opciones;
    op.comoElJuego = true;  // the clouds as the game places them; the match's seed after
    if (iniciarPartida(&partida, op) != 0) {
        return 1;
    }
    ponerDosJugadores(1);
    partida.juego.nivel = NIVEL_NORMAL;
    OpcionesRed r = red;
    r.semilla = opciones.semilla;
    Jugador jugador = {&partida, nullptr};
    FuenteRed fuente;
    fuente.siguiente = delGuion;
    fuente.dato = &jugador;
    ClienteRed* c = crearClienteRed(r, &partida.juego, fuente, informe, senal);
    jugador.cliente = c;
    correrClienteRed(c);
    acabarClienteRed(c);

    // The report's end, as partida --repetir prints a match.
    int enJuego1 = 0;
    int enJuego2 = 0;
    if (red.papel == PAPEL_MIRON) {
        enJuego1 = partida.juego.puntaje->puntos1;
        enJuego2 = partida.juego.puntaje->puntos2;
    } else {
        enJuego1 = c->ultimoFinDeSet ? 0 : c->ultimoMundo.puntos1;
        enJuego2 = c->ultimoFinDeSet ? 0 : c->ultimoMundo.puntos2;
    }
    fprintf(informe, "huella final, tic %u: %s\n", c->ticFinal, hexDeHuella(c->huellaFinal).c_str());
    fprintf(informe, "puntos: %lld - %lld\n", c->puntos1, c->puntos2);
    fprintf(informe, "sets: %d - %d\n", c->sets1, c->sets2);
    fprintf(informe, "set en juego: %d - %d\n", enJuego1, enJuego2);
    if (c->sesion != nullptr) {
        const EstadisticasSesion& e = c->sesion->estadisticas;
        fprintf(informe, "huellas iguales: %u\n", e.huellasIguales);
        fprintf(informe, "ida y vuelta: %u ms, vueltas atras: %u, tics esperados: %u\n", e.idaYVueltaMs,
                e.vueltasAtras, e.ticsEsperados);
    }
    fflush(informe);
    const int resultado = c->bien ? 0 : 1;
    destruirClienteRed(c);
    terminarPartida(&partida);
    return resultado;
}
