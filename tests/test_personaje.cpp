// The characters: creation, animation, the state machine, the limits, the
// reaction to the ball and the hit effect.
#include "ayuda.h"

#include "grafica/dirty.h"
#include "personaje/bang.h"
#include "personaje/personaje.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A character as creation leaves it, without pictures: the logic never draws.
struct Figura {
    // Belongs to the fixture and is wired to p.bang below, so a test can read the effect's fields
    // straight after the ball has touched the character.
    Bang bang{};
    Personaje p{};

    // 1 gives the left-hand character and anything else the right-hand one. Flags, position,
    // limits, espera and tiempoPose are the same values that the creation tests expect from
    // crearPersonaje; fields not set here keep what p{} gives them.
    explicit Figura(int numero = 1)
    {
        const bool uno = numero == 1;
        p.entradaIzquierda = uno ? 0 : 4;
        p.entradaDerecha = uno ? 1 : 5;
        p.entradaSalto = uno ? 2 : 6;
        p.entradaGolpe = uno ? 3 : 7;
        p.x = uno ? 100 : 540;
        p.y = 430;
        p.xMinimo = uno ? -20 : 320;
        p.xMaximo = uno ? 320 : 660;
        p.tiempoPose = 1;
        p.espera = 5;
        p.bang = &bang;
    }
    // A copy's p.bang would still point at the bang of the original, so a strike on the copy would
    // start the wrong effect.
    Figura(const Figura&) = delete;

    // One tick with the character's own flags: L left, R right, J jump, S strike.
    void tick(const std::string& teclas)
    {
        // Built anew on each call, so a letter left out of teclas means that the button is
        // released in this tick; holding a button takes the same letter in consecutive calls. The
        // flags go to the slots named by p, so the same letters work for either character.
        Entrada entrada = {};
        for (char t : teclas) {
            switch (t) {
            case 'L': entrada[p.entradaIzquierda] = 1; break;
            case 'R': entrada[p.entradaDerecha] = 1; break;
            case 'J': entrada[p.entradaSalto] = 1; break;
            case 'S': entrada[p.entradaGolpe] = 1; break;
            default: ADD_FAILURE() << "tecla desconocida " << t;
            }
        }
        actualizarPersonaje(&p, entrada);
    }
};

// ---------------------------------------------------------------- creation

class PersonajeCreacion : public PruebaSdl {};

// numero is the argument given to crearPersonaje; the other members are what the new character
// must hold. The last four are positions in the input array, not flag values.
struct CasoCreacion {
    int numero;
    const char* ruta;
    int x, xMinimo, xMaximo;
    int derecha, izquierda, salto, golpe;
};
class PersonajeSegunNumero : public PersonajeCreacion,
                             public ::testing::WithParamInterface<CasoCreacion> {};

TEST_P(PersonajeSegunNumero, CreaElPersonajeDeSuLado)
{
    const CasoCreacion& c = GetParam();
    Personaje* p = nullptr;
    CapturaSalida salida;
    ASSERT_EQ(crearPersonaje(&p, c.numero), 0);
    // The messages carry the number as passed, even where it only selects character 2: 0 loads
    // personaje_2.bmp and still reports "Creado bang 0". The order also shows that the strip is
    // loaded before the effect.
    EXPECT_EQ(salida.terminar(), std::string("+ cargando: ") + c.ruta +
                                     "\n+ cargando: ima/bang.bmp\n+ Creado bang " +
                                     std::to_string(c.numero) + "\n");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->imagen, nullptr);
    EXPECT_EQ(p->entradaDerecha, c.derecha);
    EXPECT_EQ(p->entradaIzquierda, c.izquierda);
    EXPECT_EQ(p->entradaSalto, c.salto);
    EXPECT_EQ(p->entradaGolpe, c.golpe);
    EXPECT_EQ(p->x, c.x);
    EXPECT_EQ(p->y, 430);
    EXPECT_EQ(p->xMinimo, c.xMinimo);
    EXPECT_EQ(p->xMaximo, c.xMaximo);
    EXPECT_EQ(p->estado, PERSONAJE_PARADO);
    EXPECT_EQ(p->fase, 0);
    EXPECT_EQ(p->espera, 5);
    EXPECT_EQ(p->tiempoPose, 1);
    EXPECT_EQ(p->pose, SIN_POSE);
    EXPECT_EQ(p->cuadro, 0);
    EXPECT_EQ(p->velocidadY, 0);
    ASSERT_NE(p->bang, nullptr);
    EXPECT_NE(p->bang->imagen, nullptr);
    // The effect starts on the character's own reference point and is idle, since restante is 0; a
    // strike moves it later.
    EXPECT_EQ(p->bang->x, c.x);
    EXPECT_EQ(p->bang->y, 430);
    EXPECT_EQ(p->bang->restante, 0);

    // Freeing reports a single line for the character, with none for the effect that goes with it.
    CapturaSalida liberacion;
    liberarPersonaje(p);
    EXPECT_EQ(liberacion.terminar(), "- Liberando un Personaje\n");
}

