// The main loop: pacing against the clock, the events that matter, one pass.
#include "ayuda.h"

#include "grafica/dirty.h"
#include "grafica/puntaje.h"
#include "juego/bucle.h"
#include "juego/juego.h"
#include "pelota/pelota.h"
#include "personaje/personaje.h"
#include "plataforma/entrada.h"
#include "plataforma/plataforma.h"

#include <SDL_mixer.h>
#include <cstring>

namespace {

// ---------------------------------------------------------------- pacing

struct CasoPasos {
    const char* nombre;
    Uint32 reloj;           // logic clock before the pass (as the 32-bit pattern)
    Uint32 ahora;           // platform clock when the pass asks
    int pasos;              // ticks owed
    Uint32 espera;          // milliseconds slept (0: none)
    Uint32 relojDespues;    // logic clock after the pass
};

class BuclePasos : public ::testing::TestWithParam<CasoPasos> {
protected:
    void TearDown() override { RelojFalso::quitar(); }
};

TEST_P(BuclePasos, CuentaLosPasosDebidosYGuardaElResto)
{
    const CasoPasos& c = GetParam();
    RelojFalso::instalar(c.ahora);
    relojLogico = static_cast<int32_t>(c.reloj);
    EXPECT_EQ(calcularPasos(), c.pasos);
    if (c.espera == 0) {
        EXPECT_TRUE(RelojFalso::esperasMs.empty());
    } else {
        EXPECT_EQ(RelojFalso::esperasMs, std::vector<Uint32>{c.espera});
    }
    EXPECT_EQ(static_cast<Uint32>(relojLogico), c.relojDespues);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BuclePasos,
    ::testing::Values(
        CasoPasos{"JustoUnPaso", 1000, 1010, 1, 0, 1010},
        CasoPasos{"FaltaUnMilisegundo", 1000, 1009, 1, 1, 1010},
        CasoPasos{"DosPasosYCincoDeResto", 1000, 1025, 2, 0, 1020},
        CasoPasos{"PrimeraPasadaTrasCargar", 0, 2345, 234, 0, 2340},
        CasoPasos{"TrasUnaPausaDeDosSegundos", 5000, 7003, 200, 0, 7000},
        CasoPasos{"RelojRecienEmpezado", 0, 0, 1, 10, 10},
        CasoPasos{"CruzaElDesborde", 0xFFFFFFF8u, 7, 1, 0, 2},
        CasoPasos{"CruzaElDesbordeTemprano", 0xFFFFFFFBu, 0xFFFFFFFFu, 1, 6, 5},
        CasoPasos{"CruzaElSignoDelReloj", 0x7FFFFFFCu, 0x80000010u, 2, 0, 0x80000010u},
        CasoPasos{"MuchoAtraso", 0, 600000, 60000, 0, 600000}),
    [](const auto& info) { return std::string(info.param.nombre); });

#ifndef TUMBLEON_GP2X
// A wait that ends later than asked (the web page's, at its next animation
// frame) owes the ticks that fell due meanwhile in the same pass, the
// remainder carried: over the frames, 100 ticks a second as before.
struct CasoEsperaLarga {
    const char* nombre;
    Uint32 reloj, ahora, deMas;  // logic clock, clock, milliseconds the wait oversleeps
    int pasos;
    Uint32 relojDespues;
};

class BuclePasosEsperaLarga : public ::testing::TestWithParam<CasoEsperaLarga> {
protected:
    void TearDown() override { RelojFalso::quitar(); }
};

TEST_P(BuclePasosEsperaLarga, CuentaLosPasosQueLaEsperaTardo)
{
    const CasoEsperaLarga& c = GetParam();
    RelojFalso::instalar(c.ahora);
    RelojFalso::deMasMs = c.deMas;
    relojLogico = static_cast<int32_t>(c.reloj);
    EXPECT_EQ(calcularPasos(), c.pasos);
    EXPECT_EQ(static_cast<Uint32>(relojLogico), c.relojDespues);
    EXPECT_LT(RelojFalso::ahora - static_cast<Uint32>(relojLogico), static_cast<Uint32>(paso));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BuclePasosEsperaLarga,
    ::testing::Values(
        // Woken at a 60 Hz frame: 16 or 17 ms after the last.
        CasoEsperaLarga{"UnCuadroUnPaso", 1000, 1000, 7, 1, 1010},
        CasoEsperaLarga{"UnCuadroDosPasos", 1000, 1007, 13, 2, 1020},
        CasoEsperaLarga{"JustoDosPasos", 1000, 1003, 10, 2, 1020},
        CasoEsperaLarga{"CruzaElDesborde", 0xFFFFFFF0u, 0xFFFFFFF4u, 13, 2, 4}),
    [](const auto& info) { return std::string(info.param.nombre); });
#endif

// ---------------------------------------------------------------- events

class BucleEventos : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        Mix_VolumeMusic(32);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    // A press or release of a handheld button as this build receives it: the
    // handheld's own joystick event, or on a desktop the key standing for it.
    static void boton(Uint8 tipo, int numero)
    {
#ifdef TUMBLEON_GP2X
        SDL_Event e = {};
        e.jbutton.type = tipo;
        e.jbutton.button = static_cast<Uint8>(numero);
        e.jbutton.state = tipo == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
#else
        if (numero == BOTON_START) {
            // The desktop's Start is Escape (or a pad's Start).
            tecla(tipo == SDL_JOYBUTTONDOWN ? SDL_KEYDOWN : SDL_KEYUP, SDLK_ESCAPE);
            return;
        }
        for (int k = 0; k < SDLK_LAST; k++) {
            if (botonDeTecla(static_cast<SDLKey>(k)) == numero) {
                tecla(tipo == SDL_JOYBUTTONDOWN ? SDL_KEYDOWN : SDL_KEYUP, static_cast<SDLKey>(k));
                return;
            }
        }
        FAIL() << "no key stands for button " << numero;
#endif
    }
    static void tecla(Uint8 tipo, SDLKey sym)
    {
        SDL_Event e = {};
        e.key.type = tipo;
        e.key.state = tipo == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    // What Start gives: the menu on a desktop, the end on the handheld.
    static int start() { return startAbreMenu() ? PASADA_MENU : PASADA_FIN; }
    static void salir()
    {
        SDL_Event e = {};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
};

TEST_F(BucleEventos, VolumenYSalidaEnLaMismaColaSeAtiendenEnDosPasadas)
{
    boton(SDL_JOYBUTTONDOWN, BOTON_VOLUMEN_MAS);
    salir();
    EXPECT_EQ(procesarEventos(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_EQ(procesarEventos(), 0);
}

TEST_F(BucleEventos, ElVolumenBajaASilencioNoUnPaso)
{
    boton(SDL_JOYBUTTONDOWN, BOTON_VOLUMEN_MENOS);
    EXPECT_EQ(procesarEventos(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
}

// The volume buttons only ever move the volume their own way: + never
// lowers a louder volume (one set in the settings file), - never raises.
struct CasoVolumen {
    int antes;
    int boton;
    int despues;
};
class BucleVolumen : public BucleEventos, public ::testing::WithParamInterface<CasoVolumen> {};

TEST_P(BucleVolumen, MasNuncaBajaYMenosNuncaSube)
{
    Mix_VolumeMusic(GetParam().antes);
    boton(SDL_JOYBUTTONDOWN, GetParam().boton);
    EXPECT_EQ(procesarEventos(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), GetParam().despues);
    EXPECT_EQ(volumenTrasBoton(GetParam().boton, GetParam().antes), GetParam().despues);
}

INSTANTIATE_TEST_SUITE_P(Casos, BucleVolumen,
                         ::testing::Values(CasoVolumen{32, BOTON_VOLUMEN_MAS, 64}, CasoVolumen{64, BOTON_VOLUMEN_MAS, 64},
                                           CasoVolumen{100, BOTON_VOLUMEN_MAS, 100},
                                           CasoVolumen{128, BOTON_VOLUMEN_MAS, 128},
                                           CasoVolumen{100, BOTON_VOLUMEN_MENOS, 0},
                                           CasoVolumen{0, BOTON_VOLUMEN_MENOS, 0}, CasoVolumen{0, BOTON_VOLUMEN_MAS, 64}));

TEST_F(BucleEventos, StartTerminaTrasIgnorarLoQueNoImporta)
{
    boton(SDL_JOYBUTTONDOWN, BOTON_Y);            // a play button: read from the pad, not here
    boton(SDL_JOYBUTTONUP, BOTON_VOLUMEN_MAS);    // releases do nothing
    boton(SDL_JOYBUTTONUP, BOTON_START);
    boton(SDL_JOYBUTTONDOWN, BOTON_START);
    EXPECT_EQ(procesarEventos(), start());
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
}

TEST_F(BucleEventos, SoloSueltasNoTerminaYVaciaLaCola)
{
    boton(SDL_JOYBUTTONUP, BOTON_START);
    boton(SDL_JOYBUTTONUP, BOTON_VOLUMEN_MENOS);
    EXPECT_EQ(procesarEventos(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    SDL_Event e;
    EXPECT_EQ(SDL_PollEvent(&e), 0);
}

// The desktop keys arrive as the handheld's own buttons.
struct CasoTecla {
    SDLKey tecla;
    int resultado;
    int volumen;
};
class BucleTeclas : public BucleEventos, public ::testing::WithParamInterface<CasoTecla> {};

TEST_P(BucleTeclas, LasTeclasHacenDeBotones)
{
    tecla(SDL_KEYDOWN, GetParam().tecla);
#ifdef TUMBLEON_GP2X
    // The handheld has no keyboard: no key ends the game or moves the volume.
    EXPECT_EQ(procesarEventos(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
#else
    EXPECT_EQ(procesarEventos(), GetParam().resultado);
    EXPECT_EQ(Mix_VolumeMusic(-1), GetParam().volumen);
#endif
}

// Escape opens the menu; Enter only chooses in it.
INSTANTIATE_TEST_SUITE_P(Teclas, BucleTeclas,
                         ::testing::Values(CasoTecla{SDLK_ESCAPE, PASADA_MENU, 32}, CasoTecla{SDLK_RETURN, 1, 32},
                                           CasoTecla{SDLK_PLUS, 1, 64}, CasoTecla{SDLK_KP_PLUS, 1, 64},
                                           CasoTecla{SDLK_MINUS, 1, 0}, CasoTecla{SDLK_KP_MINUS, 1, 0},
                                           CasoTecla{SDLK_LEFT, 1, 32}, CasoTecla{SDLK_a, 1, 32}));

TEST_F(BucleEventos, SoltarEscapeNoTermina)
{
    tecla(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_EQ(procesarEventos(), 1);
}

#ifndef TUMBLEON_GP2X
// A desktop game pad's own numbers are not the handheld's: its start button
// (7 here) opens the menu, its button 16 is no volume button.
TEST_F(BucleEventos, UnMandoDeEscritorioTraeSusBotonesTraducidos)
{
    SDL_Event e = {};
    e.jbutton.type = SDL_JOYBUTTONDOWN;
    e.jbutton.state = SDL_PRESSED;
    e.jbutton.button = 16;
    SDL_PushEvent(&e);
    EXPECT_EQ(procesarEventos(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    e.jbutton.button = 7;
    SDL_PushEvent(&e);
    EXPECT_EQ(procesarEventos(), PASADA_MENU);
}
#endif

// ---------------------------------------------------------------- passes

class BuclePasada : public BucleEventos {
protected:
    void SetUp() override
    {
        BucleEventos::SetUp();
        RelojFalso::instalar(0);
        CapturaSalida silencio;
        ASSERT_EQ(crearFondo(&juego), 0);
        ASSERT_EQ(crearObjetos(&juego), 0);
        juego.pantalla = pantalla;
        juego.puntaje->sets1 = 0;
        juego.puntaje->sets2 = 0;
        RelojFalso::ahora = 3000;  // as after the title screen
        relojLogico = 0;
        iniciarBucle(&bucle);
    }
    void TearDown() override
    {
        CapturaSalida silencio;
        liberarJuego(&juego);
        BucleEventos::TearDown();
    }
    Juego juego = {};
    Bucle bucle = {};
};

TEST_F(BuclePasada, StartTerminaSinTicsNiCuadro)
{
    boton(SDL_JOYBUTTONDOWN, BOTON_START);
    const Pelota antes = *juego.pelota;
    const int32_t reloj = relojLogico;
    EXPECT_EQ(pasadaBucle(&juego, &bucle), start());
    EXPECT_EQ(memcmp(&antes, juego.pelota, sizeof(Pelota)), 0);
    EXPECT_EQ(juego.dirty->numAnteriores, 0);
    EXPECT_EQ(relojLogico, reloj);
}

// The first pass after the title (3 s of loading and title here), with
// Right held all along. The handheld catches the 300 ticks up; a desktop
// or the web page counts them as paused time and runs one: the first frame
// shows the ball's spiral beginning and the character at its start.
TEST_F(BuclePasada, LaPrimeraPasadaTrasElTituloDibujaUnCuadro)
{
    const int inicioX = juego.personaje1->x;
    juego.joystick = MANDO_PRUEBA;
    sostenerBoton(BOTON_DERECHA, true);
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    sostenerBoton(BOTON_DERECHA, false);
    EXPECT_EQ(relojLogico, 3000);
#ifdef TUMBLEON_GP2X
    // 300 ticks of the ball's spiral: 128 moving, then waiting.
    EXPECT_EQ(juego.pelota->estado, PELOTA_ESPERA);
    EXPECT_GT(juego.personaje1->x, inicioX + 100);
#else
    EXPECT_NE(juego.pelota->estado, PELOTA_ESPERA);
    EXPECT_LE(juego.personaje1->x, inicioX + 10);
#endif
    // 6 clouds, 8 digits, 2 characters, the ball.
    EXPECT_EQ(juego.dirty->numAnteriores, 17);
}

TEST_F(BuclePasada, LaLineaDeCuadrosPorSegundoCuentaPasadas)
{
    CapturaSalida salida;
    for (int i = 0; i < 99; i++) {
        pasadaBucle(&juego, &bucle);  // each pass sleeps out to its 10 ms step
    }
    EXPECT_EQ(salida.terminar(), "");
    CapturaSalida salida2;
    // The first pass catches up 300 ticks at once; the clock stands at
    // 3000 + 98 * 10 = 3980 after 99 passes, so the 101st is the first past a second.
    pasadaBucle(&juego, &bucle);
    pasadaBucle(&juego, &bucle);
    EXPECT_EQ(salida2.terminar(), "Frames per segon: 101\n");
    EXPECT_EQ(bucle.frames, 0);
    EXPECT_EQ(bucle.inicioSegundo, RelojFalso::ahora);
}

TEST_F(BuclePasada, ElSetGanadoLlegaAlMarcadorEnLaMismaPasada)
{
    juego.puntaje->puntos1 = 15;
    juego.puntaje->puntos2 = 14;
    CapturaSalida salida;
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
#ifdef TUMBLEON_GP2X
    // The 2-second pause also makes this the pass that reports the frame rate.
    EXPECT_EQ(salida.terminar(), "+ cargando: ima/win.bmp\nFrames per segon: 1\n");
#else
    // The 2-second pause is no play: no frame-rate line for it.
    EXPECT_EQ(salida.terminar(), "+ cargando: ima/win.bmp\n");
#endif
    EXPECT_EQ(bucle.ganados, 1);
    EXPECT_EQ(juego.puntaje->sets1, 1);
    EXPECT_EQ(juego.puntaje->sets2, 0);
    EXPECT_EQ(juego.puntaje->puntos1, 0);
    EXPECT_EQ(juego.puntaje->puntos2, 0);
    EXPECT_EQ(RelojFalso::esperasSegundos, std::vector<unsigned>{2});
    const int32_t antes = relojLogico;
    pasadaBucle(&juego, &bucle);
#ifdef TUMBLEON_GP2X
    // The handheld catches the picture's time up: the next pass runs 200 ticks.
    EXPECT_EQ(relojLogico - antes, 2000);
#else
    // The picture's time is paused time: the next pass runs one tick.
    EXPECT_EQ(relojLogico - antes, paso);
#endif
}

// ---------------------------------------------------------------- pause

#ifndef TUMBLEON_GP2X
// P pauses in the middle of a pass that owes 3 ticks and 5 ms; however long
// the pause lasts, resuming runs those 3 ticks and no more.
class BuclePausa : public BuclePasada, public ::testing::WithParamInterface<Uint32> {
protected:
    void TearDown() override
    {
        ponerPausa(0);
        BuclePasada::TearDown();
    }
};

TEST_P(BuclePausa, AlSeguirSoloCorrenLosTicsDebidosAntesDeLaPausa)
{
    const Uint32 segundos = GetParam();
    pasadaBucle(&juego, &bucle);
    ASSERT_EQ(relojLogico, 3000);
    RelojFalso::ahora = 3035;
    Uint8 r0, g0, b0;
    leerPixel(pantalla, 320, 240, &r0, &g0, &b0);
    CapturaSalida salida;
    tecla(SDL_KEYDOWN, SDLK_p);
    tecla(SDL_KEYUP, SDLK_p);
    const Pelota antes = *juego.pelota;
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    EXPECT_EQ(enPausa(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // The mark (a plain colour in the test folder) over the middle of the
    // last frame.
    Uint8 r, g, b;
    leerPixel(pantalla, 320, 240, &r, &g, &b);
    EXPECT_NEAR(r, 90, 8);
    EXPECT_NEAR(g, 30, 8);
    EXPECT_NEAR(b, 160, 8);
    RelojFalso::ahora += segundos * 1000;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    }
    EXPECT_EQ(relojLogico, 3000);
    EXPECT_EQ(memcmp(&antes, juego.pelota, sizeof(Pelota)), 0);
    tecla(SDL_KEYDOWN, SDLK_p);
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    EXPECT_EQ(enPausa(), 0);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(relojLogico, 3030);
    // The mark is loaded once per pause; no frame-rate line for the paused time.
    EXPECT_EQ(salida.terminar(), "+ cargando: ima/pausa.bmp\n");
    leerPixel(pantalla, 320, 240, &r, &g, &b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({r0, g0, b0})) << "the next frame has no mark";
}

INSTANTIATE_TEST_SUITE_P(Segundos, BuclePausa, ::testing::Values(0u, 1u, 60u));

// Closing the window still ends the game while paused, and Escape still
// opens the menu.
struct CasoSalida {
    const char* nombre;
    SDLKey tecla;  // SDLK_UNKNOWN: the window's close
    int pasada;
};
class BucleSalidaEnPausa : public BuclePasada, public ::testing::WithParamInterface<CasoSalida> {
protected:
    void TearDown() override
    {
        ponerPausa(0);
        BuclePasada::TearDown();
    }
};

TEST_P(BucleSalidaEnPausa, SalirFuncionaEnPausa)
{
    CapturaSalida silencio;
    tecla(SDL_KEYDOWN, SDLK_p);
    ASSERT_EQ(pasadaBucle(&juego, &bucle), 1);
    ASSERT_EQ(enPausa(), 1);
    if (GetParam().tecla == SDLK_UNKNOWN) {
        salir();
    } else {
        tecla(SDL_KEYDOWN, GetParam().tecla);
    }
    EXPECT_EQ(pasadaBucle(&juego, &bucle), GetParam().pasada);
}

INSTANTIATE_TEST_SUITE_P(Salidas, BucleSalidaEnPausa,
                         ::testing::Values(CasoSalida{"Escape", SDLK_ESCAPE, PASADA_MENU},
                                           CasoSalida{"Enter", SDLK_RETURN, PASADA_SIGUE},
                                           CasoSalida{"CerrarVentana", SDLK_UNKNOWN, PASADA_FIN}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(BuclePasada, SinLaMarcaLaPausaSigueYLoDice)
{
    pasadaBucle(&juego, &bucle);
    carpeta->borrar("ima/pausa.bmp");
    CapturaSalida salida;
    tecla(SDL_KEYDOWN, SDLK_p);
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    EXPECT_EQ(salida.terminar(), "No se puede cargar: 'ima/pausa.bmp'\n");
    EXPECT_EQ(enPausa(), 1);
    EXPECT_EQ(relojLogico, 3000);
    ponerPausa(0);
}

// The desktop's own keys and the window's focus, as the event handling
// meets them: the pause they leave, the full-screen toggles they ask for
// (the dummy driver has none, so each toggle says so once), and whether the
// loop goes on.
struct Suceso {
    Uint8 tipo;       // SDL_KEYDOWN, SDL_KEYUP or SDL_ACTIVEEVENT
    SDLKey tecla;
    SDLMod mod;
    Uint8 estado;     // SDL_ACTIVEEVENT: what changed
    Uint8 gana;       // SDL_ACTIVEEVENT: gained (1) or lost (0)
};
Suceso pulsa(SDLKey t, SDLMod m = KMOD_NONE) { return {SDL_KEYDOWN, t, m, 0, 0}; }
Suceso suelta(SDLKey t) { return {SDL_KEYUP, t, KMOD_NONE, 0, 0}; }
Suceso foco(Uint8 estado, Uint8 gana) { return {SDL_ACTIVEEVENT, SDLK_UNKNOWN, KMOD_NONE, estado, gana}; }

struct CasoComodidad {
    const char* nombre;
    std::vector<Suceso> sucesos;
    int pausa;        // enPausa() after
    int cambios;      // full-screen toggles asked for
    int sigue;        // procesarEventos()
};
class BucleComodidades : public BucleEventos, public ::testing::WithParamInterface<CasoComodidad> {
protected:
    void SetUp() override
    {
        BucleEventos::SetUp();
        VentanaFalsa::poner(SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS);
    }
    void TearDown() override
    {
        ponerPausa(0);
        ponerPausaDeFuera(0);
        BucleEventos::TearDown();
    }
};

TEST_P(BucleComodidades, LasTeclasDeEscritorioYElFoco)
{
    const CasoComodidad& c = GetParam();
    for (const Suceso& s : c.sucesos) {
        if (s.tipo == SDL_ACTIVEEVENT) {
            VentanaFalsa::suceso(s.estado, s.gana);
            continue;
        }
        SDL_Event e = {};
        e.type = s.tipo;
        e.key.state = s.tipo == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = s.tecla;
        e.key.keysym.mod = s.mod;
        SDL_PushEvent(&e);
    }
    CapturaSalida salida;
    EXPECT_EQ(procesarEventos(), c.sigue);
    const std::string texto = salida.terminar();
    int cambios = 0;
    for (size_t i = texto.find("No se puede cambiar a pantalla completa\n"); i != std::string::npos;
         i = texto.find("No se puede cambiar a pantalla completa\n", i + 1)) {
        cambios++;
    }
    EXPECT_EQ(cambios, c.cambios) << texto;
    EXPECT_EQ(enPausa(), c.pausa);
    EXPECT_EQ(Mix_PausedMusic(), c.pausa);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BucleComodidades,
    ::testing::Values(
        CasoComodidad{"PPausa", {pulsa(SDLK_p), suelta(SDLK_p)}, 1, 0, 1},
        CasoComodidad{"PDosVecesSigue", {pulsa(SDLK_p), suelta(SDLK_p), pulsa(SDLK_p)}, 0, 0, 1},
        CasoComodidad{"TeclaPausa", {pulsa(SDLK_PAUSE)}, 1, 0, 1},
        CasoComodidad{"SinFocoDeTeclado", {foco(SDL_APPINPUTFOCUS, 0)}, 1, 0, 1},
        CasoComodidad{"Minimizada", {foco(SDL_APPACTIVE | SDL_APPINPUTFOCUS, 0)}, 1, 0, 1},
        CasoComodidad{"ElRatonSeVaNoPausa", {foco(SDL_APPMOUSEFOCUS, 0)}, 0, 0, 1},
        CasoComodidad{"ElFocoVuelveYSigue", {foco(SDL_APPINPUTFOCUS, 0), foco(SDL_APPINPUTFOCUS, 1)}, 0, 0, 1},
        // What X11 window managers send. A window hidden (another workspace,
        // iconified) loses active and input focus, and comes back active
        // only: the keyboard returns with an event of its own, or not at all.
        CasoComodidad{"OtraVentanaYVueltaDeEscritorio",
                      {foco(SDL_APPINPUTFOCUS, 0), foco(SDL_APPACTIVE | SDL_APPINPUTFOCUS, 0),
                       foco(SDL_APPACTIVE, 1)}, 1, 0, 1},
        CasoComodidad{"RestauradaSinTeclado", {foco(SDL_APPACTIVE | SDL_APPINPUTFOCUS, 0), foco(SDL_APPACTIVE, 1)},
                      1, 0, 1},
        CasoComodidad{"RestauradaYConTeclado",
                      {foco(SDL_APPACTIVE | SDL_APPINPUTFOCUS, 0), foco(SDL_APPACTIVE, 1),
                       foco(SDL_APPINPUTFOCUS, 1)}, 0, 0, 1},
        CasoComodidad{"ElTecladoVuelveAntesQueLaVentana",
                      {foco(SDL_APPACTIVE | SDL_APPINPUTFOCUS, 0), foco(SDL_APPINPUTFOCUS, 1),
                       foco(SDL_APPACTIVE, 1)}, 0, 0, 1},
        CasoComodidad{"ElRatonEntraSinTeclado", {foco(SDL_APPINPUTFOCUS, 0), foco(SDL_APPMOUSEFOCUS, 1)}, 1, 0, 1},
        CasoComodidad{"ElFocoNoQuitaLaPausaDelJugador",
                      {pulsa(SDLK_p), foco(SDL_APPINPUTFOCUS, 0), foco(SDL_APPINPUTFOCUS, 1)}, 1, 0, 1},
        // A P that arrives while away (a key pressed just before the focus
        // went) is the player's own pause, and outlasts the focus's return;
        // a second P ends it.
        CasoComodidad{"PSinFocoEsPausaDelJugador",
                      {foco(SDL_APPINPUTFOCUS, 0), pulsa(SDLK_p), foco(SDL_APPINPUTFOCUS, 1)}, 1, 0, 1},
        CasoComodidad{"PDosVecesSinFocoSigue",
                      {foco(SDL_APPINPUTFOCUS, 0), pulsa(SDLK_p), pulsa(SDLK_p), foco(SDL_APPINPUTFOCUS, 1)}, 0, 0,
                      1},
        CasoComodidad{"F11UnaVezPorPulsacion", {pulsa(SDLK_F11), suelta(SDLK_F11)}, 0, 1, 1},
        CasoComodidad{"F11DosPulsaciones", {pulsa(SDLK_F11), suelta(SDLK_F11), pulsa(SDLK_F11)}, 0, 2, 1},
        CasoComodidad{"AltEnterNoSale", {pulsa(SDLK_LALT, KMOD_LALT), pulsa(SDLK_RETURN, KMOD_LALT),
                                         suelta(SDLK_RETURN), suelta(SDLK_LALT)}, 0, 1, 1},
        CasoComodidad{"AltGrEnterNoSale", {pulsa(SDLK_RETURN, KMOD_RALT)}, 0, 1, 1},
        CasoComodidad{"EnterNoSale", {pulsa(SDLK_RETURN)}, 0, 0, 1},
        CasoComodidad{"EscapeAbreElMenuEnPausa", {pulsa(SDLK_p), pulsa(SDLK_ESCAPE)}, 1, 0, PASADA_MENU}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The window's state is looked at when play begins: focus lost during the
// title (no event is looked at there) pauses the first pass.
struct CasoInicio {
    const char* nombre;
    Uint8 estado;  // SDL_GetAppState when play begins
    int pausa;
};
class BucleInicio : public BuclePasada, public ::testing::WithParamInterface<CasoInicio> {
protected:
    void TearDown() override
    {
        ponerPausaDeFuera(0);
        BuclePasada::TearDown();
    }
};

TEST_P(BucleInicio, ElEstadoDeLaVentanaSeMiraAlEmpezar)
{
    VentanaFalsa::poner(GetParam().estado);
    iniciarBucle(&bucle);
    const int32_t inicio = relojLogico;
    CapturaSalida silencio;
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    EXPECT_EQ(enPausa(), GetParam().pausa);
    EXPECT_EQ(relojLogico, GetParam().pausa ? inicio : 3000);
    if (GetParam().pausa) {
        // The keyboard comes back: play begins, where the title left it.
        VentanaFalsa::suceso(SDL_APPINPUTFOCUS | SDL_APPACTIVE, 1);
        EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
        EXPECT_EQ(enPausa(), 0);
        EXPECT_EQ(relojLogico, 3000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Estados, BucleInicio,
    ::testing::Values(CasoInicio{"ConTeclado", SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, 0},
                      CasoInicio{"SinTeclado", SDL_APPACTIVE | SDL_APPMOUSEFOCUS, 1},
                      CasoInicio{"Minimizada", SDL_APPMOUSEFOCUS, 1}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The full-screen toggle blocks while the mode changes (a stand-in that
// takes a second): that second is no play, paused or not. The pass owes 3
// ticks and 5 ms when F11 comes.
struct CasoCambio {
    const char* nombre;
    bool enPausa;  // F11 pressed while paused with P
};
class BucleCambioDePantalla : public BuclePasada, public ::testing::WithParamInterface<CasoCambio> {
protected:
    void TearDown() override
    {
        ponerPausa(0);
        BuclePasada::TearDown();
    }
};

TEST_P(BucleCambioDePantalla, ElCambioNoDejaTicsDebidos)
{
    VentanaFalsa::cambioPuesto = true;
    VentanaFalsa::msCambio = 1000;
    pasadaBucle(&juego, &bucle);
    ASSERT_EQ(relojLogico, 3000);
    RelojFalso::ahora = 3035;
    CapturaSalida silencio;
    if (GetParam().enPausa) {
        tecla(SDL_KEYDOWN, SDLK_p);
        ASSERT_EQ(pasadaBucle(&juego, &bucle), 1);
    }
    tecla(SDL_KEYDOWN, SDLK_F11);
    if (GetParam().enPausa) {
        ASSERT_EQ(pasadaBucle(&juego, &bucle), 1);
        tecla(SDL_KEYDOWN, SDLK_p);
    }
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    EXPECT_EQ(enPausa(), 0);
    EXPECT_EQ(relojLogico, 3030);
    // And the pace goes on as before.
    RelojFalso::ahora += 10;
    pasadaBucle(&juego, &bucle);
    EXPECT_EQ(relojLogico, 3040);
}

INSTANTIATE_TEST_SUITE_P(Casos, BucleCambioDePantalla,
                         ::testing::Values(CasoCambio{"Jugando", false}, CasoCambio{"EnPausa", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A stall: the clock jumps between two passes (a process stopped and
// resumed, a suspended laptop). Up to PARON_MAXIMO owed, every tick runs;
// past it, one tick runs and the rest counts as paused time.
struct CasoParon {
    const char* nombre;
    Uint32 salto;  // milliseconds the clock jumps
    int32_t tics;  // ticks the next pass runs
};
class BucleParon : public BuclePasada, public ::testing::WithParamInterface<CasoParon> {};

TEST_P(BucleParon, UnParonNoJuegaPuntosQueNadieVe)
{
    pasadaBucle(&juego, &bucle);
    ASSERT_EQ(relojLogico, 3000);
    RelojFalso::ahora += GetParam().salto;
    const Puntaje antes = *juego.puntaje;
    CapturaSalida silencio;
    EXPECT_EQ(pasadaBucle(&juego, &bucle), 1);
    EXPECT_EQ(relojLogico, 3000 + paso * GetParam().tics);
    if (GetParam().tics == 1) {
        EXPECT_EQ(juego.puntaje->puntos1, antes.puntos1);
        EXPECT_EQ(juego.puntaje->puntos2, antes.puntos2);
    }
    // The next pass keeps the pace.
    RelojFalso::ahora += 25;
    pasadaBucle(&juego, &bucle);
    EXPECT_EQ(relojLogico, 3000 + paso * (GetParam().tics + 2));
}

INSTANTIATE_TEST_SUITE_P(Casos, BucleParon,
                         ::testing::Values(CasoParon{"Normal", 30, 3}, CasoParon{"JustoElLimite", 250, 25},
                                           CasoParon{"PasadoElLimite", 251, 1},
                                           CasoParon{"VeinteSegundos", 20000, 1}),
                         [](const auto& info) { return std::string(info.param.nombre); });
#endif

} // namespace
