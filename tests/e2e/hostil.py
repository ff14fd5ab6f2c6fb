#!/usr/bin/env python3
"""Hostile clients against the relay on 127.0.0.1 (tests/e2e/sala.sh, case hostil).

    hostil.py PUERTO CODIGO PID

Each client breaks a rule or a limit; each must be closed, with ADIOS and
its reason where it got as far as a WebSocket. The relay's memory (VmRSS of
PID) must stay bounded. One more case is a player who goes abruptly: what
it sent before it went must still reach the other player. Every loop is
bounded in count and time. Exit 0 when all held; otherwise a line per fault.
"""
import base64
import os
import random
import select
import signal
import socket
import struct
import sys
import time

PUERTO = int(sys.argv[1])
CODIGO = sys.argv[2].encode()
PID = int(sys.argv[3])
ADIOS = 12
POR_DIRECCION = 16  # open WebSockets the relay keeps from one address
FALLOS = []
AZAR = random.Random(2026)  # the same garbage every run


def rss_kb():
    with open("/proc/%d/status" % PID) as f:
        for linea in f:
            if linea.startswith("VmRSS:"):
                return int(linea.split()[1])
    return 0


def conectar():
    s = socket.create_connection(("127.0.0.1", PUERTO), timeout=5)
    s.settimeout(5)
    return s


def saludo():
    clave = base64.b64encode(os.urandom(16)).decode()
    return ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % clave).encode()


def ws(desde=None):
    """A WebSocket on the relay (from the address `desde`, 127.0.0.1 when
    None), its handshake read to the last header byte and no further: a
    frame the relay sends at once (ADIOS to a connection past a limit) may
    come in the same segment as the 101, and must stay in the socket for the
    case to read."""
    if desde is None:
        s = conectar()
    else:
        s = socket.create_connection(("127.0.0.1", PUERTO), timeout=5, source_address=(desde, 0))
        s.settimeout(5)
    s.sendall(saludo())
    respuesta = b""
    while not respuesta.endswith(b"\r\n\r\n"):
        trozo = s.recv(1)
        if not trozo:
            raise OSError("cerrada en el saludo")
        respuesta += trozo
        if len(respuesta) > 4096:
            raise OSError("saludo sin final")
    if b" 101 " not in respuesta.split(b"\r\n")[0]:
        raise OSError("sin 101: %r" % respuesta[:40])
    return s


def marco(datos, opcode=2, largo=None):
    mascara = os.urandom(4)
    n = len(datos) if largo is None else largo
    if n < 126:
        cabecera = struct.pack("!BB", 0x80 | opcode, 0x80 | n)
    elif n < 65536:
        cabecera = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, n)
    else:
        cabecera = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, n)
    return cabecera + mascara + bytes(b ^ mascara[i % 4] for i, b in enumerate(datos))


def marcos_de(datos):
    """The frames in the bytes a relay sent: [(opcode, payload)]."""
    marcos = []
    while len(datos) >= 2:
        op, n = datos[0] & 0x0F, datos[1] & 0x7F
        i = 2
        if n == 126:
            n, i = struct.unpack("!H", datos[2:4])[0], 4
        elif n == 127:
            n, i = struct.unpack("!Q", datos[2:10])[0], 10
        marcos.append((op, datos[i:i + n]))
        datos = datos[i + n:]
    return marcos


def leer_marcos(s, limite=10.0):
    """Frames until the relay closes the connection: [(opcode, payload)]."""
    fin = time.monotonic() + limite
    datos = b""
    try:
        while time.monotonic() < fin:
            trozo = s.recv(65536)
            if not trozo:
                break
            datos += trozo
    except (socket.timeout, ConnectionResetError):
        pass
    return marcos_de(datos)


def motivo_adios(marcos):
    """The reason of the ADIOS among the frames, or None."""
    for op, carga in marcos:
        if op == 2 and len(carga) == 6 and carga[0] == ADIOS:
            return carga[1]
    return None


def un_marco(s):
    """The next frame the relay sent: (opcode, payload)."""
    def exactos(n):
        datos = b""
        while len(datos) < n:
            trozo = s.recv(n - len(datos))
            if not trozo:
                raise OSError("cerrada")
            datos += trozo
        return datos
    cabecera = exactos(2)
    n = cabecera[1] & 0x7F
    if n == 126:
        n = struct.unpack("!H", exactos(2))[0]
    return cabecera[0] & 0x0F, exactos(n)


def hasta_tipo(s, tipo):
    """Reads frames up to the first message of type `tipo` (20 at most)."""
    for _ in range(20):
        _, carga = un_marco(s)
        if carga and carga[0] == tipo:
            return carga
    raise OSError("sin mensaje de tipo %d" % tipo)


def adios(s, limite=10.0):
    """The reason of the ADIOS the relay sent before closing, or None."""
    return motivo_adios(leer_marcos(s, limite))


def caso(nombre, esperado, hacer):
    try:
        obtenido = hacer()
    except OSError as e:
        obtenido = "error: %s" % e
    if obtenido != esperado:
        FALLOS.append("%s: %r, se esperaba %r" % (nombre, obtenido, esperado))


def cerrada(s, limite):
    """True once the relay closes the connection, within `limite` seconds."""
    fin = time.monotonic() + limite
    s.settimeout(0.5)
    while time.monotonic() < fin:
        try:
            if not s.recv(65536):
                return True
        except socket.timeout:
            continue
        except (ConnectionResetError, BrokenPipeError):
            return True
    return False


def basura_http():
    s = conectar()
    try:
        s.sendall(AZAR.randbytes(3000))
    except (BrokenPipeError, ConnectionResetError):
        return "cerrada"
    return "cerrada" if cerrada(s, 10) else "abierta"