// Anything other than 1 builds character 2.
INSTANTIATE_TEST_SUITE_P(Personaje, PersonajeSegunNumero,
    ::testing::Values(CasoCreacion{1, "ima/personaje_1.bmp", 100, -20, 320, 1, 0, 2, 3},
                      CasoCreacion{2, "ima/personaje_2.bmp", 540, 320, 660, 5, 4, 6, 7},
                      CasoCreacion{0, "ima/personaje_2.bmp", 540, 320, 660, 5, 4, 6, 7},
                      CasoCreacion{3, "ima/personaje_2.bmp", 540, 320, 660, 5, 4, 6, 7}));

struct CasoFallo {
    // Pictures deleted from the fixture's folder before creation is tried.
    std::vector<const char*> faltan;
    int numero;
    const char* salida;
};
class PersonajeQueFalla : public PersonajeCreacion,
                          public ::testing::WithParamInterface<CasoFallo> {};

TEST_P(PersonajeQueFalla, InformaEnOrdenYDevuelveUno)
{
    for (const char* archivo : GetParam().faltan) {
        carpeta->borrar(archivo);
    }
    // Starts null and must still be null after the failure: the caller gets no half-built
    // character through the pointer.
    Personaje* p = nullptr;
    CapturaSalida salida;
    EXPECT_EQ(crearPersonaje(&p, GetParam().numero), 1);
    EXPECT_EQ(salida.terminar(), GetParam().salida);
    EXPECT_EQ(p, nullptr);
}

// With both pictures missing, the effect's failure ends creation first, so the third case has no
// "No se puede crear la imagen 3" line. The missing strip shows only through its loading message.
INSTANTIATE_TEST_SUITE_P(Personaje, PersonajeQueFalla,
    ::testing::Values(
        // The missing strip is only acted upon after the effect is made.
        CasoFallo{{"ima/personaje_2.bmp"}, 2,
                  "No se puede cargar: 'ima/personaje_2.bmp'\n"
                  "+ cargando: ima/bang.bmp\n"
                  "+ Creado bang 2\n"
                  "No se puede crear la imagen 2\n"},
        CasoFallo{{"ima/bang.bmp"}, 1,
                  "+ cargando: ima/personaje_1.bmp\n"
                  "No se puede cargar: 'ima/bang.bmp'\n"
                  "No se puede crear el bang 1\n"},
        CasoFallo{{"ima/personaje_2.bmp", "ima/bang.bmp"}, 3,
                  "No se puede cargar: 'ima/personaje_2.bmp'\n"
                  "No se puede cargar: 'ima/bang.bmp'\n"
                  "No se puede crear el bang 3\n"}));

// The frame's corner is 43 left of and 107 above the reference point; the
// list gets the area really drawn (the fixture's strips have 100x110 frames).
struct CasoDibujo {
    int numero, x, y;
    // The area after clipping to the screen, which is what must end up in the dirty list.
    SDL_Rect dibujado;
};
class PersonajeDibujo : public PersonajeCreacion,
                        public ::testing::WithParamInterface<CasoDibujo> {};

