#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "juego/idioma.h"
#include "juego/textos.h"
#include "lienzo.h"

// Medidas que el juego da por supuestas.
constexpr int PJ_ANCHO = 90, PJ_ALTO = 110;  // cuadro de personaje
constexpr int PJ_REF_X = 43, PJ_REF_Y = 107;  // pies en el suelo
constexpr int PJ_CHOQUE_DX = -6, PJ_CHOQUE_DY = -70, PJ_CHOQUE_R = 55;
constexpr int PELOTA_LADO = 50, PELOTA_CUADROS = 24;
constexpr int NUBE_ANCHO = 140, NUBE_ALTO = 80;
constexpr int CIFRA_ANCHO = 34, CIFRA_ALTO = 44;
// Preparación de teclas: rótulos (jugador 1 y 2, las cuatro acciones, qué
// pulsar, las marcas de ocupada y de tecla que no vale) y las letras del
// menú, de los nombres de teclas y del aviso de que no se guardará, en el
// orden de LETRAS_DIBUJADAS (textos.h).
constexpr int TECLAS_ANCHO = 240, TECLAS_ALTO = 30, TECLAS_CUADROS = 9, TECLAS_CUADRO_OCUPADA = 7,
              TECLAS_CUADRO_NO_VALE = 8;
constexpr int LETRA_ANCHO = 12, LETRA_ALTO = 18;

struct Recurso {
    std::string nombre;  // nombre de archivo
    Imagen imagen;
    int cuadros = 1;
};
std::vector<Recurso> generarImagenes();

// Icono del juego para el menú del escritorio y para la página web instalada
// como aplicación, a varios tamaños; no es dato del juego: el nombre lleva la
// subcarpeta icono/.
struct Icono {
    std::string nombre;
    Lienzo lienzo;
};
std::vector<Icono> generarIconos();

struct Sonido {
    std::string nombre;
    std::vector<int16_t> muestras;  // mono, 22050 Hz
};
constexpr int FRECUENCIA = 22050;
std::vector<Sonido> generarSonidos();
bool guardarWav(const std::string& ruta, const std::vector<int16_t>& muestras);
