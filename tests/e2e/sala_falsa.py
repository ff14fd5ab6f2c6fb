#!/usr/bin/env python3
"""A relay that is not this game's, on 127.0.0.1 (tests/e2e/en_linea.sh).

    sala_falsa.py MODO

Prints "puerto: N" once it listens, then serves one connection at a time,
for --vida seconds at most:
  version  the WebSocket handshake done, then a message of a type this
           version of the protocol does not have (a relay of another version)
  basura   no handshake: bytes that are no HTTP answer at all (garbage from
           the network)
"""
import argparse
import base64
import hashlib
import socket
import time

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

p = argparse.ArgumentParser()
p.add_argument("modo", choices=["version", "basura"])
p.add_argument("--vida", type=float, default=60)
a = p.parse_args()

servidor = socket.socket()
servidor.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
servidor.bind(("127.0.0.1", 0))
servidor.listen(4)
servidor.settimeout(1)
print("puerto: %d" % servidor.getsockname()[1], flush=True)
fin = time.time() + a.vida
while time.time() < fin:
    try:
        c, _ = servidor.accept()
    except socket.timeout:
        continue
    c.settimeout(5)
    try:
        pedido = b""
        while b"\r\n\r\n" not in pedido and len(pedido) < 8192:
            trozo = c.recv(4096)
            if not trozo:
                break
            pedido += trozo
        if a.modo == "basura":
            c.sendall(bytes(range(256)) * 4)
        else:
            clave = b""
            for linea in pedido.split(b"\r\n"):
                if linea.lower().startswith(b"sec-websocket-key:"):
                    clave = linea.split(b":", 1)[1].strip()
            acepta = base64.b64encode(hashlib.sha1(clave + GUID).digest())
            c.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      b"Sec-WebSocket-Accept: " + acepta + b"\r\nSec-WebSocket-Protocol: tumbleon\r\n\r\n")
            # One binary frame: type 200, which no version 1 message has.
            c.sendall(bytes([0x82, 4, 200, 2, 0, 0]))
        time.sleep(2)
    except OSError:
        pass
    c.close()
