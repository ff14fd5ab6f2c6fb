// The key and pad set-up (--teclas): what each answer does to the
// settings, and its screen.
#ifndef TUMBLEON_GP2X
#include "ayuda.h"

#include "grafica/recursos.h"
#include "juego/juego.h"
#include "juego/teclas.h"
#include "plataforma/ajustes.h"

#include <cstring>

namespace {

// Events in a few letters: "k:<key name>", "esc", "b<n>" a button of pad
// 0, "B<n>" of pad 1, "e<axis><+|->" an axis of pad 0 pushed all the way,
// "e<axis>0" back to the centre, "h<l|r|u|d>" pad 0's hat, "quit".
SDL_Event evento(const std::string& que)
{
    SDL_Event e = {};
    if (que == "esc" || que.rfind("k:", 0) == 0) {
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = que == "esc" ? SDLK_ESCAPE : teclaDeNombre(que.c_str() + 2);
    } else if (que[0] == 'b' || que[0] == 'B') {
        e.type = SDL_JOYBUTTONDOWN;
        e.jbutton.which = que[0] == 'B' ? 1 : 0;
        e.jbutton.button = static_cast<Uint8>(atoi(que.c_str() + 1));
    } else if (que[0] == 'e') {
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = static_cast<Uint8>(que[1] - '0');
        e.jaxis.value = que[2] == '+' ? 32767 : que[2] == '-' ? -32768 : 0;
    } else if (que[0] == 'h') {
        e.type = SDL_JOYHATMOTION;
        const std::string d = "lrud";
        const Uint8 valores[] = {SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN};
        e.jhat.value = valores[d.find(que[1])];
    } else if (que == "quit") {
        e.type = SDL_QUIT;
    }
    return e;
}

std::string teclasDe(const Ajustes& a, int jugador, int accion)
{
    std::string s;
    for (int k = 0; k < MAX_TECLAS && a.jugadores[jugador].teclas[accion][k] != SDLK_UNKNOWN; k++) {
        s += (s.empty() ? "" : " ") + std::string(nombreDeTecla(a.jugadores[jugador].teclas[accion][k]));
    }
    return s;
}

std::string mandoDe(const Ajustes& a, int jugador, int accion)
{
    std::string s;
    for (int k = 0; k < MAX_CONTROLES && a.jugadores[jugador].mando[accion][k].tipo != CONTROL_NINGUNO; k++) {
        s += (s.empty() ? "" : " ") + nombreDeControl(a.jugadores[jugador].mando[accion][k]);
    }
    return s;
}

struct CasoPreparacion {
    const char* nombre;
    int jugadores;
    std::vector<std::string> eventos;
    int resultado;            // PREPARACION_* after the last event
    int ocupada;              // the refused mark after the last event
    int jugador, accion;      // where it stands then
    // Player, action, keys and pad controls expected afterwards.
    std::vector<std::tuple<int, int, std::string, std::string>> despues;
};

class Preparaciones : public ::testing::TestWithParam<CasoPreparacion> {};

TEST_P(Preparaciones, CadaRespuesta)
{
    const CasoPreparacion& c = GetParam();
    Ajustes a;
    ajustesPorDefecto(&a);
    Preparacion p;
    iniciarPreparacion(&p, &a, c.jugadores);
    int resultado = PREPARACION_SIGUE;
    for (const std::string& que : c.eventos) {
        ASSERT_EQ(resultado, PREPARACION_SIGUE) << "events after the end";
        const SDL_Event e = evento(que);
        resultado = atenderPreparacion(&p, &e);
    }
    EXPECT_EQ(resultado, c.resultado);
    EXPECT_EQ(p.ocupada, c.ocupada);
    if (resultado == PREPARACION_SIGUE) {
        EXPECT_EQ(p.jugador, c.jugador);
        EXPECT_EQ(p.accion, c.accion);
    }
    for (const auto& [jugador, accion, teclas, mando] : c.despues) {
        EXPECT_EQ(teclasDe(a, jugador, accion), teclas) << jugador << " " << accion;
        EXPECT_EQ(mandoDe(a, jugador, accion), mando) << jugador << " " << accion;
    }
    bool alguno = false;  // something changed: the settings differ from the defaults
    Ajustes defecto;
    ajustesPorDefecto(&defecto);
    for (int j = 0; j < NUM_JUGADORES; j++) {
        alguno = alguno || memcmp(a.jugadores[j].teclas, defecto.jugadores[j].teclas, sizeof a.jugadores[j].teclas) != 0 ||
                 memcmp(a.jugadores[j].mando, defecto.jugadores[j].mando, sizeof a.jugadores[j].mando) != 0;
    }
    EXPECT_EQ(p.cambios, alguno ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Preparaciones,
    ::testing::Values(
        CasoPreparacion{"CuatroTeclasNuevas", 1, {"k:j", "k:l", "k:i", "k:k"}, PREPARACION_HECHA, 0, 0, 0,
                        {{0, 0, "j", "eje0- cruceta-izquierda"}, {0, 1, "l", "eje0+ cruceta-derecha"},
                         {0, 2, "i", "boton0"}, {0, 3, "k", "boton1"}, {1, 0, "a", "eje0- cruceta-izquierda"}}},
        CasoPreparacion{"EscapeLoDejaTodo", 1, {"esc", "esc", "esc", "esc"}, PREPARACION_HECHA, 0, 0, 0,
                        {{0, 2, "up space", "boton0"}, {0, 3, "x left_ctrl", "boton1"}}},
        CasoPreparacion{"TeclaDeOtraAccionRechazada", 1, {"k:j", "k:j"}, PREPARACION_SIGUE, 1, 0, 1,
                        {{0, 0, "j", "eje0- cruceta-izquierda"}, {0, 1, "right", "eje0+ cruceta-derecha"}}},
        CasoPreparacion{"TeclaDelOtroJugadorRechazada", 1, {"k:a"}, PREPARACION_SIGUE, 1, 0, 0,
                        {{0, 0, "left", "eje0- cruceta-izquierda"}}},
        CasoPreparacion{"TeclaDelJuegoRechazada", 1, {"k:p"}, PREPARACION_SIGUE, 1, 0, 0, {}},
        CasoPreparacion{"LaMarcaSeVaConLaSiguiente", 1, {"k:right", "k:left"}, PREPARACION_SIGUE, 0, 0, 1,
                        {{0, 0, "left", "eje0- cruceta-izquierda"}}},
        CasoPreparacion{"TeclaDeSaltoNoValeParaIzquierda", 1, {"k:space"}, PREPARACION_SIGUE, 1, 0, 0, {}},
        CasoPreparacion{"SaltoConSuPropiaTecla", 1, {"esc", "esc", "k:space"}, PREPARACION_SIGUE, 0, 0, 3,
                        {{0, 2, "space", "boton0"}}},
        CasoPreparacion{"MandoBotonesEjesCruceta", 1, {"e1-", "e10", "e1+", "b4", "hd"}, PREPARACION_HECHA, 0, 0, 0,
                        {{0, 0, "left", "eje1-"}, {0, 1, "right", "eje1+"}, {0, 2, "up space", "boton4"},
                         {0, 3, "x left_ctrl", "cruceta-abajo"}}},
        CasoPreparacion{"EjeSinSoltarNoCuentaDosVeces", 1, {"e1-", "e1-", "e1+"}, PREPARACION_SIGUE, 0, 0, 1,
                        {{0, 0, "left", "eje1-"}, {0, 1, "right", "eje0+ cruceta-derecha"}}},
        CasoPreparacion{"BotonDeOtraAccionRechazado", 1, {"b1"}, PREPARACION_SIGUE, 1, 0, 0, {}},
        CasoPreparacion{"BotonStartRechazado", 1, {"b7"}, PREPARACION_SIGUE, 1, 0, 0, {}},
        CasoPreparacion{"ElMandoDelOtroNoCuenta", 1, {"B3"}, PREPARACION_SIGUE, 0, 0, 0, {}},
        CasoPreparacion{"UnJugadorTerminaEnElCuarto", 1, {"esc", "esc", "esc", "esc"}, PREPARACION_HECHA, 0, 0, 0, {}},
        CasoPreparacion{"ElSegundoSigue", 2, {"esc", "esc", "esc", "esc", "k:f", "B5"}, PREPARACION_SIGUE, 0, 1, 2,
                        {{1, 0, "f", "eje0- cruceta-izquierda"}, {1, 1, "d", "boton5"}}},
        CasoPreparacion{"ElSegundoNoTomaLasDelPrimero", 2, {"esc", "esc", "esc", "esc", "k:x"}, PREPARACION_SIGUE, 1, 1,
                        0, {{1, 0, "a", "eje0- cruceta-izquierda"}}},
        CasoPreparacion{"CerrarLaVentana", 1, {"esc", "quit"}, PREPARACION_SALIR, 0, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The screen: the background, the panel with the labels, and the refused
// mark only when a key was refused.
class PantallaPreparacion : public PruebaSdl {};

TEST_F(PantallaPreparacion, LaMarcaSoloAlRechazar)
{
    Juego juego = {};
    juego.pantalla = pantalla;
    juego.fondo = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(juego.fondo, nullptr, SDL_MapRGB(juego.fondo->format, 0, 200, 0));
    // Labels (240 x 30): frame k of the strip in its own grey; letters white.
    SDL_Surface* tira = SDL_CreateRGBSurface(SDL_SWSURFACE, 240 * 8, 30, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (int k = 0; k < 8; k++) {
        SDL_Rect r = {static_cast<Sint16>(k * 240), 0, 240, 30};
        SDL_FillRect(tira, &r, SDL_MapRGB(tira->format, 100 + k * 16, 100 + k * 16, 100 + k * 16));
    }
    SDL_Surface* letras = SDL_CreateRGBSurface(SDL_SWSURFACE, 12 * 40, 18, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(letras, nullptr, SDL_MapRGB(letras->format, 255, 255, 255));
    Tira rotulos = {tira, nullptr, 8, 240, 30};
    Tira abecedario = {letras, nullptr, 40, 12, 18};
    Ajustes a;
    ajustesPorDefecto(&a);
    Preparacion p;
    iniciarPreparacion(&p, &a, 1);
    auto gris = [&](int x, int y) {
        Uint8 r, g, b;
        leerPixel(pantalla, x, y, &r, &g, &b);
        return abs(r - g) <= 8 && abs(r - b) <= 8 ? static_cast<int>(r) : -1;
    };
    dibujarPreparacion(&p, &juego, &rotulos, &abecedario);
    EXPECT_EQ(gris(5, 5), -1);                 // background outside the panel
    EXPECT_NEAR(gris(320, 130), 100, 8);       // player 1
    EXPECT_NEAR(gris(320, 175), 100 + 32, 8);  // left
    EXPECT_GE(gris(320, 222), 240);            // the legend's letters
    EXPECT_EQ(gris(320, 335), -1) << "no mark yet";
    const SDL_Event tomada = evento("k:right");
    atenderPreparacion(&p, &tomada);
    dibujarPreparacion(&p, &juego, &rotulos, &abecedario);
    EXPECT_NEAR(gris(320, 335), 100 + 7 * 16, 8);  // the refused mark
    SDL_FreeSurface(tira);
    SDL_FreeSurface(letras);
    SDL_FreeSurface(juego.fondo);
}

} // namespace
#endif
