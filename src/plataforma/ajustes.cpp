/*
 * Reads the player's settings from a text file of name = value lines, checks them, and writes them
 * back; it also turns keys and pad controls into names and names into keys and controls. Each
 * setting has one number, and the functions that give its name, print its value and parse its
 * value all branch on that number. Reading starts from the defaults, lays the file's values over
 * them and keeps the raw lines, so that saving can put other people's lines and comments back. A
 * problem met while reading marks the record as untouchable, and saving then writes nothing. The
 * game shares one such record.
 */
#include "plataforma/ajustes.h"

#include "plataforma/entrada.h"

#ifndef TUMBLEON_GP2X

#include "juego/juego.h"
#include "personaje/controles.h"
#include "plataforma/plataforma.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A row of the key table, searched from key to name and from name to key, so both columns must
// stay free of repeats.
struct NombreTecla {
    SDLKey tecla;
    const char* nombre;
};
// Keys with a name of their own; letters, digits and F keys are named in
// nombreDeTecla. (The browser's SDL numbers keys otherwise than the
// desktop's: no arithmetic on key numbers but within a-z, 0-9 and F1-F12.)
constexpr NombreTecla NOMBRES_TECLAS[] = {
    {SDLK_LEFT, "left"},          {SDLK_RIGHT, "right"},        {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},          {SDLK_SPACE, "space"},        {SDLK_TAB, "tab"},
    {SDLK_BACKSPACE, "backspace"}, {SDLK_INSERT, "insert"},     {SDLK_DELETE, "delete"},
    {SDLK_HOME, "home"},          {SDLK_END, "end"},            {SDLK_PAGEUP, "page_up"},
    {SDLK_PAGEDOWN, "page_down"}, {SDLK_LSHIFT, "left_shift"},  {SDLK_RSHIFT, "right_shift"},
    {SDLK_LCTRL, "left_ctrl"},    {SDLK_RCTRL, "right_ctrl"},   {SDLK_LALT, "left_alt"},
    {SDLK_RALT, "right_alt"},     {SDLK_COMMA, "comma"},        {SDLK_PERIOD, "period"},
    {SDLK_SLASH, "slash"},        {SDLK_SEMICOLON, "semicolon"}, {SDLK_QUOTE, "quote"},
    {SDLK_BACKSLASH, "backslash"}, {SDLK_LEFTBRACKET, "left_bracket"},
    {SDLK_RIGHTBRACKET, "right_bracket"}, {SDLK_BACKQUOTE, "backquote"},
    {SDLK_KP_PERIOD, "kp_period"}, {SDLK_KP_DIVIDE, "kp_divide"}, {SDLK_KP_MULTIPLY, "kp_multiply"},
    {SDLK_KP_ENTER, "kp_enter"},  {SDLK_KP0, "kp0"},          {SDLK_KP1, "kp1"},
    {SDLK_KP2, "kp2"},            {SDLK_KP3, "kp3"},            {SDLK_KP4, "kp4"},
    {SDLK_KP5, "kp5"},            {SDLK_KP6, "kp6"},            {SDLK_KP7, "kp7"},
    {SDLK_KP8, "kp8"},            {SDLK_KP9, "kp9"},
    // The game's own keys: named for the messages, refused for actions.
    {SDLK_ESCAPE, "escape"},      {SDLK_RETURN, "return"},      {SDLK_PAUSE, "pause"},
    {SDLK_PLUS, "plus"},          {SDLK_EQUALS, "equals"},      {SDLK_MINUS, "minus"},
    {SDLK_KP_PLUS, "kp_plus"},    {SDLK_KP_MINUS, "kp_minus"},
};

// A row of the hat table: nombreDeControl looks a direction up, controlDeNombre a name.
struct NombreCruceta {
    int direccion;
    const char* nombre;
};
constexpr NombreCruceta CRUCETA[] = {
    {SDL_HAT_LEFT, "cruceta-izquierda"}, {SDL_HAT_RIGHT, "cruceta-derecha"},
    {SDL_HAT_UP, "cruceta-arriba"},      {SDL_HAT_DOWN, "cruceta-abajo"},
};

// Indexed by the same action number as the teclas and mando arrays of a player, so the order here
// decides which action a line of the file changes.
constexpr const char* NOMBRES_ACCION[NUM_ACCIONES] = {"izquierda", "derecha", "salto", "golpe"};

// Setting names, in the order a new file lists them.
enum {
    NOMBRE_VOLUMEN,
    NOMBRE_PANTALLA,
    NOMBRE_NIVEL,
    // Two players with four actions each make blocks of eight: keys 3 to 10, pad 11 to 18, dead
    // zones 19 and 20, server 21. The range tests in nombreDeAjuste, valorDeAjuste and ponerAjuste
    // rely on this order, so a new setting outside the blocks needs its own test ahead of them.
    NOMBRE_TECLAS,       // + jugador * NUM_ACCIONES + accion
    NOMBRE_MANDO = NOMBRE_TECLAS + NUM_JUGADORES * NUM_ACCIONES,
    NOMBRE_ZONA = NOMBRE_MANDO + NUM_JUGADORES * NUM_ACCIONES,  // + jugador
    NOMBRE_SERVIDOR = NOMBRE_ZONA + NUM_JUGADORES,  // written only when set
    NUM_NOMBRES
};

// Composes the name from the number. With four actions, n = 8 is key setting i = 5: player 5 / 4 +
// 1 = 2, action 5 % 4 = 1, so "jugador2.derecha"; n = 13 is pad setting i = 2,
// "jugador1.mando.salto".
std::string nombreDeAjuste(int n)
{
    if (n == NOMBRE_VOLUMEN) return "volumen_musica";
    if (n == NOMBRE_PANTALLA) return "pantalla_completa";
    if (n == NOMBRE_NIVEL) return "nivel";
    // Tested before the dead zones because its number is above NOMBRE_ZONA and the next test would
    // take it for a player.
    if (n == NOMBRE_SERVIDOR) return "servidor";
    if (n >= NOMBRE_ZONA) return "jugador" + std::to_string(n - NOMBRE_ZONA + 1) + ".mando.zona_muerta";
    const bool mando = n >= NOMBRE_MANDO;
    const int i = n - (mando ? NOMBRE_MANDO : NOMBRE_TECLAS);
    return "jugador" + std::to_string(i / NUM_ACCIONES + 1) + (mando ? ".mando." : ".") +
           NOMBRES_ACCION[i % NUM_ACCIONES];
}