TEST_P(PersonajeDibujo, DibujaDesdeSuEsquinaYAnotaLoDibujado)
{
    const CasoDibujo& c = GetParam();
    Personaje* p = nullptr;
    {
        CapturaSalida silencio;
        ASSERT_EQ(crearPersonaje(&p, c.numero), 0);
    }
    p->x = c.x;
    p->y = c.y;
    // Set by hand because no tick runs here, and the frame is otherwise chosen by the animation.
    p->cuadro = 5;
    DirtyRectangles lista{};
    dibujarPersonaje(p, &lista, pantalla);
    ASSERT_EQ(lista.numActuales, 1);
    EXPECT_EQ(lista.actuales[0].x, c.dibujado.x);
    EXPECT_EQ(lista.actuales[0].y, c.dibujado.y);
    EXPECT_EQ(lista.actuales[0].w, c.dibujado.w);
    EXPECT_EQ(lista.actuales[0].h, c.dibujado.h);
    CapturaSalida silencio;
    liberarPersonaje(p);
}

// At rest the corner is 100 - 43 = 57 and 430 - 107 = 323. At x = 21 the corner would be -22, so
// 22 of the 100 columns are lost and 78 remain from x = 0. At x = 619 it is 576, which leaves 640
// - 576 = 64 columns.
INSTANTIATE_TEST_SUITE_P(Personaje, PersonajeDibujo,
    ::testing::Values(CasoDibujo{1, 100, 430, {57, 323, 100, 110}},
                      CasoDibujo{1, 100, 210, {57, 103, 100, 110}},
                      CasoDibujo{1, 21, 430, {0, 323, 78, 110}},     // cut at the left edge
                      CasoDibujo{2, 619, 430, {576, 323, 64, 110}}));  // cut at the right edge

// ---------------------------------------------------------------- animation

TEST(PersonajeAnimacion, ParadoSiempreMuestraElCuadro5)
{
    Figura f;
    for (int tick = 0; tick < 30; tick++) {
        // Thirty ticks run through several waits of the standing row, so a row that moved on to
        // another frame would be noticed.
        f.tick(tick % 2 ? "S" : "");  // the strike flag on the ground does nothing
        EXPECT_EQ(f.p.estado, PERSONAJE_PARADO);
        ASSERT_EQ(f.p.cuadro, 5) << "tick " << tick;
    }
}

// Entering a state sets espera to 5, and the first frame shows while it counts 5 to 0, which takes
// five ticks. Each later frame is shown on the tick that reloads espera to 5 as well as on the
// five that count it down, which makes six.
TEST(PersonajeAnimacion, AlCaminarElPrimerCuadroDuraCincoTicksYLosDemasSeis)
{
    Figura f;
    f.tick("R");  // the tick of the change still shows the standing frame
    EXPECT_EQ(f.p.cuadro, 5);
    ASSERT_EQ(f.p.estado, PERSONAJE_DERECHA);
    struct Tramo {
        int cuadro, ticks;
    };
    // The walking row is 1, 2, 3, 4, 3, 0, 2 and then starts again, so the last two entries are
    // the beginning of the second round. Only the very first frame is a tick short; frame 1 in the
    // second round lasts six ticks.
    const Tramo esperado[] = {{1, 5}, {2, 6}, {3, 6}, {4, 6}, {3, 6}, {0, 6}, {2, 6}, {1, 6}, {2, 6}};
    int tick = 1;
    for (const Tramo& t : esperado) {
        for (int i = 0; i < t.ticks; i++, tick++) {
            f.tick("R");
            ASSERT_EQ(f.p.cuadro, t.cuadro) << "tick " << tick;
        }
    }
}

// One step with espera given: the row's end mark (or the 15th entry of the
// strike row) sends fase back to 0.
struct CasoFase {
    // State of the animation before the single step; the next line holds what it must be
    // afterwards.
    int estado, fase, espera;
    int faseDespues, esperaDespues, cuadro;
};
class PersonajeFase : public ::testing::TestWithParam<CasoFase> {};

