// The desktop's menu as a state machine, worked by keys, a stand-in pad and
// the mouse; the replay list and the scores it shows.
#ifndef TUMBLEON_GP2X
#include "ayuda.h"

#include "grafica/puntaje.h"
#include "juego/juego.h"
#include "juego/menu.h"
#include "juego/mundo.h"
#include "juego/repeticion.h"
#include "juego/reproducir.h"
#include "personaje/controles.h"
#include "plataforma/ajustes.h"
#include "plataforma/entrada.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const FIXTURA = TUMBLEON_FUENTES "/tests/datos/partida.rep";

// The events of one way of working the menu: keys, or a pad's hat and
// first two buttons.
enum { POR_TECLADO, POR_MANDO };

SDL_Event evento(int via, int orden)
{
    SDL_Event e = {};
    if (via == POR_TECLADO) {
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        switch (orden) {
        case ORDEN_ARRIBA: e.key.keysym.sym = SDLK_UP; break;
        case ORDEN_ABAJO: e.key.keysym.sym = SDLK_DOWN; break;
        case ORDEN_IZQUIERDA: e.key.keysym.sym = SDLK_LEFT; break;
        case ORDEN_DERECHA: e.key.keysym.sym = SDLK_RIGHT; break;
        case ORDEN_ELEGIR: e.key.keysym.sym = SDLK_RETURN; break;
        default: e.key.keysym.sym = SDLK_ESCAPE; break;
        }
        return e;
    }
    const Uint8 cruceta[] = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};
    if (orden >= ORDEN_ARRIBA && orden <= ORDEN_DERECHA) {
        e.type = SDL_JOYHATMOTION;
        e.jhat.value = cruceta[orden - ORDEN_ARRIBA];
        return e;
    }
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.state = SDL_PRESSED;
    e.jbutton.button = orden == ORDEN_ELEGIR ? 0 : 7;  // the first face button, or Start
    return e;
}

// Works the menu with `ordenes` the way `via` gives them; what the last one chose.
int trabajar(Menu* menu, int via, const std::vector<int>& ordenes)
{
    int eleccion = MENU_SIGUE;
    for (int orden : ordenes) {
        const SDL_Event e = evento(via, orden);
        eleccion = atenderMenu(menu, ordenDeEvento(&e));
    }
    return eleccion;
}

struct CasoEntrada {
    const char* nombre;
    std::vector<int> ordenes;  // from the menu just opened
    int entrada;               // where the cursor ends
    int eleccion;              // what the last order chose
    int enLinea = 0;           // the build plays online: Play online is an entry like the others
};
class MenuEntradas : public PruebaSdl, public ::testing::WithParamInterface<CasoEntrada> {};

constexpr int A = ORDEN_ARRIBA, B = ORDEN_ABAJO, I = ORDEN_IZQUIERDA, D = ORDEN_DERECHA, E = ORDEN_ELEGIR,
              S = ORDEN_START;

