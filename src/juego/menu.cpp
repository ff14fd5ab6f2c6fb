/*
 * Holds the state machines and the drawing of two screens, the menu and the replay list. Orders
 * and mouse events change a Menu or ListaRepeticiones and come back as a MENU_* or LISTA_* code;
 * the caller carries out what the code asks, since nothing here starts a match, sets the volume or
 * switches the screen mode. Each screen has to be opened with abrirMenu or abrirLista before it
 * takes input or is drawn. Hit tests and drawing share the same layout constants, so a row moved
 * in one moves in the other.
 */
#include "juego/menu.h"


#include "grafica/recursos.h"
#include "juego/reproducir.h"
#include "juego/teclas.h"
#include "juego/textos.h"
#include "personaje/controles.h"
#include "plataforma/ajustes.h"
#include "plataforma/entrada.h"

#include <string>

namespace {

// Where the menu goes on the 640x480 screen, pixels.
constexpr int PANEL_X = 150;
constexpr int PANEL_Y = 40;
constexpr int PANEL_ANCHO = 340;
constexpr int TITULO_Y = 56;
constexpr int PRIMERA_Y = 100;   // the first entry's top
constexpr int ALTO_ENTRADA = 32; // one entry's row
constexpr int TEXTO_X = PANEL_X + 24;
// With nine entries this is 100 + 9 * 32 + 10 = 398, and the panel is 388 high, ending at 428 of
// the screen's 480. Another entry lengthens the panel by 32.
constexpr int AYUDA_Y = PRIMERA_Y + NUM_ENTRADAS_MENU * ALTO_ENTRADA + 10;
constexpr int PANEL_ALTO = AYUDA_Y + 30 - PANEL_Y;
constexpr int MAX_LETRAS_ENTRADA = 24;
constexpr int MAX_LETRAS_AYUDA = 50;
constexpr Uint8 PANEL_R = 20, PANEL_G = 25, PANEL_B = 60;     // dark blue, as the set-up's panel
constexpr Uint8 CURSOR_R = 70, CURSOR_G = 90, CURSOR_B = 170; // the row under the cursor
constexpr Uint8 ALFA_GRIS = 170;  // of 255: the greyed entry's veil

// The levels in the order Left and Right go through them.
constexpr int NIVELES[] = {NIVEL_FACIL, NIVEL_NORMAL, NIVEL_DIFICIL};

// An unknown level reads as normal, which matches the place cambiarNivel starts from in that case.
int textoDeNivel(int nivel)
{
    switch (nivel) {
    case NIVEL_FACIL: return TEXTO_FACIL;
    case NIVEL_DIFICIL: return TEXTO_DIFICIL;
    default: return TEXTO_NORMAL;
    }
}

void cambiarNivel(Menu* m, int paso)
{
    int i = 0;
    while (i < 3 && NIVELES[i] != m->nivel) {
        i++;
    }
    // An unknown level counts as index 1, normal. The + 3 keeps the remainder from going negative:
    // Left from easy is (0 - 1 + 3) % 3 = 2, hard.
    m->nivel = NIVELES[((i < 3 ? i : 1) + paso + 3) % 3];
}

int cambiarVolumen(Menu* m, int paso)
{
    int v = m->volumen + paso * PASO_VOLUMEN;
    v = v < 0 ? 0 : (v > VOLUMEN_MAXIMO ? VOLUMEN_MAXIMO : v);
    // At either end the clamp gives back the same value, and the caller is not asked to set the
    // volume again. A volume of 10 stepped down is -6, clamped to 0, which does count as a change.
    if (v == m->volumen) {
        return MENU_SIGUE;
    }
    m->volumen = v;
    return MENU_VOLUMEN;
}

void mover(Menu* m, int paso)
{
    // Steps before testing, so the cursor leaves its entry even when the greyed one is next: Down
    // from 2 passes 3 and stops at 4. Up from 0 is (0 - 1 + 9) % 9 = 8. The loop ends because just
    // one entry can be refused.
    do {
        m->entrada = (m->entrada + paso + NUM_ENTRADAS_MENU) % NUM_ENTRADAS_MENU;
    } while (m->entrada == ENTRADA_EN_LINEA && !m->enLinea);
}

// Left or Right on the cursor's entry.
int alLado(Menu* m, int paso)
{
    switch (m->entrada) {
    case ENTRADA_UN_JUGADOR:
        cambiarNivel(m, paso);
        return MENU_SIGUE;
    case ENTRADA_VOLUMEN:
        return cambiarVolumen(m, paso);
    case ENTRADA_PANTALLA_COMPLETA:
        // Both directions ask for the same toggle. The menu's own pantallaCompleta is left as it
        // was, so the caller has to update it for the label to change.
        return MENU_PANTALLA_COMPLETA;
    default:
        return MENU_SIGUE;
    }
}

int elegir(Menu* m)
{
    switch (m->entrada) {
    case ENTRADA_SEGUIR: return MENU_SEGUIR;
    case ENTRADA_UN_JUGADOR: return MENU_UN_JUGADOR;
    case ENTRADA_DOS_JUGADORES: return MENU_DOS_JUGADORES;
    case ENTRADA_EN_LINEA: return m->enLinea ? MENU_EN_LINEA : MENU_SIGUE;
    case ENTRADA_CONTROLES: return MENU_CONTROLES;
    case ENTRADA_REPETICIONES: return MENU_REPETICIONES;
    case ENTRADA_PANTALLA_COMPLETA: return MENU_PANTALLA_COMPLETA;
    case ENTRADA_VOLUMEN:
        if (m->volumen >= VOLUMEN_MAXIMO) {
            m->volumen = 0;  // from the top back to silence: Enter alone reaches every step
            return MENU_VOLUMEN;
        }
        return cambiarVolumen(m, 1);
    case ENTRADA_SALIR: return MENU_SALIR;
    default: return MENU_SIGUE;
    }
}

// What an entry reads, its value included.
std::string rotuloDe(const Menu* m, int entrada)
{
    switch (entrada) {
    case ENTRADA_SEGUIR:
        return textoDe(m->hayPartida ? TEXTO_SEGUIR : TEXTO_EMPEZAR);
    case ENTRADA_UN_JUGADOR:
        return std::string(textoDe(TEXTO_UN_JUGADOR)) + ":  - " + textoDe(textoDeNivel(m->nivel)) + " +";
    case ENTRADA_DOS_JUGADORES: return textoDe(TEXTO_DOS_JUGADORES);
    case ENTRADA_EN_LINEA:
        return m->enLinea ? textoDe(TEXTO_EN_LINEA) : std::string(textoDe(TEXTO_EN_LINEA)) + " " + textoDe(TEXTO_PRONTO);
    case ENTRADA_CONTROLES: return textoDe(TEXTO_CONTROLES);
    case ENTRADA_REPETICIONES: return textoDe(TEXTO_REPETICIONES);
    case ENTRADA_PANTALLA_COMPLETA:
        return std::string(textoDe(TEXTO_PANTALLA_COMPLETA)) + ": " + textoDe(m->pantallaCompleta ? TEXTO_SI : TEXTO_NO);
    case ENTRADA_VOLUMEN:
        return std::string(textoDe(TEXTO_VOLUMEN)) + ":  - " + std::to_string(m->volumen) + " +";
    case ENTRADA_SALIR: return textoDe(TEXTO_SALIR);
    default: return "";
    }
}

void rellenar(SDL_Surface* pantalla, int x, int y, int ancho, int alto, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(ancho),
                     static_cast<Uint16>(alto)};
    SDL_FillRect(pantalla, &rect, SDL_MapRGB(pantalla->format, r, g, b));
}

