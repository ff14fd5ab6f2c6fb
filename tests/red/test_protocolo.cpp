// The online protocol's messages: every type written and read back the
// same, and a table of damaged and hostile messages, each refused with its
// reason.
#include "red/protocolo.h"

#include "corpus/mensajes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every call starts from an empty vector, so the result holds one message alone and can be
// compared whole with another or with a literal.
std::vector<uint8_t> escrito(const Mensaje& m)
{
    std::vector<uint8_t> b;
    escribirMensaje(m, &b);
    return b;
}

// An ENTRADAS whose inputs run 3, 10, 1, 8, 15...: 7 and 16 share no factor, so any sixteen in a
// row are all different and a swapped or shifted half byte shows. `cuenta` is not checked before
// it indexes m.entradas; the callers here stay within ENTRADAS_POR_MENSAJE.
Mensaje entradas(uint32_t primero, int cuenta)
{
    Mensaje m = mensajeVacio(MENSAJE_ENTRADAS);
    m.primero = primero;
    m.cuenta = cuenta;
    for (int i = 0; i < cuenta; i++) {
        m.entradas[i] = static_cast<uint8_t>((i * 7 + 3) % 16);
    }
    // Three different values, so that two fields exchanged would show; the negative one also tests
    // the sign, as -37 travels in sixteen bits as 0xFFDB.
    m.acuse = 41;
    m.presente = 57;
    m.ventaja = -37;
    return m;
}

// The order is fixed: the test of refusals takes its samples from here by index (0 the hello, 7
// the seventeen inputs, 17 the watcher's inputs), so a new example goes at the end. Several
// messages are copies of an earlier one with the type changed, which keeps the room code or token
// already set.
std::vector<Mensaje> ejemplos()
{
    std::vector<Mensaje> v;
    Mensaje hola = mensajeVacio(MENSAJE_HOLA);
    hola.version = PROTOCOLO_VERSION;
    // Eight bytes that all differ, so any wrong order in writing or reading changes the value.
    hola.reglas = 0x0123456789abcdefull;
    v.push_back(hola);
    v.push_back(mensajeVacio(MENSAJE_CREAR_SALA));
    Mensaje unirse = mensajeVacio(MENSAJE_UNIRSE);
    memcpy(unirse.codigo, "K7M2XQ9RZ", CODIGO_SALA_LARGO);
    v.push_back(unirse);
    Mensaje mirar = unirse;
    mirar.tipo = MENSAJE_MIRAR;
    v.push_back(mirar);
    Mensaje sala = unirse;
    sala.tipo = MENSAJE_SALA;
    sala.asiento = ASIENTO_MIRON;
    for (int i = 0; i < FICHA_LARGO; i++) {
        sala.ficha[i] = static_cast<uint8_t>(255 - i);
    }
    v.push_back(sala);
    Mensaje partida = mensajeVacio(MENSAJE_PARTIDA);
    partida.semilla = 0xdeadbeef;
    partida.ticsPartida = 18000;
    v.push_back(partida);
    v.push_back(entradas(1, 1));
    v.push_back(entradas(300, 17));
    // The last input falls exactly on TIC_MAXIMO, the highest tick accepted, in a message as full
    // as it may be: both limits are tested from the inside.
    v.push_back(entradas(TIC_MAXIMO - ENTRADAS_POR_MENSAJE + 1, ENTRADAS_POR_MENSAJE));
    Mensaje acuse = mensajeVacio(MENSAJE_ACUSE);
    acuse.acuse = 99;
    v.push_back(acuse);
    Mensaje huella = mensajeVacio(MENSAJE_HUELLA);
    huella.tic = 1200;
    huella.huella = 0xfedcba9876543210ull;
    v.push_back(huella);
    Mensaje ping = mensajeVacio(MENSAJE_PING);
    ping.marca = 0xfffffff0u;
    v.push_back(ping);
    Mensaje pong = ping;
    pong.tipo = MENSAJE_PONG;
    v.push_back(pong);
    Mensaje adios = mensajeVacio(MENSAJE_ADIOS);
    adios.motivo = MOTIVO_DESINCRONIA;
    adios.tic = 300;
    v.push_back(adios);
    Mensaje volver = sala;
    volver.tipo = MENSAJE_VOLVER;
    // The seat copied from `sala` is the watcher's, which VOLVER does not admit, so it has to be
    // replaced.
    volver.asiento = ASIENTO_INVITADO;
    v.push_back(volver);
    Mensaje rival = mensajeVacio(MENSAJE_RIVAL);
    rival.enSala = 1;
    v.push_back(rival);
    // What a watcher is given: each of the four a player's message it can carry.
    for (const Mensaje& visto : {partida, entradas(TIC_MAXIMO - ENTRADAS_POR_MENSAJE + 1, ENTRADAS_POR_MENSAJE),
                                 huella, adios}) {
        Mensaje vista = visto;
        vista.tipo = MENSAJE_VISTA;
        // Taken from `visto` and not from the copy, whose own type has just been overwritten.
        vista.visto = visto.tipo;
        vista.asiento = ASIENTO_INVITADO;
        v.push_back(vista);
    }
    return v;
}

