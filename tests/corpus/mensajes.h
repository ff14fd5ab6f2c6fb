// The corpus of the online protocol's messages (docs/protocolo.md), good
// and damaged, made in memory byte by byte: the protocol's tests read each
// one, the fuzz target starts from them, and `tumbleon_corpus DIR` writes
// them out as files (DIR/msg/NAME.msg). Each damaged message is a good one
// with one thing wrong.
#ifndef TUMBLEON_CORPUS_MENSAJES_H
#define TUMBLEON_CORPUS_MENSAJES_H

#include "corpus/corpus.h"

namespace corpus {

inline Bytes mensajeHola(uint16_t version = 1)
{
    Bytes b = {1, 'T', 'B', 'L', 'N'};
    mas16(b, version);
    mas32(b, 0x89abcdefu);
    mas32(b, 0x01234567u);
    return b;
}

// ENTRADAS from tick `primero`, `cuenta` inputs.
inline Bytes mensajeEntradas(uint32_t primero, int cuenta)
{
    Bytes b = {7};
    mas32(b, primero);
    b.push_back(static_cast<unsigned char>(cuenta));
    mas32(b, primero > 1 ? primero - 1 : 0);  // acknowledgement
    mas32(b, primero + static_cast<uint32_t>(cuenta));  // the sender's present
    mas16(b, 0xFFF0);  // advantage -16/16: a tick behind
    for (int i = 0; i < cuenta; i += 2) {
        const int alto = i + 1 < cuenta ? ((i + 1) % 16) << 4 : 0;
        b.push_back(static_cast<unsigned char>((i % 16) | alto));
    }
    return b;
}

inline std::vector<Caso> casosMensaje()
{
    const Bytes unirse = {3, 'K', '7', 'M', '2', 'X', 'Q', '9', 'R', 'Z'};
    Bytes sala = unirse;
    sala[0] = 5;
    sala.push_back(1);
    for (int i = 0; i < 16; i++) {
        sala.push_back(static_cast<unsigned char>(i * 17));
    }
    const Bytes partida = {6, 0x39, 0x30, 0, 0, 0x50, 0x46, 0, 0, 0};
    const Bytes huella = {9, 0x2C, 0x01, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes adios = {12, 4, 0x2C, 0x01, 0, 0};
    Bytes volver = sala;  // back to seat 1 with its token
    volver[0] = 13;
    Bytes vista = {15, 0};  // the host's inputs, as a watcher is given them
    const Bytes suyas = mensajeEntradas(300, 17);
    vista.insert(vista.end(), suyas.begin(), suyas.end());
    auto cambiado = [](Bytes b, size_t en, unsigned char v) { b[en] = v; return b; };
    auto cortado = [](Bytes b) { b.pop_back(); return b; };
    return {
        {"hola", mensajeHola(), true},
        {"hola_otra_version", mensajeHola(9), true},  // read, version said: the session refuses it
        {"crear_sala", {2}, true},
        {"unirse", unirse, true},
        {"mirar", cambiado(unirse, 0, 4), true},
        {"sala", sala, true},
        {"partida", partida, true},
        {"entradas_una", mensajeEntradas(1, 1), true},
        {"entradas_impares", mensajeEntradas(300, 17), true},
        {"entradas_128", mensajeEntradas(5000, 128), true},
        {"acuse", {8, 0x10, 0x27, 0, 0}, true},
        {"huella", huella, true},
        {"ping", {10, 1, 2, 3, 4}, true},
        {"pong", {11, 1, 2, 3, 4}, true},
        {"adios", adios, true},
        {"volver", volver, true},
        {"rival", {14, 1}, true},
        {"vista_entradas", vista, true},
        {"vacio", {}, false},
        {"tipo_desconocido", {16, 0, 0, 0, 0}, false},
        {"hola_sin_magia", cambiado(mensajeHola(), 2, 'X'), false},
        {"hola_cortado", cortado(mensajeHola()), false},
        {"codigo_con_o", cambiado(unirse, 4, 'O'), false},
        {"sala_asiento_9", cambiado(sala, 10, 9), false},
        {"partida_con_opciones", cambiado(partida, 9, 2), false},
        {"entradas_cero", cambiado(mensajeEntradas(1, 1), 5, 0), false},
        {"entradas_129", cambiado(mensajeEntradas(1, 128), 5, 129), false},
        {"entradas_cortadas", cortado(mensajeEntradas(300, 17)), false},
        {"entradas_tic_cero", mensajeEntradas(0, 4), false},
        {"entradas_medio_byte", cambiado(mensajeEntradas(300, 17), 24, 0xF0), false},
        {"huella_fuera", cambiado(huella, 4, 0xF0), false},
        {"adios_motivo_malo", cambiado(adios, 1, 200), false},
        {"ping_largo", {10, 1, 2, 3, 4, 5}, false},
        {"volver_miron", cambiado(volver, 10, 2), false},
        {"vista_de_hola", cambiado(vista, 2, 1), false},
    };
}

} // namespace corpus

#endif