def mensaje(datos):
    s = ws()
    s.sendall(marco(datos))
    return adios(s)


def demasiado_grande():
    s = ws()
    s.sendall(marco(AZAR.randbytes(4096), largo=1 << 20)[:4096 + 14])
    return adios(s)


def gota_a_gota():
    s = conectar()
    texto = saludo()
    inicio = time.monotonic()
    try:
        for b in texto[:-4]:
            s.sendall(bytes([b]))
            time.sleep(0.2)
            if time.monotonic() - inicio > 15:
                return "sigue abierta a los 15 s"
    except (BrokenPipeError, ConnectionResetError):
        return "cerrada"
    return "cerrada" if cerrada(s, 10) else "abierta"


def inundacion():
    s = ws()
    ping = marco(bytes([10, 0, 0, 0, 0]))
    try:
        s.sendall(ping * 3000)
    except (BrokenPipeError, ConnectionResetError):
        pass
    return adios(s)


def muchas_conexiones():
    # Thousands of TCP connections opened and dropped, in bounded batches.
    for _ in range(40):
        lote = []
        for _ in range(50):
            try:
                lote.append(socket.create_connection(("127.0.0.1", PUERTO), timeout=5))
            except OSError:
                pass
        for s in lote:
            s.close()
    # WebSockets held open: past the limit of an address, ADIOS (limit). All
    # are read together, whatever order the relay answers in, until it has
    # closed those it refuses and then been quiet for 2 s (at most 15 s).
    abiertas = [ws() for _ in range(24)]
    recibido = {s: b"" for s in abiertas}
    vivas = set(abiertas)
    inicio = ultimo = time.monotonic()
    while vivas and time.monotonic() - inicio < 15:
        if len(vivas) < len(abiertas) and time.monotonic() - ultimo > 2:
            break
        listas, _, _ = select.select(list(vivas), [], [], 0.5)
        for s in listas:
            try:
                trozo = s.recv(4096)
            except OSError:
                trozo = b""
            ultimo = time.monotonic()
            if trozo:
                recibido[s] += trozo
            else:
                vivas.discard(s)
    for s in abiertas:
        s.close()
    motivos = [motivo_adios(marcos_de(recibido[s])) for s in abiertas if s not in vivas]
    if motivos and all(m == 8 for m in motivos) and len(vivas) <= POR_DIRECCION:
        return "limite"
    return "cerradas %d con motivos %r, abiertas %d" % (len(motivos), motivos, len(vivas))


def se_va_de_golpe():
    """A guest sends its last fingerprint and ADIOS and goes with a reset
    (it had not read what the relay sent it) while its host sends it one
    more message. The relay is stopped meanwhile, so that it finds all of
    it at one wake: the host's message, to be written to the guest's socket
    that refuses it, and the guest's last ones, still to be read. The host
    must be given them, not told the guest lost its connection (RIVAL 0)."""
    anfitrion = ws("127.3.0.1")
    anfitrion.sendall(marco(bytes([2])))
    codigo = hasta_tipo(anfitrion, 5)[1:10]
    invitado = ws("127.3.0.2")
    invitado.sendall(marco(bytes([3]) + codigo))
    hasta_tipo(invitado, 14)
    hasta_tipo(anfitrion, 14)
    huella = lambda tic: marco(bytes([9]) + struct.pack("<IQ", tic, 0x5EED))
    ultimos = [bytes([9]) + struct.pack("<IQ", 77, 0x5EED), bytes([ADIOS, 0]) + struct.pack("<I", 77)]
    os.kill(PID, signal.SIGSTOP)
    try:
        time.sleep(0.05)
        invitado.sendall(b"".join(marco(m) for m in ultimos))
        invitado.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        invitado.close()
        anfitrion.sendall(huella(78))
        time.sleep(0.05)
    finally:
        os.kill(PID, signal.SIGCONT)
    anfitrion.settimeout(1)
    cargas = []
    try:
        while not (cargas and cargas[-1] in ultimos[1:] + [bytes([14, 0])]):
            cargas.append(un_marco(anfitrion)[1])
    except OSError:
        pass
    anfitrion.close()
    if cargas[-2:] == ultimos:
        return "llegaron"
    return "el anfitrion recibio %s" % " ".join(c.hex() for c in cargas)


antes = rss_kb()
# First those that need the match's room to be there.
caso("un tercer jugador", 6, lambda: mensaje(bytes([3]) + CODIGO))
caso("volver sin ficha", 10, lambda: mensaje(bytes([13]) + CODIGO + bytes([1]) + bytes(16)))
caso("basura en lugar del saludo", "cerrada", basura_http)
caso("basura tras el saludo", 3, lambda: mensaje(AZAR.randbytes(40) + b"\xff"))
caso("un mensaje de otro tipo", 3, lambda: mensaje(bytes([200, 1, 2])))
caso("un marco enorme", 8, demasiado_grande)
caso("el saludo gota a gota", "cerrada", gota_a_gota)
caso("una inundacion", 8, inundacion)
caso("miles de conexiones", "limite", muchas_conexiones)
caso("un codigo que no existe", 7, lambda: mensaje(bytes([3]) + b"ABCDEFGHJ"))
caso("un jugador que se va de golpe", "llegaron", se_va_de_golpe)
despues = rss_kb()
print("memoria del servidor: %d kB antes, %d kB despues" % (antes, despues))
if despues > antes + 32 * 1024:
    FALLOS.append("la memoria del servidor crecio de %d kB a %d kB" % (antes, despues))
for f in FALLOS:
    print(f)
sys.exit(1 if FALLOS else 0)
