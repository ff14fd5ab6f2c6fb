/*
 * Brings up SDL, loads what a match needs and releases it. inicializarSistema opens the real
 * display and iniciarSdlSinPantalla a dummy one; cargarJuego then shows the title and makes the
 * background and the objects, stopping at the first failure with a non-zero result. Whatever was
 * made by then stays in the Juego for liberarJuego, which frees each pointer that is not null, so
 * those pointers must start out null.
 */
#include "juego/juego.h"

#include "grafica/dirty.h"
#include "grafica/nube.h"
#include "grafica/puntaje.h"
#include "grafica/recursos.h"
#include "juego/pantallas.h"
#include "pelota/pelota.h"
#include "personaje/controles.h"
#include "personaje/personaje.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// The handheld's display is 16-bit and the mode is exactly that. On a desktop
// whose display has another depth, a strict 16-bit mode makes SDL convert the
// whole screen at every flip (most of the game's time); SDL_ANYFORMAT lets it
// give the display's own format instead, and the pictures are converted to it
// once, when they are loaded.
// The window's caption: the handheld's build keeps its own.
#ifdef TUMBLEON_GP2X
constexpr Uint32 MODO_VIDEO = SDL_HWSURFACE | SDL_DOUBLEBUF;
constexpr const char* TITULO_VENTANA = "Tumbleon GP2X";
#else
// With SDL_ANYFORMAT the 16 bits of PANTALLA_BPP are only a request: drawing code has to read the
// depth from the surface's format.
constexpr Uint32 MODO_VIDEO = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_ANYFORMAT;
constexpr const char* TITULO_VENTANA = "Tumbleon";
#endif

} // namespace

int inicializarSistema(SDL_Surface** pantalla, SDL_Joystick** joystick, Mix_Chunk** sonidoInicio,
                       Mix_Music** musica)
{
    *sonidoInicio = nullptr;
    *musica = nullptr;
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        printf("No se puede inicializar SDL: %s\n", SDL_GetError());
        return 1;
    }
    *joystick = SDL_JoystickOpen(0);
    *pantalla = SDL_SetVideoMode(PANTALLA_ANCHO, PANTALLA_ALTO, PANTALLA_BPP, MODO_VIDEO);
    if (*pantalla == nullptr) {
        printf("Fallo al iniciar el video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowCursor(0);
    SDL_WM_SetCaption(TITULO_VENTANA, nullptr);
    // The mixer has to be open before cargarMusica, since SDL_mixer loads music for the opened
    // device.
    Mix_OpenAudio(AUDIO_FRECUENCIA, AUDIO_S16LSB, AUDIO_CANALES, AUDIO_BUFFER);
    *musica = cargarMusica("ima/musica.wav");
    Mix_VolumeMusic(VOLUMEN_INICIAL);
    return 0;
}

int iniciarSdlSinPantalla(Uint32 sistemas, SDL_Surface** pantalla)
{
    // Set before SDL_Init, which picks its drivers from these variables; the last argument, 1,
    // replaces a value the environment already had.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    *pantalla = nullptr;
    if (SDL_Init(sistemas | SDL_INIT_VIDEO) != 0) {
        return SIN_PANTALLA_SDL;
    }
    *pantalla = SDL_SetVideoMode(PANTALLA_ANCHO, PANTALLA_ALTO, PANTALLA_BPP, MODO_VIDEO);
    if (*pantalla == nullptr) {
        return SIN_PANTALLA_VIDEO;
    }
    // Video is added to whatever the caller asked for, but the mixer opens only on request: with
    // `sistemas` as SDL_INIT_JOYSTICK alone, this is skipped.
    if ((sistemas & SDL_INIT_AUDIO) != 0) {
        Mix_OpenAudio(AUDIO_FRECUENCIA, AUDIO_S16LSB, AUDIO_CANALES, AUDIO_BUFFER);
    }
    return 0;
}

// Needs the video mode already set, because pictures are converted to the display's format as they
// load.
int cargarJuego(Juego* juego)
{
    if (mostrarInicio(juego) != 0) {
        return 1;
    }
    if (crearFondo(juego) != 0) {
        return 1;
    }
    if (crearObjetos(juego) != 0) {
        return 1;
    }
    return 0;
}

int crearFondo(Juego* juego)
{
    juego->fondo = cargarImagen("ima/fondo.bmp", 0);
    if (juego->fondo == nullptr) {
        puts("No se puede crear el fondo.");
        return 1;
    }
    return 0;
}

int crearObjetos(Juego* juego)
{
    if (crearPelota(&juego->pelota) != 0) {
        return 1;
    }
    if (crearDirtyRectangles(&juego->dirty) != 0) {
        return 1;
    }
    if (crearPersonaje(&juego->personaje1, 1) != 0) {
        return 1;
    }
    if (crearPersonaje(&juego->personaje2, 2) != 0) {
        return 1;
    }
    if (crearPuntaje(&juego->puntaje) != 0) {
        return 1;
    }
    // Taken by reference so that each new cloud lands in the array. The clouds draw from
    // juego->azar in array order, so seeding it earlier, or drawing from it in between, would
    // change the world that matches and replays start from.
    for (Nube*& nube : juego->nubes) {
        if (crearNube(&nube, &juego->azar) != 0) {
            return 1;
        }
    }
    return 0;
}

// Each pointer is cleared once freed, so a later call does not free it again. juego->pantalla is
// left alone: the surface from SDL_SetVideoMode belongs to SDL, which frees it in SDL_Quit.
void liberarJuego(Juego* juego)
{
    if (juego->pelota != nullptr) {
        liberarPelota(juego->pelota);
        juego->pelota = nullptr;
    }
    if (juego->personaje1 != nullptr) {
        liberarPersonaje(juego->personaje1);
        juego->personaje1 = nullptr;
    }
    if (juego->personaje2 != nullptr) {
        liberarPersonaje(juego->personaje2);
        juego->personaje2 = nullptr;
    }
    if (juego->puntaje != nullptr) {
        liberarPuntaje(juego->puntaje);
        juego->puntaje = nullptr;
    }
    for (Nube*& nube : juego->nubes) {
        if (nube != nullptr) {
            liberarNube(nube);
            nube = nullptr;
        }
    }
    if (juego->dirty != nullptr) {
        liberarDirtyRectangles(juego->dirty);
        juego->dirty = nullptr;
    }
    // No null test is needed here, as SDL_FreeSurface ignores a null surface.
    SDL_FreeSurface(juego->fondo);
    juego->fondo = nullptr;
    SDL_FreeSurface(juego->fin);
    juego->fin = nullptr;
    if (juego->musica != nullptr) {
        Mix_FreeMusic(juego->musica);
        juego->musica = nullptr;
    }
    if (juego->sonidoInicio != nullptr) {
        Mix_FreeChunk(juego->sonidoInicio);
        juego->sonidoInicio = nullptr;
    }
    // Closed last, after the music and the sound that depend on the mixer are freed.
    Mix_CloseAudio();
}

// Hashes a copy made by guardarMundo, so the fingerprint covers just the state a Mundo keeps: a
// field left out of it cannot make two worlds differ.
uint64_t huellaDelMundo(const Juego* j)
{
    Mundo mundo;
    guardarMundo(j, &mundo);
    return huellaDeMundo(&mundo);
}
