#!/usr/bin/env python3
"""A delaying TCP proxy for the online tests, on 127.0.0.1 only.

    retraso.py DESTINO_PUERTO [--retraso MS] [--jitter MS] [--parada T:S]
               [--corte T] [--vida S]

Listens on a free port of 127.0.0.1 and prints "puerto: N". Every byte each
way is held RETRASO ms plus up to JITTER ms (order kept, as over TCP).
--parada T:S holds everything for S seconds from T seconds after the first
connection; --corte T closes every connection open T seconds after the first
one (once; later connections pass). Exits by itself after --vida seconds.
"""
import argparse
import asyncio
import random
import sys
import time


def main():
    p = argparse.ArgumentParser()
    p.add_argument("destino", type=int)
    p.add_argument("--retraso", type=float, default=0.0)
    p.add_argument("--jitter", type=float, default=0.0)
    p.add_argument("--parada", default="")
    p.add_argument("--corte", type=float, default=-1.0)
    p.add_argument("--vida", type=float, default=120.0)
    a = p.parse_args()
    parada = tuple(float(x) for x in a.parada.split(":")) if a.parada else None
    azar = random.Random(7)
    estado = {"inicio": None, "cortado": False}
    abiertas = set()

    def retenido(ahora):
        if parada is None or estado["inicio"] is None:
            return 0.0
        desde = estado["inicio"] + parada[0]
        hasta = desde + parada[1]
        return hasta - ahora if desde <= ahora < hasta else 0.0

    async def pasar(lector, escritor):
        cola = asyncio.Queue()
        ultimo = [0.0]

        async def leer():
            while True:
                datos = await lector.read(65536)
                ahora = time.monotonic()
                salida = max(ultimo[0], ahora + (a.retraso + azar.uniform(0, a.jitter)) / 1000.0)
                ultimo[0] = salida
                await cola.put((salida, datos))
                if not datos:
                    return

        async def escribir():
            while True:
                salida, datos = await cola.get()
                while True:
                    ahora = time.monotonic()
                    espera = max(salida - ahora, retenido(ahora))
                    if espera <= 0:
                        break
                    await asyncio.sleep(min(espera, 0.05))
                if not datos:
                    escritor.close()
                    return
                escritor.write(datos)
                await escritor.drain()

        await asyncio.gather(leer(), escribir())

    async def atender(lector, escritor):
        if estado["inicio"] is None:
            estado["inicio"] = time.monotonic()
        try:
            rl, rw = await asyncio.open_connection("127.0.0.1", a.destino)
        except OSError:
            escritor.close()
            return
        tareas = [asyncio.ensure_future(pasar(lector, rw)), asyncio.ensure_future(pasar(rl, escritor))]
        par = (tuple(tareas), escritor, rw)
        abiertas.add(par)
        try:
            await asyncio.wait(tareas, return_when=asyncio.FIRST_EXCEPTION)
        except Exception:
            pass
        finally:
            abiertas.discard(par)
            for t in tareas:
                t.cancel()
            for w in (escritor, rw):
                w.close()

    async def cortar():
        while True:
            await asyncio.sleep(0.05)
            if estado["inicio"] is not None and time.monotonic() >= estado["inicio"] + a.corte:
                for tareas, w1, w2 in list(abiertas):
                    for t in tareas:
                        t.cancel()
                    for w in (w1, w2):
                        w.transport.abort()
                estado["cortado"] = True
                print("cortado", flush=True)
                return

    async def principal():
        servidor = await asyncio.start_server(atender, "127.0.0.1", 0)
        print("puerto: %d" % servidor.sockets[0].getsockname()[1], flush=True)
        if a.corte >= 0:
            asyncio.ensure_future(cortar())
        await asyncio.sleep(a.vida)

    asyncio.run(principal())


if __name__ == "__main__":
    sys.exit(main())
