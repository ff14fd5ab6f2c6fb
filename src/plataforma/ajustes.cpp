#include "plataforma/ajustes.h"

#ifndef TUMBLEON_GP2X

#include "juego/juego.h"
#include "personaje/controles.h"
#include "plataforma/plataforma.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

constexpr SDLKey TECLAS_DEL_JUEGO[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_p,       SDLK_PAUSE,    SDLK_F11,
                                       SDLK_PLUS,   SDLK_EQUALS, SDLK_MINUS,   SDLK_KP_PLUS,  SDLK_KP_MINUS};

struct NombreCruceta {
    int direccion;
    const char* nombre;
};
constexpr NombreCruceta CRUCETA[] = {
    {SDL_HAT_LEFT, "cruceta-izquierda"}, {SDL_HAT_RIGHT, "cruceta-derecha"},
    {SDL_HAT_UP, "cruceta-arriba"},      {SDL_HAT_DOWN, "cruceta-abajo"},
};

constexpr const char* NOMBRES_ACCION[NUM_ACCIONES] = {"izquierda", "derecha", "salto", "golpe"};

// Setting names, in the order a new file lists them.
enum {
    NOMBRE_VOLUMEN,
    NOMBRE_PANTALLA,
    NOMBRE_NIVEL,
    NOMBRE_TECLAS,       // + jugador * NUM_ACCIONES + accion
    NOMBRE_MANDO = NOMBRE_TECLAS + NUM_JUGADORES * NUM_ACCIONES,
    NOMBRE_ZONA = NOMBRE_MANDO + NUM_JUGADORES * NUM_ACCIONES,  // + jugador
    NUM_NOMBRES = NOMBRE_ZONA + NUM_JUGADORES
};

std::string nombreDeAjuste(int n)
{
    if (n == NOMBRE_VOLUMEN) return "volumen_musica";
    if (n == NOMBRE_PANTALLA) return "pantalla_completa";
    if (n == NOMBRE_NIVEL) return "nivel";
    if (n >= NOMBRE_ZONA) return "jugador" + std::to_string(n - NOMBRE_ZONA + 1) + ".mando.zona_muerta";
    const bool mando = n >= NOMBRE_MANDO;
    const int i = n - (mando ? NOMBRE_MANDO : NOMBRE_TECLAS);
    return "jugador" + std::to_string(i / NUM_ACCIONES + 1) + (mando ? ".mando." : ".") +
           NOMBRES_ACCION[i % NUM_ACCIONES];
}

int ajusteDeNombre(const std::string& nombre)
{
    for (int n = 0; n < NUM_NOMBRES; n++) {
        if (nombreDeAjuste(n) == nombre) {
            return n;
        }
    }
    return -1;
}

std::string listaDeTeclas(const SDLKey* teclas)
{
    std::string texto;
    for (int i = 0; i < MAX_TECLAS && teclas[i] != SDLK_UNKNOWN; i++) {
        const char* nombre = nombreDeTecla(teclas[i]);
        texto += (texto.empty() ? "" : " ") + std::string(nombre != nullptr ? nombre : "?");
    }
    return texto;
}

std::string listaDeControles(const Control* controles)
{
    std::string texto;
    for (int i = 0; i < MAX_CONTROLES && controles[i].tipo != CONTROL_NINGUNO; i++) {
        texto += (texto.empty() ? "" : " ") + nombreDeControl(controles[i]);
    }
    return texto;
}

std::string valorDeAjuste(const Ajustes* a, int n)
{
    if (n == NOMBRE_VOLUMEN) return std::to_string(a->volumen);
    if (n == NOMBRE_PANTALLA) return a->pantallaCompleta ? "si" : "no";
    if (n == NOMBRE_NIVEL) return nombreDeNivel(a->nivel) != nullptr ? nombreDeNivel(a->nivel) : "normal";
    if (n >= NOMBRE_ZONA) return std::to_string(a->jugadores[n - NOMBRE_ZONA].zonaMuerta);
    if (n >= NOMBRE_MANDO) {
        const int i = n - NOMBRE_MANDO;
        return listaDeControles(a->jugadores[i / NUM_ACCIONES].mando[i % NUM_ACCIONES]);
    }
    const int i = n - NOMBRE_TECLAS;
    return listaDeTeclas(a->jugadores[i / NUM_ACCIONES].teclas[i % NUM_ACCIONES]);
}

