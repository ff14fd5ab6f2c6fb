/*
 * Puts the match's still pictures on screen and holds the game up while most of them show. The
 * title and end pictures come through leerConPalabras, the set-end and pause ones straight from
 * cargarImagen, and mostrarCentrada draws and presents them all. Pictures drawn over a running
 * match are followed by pedirCuadroEntero, since the next frame must repaint what they covered.
 */
#include "juego/pantallas.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"
#include "juego/bucle.h"
#include "juego/idioma.h"
#include "juego/juego.h"
#include "plataforma/plataforma.h"

#include <cstdio>
#include <string>

void mostrarCentrada(SDL_Surface* pantalla, SDL_Surface* imagen)
{
    SDL_Rect destino;
    // On a 320-wide screen a 200-wide picture starts at 60; a 400-wide one starts at -40 and loses
    // 40 columns on each side.
    destino.x = static_cast<Sint16>((pantalla->w - imagen->w) / 2);
    destino.y = static_cast<Sint16>((pantalla->h - imagen->h) / 2);
    destino.w = 0;
    destino.h = 0;
    SDL_BlitSurface(imagen, nullptr, pantalla, &destino);
    SDL_Flip(pantalla);
}

SDL_Surface* leerConPalabras(const char* nombre)
{
    const std::string comun = std::string("ima/") + nombre;
    SDL_Surface* imagen = leerImagen(comun.c_str());
    const std::string suya = rutaDeImagen(nombre);
    // Equal paths mean there is no second picture to read, so the common one goes back as it is.
    if (imagen == nullptr || suya == comun) {
        return imagen;
    }
    SDL_Surface* palabras = leerImagen(suya.c_str());
    const BandaDePalabras* banda = bandaDePalabras(nombre);
    // A replacement must match the common picture's size exactly; the caller then owns it, and the
    // common one is released here.
    if (palabras != nullptr && palabras->w == imagen->w && palabras->h == imagen->h) {
        SDL_FreeSurface(imagen);
        return palabras;
    }
    if (palabras != nullptr && banda != nullptr && palabras->w == banda->w && palabras->h == banda->h) {
        SDL_Rect donde = {static_cast<Sint16>(banda->x), static_cast<Sint16>(banda->y), 0, 0};
        SDL_BlitSurface(palabras, nullptr, imagen, &donde);
    }
    // Also reached with null, which SDL_FreeSurface ignores.
    SDL_FreeSurface(palabras);
    return imagen;
}

int mostrarInicio(Juego* juego)
{
    juego->inicio = leerConPalabras("inicio.bmp");
    if (juego->inicio == nullptr) {
        puts("No se puede crear el inicio.");
        return 1;
    }
    mostrarCentrada(juego->pantalla, juego->inicio);
    juego->sonidoInicio = cargarSonido("ima/tumbhappy.wav");
    Mix_PlayChannelTimed(-1, juego->sonidoInicio, 0, -1);
    // Channel -1 counts every playing channel, so a jingle that failed to start ends the wait at
    // once.
    while (Mix_Playing(-1) != 0) {
        esperarMs(1);
    }
    esperarSegundos(PAUSA_PANTALLA);
    SDL_FreeSurface(juego->inicio);
    juego->inicio = nullptr;
    // No music (missing or refused): the game plays on in silence.
    if (juego->musica != nullptr) {
        Mix_PlayMusic(juego->musica, -1);
    }
    return 0;
}

int ganadorDelSet(int puntos1, int puntos2)
{
    // Side 1 is tested first, so 15-15 gives 1.
    if (puntos1 == PUNTOS_SET) {
        return 1;
    }
    if (puntos2 == PUNTOS_SET) {
        return 2;
    }
    return 0;
}

int comprobarFinDeSet(Juego* juego, int* ganados, int* perdidos)
{
    Puntaje* puntaje = juego->puntaje;
    // Taken before the picture is read, so loading counts in the deducted time too.
    const Uint32 inicio = empezarDescuento();
    const int ganador = ganadorDelSet(puntaje->puntos1, puntaje->puntos2);
    SDL_Surface* imagen;
    if (ganador == 1) {
        imagen = cargarImagen(rutaDeImagen("win.bmp").c_str(), 1);
        (*ganados)++;
    } else if (ganador == 2) {
        imagen = cargarImagen(rutaDeImagen("lose.bmp").c_str(), 1);
        (*perdidos)++;
    } else {
        return 0;
    }
    // A missing picture (the loader has said so) leaves the last frame on
    // screen for the pause; the set ends all the same.
    if (imagen != nullptr) {
        mostrarCentrada(juego->pantalla, imagen);
        pedirCuadroEntero(juego->dirty);
    }
    esperarSegundos(PAUSA_PANTALLA);
    descontarDesde(inicio);  // the picture's time is no play
    SDL_FreeSurface(imagen);
    // Left at 15, the points would end another set on the next pass.
    puntaje->puntos2 = 0;
    puntaje->puntos1 = 0;
    return 1;
}

void mostrarPausa(Juego* juego)
{
    SDL_Surface* marca = cargarImagen(rutaDeImagen("pausa.bmp").c_str(), 1);
    if (marca == nullptr) {
        return;
    }
    mostrarCentrada(juego->pantalla, marca);
    pedirCuadroEntero(juego->dirty);
    // The pixels are already on the screen surface, so the mark stays visible.
    SDL_FreeSurface(marca);
}

void mostrarFinal(Juego* juego)
{
    juego->fin = leerConPalabras("fin.bmp");
    if (juego->fin == nullptr) {
        puts("No se puede crear el final.");
        return;
    }
    mostrarCentrada(juego->pantalla, juego->fin);
    pedirCuadroEntero(juego->dirty);
    // Keeps the picture up before ejecutarJuego goes on to SDL_Quit.
    esperarSegundos(PAUSA_PANTALLA);
}