TEST_P(PersonajeFase, AvanzaLaFilaDelEstado)
{
    const CasoFase& c = GetParam();
    Figura f;
    f.p.estado = c.estado;
    f.p.fase = c.fase;
    f.p.espera = c.espera;
    f.p.pose = SIN_POSE;
    // Called directly rather than through a tick, so that one step can start from any fase and
    // espera without walking there and without a state change in between.
    animarPersonaje(&f.p);
    EXPECT_EQ(f.p.fase, c.faseDespues);
    EXPECT_EQ(f.p.espera, c.esperaDespues);
    EXPECT_EQ(f.p.cuadro, c.cuadro);
}

// While espera is above 0 it only drops by one and the frame of the current fase stays. At 0 fase
// moves on and espera returns to 5: from fase 5 the walking row goes to 6, frame 2, and from 6 it
// meets the end mark and goes back to 0, frame 1.
INSTANTIATE_TEST_SUITE_P(Personaje, PersonajeFase,
    ::testing::Values(CasoFase{PERSONAJE_PARADO, 0, 0, 0, 5, 5},
                      CasoFase{PERSONAJE_DERECHA, 2, 3, 2, 2, 3},   // still waiting
                      CasoFase{PERSONAJE_DERECHA, 5, 0, 6, 5, 2},
                      CasoFase{PERSONAJE_IZQUIERDA, 6, 0, 0, 5, 1},  // end mark
                      CasoFase{PERSONAJE_SALTO, 0, 0, 0, 5, 6},
                      CasoFase{PERSONAJE_GOLPE, 13, 0, 14, 5, 0},    // no end mark...
                      CasoFase{PERSONAJE_GOLPE, 14, 0, 0, 5, 0}));   // ...15 entries

struct CasoPose {
    int pose, cuadro;
};
class PersonajePose : public ::testing::TestWithParam<CasoPose> {};

// With espera at 0 the row moves on to fase 1, whose own frame would be 2; the pose's frame is
// shown in its place. Because the row keeps running underneath, the walk resumes further along
// when the pose ends instead of where it was covered.
TEST_P(PersonajePose, LaPoseTapaElCuadroPeroLaFilaSigue)
{
    Figura f;
    f.p.estado = PERSONAJE_DERECHA;
    f.p.fase = 0;
    f.p.espera = 0;
    f.p.pose = GetParam().pose;
    animarPersonaje(&f.p);
    EXPECT_EQ(f.p.cuadro, GetParam().cuadro);
    EXPECT_EQ(f.p.fase, 1);
}

// POSE_ARRIBA and POSE_GOLPE share frame 8, so the frame alone does not tell the two apart.
INSTANTIATE_TEST_SUITE_P(Personaje, PersonajePose,
                         ::testing::Values(CasoPose{POSE_ATRAS, 7}, CasoPose{POSE_ARRIBA, 8},
                                           CasoPose{POSE_DELANTE, 9}, CasoPose{POSE_GOLPE, 8}));

TEST(PersonajeAnimacion, LaPoseSeVeVeinteTicksTrasElToque)
{
    Figura f;
    f.tick("");
    // A ball exactly at the character's x gives a distance of 0, which selects POSE_ARRIBA and
    // therefore frame 8.
    tocarPelota(&f.p, f.p.x);
    for (int tick = 1; tick <= 20; tick++) {
        f.tick("");
        ASSERT_EQ(f.p.cuadro, 8) << "tick " << tick;
    }
    // The twentieth tick still picks the pose's frame and clears the pose afterwards. This is why
    // pose is already SIN_POSE here while the standing frame only returns with the next tick.
    EXPECT_EQ(f.p.pose, SIN_POSE);
    f.tick("");
    EXPECT_EQ(f.p.cuadro, 5);
}

// ---------------------------------------------------------------- states

