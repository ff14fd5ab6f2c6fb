// The fuzz target of the file checks and of the SDL readers behind them:
// whatever passes bmpValido is decoded by SDL_LoadBMP_RW and converted to
// the screen's format, as cargarImagen does; whatever passes wavValido for
// an effect is loaded as a sound chunk, as cargarSonido does, and whatever
// passes cabeceraWavValida as streamed music, as cargarMusica does. Every input goes through both checks,
// and through the replay reader: whatever it takes is walked through tick by
// tick (up to a limit: a valid replay may hold a week of ticks) with its
// events, as playback does. Where online play is built, through the
// protocol's decoder too: whatever it takes is written back to the same
// bytes (a hello of another version, whose rest is not read, aside).
//
// Built with libFuzzer (-DTUMBLEON_FUZZ=ON, clang) it is `tumbleon_fuzz`;
// with principal.cpp it is `tumbleon_fuzz_corpus`, a plain program that
// runs files through it (any compiler).
#include "grafica/validar.h"
#include "juego/repeticion.h"
#ifndef TUMBLEON_GP2X
#include "red/protocolo.h"
#endif

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int FRECUENCIA = 22050;  // Hz, as the game opens the mixer
constexpr uint32_t TICS_RECORRIDOS = 100000;  // ticks of a replay walked through per input

// Headless SDL with the game's video mode and audio, once per process.
void preparar()
{
    static bool hecho = false;
    if (hecho) {
        return;
    }
    hecho = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0 ||
        SDL_SetVideoMode(640, 480, 16, SDL_HWSURFACE | SDL_DOUBLEBUF) == nullptr ||
        Mix_OpenAudio(FRECUENCIA, AUDIO_S16LSB, 2, 512) != 0) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    preparar();
    if (tamano > 0x7FFFFFFF) {
        return 0;
    }
    Repeticion repeticion;
    std::string error;
    if (leerRepeticion(datos, tamano, &repeticion, &error) == 0) {
        Reproduccion lugar;
        iniciarReproduccion(&lugar, &repeticion);
        unsigned char entrada[8];
        while (siguienteSuceso(&lugar) != nullptr) {
        }
        while (lugar.tic < TICS_RECORRIDOS && siguienteTicRepetido(&lugar, entrada) != 0) {
            while (siguienteSuceso(&lugar) != nullptr) {
            }
        }
        if (repeticion.tics > REPETICION_TICS_MAXIMOS) {
            abort();  // the reader let through more than it allows
        }
    } else if (error.empty()) {
        abort();  // refused without saying why
    }
#ifndef TUMBLEON_GP2X
    Mensaje mensaje;
    error.clear();
    if (leerMensaje(datos, tamano, &mensaje, &error) == 0) {
        if (mensaje.tipo != MENSAJE_HOLA || mensaje.version == PROTOCOLO_VERSION) {
            std::vector<uint8_t> escrito;
            escribirMensaje(mensaje, &escrito);
            if (escrito.size() != tamano || memcmp(escrito.data(), datos, tamano) != 0) {
                abort();  // taken, but not what it says
            }
        }
    } else if (error.empty()) {
        abort();
    }
#endif
    const int n = static_cast<int>(tamano);
    if (bmpValido(datos, tamano)) {
        SDL_Surface* imagen = SDL_LoadBMP_RW(SDL_RWFromConstMem(datos, n), 1);
        if (imagen == nullptr) {
            abort();  // the check let through what SDL cannot read
        }
        SDL_Surface* convertida = SDL_DisplayFormat(imagen);
        SDL_FreeSurface(convertida);
        SDL_FreeSurface(imagen);
    }
    if (wavValido(datos, tamano, WAV_EFECTO, FRECUENCIA)) {
        // As cargarSonido: sizes "unknown" made the rest of the file.
        std::vector<unsigned char> copia(datos, datos + tamano);
        completarLargos(copia.data(), copia.size(), FRECUENCIA);
        Mix_Chunk* sonido = Mix_LoadWAV_RW(SDL_RWFromConstMem(copia.data(), n), 1);
        if (sonido == nullptr) {
            abort();
        }
        Mix_FreeChunk(sonido);
    }
    if (cabeceraWavValida(datos, tamano, tamano, FRECUENCIA)) {
        Mix_Music* musica = Mix_LoadMUSType_RW(SDL_RWFromConstMem(datos, n), MUS_WAV, 1);
        if (musica == nullptr) {
            abort();
        }
        Mix_FreeMusic(musica);
    }
    return 0;
}
