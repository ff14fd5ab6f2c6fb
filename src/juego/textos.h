// Every word the game's screens show (the menu, the replay list, the online screens), from one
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
    TEXTO_EN_LINEA_TITULO,
    TEXTO_CONECTANDO,
    TEXTO_CODIGO_SALA,
    TEXTO_DAR_CODIGO,
    TEXTO_ESPERANDO_RIVAL,
    TEXTO_ESPERANDO_PARTIDA,
    TEXTO_VOLVIENDO,
    TEXTO_RIVAL_CORTADO,
    TEXTO_IDA_Y_VUELTA,
    TEXTO_CORRECCIONES,
    TEXTO_AYUDA_ESPERA,
    TEXTO_AYUDA_AVISO,
    TEXTO_REPETICION_GUARDADA,
    TEXTO_FIN_BIEN,
    TEXTO_FIN_RIVAL_SALIO,
    TEXTO_FIN_SILENCIO,
    TEXTO_FIN_NO_VOLVIO,
    TEXTO_FIN_VERSION,
    TEXTO_FIN_REGLAS,
    TEXTO_FIN_MENSAJE,
    TEXTO_FIN_DESINCRONIA,
    TEXTO_FIN_SALA_LLENA,
    TEXTO_FIN_SALA_DESCONOCIDA,
    TEXTO_FIN_LIMITE,
    TEXTO_FIN_CIERRE,
    TEXTO_FIN_FICHA,
    TEXTO_FIN_INALCANZABLE,
    TEXTO_FIN_CORTADA,
    TEXTO_FIN_PROPIO,
    TEXTO_FIN_SIN_RIVAL,
    TEXTO_FIN_RELEVO,
    TEXTO_FIN_DIRECCION,
    TEXTO_SIN_EN_LINEA,
    NUM_TEXTOS
};

// The words of `texto` (TEXTO_*); "" for a number outside the table.
const char* textoDe(int texto);

#endif