// The replay list's place, pixels.
constexpr int LISTA_X = 50;
constexpr int LISTA_ANCHO = 540;
constexpr int LISTA_PRIMERA_Y = 100;
constexpr int LISTA_ALTO_FILA = 28;
// Shared by the drawing, the hit test and the scrolling, which must agree on how many rows are
// visible.
constexpr int LISTA_FILAS = 10;  // rows shown at once
constexpr int LISTA_AYUDA_Y = LISTA_PRIMERA_Y + LISTA_FILAS * LISTA_ALTO_FILA + 10;
constexpr int MAX_LETRAS_FILA = 43;

int filaEnPunto(const ListaRepeticiones* l, int x, int y)
{
    // Points above the first row are refused before the division, which rounds towards zero: y =
    // 90 would give (90 - 100) / 28 = 0 and pass for the first row.
    if (x < LISTA_X || x >= LISTA_X + LISTA_ANCHO || y < LISTA_PRIMERA_Y) {
        return -1;
    }
    const int fila = (y - LISTA_PRIMERA_Y) / LISTA_ALTO_FILA;
    // The row on screen becomes an index into the list: with primera at 5, y = 160 is row 2, so
    // entry 7, or -1 if the list has just 7 entries.
    return fila < LISTA_FILAS && l->primera + fila < l->n ? l->primera + fila : -1;
}