std::string recortar(const std::string& texto)
{
    const size_t inicio = texto.find_first_not_of(" \t\r");
    if (inicio == std::string::npos) {
        return "";
    }
    const size_t fin = texto.find_last_not_of(" \t\r");
    return texto.substr(inicio, fin - inicio + 1);
}

std::vector<std::string> palabras(const std::string& texto)
{
    std::vector<std::string> lista;
    size_t i = 0;
    while (i < texto.size()) {
        const size_t inicio = texto.find_first_not_of(" \t", i);
        if (inicio == std::string::npos) {
            break;
        }
        const size_t fin = texto.find_first_of(" \t", inicio);
        lista.push_back(texto.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio));
        i = fin == std::string::npos ? texto.size() : fin;
    }
    return lista;
}

// A whole decimal number from `minimo` to `maximo`, or -1.
int numeroEntre(const std::string& texto, int minimo, int maximo)
{
    if (texto.empty() || texto.size() > 6 || texto.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int n = atoi(texto.c_str());
    return n >= minimo && n <= maximo ? n : -1;
}

// A setting's value into `a`; on failure the reason, for the message.
bool ponerAjuste(Ajustes* a, int n, const std::string& valor, std::string* motivo)
{
    if (n == NOMBRE_VOLUMEN) {
        const int v = numeroEntre(valor, 0, VOLUMEN_MAXIMO);
        if (v < 0) {
            *motivo = "'" + valor + "' no es un volumen de 0 a 128";
            return false;
        }
        a->volumen = v;
        return true;
    }
    if (n == NOMBRE_PANTALLA) {
        if (valor != "si" && valor != "no") {
            *motivo = "'" + valor + "' no es si ni no";
            return false;
        }
        a->pantallaCompleta = valor == "si" ? 1 : 0;
        return true;
    }
    if (n == NOMBRE_NIVEL) {
        const int nivel = nivelDeNombre(valor.c_str());
        if (nivel < 0) {
            *motivo = "'" + valor + "' no es un nivel (facil, normal o dificil)";
            return false;
        }
        a->nivel = nivel;
        return true;
    }
    if (n >= NOMBRE_ZONA) {
        const int z = numeroEntre(valor, 0, ZONA_MUERTA_MAXIMA);
        if (z < 0) {
            *motivo = "'" + valor + "' no es una zona muerta de 0 a 32767";
            return false;
        }
        a->jugadores[n - NOMBRE_ZONA].zonaMuerta = z;
        return true;
    }
    const std::vector<std::string> lista = palabras(valor);
    if (n >= NOMBRE_MANDO) {
        const int i = n - NOMBRE_MANDO;
        if (lista.size() > MAX_CONTROLES) {
            *motivo = "más de 4 controles";
            return false;
        }
        Control controles[MAX_CONTROLES] = {};
        for (size_t k = 0; k < lista.size(); k++) {
            if (!controlDeNombre(lista[k].c_str(), &controles[k])) {
                *motivo = "'" + lista[k] + "' no es un control del mando";
                return false;
            }
            for (int b : BOTONES_START_MANDO) {
                if (controles[k].tipo == CONTROL_BOTON && controles[k].numero == b) {
                    *motivo = "'" + lista[k] + "' es el botón de salir";
                    return false;
                }
            }
        }
        memcpy(a->jugadores[i / NUM_ACCIONES].mando[i % NUM_ACCIONES], controles, sizeof controles);
        return true;
    }
    const int i = n - NOMBRE_TECLAS;
    if (lista.empty() || lista.size() > MAX_TECLAS) {
        *motivo = lista.empty() ? "ninguna tecla" : "más de 4 teclas";
        return false;
    }
    SDLKey teclas[MAX_TECLAS] = {};
    for (size_t k = 0; k < lista.size(); k++) {
        teclas[k] = teclaDeNombre(lista[k].c_str());
        if (teclas[k] == SDLK_UNKNOWN) {
            *motivo = "'" + lista[k] + "' no es una tecla";
            return false;
        }
    }
    memcpy(a->jugadores[i / NUM_ACCIONES].teclas[i % NUM_ACCIONES], teclas, sizeof teclas);
    return true;
}

// The first key given to two actions (of either player) or kept by the
// game, with the setting that had it first; false when there is none.
bool teclaRepetida(const Ajustes* a, SDLKey* tecla, std::string* conQuien)
{
    // Every key of both players in the file's order: player, action, key.
    struct Lugar {
        SDLKey tecla;
        int ajuste;
    };
    std::vector<Lugar> lugares;
    for (int j = 0; j < NUM_JUGADORES; j++) {
        for (int ac = 0; ac < NUM_ACCIONES; ac++) {
            for (int k = 0; k < MAX_TECLAS && a->jugadores[j].teclas[ac][k] != SDLK_UNKNOWN; k++) {
                lugares.push_back({a->jugadores[j].teclas[ac][k], NOMBRE_TECLAS + j * NUM_ACCIONES + ac});
            }
        }
    }
    for (size_t i = 0; i < lugares.size(); i++) {
        if (teclaDelJuego(lugares[i].tecla)) {
            *tecla = lugares[i].tecla;
            *conQuien = "del juego";
            return true;
        }
        for (size_t antes = 0; antes < i; antes++) {
            if (lugares[antes].tecla == lugares[i].tecla) {
                *tecla = lugares[i].tecla;
                *conQuien = "de " + nombreDeAjuste(lugares[antes].ajuste);
                return true;
            }
        }
    }
    return false;
}

void aviso(const std::string& texto)
{
    printf("Ajustes: %s\n", texto.c_str());
}

constexpr const char* NO_SE_TOCARA = " (no se guardará nada en él en esta partida)";

// The names of the file's lines that are no setting of the game, each once,
// with the first line that has it.
struct Desconocidos {
    std::vector<std::string> nombres;
    size_t primeraLinea = 0;
};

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
bool ajustesIniciados = false;

} // namespace

