// The key and pad set-up (--teclas): what each answer does to the
// settings, and its screen.
#ifndef TUMBLEON_GP2X
#include "ayuda.h"

#include "grafica/recursos.h"
#include "juego/juego.h"
#include "juego/teclas.h"
#include "juego/textos.h"
#include "plataforma/ajustes.h"

#include <cstring>

namespace {

// Events in a few letters: "k:<key name>" pressed, "u:<key name>"
// released, "k#<SDLKey>" and "u#<SDLKey>" the same for a key by its number,
// "esc", "b<n>" a button of pad 0, "B<n>" of pad 1, "e<axis><+|->" an axis
// of pad 0 pushed all the way, "e<axis>0" back to the centre, "h<l|r|u|d>"
// pad 0's hat, "foco" the window's focus lost, "quit".
SDL_Event evento(const std::string& que)
{
    SDL_Event e = {};
    if (que == "esc" || que[0] == 'k' || que[0] == 'u') {
        e.type = que[0] == 'u' ? SDL_KEYUP : SDL_KEYDOWN;
        e.key.keysym.sym = que == "esc"    ? SDLK_ESCAPE
                           : que[1] == '#' ? static_cast<SDLKey>(atoi(que.c_str() + 2))
                                           : teclaDeNombre(que.c_str() + 2);
    } else if (que == "foco") {
        e.type = SDL_ACTIVEEVENT;
        e.active.gain = 0;
        e.active.state = SDL_APPINPUTFOCUS;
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
    int marca;                // MARCA_* after the last event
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
    EXPECT_EQ(p.marca, c.marca);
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
        // With one player, player 2's keys are free; with two, taken.
        CasoPreparacion{"TeclaDelOtroJugadorLibreConUno", 1, {"k:a"}, PREPARACION_SIGUE, 0, 0, 1,
                        {{0, 0, "a", "eje0- cruceta-izquierda"}, {1, 0, "a", "eje0- cruceta-izquierda"}}},
        CasoPreparacion{"TeclaDelOtroJugadorRechazadaConDos", 2, {"k:a"}, PREPARACION_SIGUE, 1, 0, 0,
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
        CasoPreparacion{"CerrarLaVentana", 1, {"esc", "quit"}, PREPARACION_SALIR, 0, 0, 0, {}},
        // A modifier counts pressed and released alone; in a chord (Shift
        // for '<') the other key counts, and only for one action.
        CasoPreparacion{"ShiftSolo", 1, {"k:right_shift", "u:right_shift"}, PREPARACION_SIGUE, 0, 0, 1,
                        {{0, 0, "right_shift", "eje0- cruceta-izquierda"}}},
        CasoPreparacion{"ShiftEnUnAcorde", 1, {"k:left_shift", "k:comma", "u:comma", "u:left_shift"},
                        PREPARACION_SIGUE, 0, 0, 1, {{0, 0, "comma", "eje0- cruceta-izquierda"},
                                                     {0, 1, "right", "eje0+ cruceta-derecha"}}},
        CasoPreparacion{"AltSinSoltarAunNo", 1, {"k:right_alt"}, PREPARACION_SIGUE, 0, 0, 0, {}},
        CasoPreparacion{"AltDeAltTabNo", 1, {"k:left_alt", "foco", "u:left_alt"}, PREPARACION_SIGUE, 0, 0, 0, {}},
        CasoPreparacion{"CtrlDeOtraAccionAlSoltar", 1, {"k:left_ctrl", "u:left_ctrl"}, PREPARACION_SIGUE, 1, 0, 0,
                        {}},
        // A key the settings file has no name for: refused with its mark.
        CasoPreparacion{"TeclaSinNombre", 1, {"k#" + std::to_string(SDLK_WORLD_0)}, PREPARACION_SIGUE, 2, 0, 0,
                        {{0, 0, "left", "eje0- cruceta-izquierda"}}},
        CasoPreparacion{"ModificadorSinNombre", 1, {"k#" + std::to_string(SDLK_LSUPER), "u#" + std::to_string(SDLK_LSUPER)},
                        PREPARACION_SIGUE, 2, 0, 0, {}},
        CasoPreparacion{"BloqMayusSinNombre", 1, {"k#" + std::to_string(SDLK_CAPSLOCK)}, PREPARACION_SIGUE, 2, 0, 0,
                        {}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The screen: the background, the panel with the labels, the refused marks
// only when a key was refused, and the warning above the panel only when
// nothing can be saved.
class PantallaPreparacion : public PruebaSdl {
protected:
    void SetUp() override
    {
        PruebaSdl::SetUp();
        juego.pantalla = pantalla;
        juego.fondo = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_FillRect(juego.fondo, nullptr, SDL_MapRGB(juego.fondo->format, 0, 200, 0));
        // Labels (240 x 30): frame k of the strip in its own grey; letters white.
        tira = SDL_CreateRGBSurface(SDL_SWSURFACE, 240 * CUADROS, 30, 16, 0xF800, 0x07E0, 0x001F, 0);
        for (int k = 0; k < CUADROS; k++) {
            SDL_Rect r = {static_cast<Sint16>(k * 240), 0, 240, 30};
            SDL_FillRect(tira, &r, SDL_MapRGB(tira->format, 100 + k * 16, 100 + k * 16, 100 + k * 16));
        }
        letras = SDL_CreateRGBSurface(SDL_SWSURFACE, 12 * LETRAS, 18, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_FillRect(letras, nullptr, SDL_MapRGB(letras->format, 255, 255, 255));
        rotulos = {tira, nullptr, CUADROS, 240, 30};
        abecedario = {letras, nullptr, LETRAS, 12, 18};
        ajustesPorDefecto(&a);
        iniciarPreparacion(&p, &a, 1);
    }
    void TearDown() override
    {
        SDL_FreeSurface(tira);
        SDL_FreeSurface(letras);
        SDL_FreeSurface(juego.fondo);
        PruebaSdl::TearDown();
    }
    // The grey at a point (-1 when it is no grey).
    int gris(int x, int y)
    {
        Uint8 r, g, b;
        leerPixel(pantalla, x, y, &r, &g, &b);
        return abs(r - g) <= 8 && abs(r - b) <= 8 ? static_cast<int>(r) : -1;
    }
    void dibujar() { dibujarPreparacion(&p, &juego, &rotulos, &abecedario); }
    void atender(const std::string& que)
    {
        const SDL_Event e = evento(que);
        atenderPreparacion(&p, &e);
    }
    static constexpr int CUADROS = 9;   // of ima/teclas.bmp
    static constexpr int LETRAS = NUM_LETRAS;  // of ima/letras.bmp
    Juego juego = {};
    SDL_Surface* tira = nullptr;
    SDL_Surface* letras = nullptr;
    Tira rotulos = {};
    Tira abecedario = {};
    Ajustes a;
    Preparacion p;
};

TEST_F(PantallaPreparacion, LasMarcasSoloAlRechazar)
{
    a.ruta = "/casa/.config/tumbleon/tumbleon.conf";
    dibujar();
    EXPECT_EQ(gris(5, 5), -1);                 // background outside the panel
    EXPECT_NEAR(gris(320, 130), 100, 8);       // player 1
    EXPECT_NEAR(gris(320, 175), 100 + 32, 8);  // left
    // The legend's letters, centred: the middle of its first one.
    const int leyenda = static_cast<int>(celdasDeTexto(std::string(textoDe(TEXTO_TECLAS)) + " left").size());
    EXPECT_GE(gris(320 - leyenda * 12 / 2 + 6, 222), 240);
    EXPECT_EQ(gris(320, 335), -1) << "no mark yet";
    EXPECT_EQ(gris(320, 20), -1) << "no warning: the settings will be saved";
    atender("k:right");
    dibujar();
    EXPECT_NEAR(gris(320, 335), 100 + 7 * 16, 8);  // taken
    atender("k#" + std::to_string(SDLK_WORLD_0));
    dibujar();
    EXPECT_NEAR(gris(320, 335), 100 + 8 * 16, 8);  // no name
}

// Settings that will not be saved: the warning and the reason in letters,
// the start of a long path giving way to the file, line and problem.
TEST_F(PantallaPreparacion, ElAvisoDeQueNoSeGuardaAntesDeEmpezar)
{
    struct Caso {
        std::string ruta;
        int intocable;
        std::string porQue;
        int lineas;  // of letters under the label
    };
    const std::string larga = "/" + std::string(200, 'c') + "/tumbleon.conf";
    for (const Caso& c :
         {Caso{"/c/tumbleon.conf", 1, "/c/tumbleon.conf:3: nivel: 'rapido' no es un nivel (facil, normal o dificil)", 2},
          Caso{"", 0, "no hay carpeta personal (ni XDG_CONFIG_HOME ni HOME)", 2},
          Caso{larga, 1, larga + ":7: ya está en la línea 2", 3}}) {
        SCOPED_TRACE(c.porQue);
        a.ruta = c.ruta;
        a.intocable = c.intocable;
        a.porQue = c.porQue;
        dibujar();
        // The warning's line, then the reason's.
        auto conLetras = [&](int y) {
            bool letra = false;
            for (int x = 10; x < 630; x++) {
                letra = letra || gris(x, y) >= 240;
            }
            return letra;
        };
        EXPECT_TRUE(conLetras(19));
        for (int l = 0; l < 3; l++) {
            EXPECT_EQ(conLetras(36 + 19 * l + 9), l < c.lineas) << "line " << l;
        }
        EXPECT_NEAR(gris(320, 130), 100, 8);  // the panel as before
    }
}

// The console says it too, before the first question.
TEST_F(PantallaPreparacion, LaConsolaDiceQueNoSeGuarda)
{
    juego.dirty = lista;
    Ajustes* actuales = ajustesActuales();
    ajustesPorDefecto(actuales);
    actuales->ruta = "/c/tumbleon.conf";
    actuales->intocable = 1;
    actuales->porQue = "/c/tumbleon.conf:3: nivel: 'rapido' no es un nivel (facil, normal o dificil)";
    SDL_Event salir = {};
    salir.type = SDL_QUIT;
    SDL_PushEvent(&salir);
    CapturaSalida captura;
    EXPECT_EQ(configurarTeclas(&juego), 1);
    const std::string salida = captura.terminar();
    EXPECT_NE(salida.find("Ajustes: lo que se elija ahora no se guardará: /c/tumbleon.conf:3: nivel: 'rapido' no es "
                          "un nivel (facil, normal o dificil)\n"),
              std::string::npos)
        << salida;
    ajustesPorDefecto(actuales);
}

} // namespace
#endif
