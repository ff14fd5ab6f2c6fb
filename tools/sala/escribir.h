// One relayed message onto a WebSocket, for both relays' libwebsockets
// glue: the standalone relay (main.cpp) and the one inside the game
// (src/red/sala_local.cpp).
#ifndef TUMBLEON_SALA_ESCRIBIR_H
#define TUMBLEON_SALA_ESCRIBIR_H

#include "relevo.h"

#include <libwebsockets.h>

#include <cstring>
#include <sys/socket.h>
#include <vector>

// Writes the message to the connection; false when its socket failed, or
// when its peer had already reset it: then nothing is written. A write of
// libwebsockets' that fails drops whatever it then reads from that socket,
// and a player who sent its last messages and went with a reset (a proxy,
// or a client with the relay's messages still unread, resets its side)
// would lose them, the other player told it left before they arrive; the
// socket's pending error (SO_ERROR) tells the reset before the write, and
// libwebsockets then reads the socket to its end. One reset arriving
// between that look and the write still loses them. libwebsockets keeps
// what the socket does not take at once and sends it before anything
// written later (lws_partial_buffered).
inline bool escribirMensajeWs(lws* wsi, const std::vector<uint8_t>& mensaje)
{
    int error = 0;
    socklen_t largoError = sizeof error;
    if (getsockopt(lws_get_socket_fd(wsi), SOL_SOCKET, SO_ERROR, &error, &largoError) == 0 && error != 0) {
        return false;
    }
    static uint8_t marco[LWS_PRE + RELEVO_MENSAJE_MAXIMO];  // lws writes its header before the message
    memcpy(marco + LWS_PRE, mensaje.data(), mensaje.size());
    return lws_write(wsi, marco + LWS_PRE, mensaje.size(), LWS_WRITE_BINARY) >= static_cast<int>(mensaje.size());
}

#endif