TEST(PersonajeSalto, ArcoDeOchentaYCincoTicks)
{
    // Each tick in the air adds a quarter of velocidadY to y, rounded down, and then raises
    // velocidadY by one. From -40 that is four ticks of -10, four of -9 and so on to four of -1, a
    // climb of 4 * 55 = 220 from 430 to 210.
    Figura f;
    f.tick("J");
    ASSERT_EQ(f.p.estado, PERSONAJE_SALTO);
    EXPECT_EQ(f.p.velocidadY, -40);
    EXPECT_EQ(f.p.y, 430);
    // Entry 0 is the height at take-off, so y[n] is the height after n ticks in the air.
    std::vector<int> y(1, 430);
    for (int tick = 1; tick <= 84; tick++) {
        f.tick("");
        y.push_back(f.p.y);
        ASSERT_EQ(f.p.estado, PERSONAJE_SALTO) << "tick " << tick;
    }
    // A quarter of -39 is -10 (floor), not -9.
    EXPECT_EQ(std::vector<int>(y.begin() + 1, y.begin() + 7),
              (std::vector<int>{420, 410, 400, 390, 381, 372}));
    EXPECT_GT(y[39], 210);
    // The speeds 0, 1, 2 and 3 all give a quarter of 0, so the top height reached on tick 40 is
    // held for four more ticks.
    for (int tick = 40; tick <= 44; tick++) {
        EXPECT_EQ(y[tick], 210) << "tick " << tick;
    }
    // Going down starts with speed 4: four ticks of one pixel, then steps of two from speed 8 on
    // tick 49.
    EXPECT_EQ(std::vector<int>(y.begin() + 45, y.begin() + 51),
              (std::vector<int>{211, 212, 213, 214, 216, 218}));
    // The descent adds up to the same 220 pixels on tick 84. Touching 430 exactly does not land
    // the character; the move must pass it.
    EXPECT_EQ(y[84], 430);  // on the ground line, not yet landed
    // Speed 44 would now take y to 441, so the character is put back on 430 and stands.
    f.tick("");
    EXPECT_EQ(f.p.estado, PERSONAJE_PARADO);
    EXPECT_EQ(f.p.y, 430);
}

// Scripted ticks of character 1 from a given state.
struct Paso {
    // Letters for Figura::tick; the next line holds the state and position expected after that
    // same tick.
    const char* teclas;
    int estado, x, y;
};
struct CasoReglas {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* nombre;
    int estado, x, y, velocidadY;
    std::vector<Paso> pasos;
};
class PersonajeReglas : public ::testing::TestWithParam<CasoReglas> {};

// Expectations do not stop the script, so one wrong tick is reported together with those that
// follow from it.
TEST_P(PersonajeReglas, CadaTickSigueElOrdenDeLasReglas)
{
    const CasoReglas& c = GetParam();
    Figura f;
    f.p.estado = c.estado;
    f.p.x = c.x;
    f.p.y = c.y;
    f.p.velocidadY = c.velocidadY;
    int tick = 0;
    for (const Paso& paso : c.pasos) {
        tick++;
        f.tick(paso.teclas);
        EXPECT_EQ(f.p.estado, paso.estado) << "tick " << tick;
        EXPECT_EQ(f.p.x, paso.x) << "tick " << tick;
        EXPECT_EQ(f.p.y, paso.y) << "tick " << tick;
    }
}

constexpr int PA = PERSONAJE_PARADO;
constexpr int DE = PERSONAJE_DERECHA;
constexpr int IZ = PERSONAJE_IZQUIERDA;
constexpr int SA = PERSONAJE_SALTO;
constexpr int GO = PERSONAJE_GOLPE;

