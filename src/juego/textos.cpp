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
    "play online",
    "connecting to the relay ...",
    "room code:",
    "give the other player the code and the address:",
    "waiting for the other player",
    "waiting for the match to begin",
    "the connection was cut: coming back ...",
    "the other player's connection was cut: waiting for them",
    "round trip",
    "corrections",
    "esc: back",
    "enter: back to the menu",
    "the replay is kept",
    "match over",
    "the other player left the match",
    "the other player stopped answering",
    "the connection was cut and did not come back",
    "the other game speaks another version",
    "the other game plays by other rules",
    "garbage came from the network: match ended",
    "the two games stopped agreeing: match ended",
    "that room is full",
    "no room has that code",
    "the relay's limits were passed",
    "the relay is shutting down",
    "the relay no longer knows this seat",
    "the relay cannot be reached",
    "the connection to the relay was cut",
    "you left the match",
    "nobody came to the room",
    "the relay speaks another version",
    "not a relay's address (ws://host:port)",
    "this build has no online play",
};

} // namespace

const char* textoDe(int texto)
{
    return texto >= 0 && texto < NUM_TEXTOS ? TEXTOS[texto] : "";
}