// Finds the number by composing every name and comparing, so nombreDeAjuste stays the one place
// where names are defined. The match is exact, capitals included; -1 means no such setting.
int ajusteDeNombre(const std::string& nombre)
{
    for (int n = 0; n < NUM_NOMBRES; n++) {
        if (nombreDeAjuste(n) == nombre) {
            return n;
        }
    }
    return -1;
}

// Joins the key names with single spaces, the form palabras splits again. A list is filled from
// the front and ends at the first SDLK_UNKNOWN, so a gap would hide the keys behind it.
std::string listaDeTeclas(const SDLKey* teclas)
{
    std::string texto;
    for (int i = 0; i < MAX_TECLAS && teclas[i] != SDLK_UNKNOWN; i++) {
        const char* nombre = nombreDeTecla(teclas[i]);
        texto += (texto.empty() ? "" : " ") + std::string(nombre != nullptr ? nombre : "?");
    }
    return texto;
}

// The pad's counterpart of listaDeTeclas, ending at the first CONTROL_NINGUNO. An action without
// controls gives an empty text, which ponerAjuste accepts back as an empty list.
std::string listaDeControles(const Control* controles)
{
    std::string texto;
    for (int i = 0; i < MAX_CONTROLES && controles[i].tipo != CONTROL_NINGUNO; i++) {
        texto += (texto.empty() ? "" : " ") + nombreDeControl(controles[i]);
    }
    return texto;
}

// The counterpart of ponerAjuste: what it prints for a setting must be text that ponerAjuste
// accepts, or a saved file would be reported as wrong at the next reading. A level without a name
// is printed as "normal" for that reason.
std::string valorDeAjuste(const Ajustes* a, int n)
{
    if (n == NOMBRE_VOLUMEN) return std::to_string(a->volumen);
    if (n == NOMBRE_PANTALLA) return a->pantallaCompleta ? "si" : "no";
    if (n == NOMBRE_NIVEL) return nombreDeNivel(a->nivel) != nullptr ? nombreDeNivel(a->nivel) : "normal";
    if (n == NOMBRE_SERVIDOR) return a->servidor;
    if (n >= NOMBRE_ZONA) return std::to_string(a->jugadores[n - NOMBRE_ZONA].zonaMuerta);
    if (n >= NOMBRE_MANDO) {
        const int i = n - NOMBRE_MANDO;
        return listaDeControles(a->jugadores[i / NUM_ACCIONES].mando[i % NUM_ACCIONES]);
    }
    const int i = n - NOMBRE_TECLAS;
    return listaDeTeclas(a->jugadores[i / NUM_ACCIONES].teclas[i % NUM_ACCIONES]);
}

// Cuts spaces, tabs and carriage returns from both ends and leaves those inside alone; a text of
// nothing else becomes empty.
std::string recortar(const std::string& texto)
{
    const size_t inicio = texto.find_first_not_of(" \t\r");
    if (inicio == std::string::npos) {
        return "";
    }
    const size_t fin = texto.find_last_not_of(" \t\r");
    return texto.substr(inicio, fin - inicio + 1);
}

// Splits at runs of spaces and tabs, so repeated or trailing blanks make no empty words: "left  a
// " gives "left" and "a".
std::vector<std::string> palabras(const std::string& texto)
{
    std::vector<std::string> lista;
    size_t i = 0;
    while (i < texto.size()) {
        const size_t inicio = texto.find_first_not_of(" \t", i);
        if (inicio == std::string::npos) {
            break;
        }
        // No blank after the word means it reaches the end of the text; npos is then passed on as
        // the length, and the index is moved to the end to stop the loop.
        const size_t fin = texto.find_first_of(" \t", inicio);
        lista.push_back(texto.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio));
        i = fin == std::string::npos ? texto.size() : fin;
    }
    return lista;
}

constexpr size_t CITA_MAXIMA = 40;  // bytes of a value quoted in a message

// A value quoted for a message, cut (at a character's start) past
// CITA_MAXIMA bytes: one long line makes no long message.
std::string citar(const std::string& texto)
{
    if (texto.size() <= CITA_MAXIMA) {
        return "'" + texto + "'";
    }
    size_t fin = CITA_MAXIMA;
    // In UTF-8 the bytes 10xxxxxx continue a character. If byte 40 is the second byte of a
    // two-byte letter, the cut moves back to 39 and the letter is left out whole. Reading
    // texto[40] is within bounds because the text is longer than 40 bytes here.
    while (fin > 0 && (static_cast<unsigned char>(texto[fin]) & 0xC0) == 0x80) {
        fin--;
    }
    return "'" + texto.substr(0, fin) + "...'";
}