// A walking tick first moves 3 pixels and then reads the flags, so letting go still costs a step:
// 103 becomes 106 as the state turns to standing. Starting to walk or jump from standing moves
// nothing in that tick. For the landing cases, 429 with speed 8 gives 431, which passes 430 and
// lands before the strike or jump flag counts; a held jump takes off one tick later.
INSTANTIATE_TEST_SUITE_P(Personaje, PersonajeReglas,
    ::testing::Values(
        CasoReglas{"IzquierdaYDerechaCaminaADerecha", PA, 100, 430, 0,
                   {{"LR", DE, 100, 430}, {"LR", DE, 103, 430}}},
        CasoReglas{"IzquierdaDerechaYSaltoSalta", PA, 100, 430, 0,
                   {{"LRJ", SA, 100, 430}, {"", SA, 100, 420}, {"", SA, 100, 410}}},
        CasoReglas{"ConIzquierdaSigueADerechaHastaSoltarla", DE, 100, 430, 0,
                   {{"RL", DE, 103, 430}, {"L", PA, 106, 430}, {"L", IZ, 106, 430}, {"L", IZ, 103, 430}}},
        CasoReglas{"SaltarCaminandoDaAntesElPaso", IZ, 100, 430, 0,
                   {{"LJ", SA, 97, 430}, {"", SA, 97, 420}}},
        CasoReglas{"ElGolpeSigueElArcoAunqueSeSuelte", PA, 100, 430, 0,
                   {{"J", SA, 100, 430}, {"S", GO, 100, 420}, {"", GO, 100, 410}, {"JS", GO, 100, 400}}},
        CasoReglas{"AterrizarGanaAlGolpe", SA, 100, 429, 8,
                   {{"S", PA, 100, 430}, {"S", PA, 100, 430}}},
        CasoReglas{"ElGolpeTambienAterriza", GO, 100, 429, 8, {{"", PA, 100, 430}}},
        CasoReglas{"ConElSaltoPulsadoVuelveASaltar", SA, 100, 429, 8,
                   {{"J", PA, 100, 430}, {"J", SA, 100, 430}, {"J", SA, 100, 420}}},
        // Left first, then right, each with its own limit test: 278 -> 276 -> 278.
        CasoReglas{"EnElAireIzquierdaAntesQueDerecha", SA, 278, 300, 0,
                   {{"LR", SA, 278, 300}}}),
    [](const ::testing::TestParamInfo<CasoReglas>& info) { return std::string(info.param.nombre); });

TEST(PersonajeEntradas, CadaUnoLeeSusPropiasEntradas)
{
    // Both characters get the same array, in which each one has a single flag of its own set.
    // Reading the other's slots would give neither of the two expected states.
    Figura uno(1);
    Figura dos(2);
    Entrada entrada = {};
    entrada[1] = 1;  // character 1 right
    entrada[4] = 1;  // character 2 left
    actualizarPersonaje(&uno.p, entrada);
    actualizarPersonaje(&dos.p, entrada);
    EXPECT_EQ(uno.p.estado, PERSONAJE_DERECHA);
    EXPECT_EQ(dos.p.estado, PERSONAJE_IZQUIERDA);
}

// Striking does not read the strike flag again: re-entering the state every
// tick would keep restarting its animation row.
TEST(PersonajeEntradas, ElGolpeNoVuelveALeerSuBoton)
{
    Figura f;
    f.p.estado = PERSONAJE_GOLPE;
    // High enough above 430 for six ticks to pass without landing, which would end the strike.
    f.p.y = 300;
    for (int tick = 0; tick < 6; tick++) {
        f.tick("S");
    }
    EXPECT_EQ(f.p.estado, PERSONAJE_GOLPE);
    // espera runs from 5 to 0 in five ticks and the sixth moves fase to 1. A state entered again
    // on each tick would stay at fase 0.
    EXPECT_EQ(f.p.fase, 1);
    EXPECT_EQ(f.p.espera, 5);
}

TEST(PersonajeEntradas, UnEstadoDesconocidoSeInformaYNoSeMueve)
{
    Figura f;
    // Not one of the five states. The tick reports it once and leaves state, position and frame
    // alone, even with a speed set and all four buttons pressed.
    f.p.estado = 7;
    f.p.x = 150;
    f.p.y = 400;
    f.p.velocidadY = -40;
    f.p.cuadro = 3;
    CapturaSalida salida;
    f.tick("LRJS");
    f.tick("");
    EXPECT_EQ(salida.terminar(), "error del estado: 7\nerror del estado: 7\n");
    EXPECT_EQ(f.p.estado, 7);
    EXPECT_EQ(f.p.x, 150);
    EXPECT_EQ(f.p.y, 400);
    EXPECT_EQ(f.p.cuadro, 3);
}