// Every entry is reached and chosen alike by keys and by a pad.
TEST_P(MenuEntradas, CadaEntradaPorTecladoYPorMando)
{
    const CasoEntrada& c = GetParam();
    for (int via : {POR_TECLADO, POR_MANDO}) {
        Menu menu;
        abrirMenu(&menu, NIVEL_NORMAL, 32, 0, 1);
        menu.enLinea = c.enLinea;
        EXPECT_EQ(trabajar(&menu, via, c.ordenes), c.eleccion) << (via == POR_TECLADO ? "keys" : "pad");
        EXPECT_EQ(menu.entrada, c.entrada) << (via == POR_TECLADO ? "keys" : "pad");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuEntradas,
    ::testing::Values(CasoEntrada{"Seguir", {E}, ENTRADA_SEGUIR, MENU_SEGUIR},
                      CasoEntrada{"StartSigue", {B, B, S}, ENTRADA_DOS_JUGADORES, MENU_SEGUIR},
                      CasoEntrada{"UnJugador", {B, E}, ENTRADA_UN_JUGADOR, MENU_UN_JUGADOR},
                      CasoEntrada{"DosJugadores", {B, B, E}, ENTRADA_DOS_JUGADORES, MENU_DOS_JUGADORES},
                      // The greyed online entry is stepped over both ways.
                      CasoEntrada{"ControlesSaltaEnLinea", {B, B, B, E}, ENTRADA_CONTROLES, MENU_CONTROLES},
                      CasoEntrada{"SubiendoTambienSalta", {B, B, B, A}, ENTRADA_DOS_JUGADORES, MENU_SIGUE},
                      CasoEntrada{"Repeticiones", {B, B, B, B, E}, ENTRADA_REPETICIONES, MENU_REPETICIONES},
                      CasoEntrada{"PantallaCompleta", {A, A, A, E}, ENTRADA_PANTALLA_COMPLETA,
                                  MENU_PANTALLA_COMPLETA},
                      CasoEntrada{"PantallaCompletaDeLado", {A, A, A, D}, ENTRADA_PANTALLA_COMPLETA,
                                  MENU_PANTALLA_COMPLETA},
                      CasoEntrada{"Volumen", {A, A, D}, ENTRADA_VOLUMEN, MENU_VOLUMEN},
                      // Up from the first entry wraps to Quit; Down from Quit to the first.
                      CasoEntrada{"SalirDesdeArriba", {A, E}, ENTRADA_SALIR, MENU_SALIR},
                      CasoEntrada{"DaLaVuelta", {A, B}, ENTRADA_SEGUIR, MENU_SIGUE},
                      CasoEntrada{"LadoSinValorNoHaceNada", {B, B, D, I}, ENTRADA_DOS_JUGADORES, MENU_SIGUE},
                      // Where the build plays online, its entry is chosen, and passed on the way.
                      CasoEntrada{"EnLinea", {B, B, B, E}, ENTRADA_EN_LINEA, MENU_EN_LINEA, 1},
                      CasoEntrada{"ControlesTrasEnLinea", {B, B, B, B, E}, ENTRADA_CONTROLES, MENU_CONTROLES, 1},
                      CasoEntrada{"SubiendoAEnLinea", {B, B, B, B, A}, ENTRADA_EN_LINEA, MENU_SIGUE, 1}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The level goes round easy, normal, hard; the one shown is the one played.
TEST(Menu, ElNivelDaLaVueltaYSeElige)
{
    Menu menu;
    abrirMenu(&menu, NIVEL_NORMAL, 32, 0, 1);
    const struct {
        int orden;
        int nivel;
    } pasos[] = {{B, NIVEL_NORMAL}, {D, NIVEL_DIFICIL}, {D, NIVEL_FACIL}, {D, NIVEL_NORMAL},
                 {I, NIVEL_FACIL},  {I, NIVEL_DIFICIL}};
    for (const auto& p : pasos) {
        EXPECT_EQ(atenderMenu(&menu, p.orden), MENU_SIGUE);
        EXPECT_EQ(menu.nivel, p.nivel);
    }
    EXPECT_EQ(atenderMenu(&menu, E), MENU_UN_JUGADOR);
    EXPECT_EQ(menu.nivel, NIVEL_DIFICIL);
}

// The volume moves by steps and stops at its ends (no change: nothing to
// do); Enter alone goes round, from the top back to silence.
TEST(Menu, ElVolumenSeParaEnSusExtremos)
{
    struct Caso {
        int antes;
        int orden;
        int eleccion;
        int despues;
    };
    for (Caso c : {Caso{32, D, MENU_VOLUMEN, 48}, Caso{32, I, MENU_VOLUMEN, 16}, Caso{120, D, MENU_VOLUMEN, 128},
                   Caso{128, D, MENU_SIGUE, 128}, Caso{5, I, MENU_VOLUMEN, 0}, Caso{0, I, MENU_SIGUE, 0},
                   Caso{128, E, MENU_VOLUMEN, 0}, Caso{0, E, MENU_VOLUMEN, 16}}) {
        Menu menu;
        abrirMenu(&menu, NIVEL_NORMAL, c.antes, 0, 1);
        menu.entrada = ENTRADA_VOLUMEN;
        EXPECT_EQ(atenderMenu(&menu, c.orden), c.eleccion) << c.antes << " " << c.orden;
        EXPECT_EQ(menu.volumen, c.despues) << c.antes << " " << c.orden;
    }
}

// The mouse: pointing moves the cursor (never onto the greyed entry), a
// click chooses, the wheel moves.
TEST(Menu, ElRaton)
{
    Menu menu;
    abrirMenu(&menu, NIVEL_NORMAL, 32, 0, 1);
    auto raton = [&](Uint8 tipo, int x, int y, Uint8 boton = SDL_BUTTON_LEFT) {
        SDL_Event e = {};
        e.type = tipo;
        if (tipo == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Uint16>(x);
            e.motion.y = static_cast<Uint16>(y);
        } else {
            e.button.x = static_cast<Uint16>(x);
            e.button.y = static_cast<Uint16>(y);
            e.button.button = boton;
        }
        return atenderRaton(&menu, &e);
    };
    int x = -1, y = -1;
    for (int yy = 0; yy < 480 && y < 0; yy++) {
        for (int xx = 0; xx < 640 && y < 0; xx++) {
            if (entradaEnPunto(xx, yy) == ENTRADA_REPETICIONES) {
                x = xx + 20;
                y = yy + 10;
            }
        }
    }
    ASSERT_GE(y, 0) << "no point shows the Replays entry";
    EXPECT_EQ(raton(SDL_MOUSEMOTION, x, y), MENU_SIGUE);
    EXPECT_EQ(menu.entrada, ENTRADA_REPETICIONES);
    EXPECT_EQ(raton(SDL_MOUSEBUTTONDOWN, x, y), MENU_REPETICIONES);
    EXPECT_EQ(raton(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_RIGHT), MENU_SIGUE);
    EXPECT_EQ(raton(SDL_MOUSEBUTTONDOWN, 2, 2), MENU_SIGUE);
    EXPECT_EQ(raton(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_WHEELDOWN), MENU_SIGUE);
    EXPECT_EQ(menu.entrada, ENTRADA_PANTALLA_COMPLETA);
    EXPECT_EQ(raton(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_WHEELUP), MENU_SIGUE);
    EXPECT_EQ(raton(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_WHEELUP), MENU_SIGUE);
    EXPECT_EQ(raton(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_WHEELUP), MENU_SIGUE);
    EXPECT_EQ(menu.entrada, ENTRADA_DOS_JUGADORES) << "the wheel steps over the greyed entry";
    for (int yy = 0; yy < 480; yy++) {
        EXPECT_NE(entradaEnPunto(x, yy), ENTRADA_EN_LINEA);
    }
}

// ---------------------------------------------------------------- the list

FichaRepeticion ficha(const char* nombre, int estado, int dos, int nivel, int s1, int s2, int p1, int p2)
{
    FichaRepeticion f{};
    f.ruta = std::string("/datos/tumbleon/repeticiones/") + nombre;
    f.estado = estado;
    f.dosJugadores = dos;
    f.nivel = nivel;
    f.sets1 = s1;
    f.sets2 = s2;
    f.puntos1 = p1;
    f.puntos2 = p2;
    return f;
}

TEST(ListaRepeticiones, LasFilas)
{
    const struct {
        FichaRepeticion f;
        const char* fila;
    } casos[] = {
        {ficha("partida-2026-12-17_19-30-05.rep", FICHA_BIEN, 0, NIVEL_DIFICIL, 2, 1, 7, 3),
         "2026-12-17 19:30  1p hard  2-1 (7-3)"},
        {ficha("partida-2026-01-02_08-05-00-2.rep", FICHA_BIEN, 1, NIVEL_FACIL, 0, 0, 0, 15),
         "2026-01-02 08:05  2p  0-0 (0-15)"},
        {ficha("partida-2026-01-02_08-05-00.rep", FICHA_DANADA, 0, 0, 0, 0, 0, 0), "2026-01-02 08:05  damaged"},
        {ficha("partida-2026-01-02_08-05-00.rep", FICHA_OTRAS_REGLAS, 0, 0, 0, 0, 0, 0),
         "2026-01-02 08:05  made by other rules"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(filaDeLista(&c.f), c.fila);
    }
}

TEST(ListaRepeticiones, SeMueveSinSalirseYNoJuegaLasDanadas)
{
    std::vector<FichaRepeticion> fichas;
    for (int i = 0; i < 14; i++) {
        fichas.push_back(ficha("partida-2026-01-01_00-00-00.rep", i == 1 ? FICHA_DANADA : FICHA_BIEN, 0, 0, 0, 0, 0, 0));
    }
    ListaRepeticiones lista;
    abrirLista(&lista, fichas.data(), static_cast<int>(fichas.size()));
    EXPECT_EQ(atenderLista(&lista, A), LISTA_SIGUE);
    EXPECT_EQ(lista.elegida, 0);
    EXPECT_EQ(atenderLista(&lista, B), LISTA_SIGUE);
    EXPECT_EQ(atenderLista(&lista, E), LISTA_SIGUE) << "a damaged replay is not played";
    EXPECT_EQ(atenderLista(&lista, ORDEN_ESPACIO), LISTA_SIGUE);
    for (int i = 0; i < 20; i++) {
        atenderLista(&lista, B);
    }
    EXPECT_EQ(lista.elegida, 13);
    EXPECT_GT(lista.primera, 0) << "the list scrolls to keep the cursor shown";
    EXPECT_LE(lista.primera, 13);
    EXPECT_EQ(atenderLista(&lista, E), LISTA_JUGAR);
    EXPECT_EQ(atenderLista(&lista, S), LISTA_VOLVER);
    EXPECT_EQ(atenderLista(&lista, ORDEN_VOLVER), LISTA_VOLVER);
    abrirLista(&lista, nullptr, 0);
    EXPECT_EQ(atenderLista(&lista, E), LISTA_SIGUE) << "an empty list plays nothing";
}

// The replay folder as the list reads it: newest first, damaged files shown
// as damaged (never opened as replays when they are no files), files of
// other names left out, and each good one's score found by playing it
// through, the world given back as it was.
class ListaEnCarpeta : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        juego.pantalla = pantalla;
        CapturaSalida silencio;
        ASSERT_EQ(crearObjetos(&juego), 0);
        guardarMundo(&juego, &inicial);
        const char* datos = getenv("XDG_DATA_HOME");
        datosAntes = datos != nullptr ? datos : "";
        setenv("XDG_DATA_HOME", carpeta->ruta("datos").c_str(), 1);
        repeticiones = carpeta->ruta("datos/tumbleon/repeticiones");
        fs::create_directories(repeticiones);
    }
    void TearDown() override
    {
        if (datosAntes.empty()) {
            unsetenv("XDG_DATA_HOME");
        } else {
            setenv("XDG_DATA_HOME", datosAntes.c_str(), 1);
        }
        CapturaSalida silencio;
        liberarJuego(&juego);
        PruebaSdl::TearDown();
    }
    Juego juego = {};
    Mundo inicial;
    std::string datosAntes;
    std::string repeticiones;
};

TEST_F(ListaEnCarpeta, LasNuevasPrimeroLasDanadasComoDanadasYLosTanteos)
{
    fs::copy_file(FIXTURA, repeticiones + "/partida-2026-01-02_03-04-05.rep");
    fs::copy_file(FIXTURA, repeticiones + "/partida-2026-01-02_03-04-05-2.rep");
    std::ofstream(repeticiones + "/partida-2026-02-01_00-00-00.rep") << "not a replay at all";
    std::ofstream(repeticiones + "/notas.txt") << "left alone";
    fs::create_directory(repeticiones + "/partida-2026-03-01_00-00-00.rep");
    // The world is in play: listing must not disturb it.
    juego.puntaje->puntos1 = 4;
    juego.nivel = NIVEL_FACIL;
    const uint64_t antes = huellaDelMundo(&juego);
    CapturaSalida silencio;
    const std::vector<FichaRepeticion> fichas = listarRepeticiones(&juego, &inicial);
    silencio.terminar();
    ASSERT_EQ(fichas.size(), 4u);
    EXPECT_EQ(fs::path(fichas[0].ruta).filename(), "partida-2026-03-01_00-00-00.rep");
    EXPECT_EQ(fichas[0].estado, FICHA_DANADA);
    EXPECT_EQ(fs::path(fichas[1].ruta).filename(), "partida-2026-02-01_00-00-00.rep");
    EXPECT_EQ(fichas[1].estado, FICHA_DANADA);
    EXPECT_FALSE(fichas[1].porQue.empty());
    EXPECT_EQ(fs::path(fichas[2].ruta).filename(), "partida-2026-01-02_03-04-05-2.rep");
    EXPECT_EQ(fs::path(fichas[3].ruta).filename(), "partida-2026-01-02_03-04-05.rep");
    // The recorded match's end, as the match runner reports it: sets 0 - 0,
    // points 2 - 3.
    for (size_t i : {2u, 3u}) {
        EXPECT_EQ(fichas[i].estado, FICHA_BIEN);
        EXPECT_EQ(fichas[i].sets1, 0);
        EXPECT_EQ(fichas[i].sets2, 0);
        EXPECT_EQ(fichas[i].puntos1, 2);
        EXPECT_EQ(fichas[i].puntos2, 3);
    }
    EXPECT_EQ(huellaDelMundo(&juego), antes);
    EXPECT_EQ(juego.nivel, NIVEL_FACIL);
    EXPECT_TRUE(fs::exists(repeticiones + "/notas.txt"));
}

// A replay that reads but does not play as recorded (here another seed):
// found out while scoring it.
TEST_F(ListaEnCarpeta, UnaDeOtrasReglasSeVe)
{
    Repeticion r;
    std::string error;
    ASSERT_EQ(cargarRepeticion(FIXTURA, &r, &error), 0) << error;
    FichaRepeticion f{};
    puntuarRepeticion(&juego, &inicial, &r, &f);
    EXPECT_EQ(f.estado, FICHA_BIEN);
    r.semilla++;
    puntuarRepeticion(&juego, &inicial, &r, &f);
    EXPECT_EQ(f.estado, FICHA_OTRAS_REGLAS);
}

TEST_F(ListaEnCarpeta, SinCarpetaNoHayFilas)
{
    fs::remove_all(repeticiones);
    EXPECT_TRUE(listarRepeticiones(&juego, &inicial).empty());
}

} // namespace
#endif