void ajustesPorDefecto(Ajustes* a)
{
    a->volumen = VOLUMEN_INICIAL;
    a->pantallaCompleta = 0;
    a->nivel = NIVEL_NORMAL;
    a->ruta.clear();
    a->lineas.clear();
    a->intocable = 0;
    for (ControlesJugador& j : a->jugadores) {
        memset(j.teclas, 0, sizeof j.teclas);
        memset(j.mando, 0, sizeof j.mando);
        j.zonaMuerta = ZONA_MUERTA_DEFECTO;
        j.mando[ACCION_IZQUIERDA][0] = {CONTROL_EJE_MENOS, 0};
        j.mando[ACCION_IZQUIERDA][1] = {CONTROL_CRUCETA, SDL_HAT_LEFT};
        j.mando[ACCION_DERECHA][0] = {CONTROL_EJE_MAS, 0};
        j.mando[ACCION_DERECHA][1] = {CONTROL_CRUCETA, SDL_HAT_RIGHT};
        j.mando[ACCION_SALTO][0] = {CONTROL_BOTON, 0};
        j.mando[ACCION_GOLPE][0] = {CONTROL_BOTON, 1};
    }
    ControlesJugador& uno = a->jugadores[0];
    uno.teclas[ACCION_IZQUIERDA][0] = SDLK_LEFT;
    uno.teclas[ACCION_DERECHA][0] = SDLK_RIGHT;
    uno.teclas[ACCION_SALTO][0] = SDLK_UP;
    uno.teclas[ACCION_SALTO][1] = SDLK_SPACE;
    uno.teclas[ACCION_GOLPE][0] = SDLK_x;
    uno.teclas[ACCION_GOLPE][1] = SDLK_LCTRL;
    ControlesJugador& dos = a->jugadores[1];
    dos.teclas[ACCION_IZQUIERDA][0] = SDLK_a;
    dos.teclas[ACCION_DERECHA][0] = SDLK_d;
    dos.teclas[ACCION_SALTO][0] = SDLK_w;
    dos.teclas[ACCION_GOLPE][0] = SDLK_s;
}