// Holding a direction long enough ends against the limit, tested on the
// position before each step.
struct CasoLimite {
    // numero chooses the side and so the pair of limits; x replaces the starting position given by
    // Figura.
    int numero, x;
    const char* teclas;
    // Enough ticks to reach the limit with many to spare, so the character is also seen to stay
    // there.
    int ticks, xFinal;
};
class PersonajeLimites : public ::testing::TestWithParam<CasoLimite> {};

TEST_P(PersonajeLimites, SeDetieneEnElLimite)
{
    const CasoLimite& c = GetParam();
    Figura f(c.numero);
    f.p.x = c.x;
    for (int tick = 0; tick < c.ticks; tick++) {
        f.tick(c.teclas);
    }
    EXPECT_EQ(f.p.x, c.xFinal);
}

// A walker goes from 274 to 277 and stops, while one in the air at 276 may still step, which takes
// it to 278. The resting place thus depends on the step size and on where the movement began, and
// may lie one pixel past the exact limit: 22 or 278 on the left side, 618 or 362 on the right.
INSTANTIATE_TEST_SUITE_P(Personaje, PersonajeLimites,
    ::testing::Values(CasoLimite{1, 100, "R", 100, 277}, CasoLimite{1, 100, "L", 100, 22},
                      CasoLimite{2, 540, "R", 100, 618}, CasoLimite{2, 540, "L", 100, 363},
                      // Take-off and 84 ticks in the air, 2 pixels a tick.
                      CasoLimite{1, 250, "RJ", 85, 278}, CasoLimite{2, 400, "LJ", 85, 362}));

// ---------------------------------------------------------------- the ball

struct CasoToque {
    // Positions of the character and the ball, the character's state, and the pose that the touch
    // must choose.
    int x, xPelota, estado, pose;
};
class BangPose : public ::testing::TestWithParam<CasoToque> {};

TEST_P(BangPose, LaPoseDependeDeLaMitadDeLaPelota)
{
    const CasoToque& c = GetParam();
    Figura f;
    f.p.x = c.x;
    f.p.estado = c.estado;
    // Recognisable values that an ordinary touch must leave as they are.
    f.bang = {nullptr, 11, 22, 0};
    tocarPelota(&f.p, c.xPelota);
    EXPECT_EQ(f.p.pose, c.pose);
    EXPECT_EQ(f.p.tiempoPose, 20);
    // Only a strike shows the effect.
    EXPECT_EQ(f.bang.x, 11);
    EXPECT_EQ(f.bang.y, 22);
    EXPECT_EQ(f.bang.restante, 0);
}

// With d = x - xPelota, a distance of up to 20 either way gives POSE_ARRIBA. Beyond that the
// ball's half decides, split at 320: d = 21 is behind the character on the left and in front of it
// on the right. At x = 280 a ball moving from 319 to 320 therefore flips the pose, although the
// character itself has not moved.
INSTANTIATE_TEST_SUITE_P(Bang, BangPose,
    ::testing::Values(CasoToque{200, 179, PA, POSE_ATRAS},    // left half: d = 21
                      CasoToque{200, 180, PA, POSE_ARRIBA},   // d = 20
                      CasoToque{200, 220, DE, POSE_ARRIBA},   // d = -20
                      CasoToque{200, 221, SA, POSE_DELANTE},  // d = -21
                      CasoToque{400, 379, PA, POSE_DELANTE},  // right half: d = 21
                      CasoToque{400, 380, IZ, POSE_ARRIBA},
                      CasoToque{400, 420, SA, POSE_ARRIBA},
                      CasoToque{400, 421, PA, POSE_ATRAS},
                      CasoToque{280, 319, PA, POSE_DELANTE},  // d = -39 on the left half
                      CasoToque{280, 320, PA, POSE_ATRAS},    // 320 is the right half
                      CasoToque{341, 320, PA, POSE_DELANTE}));