void moverLista(ListaRepeticiones* l, int paso)
{
    const int elegida = l->elegida + paso;
    // Also covers an empty list, where n is 0 and no step is accepted.
    if (elegida < 0 || elegida >= l->n) {
        return;
    }
    l->elegida = elegida;
    // Scrolls by the least that keeps the cursor in view: moving from entry 9 to 10 with primera
    // at 0 makes primera 10 - 10 + 1 = 1.
    if (l->elegida < l->primera) {
        l->primera = l->elegida;
    } else if (l->elegida >= l->primera + LISTA_FILAS) {
        l->primera = l->elegida - LISTA_FILAS + 1;
    }
}

int jugarLista(const ListaRepeticiones* l)
{
    // The index is tested first, so an empty list never reads fichas. A replay marked
    // FICHA_OTRAS_REGLAS still gives LISTA_JUGAR; the damaged state alone is refused here.
    return l->elegida < l->n && l->fichas[l->elegida].estado != FICHA_DANADA ? LISTA_JUGAR : LISTA_SIGUE;
}

} // namespace

void abrirMenu(Menu* menu, int nivel, int volumen, int pantallaCompleta, int hayPartida)
{
    menu->entrada = ENTRADA_SEGUIR;
    menu->nivel = nivel;
    menu->volumen = volumen;
    menu->pantallaCompleta = pantallaCompleta;
    menu->hayPartida = hayPartida;
    // Cleared at each opening, so a caller that offers online play has to set it after this call.
    menu->enLinea = 0;
}

int atenderMenu(Menu* menu, int orden)
{
    switch (orden) {
    case ORDEN_ARRIBA:
        mover(menu, -1);
        return MENU_SIGUE;
    case ORDEN_ABAJO:
        mover(menu, 1);
        return MENU_SIGUE;
    case ORDEN_IZQUIERDA:
        return alLado(menu, -1);
    case ORDEN_DERECHA:
        return alLado(menu, 1);
    case ORDEN_ELEGIR:
    case ORDEN_ESPACIO:
        return elegir(menu);
    case ORDEN_START:
    case ORDEN_VOLVER:
        return MENU_SEGUIR;
    default:
        return MENU_SIGUE;
    }
}

int entradaEnPunto(int x, int y)
{
    // As in the list, y is checked before dividing: y = 80 would otherwise give (80 - 100) / 32 =
    // 0, the first entry.
    if (x < PANEL_X || x >= PANEL_X + PANEL_ANCHO || y < PRIMERA_Y) {
        return -1;
    }
    const int entrada = (y - PRIMERA_Y) / ALTO_ENTRADA;
    return entrada < NUM_ENTRADAS_MENU && entrada != ENTRADA_EN_LINEA ? entrada : -1;
}

namespace {

// The entry under the point for this menu: Play online too where it can be chosen.
int entradaDelMenuEnPunto(const Menu* menu, int x, int y)
{
    const int entrada = entradaEnPunto(x, y);
    // entradaEnPunto gives the same -1 for a miss and for Play online, so the bounds are tested
    // again to tell them apart.
    if (entrada < 0 && menu->enLinea && x >= PANEL_X && x < PANEL_X + PANEL_ANCHO && y >= PRIMERA_Y &&
        (y - PRIMERA_Y) / ALTO_ENTRADA == ENTRADA_EN_LINEA) {
        return ENTRADA_EN_LINEA;
    }
    return entrada;
}

} // namespace