std::string rutaAjustes()
{
    const std::string carpeta = carpetaXdg("XDG_CONFIG_HOME", ".config");
    return carpeta.empty() ? "" : carpeta + "/tumbleon/tumbleon.conf";
}

int leerAjustes(Ajustes* a, const char* ruta)
{
    ajustesPorDefecto(a);
    a->ruta = ruta;
    const std::string archivo = ruta;
    struct stat info;
    if (stat(ruta, &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return 0;  // nothing there yet: the first save makes it (or says why it cannot)
    }
    const char* todo = "; se usan los ajustes de siempre y no se tocará en esta partida";
    if (stat(ruta, &info) == 0 && S_ISDIR(info.st_mode)) {
        a->intocable = 1;
        aviso(archivo + ": es una carpeta, no un archivo" + todo);
        return 1;
    }
    if (stat(ruta, &info) == 0 && !S_ISREG(info.st_mode)) {
        a->intocable = 1;
        aviso(archivo + ": no es un archivo normal" + todo);
        return 1;
    }
    FILE* f = fopen(ruta, "rb");
    if (f == nullptr) {
        a->intocable = 1;
        aviso(archivo + ": no se puede leer (" + strerror(errno) + ")" + todo);
        return 1;
    }
    std::string texto;
    char bloque[4096];
    size_t n;
    while ((n = fread(bloque, 1, sizeof bloque, f)) > 0 && texto.size() <= static_cast<size_t>(TAMANO_MAXIMO_AJUSTES)) {
        texto.append(bloque, n);
    }
    const bool fallo = ferror(f) != 0;
    fclose(f);
    if (fallo) {
        a->intocable = 1;
        aviso(archivo + ": no se puede leer" + todo);
        return 1;
    }
    if (texto.size() > static_cast<size_t>(TAMANO_MAXIMO_AJUSTES)) {
        a->intocable = 1;
        aviso(archivo + ": ocupa más de 64 KiB" + todo);
        return 1;
    }
    for (unsigned char c : texto) {
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') {
            a->intocable = 1;
            aviso(archivo + ": no es un archivo de texto" + todo);
            return 1;
        }
    }
    // Lines, without their newline; a last line without one counts too.
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fin = texto.find('\n', inicio);
        if (fin == std::string::npos) {
            fin = texto.size();
        }
        a->lineas.push_back(texto.substr(inicio, fin - inicio));
        inicio = fin + 1;
    }
    int problemas = 0;
    int lineaTeclas = 0;  // the last line that set a key, for the message of a clash
    Desconocidos desconocidos;
    for (size_t i = 0; i < a->lineas.size(); i++) {
        const std::string linea = recortar(a->lineas[i]);
        const std::string donde = archivo + ":" + std::to_string(i + 1) + ": ";
        if (linea.empty() || linea[0] == '#') {
            continue;
        }
        const size_t igual = linea.find('=');
        if (igual == std::string::npos) {
            aviso(donde + "'" + linea + "' no es de la forma nombre = valor; no se tiene en cuenta" + NO_SE_TOCARA);
            problemas++;
            continue;
        }
        const int ajuste = ajusteDeNombre(recortar(linea.substr(0, igual)));
        if (ajuste < 0) {
            // Someone else's setting (or a name mistyped): kept as it is,
            // and named once after the reading.
            anotarDesconocido(&desconocidos, recortar(linea.substr(0, igual)), i + 1);
            continue;
        }
        std::string motivo;
        if (!ponerAjuste(a, ajuste, recortar(linea.substr(igual + 1)), &motivo)) {
            Ajustes defecto;
            ajustesPorDefecto(&defecto);
            const std::string valor = valorDeAjuste(&defecto, ajuste);
            aviso(donde + nombreDeAjuste(ajuste) + ": " + motivo + "; se usa el de siempre (" +
                  (valor.empty() ? "ninguno" : valor) + ")" + NO_SE_TOCARA);
            problemas++;
        } else if (ajuste >= NOMBRE_TECLAS && ajuste < NOMBRE_MANDO) {
            lineaTeclas = static_cast<int>(i + 1);
        }
    }
    avisarDesconocidos(archivo, desconocidos);
    SDLKey tecla;
    std::string conQuien;
    if (teclaRepetida(a, &tecla, &conQuien)) {
        const std::string lugar = lineaTeclas > 0 ? ":" + std::to_string(lineaTeclas) : "";
        aviso(archivo + lugar + ": la tecla '" + nombreDeTecla(tecla) + "' ya es " + conQuien +
              "; se usan las teclas de siempre para los dos jugadores" + NO_SE_TOCARA);
        Ajustes defecto;
        ajustesPorDefecto(&defecto);
        for (int j = 0; j < NUM_JUGADORES; j++) {
            memcpy(a->jugadores[j].teclas, defecto.jugadores[j].teclas, sizeof defecto.jugadores[j].teclas);
        }
        problemas++;
    }
    if (problemas > 0) {
        a->intocable = 1;
    }
    return problemas;
}