TEST(Protocolo, CadaMensajeSeLeeComoSeEscribio)
{
    for (const Mensaje& m : ejemplos()) {
        const std::vector<uint8_t> b = escrito(m);
        ASSERT_LE(b.size(), MENSAJE_TAMANO_MAXIMO);
        Mensaje leido;
        std::string error;
        // A failed read ends the test here, since the comparisons below mean nothing without a
        // message read.
        ASSERT_EQ(leerMensaje(b.data(), b.size(), &leido, &error), 0) << "tipo " << m.tipo << ": " << error;
        // Compares the whole struct, padding and fields foreign to this type included. `leido` is
        // given no value here, so the reader must leave the unused fields just as mensajeVacio
        // does.
        EXPECT_EQ(memcmp(&leido, &m, sizeof m), 0) << "tipo " << m.tipo;
        EXPECT_EQ(escrito(leido), b) << "tipo " << m.tipo;
    }
}

// Little-endian, the layout of docs/protocolo.md.
TEST(Protocolo, LosBytesDeUnasEntradas)
{
    Mensaje m = entradas(0x01020304, 3);
    // Two inputs share a byte, the earlier in the low half: 1 and A give 0xA1, and the third,
    // alone, gives 0x0F with its upper half zero.
    m.entradas[0] = 0x1;
    m.entradas[1] = 0xA;
    m.entradas[2] = 0xF;
    m.acuse = 0x0A0B0C0D;
    m.presente = 0x11223344;
    m.ventaja = -2;
    const std::vector<uint8_t> esperado = {MENSAJE_ENTRADAS, 0x04, 0x03, 0x02, 0x01, 3,    0x0D, 0x0C, 0x0B,
                                           0x0A, 0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xA1, 0x0F};
    EXPECT_EQ(escrito(m), esperado);
}

struct CasoMalo {
    const char* nombre;
    std::vector<uint8_t> bytes;
    const char* razon;  // part of the reason given
};

// Takes the bytes by value, so the good sample stays whole for the next case and calls can be
// nested to change several bytes. `i` must lie inside the message.
std::vector<uint8_t> con(std::vector<uint8_t> b, size_t i, uint8_t v)
{
    b[i] = v;
    return b;
}

// `n` must not exceed the size: the subtraction is unsigned and would wrap to a huge length.
std::vector<uint8_t> sin(std::vector<uint8_t> b, size_t n = 1)
{
    b.resize(b.size() - n);
    return b;
}

std::vector<uint8_t> mas(std::vector<uint8_t> b, uint8_t v = 0)
{
    b.push_back(v);
    return b;
}

