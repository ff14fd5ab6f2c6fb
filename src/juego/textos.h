// Every word the game's screens show (the menu, the replay list), from one
// table: a word is asked for by its TEXTO_* number, never written where it
// is drawn. English for now; another language is another column of the
// table. Drawn with the letters of ima/letras.bmp (escribirTexto, teclas.h),
// which show small letters, digits and _-+:./'()=,? only.
#ifndef TUMBLEON_TEXTOS_H
#define TUMBLEON_TEXTOS_H

enum {
    TEXTO_MENU = 0,
    TEXTO_SEGUIR,
    TEXTO_EMPEZAR,
    TEXTO_UN_JUGADOR,
    TEXTO_DOS_JUGADORES,
    TEXTO_EN_LINEA,
    TEXTO_CONTROLES,
    TEXTO_REPETICIONES,
    TEXTO_PANTALLA_COMPLETA,
    TEXTO_VOLUMEN,
    TEXTO_SALIR,
    TEXTO_FACIL,
    TEXTO_NORMAL,
    TEXTO_DIFICIL,
    TEXTO_SI,
    TEXTO_NO,
    TEXTO_SIN_REPETICIONES,
    TEXTO_DANADA,
    TEXTO_OTRAS_REGLAS,
    TEXTO_AYUDA_MENU,
    TEXTO_AYUDA_LISTA,
    TEXTO_MODO_UNO,
    TEXTO_MODO_DOS,
    TEXTO_PRONTO,
    NUM_TEXTOS
};

// The words of `texto` (TEXTO_*); "" for a number outside the table.
const char* textoDe(int texto);

#endif