std::string textoAjustes(const Ajustes* a)
{
    std::string texto;
    bool escrito[NUM_NOMBRES] = {};
    for (const std::string& original : a->lineas) {
        const std::string linea = recortar(original);
        const size_t igual = linea.find('=');
        const int ajuste = linea.empty() || linea[0] == '#' || igual == std::string::npos
                               ? -1
                               : ajusteDeNombre(recortar(linea.substr(0, igual)));
        if (ajuste < 0) {
            texto += original + "\n";
        } else if (!escrito[ajuste]) {
            texto += nombreDeAjuste(ajuste) + " = " + valorDeAjuste(a, ajuste) + "\n";
            escrito[ajuste] = true;
        }
    }
    if (a->lineas.empty()) {
        texto += "# Tumbleon: ajustes del jugador (nombre = valor).\n";
    }
    for (int n = 0; n < NUM_NOMBRES; n++) {
        if (!escrito[n]) {
            texto += nombreDeAjuste(n) + " = " + valorDeAjuste(a, n) + "\n";
        }
    }
    return texto;
}

int guardarAjustes(Ajustes* a)
{
    if (a->ruta.empty() || a->intocable) {
        return 0;
    }
    const size_t barra = a->ruta.rfind('/');
    const std::string carpeta = barra == std::string::npos ? "." : a->ruta.substr(0, barra);
    if (crearCarpetas(carpeta) != 0) {
        aviso("no se puede crear la carpeta " + carpeta + " (" + strerror(errno) + "); los ajustes no se guardan");
        return 1;
    }
    std::string temporal = a->ruta + ".XXXXXX";
    const int fd = mkstemp(temporal.data());
    if (fd < 0) {
        aviso("no se puede escribir en " + carpeta + " (" + strerror(errno) + "); los ajustes no se guardan");
        return 1;
    }
    fchmod(fd, 0644);
    const std::string texto = textoAjustes(a);
    size_t hecho = 0;
    bool bien = true;
    while (hecho < texto.size()) {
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
    bien = bien && fsync(fd) == 0;
    bien = close(fd) == 0 && bien;
    if (!bien || rename(temporal.c_str(), a->ruta.c_str()) != 0) {
        const int motivo = bien ? errno : error;
        unlink(temporal.c_str());
        aviso("no se puede escribir " + a->ruta + " (" + strerror(motivo) + "); los ajustes no se guardan");
        return 1;
    }
    return 0;
}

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

SDLKey teclaDeNombre(const char* nombre)
{
    const char c = nombre[0];
    if (c != '\0' && nombre[1] == '\0' && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
        return static_cast<SDLKey>(c);
    }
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
    for (SDLKey t : TECLAS_DEL_JUEGO) {
        if (t == tecla) {
            return 1;
        }
    }
    return 0;
}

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
        ajustesPorDefecto(a);
        return;
    }
    leerAjustes(a, ruta.c_str());
}

#endif  // TUMBLEON_GP2X