// The first four members set up the strike; bangX and bangY are where the effect's corner must
// land.
struct CasoGolpe {
    int numero, x, y, xPelota;
    int bangX, bangY;
};
class BangGolpe : public ::testing::TestWithParam<CasoGolpe> {};

TEST_P(BangGolpe, ElGolpeMuestraElEfectoEnLaPelota)
{
    const CasoGolpe& c = GetParam();
    Figura f(c.numero);
    f.p.x = c.x;
    f.p.y = c.y;
    f.p.estado = PERSONAJE_GOLPE;
    tocarPelota(&f.p, c.xPelota);
    EXPECT_EQ(f.p.pose, POSE_GOLPE);
    EXPECT_EQ(f.p.tiempoPose, 20);
    EXPECT_EQ(f.bang.x, c.bangX);
    EXPECT_EQ(f.bang.y, c.bangY);
    EXPECT_EQ(f.bang.restante, 20);
}

// The height comes from the character: 300 - 107 = 193 and 250 - 107 = 143. Across, the ball's
// half decides, whichever character strikes: from 320 on the corner is the ball's x, as with 400
// and 330, and below it is 43 further left, so 200 gives 157 and 319 gives 276.
INSTANTIATE_TEST_SUITE_P(Bang, BangGolpe,
                         ::testing::Values(CasoGolpe{2, 420, 300, 400, 400, 193},
                                           CasoGolpe{1, 180, 250, 200, 157, 143},
                                           CasoGolpe{1, 290, 300, 330, 330, 193},    // past the net
                                           CasoGolpe{2, 340, 300, 319, 276, 193}));  // this side of it

class BangDibujo : public PruebaSdl {};

TEST_F(BangDibujo, SeVeEnVeinteCuadrosSinImportarLosTicks)
{
    Figura f;
    {
        CapturaSalida silencio;
        Bang* creado = nullptr;
        ASSERT_EQ(crearBang(&creado), 0);
        // Copied by value into the fixture's own effect, to which p.bang already points. The
        // picture now belongs to f.bang, so only the emptied structure is freed here and the
        // surface at the end of the test.
        f.bang = *creado;
        free(creado);
    }
    EXPECT_EQ(f.bang.restante, 0);
    f.p.x = 180;
    f.p.y = 250;
    f.p.estado = PERSONAJE_GOLPE;
    tocarPelota(&f.p, 200);
    DirtyRectangles lista{};
    int mostrados = 0;
    for (int cuadro = 0; cuadro < 30; cuadro++) {
        f.tick("");  // the ticks between frames do not count it down
        f.tick("");
        // Cleared before each frame so that an entry in the list can only come from this call.
        lista.numActuales = 0;
        dibujarBang(&f.bang, &lista, pantalla);
        if (lista.numActuales > 0) {
            ASSERT_EQ(lista.numActuales, 1);
            // Equal only while each frame so far has shown the effect, so a gap or a late return
            // is caught as well as a wrong total.
            EXPECT_EQ(cuadro, mostrados) << "shown again after going idle";
            const SDL_Rect& r = lista.actuales[0];
            EXPECT_EQ(r.x, 157);
            EXPECT_EQ(r.y, 143);
            EXPECT_EQ(r.w, 80);
            EXPECT_EQ(r.h, 80);
            mostrados++;
        }
    }
    // Twenty of the thirty frames, although sixty ticks went by: drawing is what uses up restante.
    EXPECT_EQ(mostrados, 20);

    // Idle: nothing drawn on the screen either.
    SDL_FillRect(pantalla, nullptr, 0);
    dibujarBang(&f.bang, &lista, pantalla);
    Uint8 r, g, b;
    // A point inside the 80x80 area at 157, 143 where the effect was shown before. On the black
    // screen the sum is 0 only if all three channels are.
    leerPixel(pantalla, 160, 150, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0);
    SDL_FreeSurface(f.bang.imagen);
}

} // namespace