TEST(Protocolo, LosMensajesMalosSeRechazanConSuRazon)
{
    const std::vector<Mensaje> e = ejemplos();
    const std::vector<uint8_t> hola = escrito(e[0]), unirse = escrito(e[2]), sala = escrito(e[4]),
                               partida = escrito(e[5]), ent = escrito(e[7]), acuse = escrito(e[9]),
                               huella = escrito(e[10]), adios = escrito(e[13]), volver = escrito(e[14]),
                               rival = escrito(e[15]), vista = escrito(e[17]);
    // One byte over the limit, with a known type in front so that the size is what gets it
    // refused.
    std::vector<uint8_t> enorme(MENSAJE_TAMANO_MAXIMO + 1, 0);
    enorme[0] = MENSAJE_ENTRADAS;
    // The offsets follow the layout: in ENTRADAS the first tick is at 1, the count at 5, the
    // acknowledgement at 6, the present at 10, the advantage at 14 and the inputs from 16. Thus
    // 0x00, 0x40 at 14 reads as 16384. The seventeenth input of `ent` is 3, alone in the last
    // byte, and 0xF3 fills the half that must be zero. VISTA puts two bytes in front, its seat and
    // the type carried at 1 and 2, so the inner count is at 7.
    const std::vector<CasoMalo> casos = {
        {"vacio", {}, "vacio"},
        {"enorme", enorme, "bytes"},
        {"tipo cero", {0, 1, 2}, "tipo desconocido 0"},
        {"tipo desconocido", {MENSAJE_ULTIMO + 1}, "tipo desconocido"},
        {"hola sin magia", con(hola, 1, 'X'), "no es de este juego"},
        {"hola corto", sin(hola), "HOLA de 14 bytes"},
        {"hola largo", mas(hola), "HOLA de 16 bytes"},
        {"hola cortado antes de la version", {MENSAJE_HOLA, 'T', 'B', 'L', 'N', 1}, "no es de este juego"},
        {"crear con algo", {MENSAJE_CREAR_SALA, 0}, "CREAR_SALA de 2 bytes"},
        {"codigo con una O", con(unirse, 3, 'O'), "codigo de sala"},
        {"codigo con un 1", con(unirse, 1, '1'), "codigo de sala"},
        {"codigo con un cero", con(unirse, 9, 0), "codigo de sala"},
        {"codigo en minusculas", con(unirse, 2, 'k'), "codigo de sala"},
        {"codigo corto", sin(unirse), "UNIRSE de 9 bytes"},
        {"asiento 3", con(sala, 10, 3), "asiento 3"},
        {"partida de mas de una semana", con(partida, 8, 0x80), "mas de una semana"},
        {"partida con opciones", con(partida, 9, 1), "opciones desconocidas"},
        {"entradas cero", con(ent, 5, 0), "0 entradas"},
        {"entradas de mas", con(ent, 5, ENTRADAS_POR_MENSAJE + 1), "entradas (de 1 a"},
        {"entradas que no caben", con(ent, 5, 40), "bytes para 40 entradas"},
        {"entradas cortadas", sin(ent), "bytes para 17"},
        {"entradas del tic 0", con(con(con(con(ent, 1, 0), 2, 0), 3, 0), 4, 0), "desde el tic 0"},
        {"entradas mas alla de una semana", con(ent, 4, 0x7F), "fuera de la partida"},
        {"acuse en ENTRADAS fuera", con(ent, 9, 0x7F), "fuera de la partida"},
        {"ventaja enorme", con(con(ent, 14, 0x00), 15, 0x40), "ventaja de 16384"},
        {"medio byte sobrante", con(ent, ent.size() - 1, 0xF3), "mitad sobrante"},
        {"acuse fuera", con(acuse, 4, 0x7F), "ACUSE del tic"},
        {"acuse corto", sin(acuse), "ACUSE de 4 bytes"},
        {"huella fuera", con(huella, 4, 0xFF), "HUELLA del tic"},
        {"huella larga", mas(huella), "HUELLA de 14 bytes"},
        {"ping corto", {MENSAJE_PING, 1, 2}, "PING de 3 bytes"},
        {"adios con motivo desconocido", con(adios, 1, MOTIVO_ULTIMO + 1), "motivo desconocido"},
        {"adios fuera", con(adios, 5, 0xFF), "ADIOS del tic"},
        {"volver como miron", con(volver, 10, ASIENTO_MIRON), "VOLVER al asiento 2"},
        {"volver con codigo malo", con(volver, 5, 'I'), "codigo de sala"},
        {"volver sin la ficha entera", sin(volver), "VOLVER de 26 bytes"},
        {"rival 2", con(rival, 1, 2), "RIVAL con 2"},
        {"vista de un miron", con(vista, 1, ASIENTO_MIRON), "VISTA del asiento 2"},
        {"vista de un saludo", con(vista, 2, MENSAJE_HOLA), "tipo 1"},
        {"vista de una vista", con(vista, 2, MENSAJE_VISTA), "tipo 15"},
        {"vista sin mensaje", {MENSAJE_VISTA, 0}, "demasiado corto"},
        {"vista de unas entradas malas", con(vista, 7, 0), "VISTA: mensaje ENTRADAS con 0"},
    };
    for (const CasoMalo& c : casos) {
        Mensaje m;
        std::string error;
        // For the empty case the size is 0 and data() may be null, so the reader must look at the
        // size before any byte. EXPECT lets the remaining cases run after a failure.
        EXPECT_EQ(leerMensaje(c.bytes.data(), c.bytes.size(), &m, &error), 1) << c.nombre;
        // Checking the reason as well proves that the intended rule refused the message, and not
        // an earlier one.
        EXPECT_NE(error.find(c.razon), std::string::npos) << c.nombre << ": " << error;
    }
}

// A hello of another version is read, its version said, whatever it holds
// after it: the session refuses it with its own line.
TEST(Protocolo, UnSaludoDeOtraVersionSeLee)
{
    // Seventeen bytes, where a hello of the current version has fifteen and is refused at sixteen.
    // The version here must stay different from PROTOCOLO_VERSION, or the length rule would apply.
    const std::vector<uint8_t> otro = {MENSAJE_HOLA, 'T', 'B', 'L', 'N', 7, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Mensaje m;
    std::string error;
    ASSERT_EQ(leerMensaje(otro.data(), otro.size(), &m, &error), 0) << error;
    EXPECT_EQ(m.version, 7);
}

// The fuzz target's seeds (tests/corpus/mensajes.h), made byte by byte as
// docs/protocolo.md tables them: the good ones read and write back to the
// same bytes, the damaged ones are refused.
TEST(Protocolo, ElCorpusSeLeeComoDice)
{
    for (const corpus::Caso& c : corpus::casosMensaje()) {
        Mensaje m;
        std::string error;
        const int leido = leerMensaje(c.datos.data(), c.datos.size(), &m, &error);
        EXPECT_EQ(leido == 0, c.valido) << c.nombre << ": " << error;
        // A hello of another version promises no more than its version number, so its bytes are
        // not compared. The corpus's plain hello says version 1, and is written back only while
        // that is PROTOCOLO_VERSION.
        if (leido == 0 && (m.tipo != MENSAJE_HOLA || m.version == PROTOCOLO_VERSION)) {
            std::vector<uint8_t> b;
            escribirMensaje(m, &b);
            EXPECT_EQ(b, std::vector<uint8_t>(c.datos.begin(), c.datos.end())) << c.nombre;
        }
    }
}

} // namespace