// A whole decimal number from `minimo` to `maximo`, or -1.
int numeroEntre(const std::string& texto, int minimo, int maximo)
{
    // Six digits at most keep atoi far from overflow, and the digit test refuses signs, blanks and
    // decimals. Leading zeros pass: "007" is 7. The -1 for failure is unambiguous only while
    // minimo is not negative.
    if (texto.empty() || texto.size() > 6 || texto.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int n = atoi(texto.c_str());
    return n >= minimo && n <= maximo ? n : -1;
}

// A setting's value into `a`; on failure the reason, for the message.
bool ponerAjuste(Ajustes* a, int n, const std::string& valor, std::string* motivo)
{
    // Every branch checks the whole value before it writes to the record, so a refused value
    // leaves the setting exactly as it was and only fills motivo.
    if (n == NOMBRE_VOLUMEN) {
        const int v = numeroEntre(valor, 0, VOLUMEN_MAXIMO);
        if (v < 0) {
            *motivo = citar(valor) + " no es un volumen de 0 a 128";
            return false;
        }
        a->volumen = v;
        return true;
    }
    if (n == NOMBRE_PANTALLA) {
        if (valor != "si" && valor != "no") {
            *motivo = citar(valor) + " no es si ni no";
            return false;
        }
        a->pantallaCompleta = valor == "si" ? 1 : 0;
        return true;
    }
    if (n == NOMBRE_NIVEL) {
        const int nivel = nivelDeNombre(valor.c_str());
        if (nivel < 0) {
            *motivo = citar(valor) + " no es un nivel (facil, normal o dificil)";
            return false;
        }
        a->nivel = nivel;
        return true;
    }
    if (n == NOMBRE_SERVIDOR) {
        // An empty value is accepted and means that no server is set.
        if (!valor.empty() && !esDireccionDeServidor(valor)) {
            *motivo = citar(valor) + " no es la direccion de un servidor de salas (ws://MAQUINA[:PUERTO][/RUTA] o wss://...)";
            return false;
        }
        a->servidor = valor;
        return true;
    }
    if (n >= NOMBRE_ZONA) {
        const int z = numeroEntre(valor, 0, ZONA_MUERTA_MAXIMA);
        if (z < 0) {
            *motivo = citar(valor) + " no es una zona muerta de 0 a 32767";
            return false;
        }
        a->jugadores[n - NOMBRE_ZONA].zonaMuerta = z;
        return true;
    }
    // Keys and pad controls are both lists of words; the number of the setting decides below which
    // kind of name each word must be.
    const std::vector<std::string> lista = palabras(valor);
    if (n >= NOMBRE_MANDO) {
        const int i = n - NOMBRE_MANDO;
        if (lista.size() > MAX_CONTROLES) {
            *motivo = "más de 4 controles";
            return false;
        }
        // Built aside and zeroed: the slots after the last word stay empty and end the list for
        // the loops that read it, and a bad word halfway leaves the old controls whole.
        Control controles[MAX_CONTROLES] = {};
        for (size_t k = 0; k < lista.size(); k++) {
            if (!controlDeNombre(lista[k].c_str(), &controles[k])) {
                *motivo = citar(lista[k]) + " no es un control del mando";
                return false;
            }
            // Only buttons are compared, since an axis or a hat direction may carry the same
            // number and still be another control.
            for (int b : BOTONES_START_MANDO) {
                if (controles[k].tipo == CONTROL_BOTON && controles[k].numero == b) {
                    *motivo = citar(lista[k]) + " es el botón de salir";
                    return false;
                }
            }
        }
        // Copies all the slots, not just the ones named, so a shorter list also clears what the
        // longer one before it had.
        memcpy(a->jugadores[i / NUM_ACCIONES].mando[i % NUM_ACCIONES], controles, sizeof controles);
        return true;
    }
    const int i = n - NOMBRE_TECLAS;
    // Unlike the pad's list, a key list may not be empty: an action always keeps at least one key.
    if (lista.empty() || lista.size() > MAX_TECLAS) {
        *motivo = lista.empty() ? "ninguna tecla" : "más de 4 teclas";
        return false;
    }
    SDLKey teclas[MAX_TECLAS] = {};
    for (size_t k = 0; k < lista.size(); k++) {
        teclas[k] = teclaDeNombre(lista[k].c_str());
        if (teclas[k] == SDLK_UNKNOWN) {
            *motivo = citar(lista[k]) + " no es una tecla";
            return false;
        }
    }
    memcpy(a->jugadores[i / NUM_ACCIONES].teclas[i % NUM_ACCIONES], teclas, sizeof teclas);
    return true;
}

// A key given to two settings, or to one and the game: the setting that has
// it first (-1: the game) and the one that repeats it.
struct Choque {
    SDLKey tecla;
    int antes;
    int despues;
};

// The first key of player `j` given to two of its actions (or twice to one)
// or kept by the game; false when there is none.
bool teclaRepetida(const Ajustes* a, int j, Choque* choque)
{
    // Goes through the actions in order and compares each key only with those before it, so a
    // clash is found at its second appearance. If left has "a" and strike has "x a", it is found
    // at strike's second key, with left as antes and strike as despues.
    const ControlesJugador& suyos = a->jugadores[j];
    for (int ac = 0; ac < NUM_ACCIONES; ac++) {
        for (int k = 0; k < MAX_TECLAS && suyos.teclas[ac][k] != SDLK_UNKNOWN; k++) {
            const SDLKey tecla = suyos.teclas[ac][k];
            const int ajuste = NOMBRE_TECLAS + j * NUM_ACCIONES + ac;
            // Asked before the search for repeats, so a key that is both reserved and repeated is
            // reported as the game's.
            if (teclaDelJuego(tecla)) {
                *choque = {tecla, -1, ajuste};
                return true;
            }
            for (int antes = 0; antes <= ac; antes++) {
                // Within the same action only the keys before position k are compared; going up to
                // MAX_TECLAS would make every key clash with itself.
                for (int m = 0; m < (antes == ac ? k : MAX_TECLAS) && suyos.teclas[antes][m] != SDLK_UNKNOWN; m++) {
                    if (suyos.teclas[antes][m] == tecla) {
                        *choque = {tecla, NOMBRE_TECLAS + j * NUM_ACCIONES + antes, ajuste};
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// The action of `jugador` that has `tecla`, or -1.
int accionConTecla(const ControlesJugador& jugador, SDLKey tecla)
{
    // Player 1's and player 2's lists are both searched with this by repartirTeclas, which needs
    // to know whether a key is taken and by which action.
    for (int ac = 0; ac < NUM_ACCIONES; ac++) {
        for (int k = 0; k < MAX_TECLAS && jugador.teclas[ac][k] != SDLK_UNKNOWN; k++) {
            if (jugador.teclas[ac][k] == tecla) {
                return ac;
            }
        }
    }
    return -1;
}

void aviso(const std::string& texto)
{
    printf("Ajustes: %s\n", texto.c_str());
}

constexpr const char* NO_SE_TOCARA = " (no se guardará nada en él en esta partida)";
constexpr const char* MARCA_BOM = "\xEF\xBB\xBF";  // UTF-8's byte-order mark
constexpr int MAX_ENLACES = 40;                     // links followed before giving up, as the system does

// The problems of one reading: the one on the earliest line in full, and
// how many there were.
struct Informe {
    int problemas;
    int linea;             // of the first (0: not a line of its own)
    std::string lugar;     // the file and line of the first
    std::string problema;  // what was wrong there
    std::string remedio;   // what is used instead
};

void anotar(Informe* informe, const std::string& archivo, int linea, const std::string& problema,
            const std::string& remedio)
{
    informe->problemas++;
    if (informe->problemas == 1 || (linea > 0 && (informe->linea == 0 || linea < informe->linea))) {
        informe->linea = linea;
        informe->lugar = archivo + (linea > 0 ? ":" + std::to_string(linea) : "");
        informe->problema = problema;
        informe->remedio = remedio;
    }
}

// A file not read at all: one line, all defaults, untouchable.
int rechazarArchivo(Ajustes* a, const std::string& archivo, const std::string& problema)
{
    // The values in the record are still the defaults that leerAjustes set first, so nothing needs
    // undoing. The mark keeps guardarAjustes from replacing a file the game could not read, and
    // the 1 returned is the problem count leerAjustes passes on.
    a->intocable = 1;
    a->porQue = archivo + ": " + problema;
    aviso(a->porQue + "; se usan los ajustes de siempre y no se tocará en esta partida");
    return 1;
}

// Whether the file at `ruta` (a regular one, `info` its stat) may not be
// written: no write permission for anybody (root too) or for this user.
bool soloLectura(const char* ruta, const struct stat& info)
{
    // The mode bits are tested apart from access because access can grant writing to root even on
    // a file of mode 0444; access in turn catches what the bits do not tell, such as another owner
    // or a read-only file system.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(ruta, W_OK) != 0;
}

// The file `ruta` names once its symbolic links are followed (relative,
// chained or dangling: the path it would be made at); empty, with errno
// ELOOP, when they go round.
std::string seguirEnlaces(const std::string& ruta)
{
    std::string destino = ruta;
    for (int i = 0; i < MAX_ENLACES; i++) {
        struct stat info;
        // lstat looks at the link itself, where stat would already look at its target. A path that
        // does not exist ends the search too: that is the place where a dangling link's file would
        // be made.
        if (lstat(destino.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return destino;
        }
        char enlace[PATH_MAX];
        const ssize_t n = readlink(destino.c_str(), enlace, sizeof enlace);
        // readlink adds no terminator and cuts a long target silently, so a result that fills the
        // buffer may be incomplete and is not followed.
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof enlace)) {
            return destino;  // unreadable: the rename below says why
        }
        const std::string objetivo(enlace, static_cast<size_t>(n));
        const size_t barra = destino.rfind('/');
        // A relative target counts from the folder of the link, not from the working directory:
        // "/a/b.conf" pointing to "c/d.conf" leads to "/a/c/d.conf".
        destino = objetivo[0] == '/' || barra == std::string::npos ? objetivo : destino.substr(0, barra + 1) + objetivo;
    }
    errno = ELOOP;
    return "";
}

// The names of the file's lines that are no setting of the game, each once,
// with the first line that has it.
struct Desconocidos {
    std::vector<std::string> nombres;
    size_t primeraLinea = 0;
};

// Lines are handed over in rising order and counted from 1, so the first one stored is the lowest
// and 0 can mean that none was stored yet.
void anotarDesconocido(Desconocidos* d, const std::string& nombre, size_t linea)
{
    for (const std::string& n : d->nombres) {
        if (n == nombre) {
            return;
        }
    }
    d->nombres.push_back(nombre);
    if (d->primeraLinea == 0) {
        d->primeraLinea = linea;
    }
}

// One line for all of them: they are no problem (a newer game's settings,
// another tool's), but a mistyped name would otherwise do nothing unseen.
void avisarDesconocidos(const std::string& archivo, const Desconocidos& d)
{
    if (d.nombres.empty()) {
        return;
    }
    std::string lista;
    for (const std::string& n : d.nombres) {
        lista += (lista.empty() ? "'" : ", '") + n + "'";
    }
    const bool uno = d.nombres.size() == 1;
    aviso(archivo + ":" + std::to_string(d.primeraLinea) + ": " +
          (uno ? "el juego no conoce el ajuste " + lista + "; se deja como está"
               : "el juego no conoce los ajustes " + lista + "; se dejan como están"));
}

// Makes `carpeta` and its parents, as mkdir -p. 0 on success.
int crearCarpetas(const std::string& carpeta)
{
    // Calls mkdir on every prefix that ends before a slash, then on the whole: "/a/b" makes "/a"
    // and "/a/b". Starting at 1 skips the empty prefix before a leading slash. A folder already
    // there is no failure, and after a real one errno still holds the reason for the caller's
    // message.
    for (size_t i = 1; i <= carpeta.size(); i++) {
        if (i == carpeta.size() || carpeta[i] == '/') {
            const std::string parte = carpeta.substr(0, i);
            if (mkdir(parte.c_str(), 0755) != 0 && errno != EEXIST) {
                return 1;
            }
        }
    }
    return 0;
}

Ajustes ajustesDelJuego;
// Tells ajustesActuales whether the record has had its defaults, so that asking for it again does
// not wipe settings already loaded.
bool ajustesIniciados = false;

} // namespace

bool esDireccionDeServidor(const std::string& url)
{
    // rfind from position 0 can only match at the start, which makes it a prefix test. The result
    // is the length of the scheme found, 5 or 6, or 0 when there is neither.
    const size_t inicio = url.rfind("ws://", 0) == 0 ? 5 : url.rfind("wss://", 0) == 0 ? 6 : 0;
    if (inicio == 0 || url.size() == inicio || url[inicio] == '/' || url[inicio] == ':') {
        return false;
    }
    for (char ch : url) {
        if (static_cast<unsigned char>(ch) <= ' ' || static_cast<unsigned char>(ch) >= 0x7F) {
            return false;
        }
    }
    return true;
}

// Clears the file's traces (path, lines, marks) along with the values, so a record can be read
// into again with nothing left over. The other functions also use it on a scratch record to look
// up a default.
void ajustesPorDefecto(Ajustes* a)
{
    a->volumen = VOLUMEN_INICIAL;
    a->pantallaCompleta = 0;
    a->nivel = NIVEL_NORMAL;
    a->servidor.clear();
    a->ruta.clear();
    a->lineas.clear();
    a->intocable = 0;
    a->porQue.clear();
    a->marcaBom = 0;
    a->finCrlf = 0;
    for (ControlesJugador& j : a->jugadores) {
        // Zero is SDLK_UNKNOWN, so clearing the bytes empties every slot; the assignments below
        // then fill each list from the front, as its readers require.
        memset(j.teclas, 0, sizeof j.teclas);
        memset(j.mando, 0, sizeof j.mando);
        j.zonaMuerta = ZONA_MUERTA_DEFECTO;
        j.mando[ACCION_IZQUIERDA][0] = {CONTROL_EJE_MENOS, 0};
        j.mando[ACCION_IZQUIERDA][1] = CRUCETA_IZQUIERDA_DEFECTO;
        j.mando[ACCION_DERECHA][0] = {CONTROL_EJE_MAS, 0};
        j.mando[ACCION_DERECHA][1] = CRUCETA_DERECHA_DEFECTO;
        j.mando[ACCION_SALTO][0] = {CONTROL_BOTON, 0};
        j.mando[ACCION_GOLPE][0] = {CONTROL_BOTON, 1};
    }
    ControlesJugador& uno = a->jugadores[0];
    uno.teclas[ACCION_IZQUIERDA][0] = SDLK_LEFT;
    uno.teclas[ACCION_DERECHA][0] = SDLK_RIGHT;
    uno.teclas[ACCION_SALTO][0] = SDLK_UP;
    uno.teclas[ACCION_SALTO][1] = SDLK_SPACE;
    uno.teclas[ACCION_GOLPE][0] = SDLK_x;
    uno.teclas[ACCION_GOLPE][1] = GOLPE_OTRA_TECLA_DEFECTO;
    ControlesJugador& dos = a->jugadores[1];
    dos.teclas[ACCION_IZQUIERDA][0] = SDLK_a;
    dos.teclas[ACCION_DERECHA][0] = SDLK_d;
    dos.teclas[ACCION_SALTO][0] = SDLK_w;
    dos.teclas[ACCION_GOLPE][0] = SDLK_s;
}

// An empty result means there is no personal folder; cargarAjustes then goes on with the defaults
// and has no file to save to.
std::string rutaAjustes()
{
    const std::string carpeta = carpetaXdg("XDG_CONFIG_HOME", ".config");
    return carpeta.empty() ? "" : carpeta + "/tumbleon/tumbleon.conf";
}

// Works in a fixed order: defaults, refusal of the file as a whole, split into lines, the settings
// line by line, key clashes, and last whether the file can be written. Returns the number of
// problems; a missing file, unknown names and a read-only file do not count as such.
int leerAjustes(Ajustes* a, const char* ruta)
{
    ajustesPorDefecto(a);
    a->ruta = ruta;
    const std::string archivo = ruta;
    struct stat info;
    // stat follows links, so a link to a file not made yet is also nothing there. Other errors go
    // on to fopen, whose failure gives the message its reason.
    if (stat(ruta, &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return 0;  // nothing there yet: the first save makes it (or says why it cannot)
    }
    if (stat(ruta, &info) == 0 && S_ISDIR(info.st_mode)) {
        return rechazarArchivo(a, archivo, "es una carpeta, no un archivo");
    }
    // Must come before fopen: opening a named pipe for reading would wait until somebody writes to
    // it.
    if (stat(ruta, &info) == 0 && !S_ISREG(info.st_mode)) {
        return rechazarArchivo(a, archivo, "no es un archivo normal");
    }
    FILE* f = fopen(ruta, "rb");
    if (f == nullptr) {
        return rechazarArchivo(a, archivo, std::string("no se puede leer (") + strerror(errno) + ")");
    }
    std::string texto;
    char bloque[4096];
    size_t n;
    // Stops once the text has passed the limit, so a huge file costs at most one block more than
    // allowed, and that excess is what the size test below recognises.
    while ((n = fread(bloque, 1, sizeof bloque, f)) > 0 && texto.size() <= static_cast<size_t>(TAMANO_MAXIMO_AJUSTES)) {
        texto.append(bloque, n);
    }
    const bool fallo = ferror(f) != 0;
    fclose(f);
    if (fallo) {
        return rechazarArchivo(a, archivo, "no se puede leer");
    }
    if (texto.size() > static_cast<size_t>(TAMANO_MAXIMO_AJUSTES)) {
        return rechazarArchivo(a, archivo, "ocupa más de 64 KiB");
    }
    for (unsigned char c : texto) {
        // Control characters other than tab and line ends mark a file that is not text, zero bytes
        // included. Bytes from 0x80 up pass, so accented letters in UTF-8 are accepted.
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') {
            return rechazarArchivo(a, archivo, "no es un archivo de texto");
        }
    }
    // A byte-order mark before the first line, as some editors write.
    if (texto.rfind(MARCA_BOM, 0) == 0) {
        a->marcaBom = 1;
        // Left in place, the mark would become part of the first line and its setting would not be
        // recognised; textoAjustes puts it back from marcaBom.
        texto.erase(0, strlen(MARCA_BOM));
    }
    // Lines, without their ends (LF or CR LF; the first line's end is the
    // file's); a last line without one counts too.
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fin = texto.find('\n', inicio);
        if (fin == std::string::npos) {
            fin = texto.size();
        }
        // For "a=1\r\nb=2" the first LF is at 4 with a CR at 3, so "a=1" is stored and the next
        // line starts at 5. The test fin > inicio keeps an empty line from looking at the byte
        // before its own start.
        const bool crlf = fin > inicio && texto[fin - 1] == '\r';
        if (a->lineas.empty()) {
            a->finCrlf = crlf && fin < texto.size() ? 1 : 0;
        }
        a->lineas.push_back(texto.substr(inicio, fin - inicio - (crlf ? 1 : 0)));
        inicio = fin + 1;
    }
    Informe informe = {0, 0, "", "", ""};
    int lineaDe[NUM_NOMBRES] = {};  // the line in force of each setting (0: none)
    Desconocidos desconocidos;
    for (size_t i = 0; i < a->lineas.size(); i++) {
        const std::string linea = recortar(a->lineas[i]);
        const int numero = static_cast<int>(i + 1);
        // A # begins a comment only as the first character of a line; after a value it belongs to
        // the value.
        if (linea.empty() || linea[0] == '#') {
            continue;
        }
        // Split at the first equals sign, so a value may contain further ones, as a server address
        // can.
        const size_t igual = linea.find('=');
        if (igual == std::string::npos) {
            anotar(&informe, archivo, numero, citar(linea) + " no es de la forma nombre = valor", "no se tiene en cuenta");
            continue;
        }
        const int ajuste = ajusteDeNombre(recortar(linea.substr(0, igual)));
        if (ajuste < 0) {
            // Someone else's setting (or a name mistyped): kept as it is,
            // and named once after the reading.
            anotarDesconocido(&desconocidos, recortar(linea.substr(0, igual)), i + 1);
            continue;
        }
        if (lineaDe[ajuste] != 0) {
            // Said once for the setting however often it comes again.
            if (lineaDe[ajuste] > 0) {
                anotar(&informe, archivo, numero,
                       nombreDeAjuste(ajuste) + " ya está en la línea " + std::to_string(lineaDe[ajuste]),
                       "vale la última");
            }
            lineaDe[ajuste] = -numero;
        } else {
            lineaDe[ajuste] = numero;
        }
        std::string motivo;
        if (!ponerAjuste(a, ajuste, recortar(linea.substr(igual + 1)), &motivo)) {
            Ajustes defecto;
            ajustesPorDefecto(&defecto);
            const std::string valor = valorDeAjuste(&defecto, ajuste);
            anotar(&informe, archivo, numero, nombreDeAjuste(ajuste) + ": " + motivo,
                   "se usa el de siempre (" + (valor.empty() ? std::string("ninguno") : valor) + ")");
        }
    }
    avisarDesconocidos(archivo, desconocidos);
    // The line of a key setting in force, for the message of a clash.
    auto lineaDeTeclas = [&](int ajuste) { return ajuste < 0 ? 0 : abs(lineaDe[ajuste]); };
    // Possible only after the last line, because a clash depends on the final lists, defaults
    // included: a file that only says "jugador1.golpe = up" clashes with the up key that jump has
    // by default. Each player is checked alone; a key shared by both players is repartirTeclas's
    // business.
    for (int j = 0; j < NUM_JUGADORES; j++) {
        Choque choque;
        if (!teclaRepetida(a, j, &choque)) {
            continue;
        }
        // Told at the later of the two lines, naming the other.
        const bool antesEsLaUltima = lineaDeTeclas(choque.antes) > lineaDeTeclas(choque.despues);
        const int aqui = antesEsLaUltima ? choque.antes : choque.despues;
        const int otro = antesEsLaUltima ? choque.despues : choque.antes;
        anotar(&informe, archivo, lineaDeTeclas(aqui),
               "la tecla '" + std::string(nombreDeTecla(choque.tecla)) + "' ya es " +
                   (otro < 0 ? std::string("del juego") : "de " + nombreDeAjuste(otro)),
               "se usan las teclas de siempre del jugador " + std::to_string(j + 1));
        Ajustes defecto;
        ajustesPorDefecto(&defecto);
        // All four key lists go back together, since restoring only one could clash with the
        // player's remaining choices. The pad and the dead zone keep what the file said.
        memcpy(a->jugadores[j].teclas, defecto.jugadores[j].teclas, sizeof defecto.jugadores[j].teclas);
    }
    // However many problems there were, one message is printed: the first in full and the number
    // of the rest. The same reason stays in porQue.
    if (informe.problemas > 0) {
        a->intocable = 1;
        a->porQue = informe.lugar + ": " + informe.problema;
        const int mas = informe.problemas - 1;
        aviso(a->porQue + "; " + informe.remedio +
              (mas == 0 ? "" : "; y " + std::to_string(mas) + (mas == 1 ? " problema más" : " problemas más")) +
              NO_SE_TOCARA);
    } else if (stat(ruta, &info) == 0 && soloLectura(ruta, info)) {
        a->intocable = 1;
        a->porQue = archivo + ": es de solo lectura";
        aviso(a->porQue + "; se usan sus ajustes y no se guardará nada en él en esta partida");
    }
    return informe.problemas;
}

// Goes through the lines as read: comments, blanks and unknown names are copied unchanged, the
// first line of each known setting is rewritten with its current value, and repeats of it are
// dropped. Settings the file lacked are added at the end. Every line gets the ending of the file's
// first one.
std::string textoAjustes(const Ajustes* a)
{
    const std::string fin = a->finCrlf ? "\r\n" : "\n";
    std::string texto = a->marcaBom ? MARCA_BOM : "";
    bool escrito[NUM_NOMBRES] = {};
    for (const std::string& original : a->lineas) {
        const std::string linea = recortar(original);
        const size_t igual = linea.find('=');
        const int ajuste = linea.empty() || linea[0] == '#' || igual == std::string::npos
                               ? -1
                               : ajusteDeNombre(recortar(linea.substr(0, igual)));
        if (ajuste < 0) {
            texto += original + fin;
        } else if (!escrito[ajuste]) {
            texto += nombreDeAjuste(ajuste) + " = " + valorDeAjuste(a, ajuste) + fin;
            escrito[ajuste] = true;
        }
    }
    if (a->lineas.empty()) {
        texto += "# Tumbleon: ajustes del jugador (nombre = valor)." + fin;
    }
    for (int n = 0; n < NUM_NOMBRES; n++) {
        // An unset server adds no line of its own, but a line the file already has is kept and
        // written with an empty value.
        if (!escrito[n] && !(n == NOMBRE_SERVIDOR && a->servidor.empty())) {
            texto += nombreDeAjuste(n) + " = " + valorDeAjuste(a, n) + fin;
        }
    }
    return texto;
}

// Writes the whole text to a temporary file and renames it over the old one, so a failure midway
// leaves the previous settings intact. Returns 0 also when there is nothing to do: no path, or a
// file that reading marked as untouchable.
int guardarAjustes(Ajustes* a)
{
    if (a->ruta.empty() || a->intocable) {
        return 0;
    }
    // Through a link to its target: the link stays, the target changes.
    const std::string destino = seguirEnlaces(a->ruta);
    if (destino.empty()) {
        aviso("no se puede escribir " + a->ruta + " (" + strerror(errno) + "); los ajustes no se guardan");
        return 1;
    }
    const size_t barra = destino.rfind('/');
    // The temporary file is made in the target's own folder, because rename cannot move a file
    // from one file system to another.
    const std::string carpeta = barra == std::string::npos ? "." : destino.substr(0, barra);
    if (crearCarpetas(carpeta) != 0) {
        aviso("no se puede crear la carpeta " + carpeta + " (" + strerror(errno) + "); los ajustes no se guardan");
        return 1;
    }
    mode_t modo = 0644;  // a new file's
    struct stat info;
    if (stat(destino.c_str(), &info) == 0) {
        // Needs its own test because rename asks for permission on the folder, not on the file,
        // and would replace a read-only file without complaint.
        if (S_ISREG(info.st_mode) && soloLectura(destino.c_str(), info)) {
            aviso(destino + " es de solo lectura; los ajustes no se guardan");
            return 1;
        }
        // The rename puts a new file in the old one's place, so the permissions have to be carried
        // over by hand.
        modo = info.st_mode & 07777;
    }
    std::string temporal = destino + ".XXXXXX";
    // Replaces the X's in temporal itself with a name not in use, and creates the file for its
    // owner only; fchmod then widens it to the mode chosen above.
    const int fd = mkstemp(temporal.data());
    if (fd < 0) {
        aviso("no se puede escribir en " + carpeta + " (" + strerror(errno) + "); los ajustes no se guardan");
        return 1;
    }
    fchmod(fd, modo);
    const std::string texto = textoAjustes(a);
    size_t hecho = 0;
    bool bien = true;
    while (hecho < texto.size()) {
        // write may take only part of the text, so hecho counts the bytes done and the loop sends
        // the rest; an interruption by a signal is simply tried again.
        const ssize_t n = write(fd, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            bien = false;
            break;
        }
        hecho += static_cast<size_t>(n);
    }
    const int error = errno;
    // The data must be on the disk before the new name points to it, or a power cut just after the
    // rename could leave an empty file. The close on the next line comes first in its condition so
    // that it runs even after a failure.
    bien = bien && fsync(fd) == 0;
    bien = close(fd) == 0 && bien;
    if (!bien || rename(temporal.c_str(), destino.c_str()) != 0) {
        const int motivo = bien ? errno : error;
        unlink(temporal.c_str());
        aviso("no se puede escribir " + destino + " (" + strerror(motivo) + "); los ajustes no se guardan");
        return 1;
    }
    return 0;
}

// Letters, digits and F keys are written into one static buffer, so that result lasts only until
// the next call; copy it before asking for another name. A key without a name gives nullptr.
const char* nombreDeTecla(SDLKey tecla)
{
    static char corto[8];
    if ((tecla >= SDLK_a && tecla <= SDLK_z) || (tecla >= SDLK_0 && tecla <= SDLK_9)) {
        corto[0] = static_cast<char>(tecla);
        corto[1] = '\0';
        return corto;
    }
    if (tecla >= SDLK_F1 && tecla <= SDLK_F12) {
        snprintf(corto, sizeof corto, "f%d", static_cast<int>(tecla - SDLK_F1) + 1);
        return corto;
    }
    for (const NombreTecla& n : NOMBRES_TECLAS) {
        if (n.tecla == tecla) {
            return n.nombre;
        }
    }
    return nullptr;
}

// The inverse of nombreDeTecla, with exact lowercase names; SDLK_UNKNOWN for any other text.
SDLKey teclaDeNombre(const char* nombre)
{
    const char c = nombre[0];
    if (c != '\0' && nombre[1] == '\0' && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
        return static_cast<SDLKey>(c);
    }
    // A lone "f" was already taken as the letter. "f5" gives 5 and so SDLK_F1 + 4; "f13" is out of
    // range, falls through to the table and is found nowhere.
    if (c == 'f') {
        const int n = numeroEntre(nombre + 1, 1, 12);
        if (n > 0) {
            return static_cast<SDLKey>(SDLK_F1 + n - 1);
        }
    }
    for (const NombreTecla& n : NOMBRES_TECLAS) {
        if (strcmp(n.nombre, nombre) == 0) {
            return n.tecla;
        }
    }
    return SDLK_UNKNOWN;
}

std::string nombreDeControl(Control c)
{
    switch (c.tipo) {
    case CONTROL_BOTON: return "boton" + std::to_string(c.numero);
    case CONTROL_EJE_MENOS: return "eje" + std::to_string(c.numero) + "-";
    case CONTROL_EJE_MAS: return "eje" + std::to_string(c.numero) + "+";
    case CONTROL_CRUCETA:
        for (const NombreCruceta& n : CRUCETA) {
            if (n.direccion == c.numero) {
                return n.nombre;
            }
        }
        return "?";
    default: return "";
    }
}

// The inverse of nombreDeControl: 1 with *c filled, or 0 with *c untouched. The hat names are
// compared whole, and the others are a prefix with a number.
int controlDeNombre(const char* nombre, Control* c)
{
    for (const NombreCruceta& n : CRUCETA) {
        if (strcmp(nombre, n.nombre) == 0) {
            *c = {CONTROL_CRUCETA, n.direccion};
            return 1;
        }
    }
    const std::string texto = nombre;
    if (texto.rfind("boton", 0) == 0) {
        const int b = numeroEntre(texto.substr(5), 0, MAX_BOTON_MANDO);
        if (b >= 0) {
            *c = {CONTROL_BOTON, b};
            return 1;
        }
        return 0;
    }
    // Five characters is the shortest axis name: "eje0-" has its number at position 3, with length
    // 5 - 4 = 1. For "eje10+" the length is 2, which gives "10" and the sign.
    if (texto.rfind("eje", 0) == 0 && texto.size() >= 5) {
        const char signo = texto.back();
        const int e = numeroEntre(texto.substr(3, texto.size() - 4), 0, MAX_EJE_MANDO);
        if (e >= 0 && (signo == '-' || signo == '+')) {
            *c = {signo == '-' ? CONTROL_EJE_MENOS : CONTROL_EJE_MAS, e};
            return 1;
        }
    }
    return 0;
}

int teclaDelJuego(SDLKey tecla)
{
    return teclaReservada(tecla);
}

// Frees player 2 from the keys player 1 also has; player 1's stay as they are. Returns how many
// keys were replaced, each with its own message.
int repartirTeclas(Ajustes* a)
{
    const ControlesJugador& uno = a->jugadores[0];
    ControlesJugador& dos = a->jugadores[1];
    Ajustes defecto;
    ajustesPorDefecto(&defecto);
    // Player 2's own default for the action first, then any letter or digit.
    std::vector<SDLKey> libres;
    int cambiadas = 0;
    for (int ac = 0; ac < NUM_ACCIONES; ac++) {
        for (int k = 0; k < MAX_TECLAS && dos.teclas[ac][k] != SDLK_UNKNOWN; k++) {
            const SDLKey tecla = dos.teclas[ac][k];
            const int deUno = accionConTecla(uno, tecla);
            if (deUno < 0) {
                continue;
            }
            // Started afresh for each key, since the preferred replacement depends on the action
            // and an earlier replacement may have taken a letter. Empty slots of the default list
            // come along and are skipped below.
            libres.assign(std::begin(defecto.jugadores[1].teclas[ac]), std::end(defecto.jugadores[1].teclas[ac]));
            for (int c = SDLK_a; c <= SDLK_z; c++) {
                libres.push_back(static_cast<SDLKey>(c));
            }
            for (int c = SDLK_0; c <= SDLK_9; c++) {
                libres.push_back(static_cast<SDLKey>(c));
            }
            SDLKey nueva = SDLK_UNKNOWN;
            for (SDLKey c : libres) {
                // The new key must be free of the game, of player 1 and of player 2's own lists.
                // If player 1 jumps with "a" and player 2 walks left with it, player 2's default
                // "a" is taken, so "b" is tried next and used if nobody has it.
                if (c != SDLK_UNKNOWN && !teclaDelJuego(c) && accionConTecla(uno, c) < 0 && accionConTecla(dos, c) < 0) {
                    nueva = c;
                    break;
                }
            }
            // Two players hold at most 32 keys: a letter or digit is always free.
            const std::string nombre1 = nombreDeAjuste(NOMBRE_TECLAS + deUno);
            const std::string nombre2 = nombreDeAjuste(NOMBRE_TECLAS + ac + NUM_ACCIONES);
            // Copied into a string because the message below asks for the new key's name as well,
            // which can overwrite the buffer this one came in.
            const std::string antes = nombreDeTecla(tecla);
            dos.teclas[ac][k] = nueva;
            aviso("la tecla '" + antes + "' es de " + nombre1 + " y de " + nombre2 + ": con dos jugadores, " +
                  nombre2 + " usa '" + nombreDeTecla(nueva) + "'");
            cambiadas++;
        }
    }
    return cambiadas;
}

// Hands out the shared record itself, valid for the whole run and not to be freed. Called before
// any loading, it gives the defaults.
Ajustes* ajustesActuales()
{
    if (!ajustesIniciados) {
        ajustesPorDefecto(&ajustesDelJuego);
        ajustesIniciados = true;
    }
    return &ajustesDelJuego;
}

void cargarAjustes()
{
    Ajustes* a = ajustesActuales();
    const std::string ruta = rutaAjustes();
    if (ruta.empty()) {
        // Leaves the path empty, which is what makes guardarAjustes return without writing; porQue
        // then says why there is no file.
        ajustesPorDefecto(a);
        a->porQue = "no hay carpeta personal (ni XDG_CONFIG_HOME ni HOME)";
    } else {
        leerAjustes(a, ruta.c_str());
    }
    // Comes after the reading, when both players' lists are final. With one player a key in both
    // lists disturbs nobody, so the file's choice is left alone.
    if (dosJugadores()) {
        repartirTeclas(a);
    }
}

#endif  // TUMBLEON_GP2X