int atenderRaton(Menu* menu, const SDL_Event* e)
{
    switch (e->type) {
    case SDL_MOUSEMOTION: {
        const int entrada = entradaDelMenuEnPunto(menu, e->motion.x, e->motion.y);
        // A pointer off the entries leaves the cursor where the keys or the last move put it.
        if (entrada >= 0) {
            menu->entrada = entrada;
        }
        return MENU_SIGUE;
    }
    case SDL_MOUSEBUTTONDOWN: {
        // SDL reports the wheel as button presses. They are handled before the hit test, so the
        // wheel works with the pointer anywhere on the screen.
        if (e->button.button == SDL_BUTTON_WHEELUP || e->button.button == SDL_BUTTON_WHEELDOWN) {
            mover(menu, e->button.button == SDL_BUTTON_WHEELUP ? -1 : 1);
            return MENU_SIGUE;
        }
        const int entrada = entradaDelMenuEnPunto(menu, e->button.x, e->button.y);
        if (e->button.button != SDL_BUTTON_LEFT || entrada < 0) {
            return MENU_SIGUE;
        }
        // elegir acts on the entry under the cursor, so the cursor has to move first. A click on
        // the volume therefore steps it up, as Enter does.
        menu->entrada = entrada;
        return elegir(menu);
    }
    default:
        return MENU_SIGUE;
    }
}

void dibujarMenu(const Menu* menu, SDL_Surface* pantalla, SDL_Surface* debajo, Tira* letras)
{
    // The saved picture is laid down again on each draw, wiping the previous one. With a null
    // debajo, whatever surrounds the panel stays on the screen.
    if (debajo != nullptr) {
        SDL_BlitSurface(debajo, nullptr, pantalla, nullptr);
    }
    rellenar(pantalla, PANEL_X, PANEL_Y, PANEL_ANCHO, PANEL_ALTO, PANEL_R, PANEL_G, PANEL_B);
    escribirTexto(pantalla, letras, textoDe(TEXTO_MENU), -1, TITULO_Y, MAX_LETRAS_ENTRADA);
    for (int i = 0; i < NUM_ENTRADAS_MENU; i++) {
        const int y = PRIMERA_Y + i * ALTO_ENTRADA;
        if (i == menu->entrada) {
            // The bar is 28 pixels of the row's 32, leaving a gap between rows; the mouse still
            // counts that gap as part of the entry above it.
            rellenar(pantalla, PANEL_X + 8, y, PANEL_ANCHO - 16, ALTO_ENTRADA - 4, CURSOR_R, CURSOR_G, CURSOR_B);
        }
        escribirTexto(pantalla, letras, rotuloDe(menu, i), TEXTO_X, y + 5, MAX_LETRAS_ENTRADA);
        if (i == ENTRADA_EN_LINEA && !menu->enLinea) {
            // Greyed: a veil of the panel's colour over its words.
            SDL_Surface* velo = SDL_CreateRGBSurface(SDL_SWSURFACE, PANEL_ANCHO - 16, ALTO_ENTRADA - 4,
                                                     pantalla->format->BitsPerPixel, pantalla->format->Rmask,
                                                     pantalla->format->Gmask, pantalla->format->Bmask, 0);
            if (velo != nullptr) {
                SDL_FillRect(velo, nullptr, SDL_MapRGB(velo->format, PANEL_R, PANEL_G, PANEL_B));
                SDL_SetAlpha(velo, SDL_SRCALPHA, ALFA_GRIS);
                SDL_Rect destino = {static_cast<Sint16>(PANEL_X + 8), static_cast<Sint16>(y), 0, 0};
                SDL_BlitSurface(velo, nullptr, pantalla, &destino);
                SDL_FreeSurface(velo);
            }
        }
    }
    escribirTexto(pantalla, letras, textoDe(TEXTO_AYUDA_MENU), -1, AYUDA_Y, MAX_LETRAS_AYUDA);
    SDL_Flip(pantalla);
}

void abrirLista(ListaRepeticiones* lista, const FichaRepeticion* fichas, int n)
{
    // Keeps the pointer without copying the entries: the array has to outlive the list and stay in
    // place while it is in use.
    lista->fichas = fichas;
    lista->n = n;
    lista->elegida = 0;
    lista->primera = 0;
}

int atenderLista(ListaRepeticiones* lista, int orden)
{
    switch (orden) {
    case ORDEN_ARRIBA:
        moverLista(lista, -1);
        return LISTA_SIGUE;
    case ORDEN_ABAJO:
        moverLista(lista, 1);
        return LISTA_SIGUE;
    case ORDEN_ELEGIR:
    case ORDEN_ESPACIO:
        return jugarLista(lista);
    case ORDEN_START:
    case ORDEN_VOLVER:
        return LISTA_VOLVER;
    default:
        return LISTA_SIGUE;
    }
}

