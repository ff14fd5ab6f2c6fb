/*
 * Looks up screen words in a constant table indexed directly by number, so a new number needs its
 * row at the same position.
 */
#include "juego/textos.h"

namespace {

// In TEXTO_* order.
constexpr const char* TEXTOS[NUM_TEXTOS] = {
    "tumbleon",
    "resume",
    "play",
    "one player",
    "two players",
    "play online",
    "controls",
    "replays",
    "full screen",
    "music volume",
    "quit",
    "easy",
    "normal",
    "hard",
    "on",
    "off",
    "no replays kept yet",
    "damaged",
    "made by other rules",
    "enter: choose    esc: back",
    "enter: play    esc: back",
    "1p",
    "2p",
    "(soon)",
};

} // namespace

const char* textoDe(int texto)
{
    // NUM_TEXTOS itself is already outside and gives "".
    return texto >= 0 && texto < NUM_TEXTOS ? TEXTOS[texto] : "";
}
