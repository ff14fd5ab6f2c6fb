// Shared test fixtures: a headless SDL, a scratch game folder with small
// pictures of the right shapes, a fake clock and a capture of standard output.
#ifndef TUMBLEON_PRUEBAS_AYUDA_H
#define TUMBLEON_PRUEBAS_AYUDA_H

#include <SDL.h>
#include <gtest/gtest.h>

#include "grafica/dirty.h"

#include <string>
#include <vector>

// Writes a 24-bit BMP of w x h filled with one colour.
void escribirBmp(const std::string& ruta, int w, int h, Uint8 r, Uint8 g, Uint8 b);

// A scratch folder with an ima/ that holds every picture the game reads (in
// plain colours, at the sizes the game draws them) and no sounds. The test's
// working directory is moved there for its lifetime.
class CarpetaJuego {
public:
    CarpetaJuego();
    ~CarpetaJuego();
    std::string ruta(const std::string& relativa) const { return dir_ + "/" + relativa; }
    void borrar(const std::string& relativa) const;

private:
    std::string dir_;
    std::string anterior_;
};

// Headless SDL (iniciarSdlSinPantalla: dummy video and audio, the game's own
// video mode and audio device), and a scratch game folder as working
// directory.
class PruebaSdl : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    SDL_Surface* pantalla = nullptr;
    CarpetaJuego* carpeta = nullptr;
    DirtyRectangles* lista = nullptr;  // an empty frame list for the drawing tests
};

// Captures what the code under test prints with printf/puts.
class CapturaSalida {
public:
    CapturaSalida();
    ~CapturaSalida();
    std::string terminar();  // stops capturing and returns the text

private:
    int copia_ = -1;
    std::string archivo_;
};

// A clock that tests drive: reads return `ahora`, waits add to it and are
// recorded; each wait in milliseconds takes `deMasMs` longer than asked (0
// unless a test sets it; instalar resets it), as the web page's waits end
// at the next animation frame.
struct RelojFalso {
    static Uint32 ahora;
    static Uint32 deMasMs;
    static std::vector<Uint32> esperasMs;
    static std::vector<unsigned> esperasSegundos;
    static void instalar(Uint32 inicio);
    static void quitar();
};

#ifdef TUMBLEON_VENTANA_FALSA
// Link-time stand-ins for the desktop window (the desktop tests link with
// SDL_GetAppState and SDL_WM_ToggleFullScreen wrapped). While `estadoPuesto`,
// SDL_GetAppState gives `estado`, and suceso() pushes a focus event and
// changes `estado` the way SDL does when it makes one. While `cambioPuesto`,
// a full-screen toggle succeeds after moving RelojFalso::ahora on by
// `msCambio`, the time a real driver blocks. Otherwise SDL's own answers;
// PruebaSdl's TearDown takes both off.
struct VentanaFalsa {
    static bool estadoPuesto;
    static Uint8 estado;
    static bool cambioPuesto;
    static Uint32 msCambio;
    static void poner(Uint8 estadoInicial);
    static void suceso(Uint8 cambio, Uint8 gana);
    static void quitar();
};
#endif

// The built game executable run in the folder `carpeta` with the given SDL
// video driver and the dummy audio driver, and the command-line arguments
// (already quoted for the shell): its exit status (-1 when it did not exit)
// and output.
struct Ejecucion {
    int estado;
    std::string salida;
};
Ejecucion ejecutarBinarioEnCarpeta(const std::string& carpeta, const char* video, const std::string& argumentos = "");

// The pad as this build reads it. On a desktop the buttons are keys, and
// MANDO_PRUEBA is no pad (nullptr); in the handheld configuration it is a
// stand-in for joystick 0 (the tests link with SDL_JoystickGetButton
// wrapped). sostenerBoton holds or releases a handheld button (0 to 18): the
// stand-in's button, or on a desktop the first key standing for it.
extern SDL_Joystick* const MANDO_PRUEBA;
void sostenerBoton(int boton, bool sostenido);

// Pixel of a 16-bit surface as 8-bit r, g, b.
void leerPixel(SDL_Surface* s, int x, int y, Uint8* r, Uint8* g, Uint8* b);

#endif