int atenderRatonLista(ListaRepeticiones* lista, const SDL_Event* e)
{
    if (e->type == SDL_MOUSEMOTION) {
        const int fila = filaEnPunto(lista, e->motion.x, e->motion.y);
        // Off the rows the cursor stays put. A row under the pointer is already visible, so
        // primera needs no change here, nor after a click.
        lista->elegida = fila >= 0 ? fila : lista->elegida;
        return LISTA_SIGUE;
    }
    if (e->type != SDL_MOUSEBUTTONDOWN) {
        return LISTA_SIGUE;
    }
    if (e->button.button == SDL_BUTTON_WHEELUP || e->button.button == SDL_BUTTON_WHEELDOWN) {
        moverLista(lista, e->button.button == SDL_BUTTON_WHEELUP ? -1 : 1);
        return LISTA_SIGUE;
    }
    const int fila = filaEnPunto(lista, e->button.x, e->button.y);
    if (e->button.button != SDL_BUTTON_LEFT || fila < 0) {
        return LISTA_SIGUE;
    }
    lista->elegida = fila;
    return jugarLista(lista);
}

std::string filaDeLista(const FichaRepeticion* f)
{
    // The date and time from the name the game gave it: partida-AAAA-MM-DD_HH-MM-SS.
    const std::string nombre = f->ruta.substr(f->ruta.find_last_of('/') + 1);
    // "partida-" takes 8 characters, so the date is the 10 from 8 and the hour and minute the 5
    // from 19: "2026-12-17 19-30", whose character 13 then becomes a colon. A name under 24
    // characters is shown whole, which also keeps both substr calls in range.
    std::string fecha = nombre.size() >= 24 ? nombre.substr(8, 10) + " " + nombre.substr(19, 5) : nombre;
    if (fecha.size() == 16) {
        fecha[13] = ':';
    }
    // These two states return early, so mode, level and score are put in the row for the remaining
    // replays alone.
    switch (f->estado) {
    case FICHA_DANADA:
        return fecha + "  " + textoDe(TEXTO_DANADA);
    case FICHA_OTRAS_REGLAS:
        return fecha + "  " + textoDe(TEXTO_OTRAS_REGLAS);
    default:
        break;
    }
    std::string modo = f->dosJugadores ? textoDe(TEXTO_MODO_DOS)
                                       : std::string(textoDe(TEXTO_MODO_UNO)) + " " + textoDe(textoDeNivel(f->nivel));
    return fecha + "  " + modo + "  " + std::to_string(f->sets1) + "-" + std::to_string(f->sets2) + " (" +
           std::to_string(f->puntos1) + "-" + std::to_string(f->puntos2) + ")";
}

void dibujarLista(const ListaRepeticiones* lista, SDL_Surface* pantalla, SDL_Surface* debajo, Tira* letras)
{
    if (debajo != nullptr) {
        SDL_BlitSurface(debajo, nullptr, pantalla, nullptr);
    }
    rellenar(pantalla, LISTA_X - 10, PANEL_Y, LISTA_ANCHO + 20, LISTA_AYUDA_Y + 30 - PANEL_Y, PANEL_R, PANEL_G,
             PANEL_B);
    escribirTexto(pantalla, letras, textoDe(TEXTO_REPETICIONES), -1, TITULO_Y, MAX_LETRAS_FILA);
    if (lista->n == 0) {
        escribirTexto(pantalla, letras, textoDe(TEXTO_SIN_REPETICIONES), -1, LISTA_PRIMERA_Y, MAX_LETRAS_FILA);
    }
    // Stops at the tenth row or the list's end, whichever comes first; an empty list draws no row,
    // just the message above.
    for (int fila = 0; fila < LISTA_FILAS && lista->primera + fila < lista->n; fila++) {
        const int i = lista->primera + fila;
        const int y = LISTA_PRIMERA_Y + fila * LISTA_ALTO_FILA;
        if (i == lista->elegida) {
            rellenar(pantalla, LISTA_X, y, LISTA_ANCHO, LISTA_ALTO_FILA - 4, CURSOR_R, CURSOR_G, CURSOR_B);
        }
        escribirTexto(pantalla, letras, filaDeLista(&lista->fichas[i]), LISTA_X + 8, y + 3, MAX_LETRAS_FILA);
    }
    escribirTexto(pantalla, letras, textoDe(TEXTO_AYUDA_LISTA), -1, LISTA_AYUDA_Y, MAX_LETRAS_FILA);
    SDL_Flip(pantalla);
}

