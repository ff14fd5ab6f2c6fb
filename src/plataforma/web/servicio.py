#!/usr/bin/env python3
"""Writes the page's service worker for one build (called by cmake/web.cmake
after the page is linked, and by the browser test on a changed copy).

    servicio.py CARPETA PAGINA PLANTILLA

In CARPETA, the built folder: the files PAGINA loads (its src= and href=
files, the emscripten script's .wasm and .data beside it), each with its
SHA-256; CARPETA/servicio.js is PLANTILLA (src/plataforma/web/servicio.js)
with that list and the build's hash above it; CARPETA/publicar.txt names the
files a static host needs (those, the icons of the manifest the page links,
and servicio.js), one a line, which scripts/web.sh --publicar copies. A file
the page names that is not in CARPETA stops the build.
"""
import base64
import hashlib
import json
import sys
from html.parser import HTMLParser
from pathlib import Path, PurePosixPath
from urllib.parse import unquote, urlsplit


class Enlaces(HTMLParser):
    """The src and href attributes of a page, in order."""

    def __init__(self):
        super().__init__()
        self.urls = []
        self.manifiestos = []

    def handle_starttag(self, etiqueta, atributos):
        a = dict(atributos)
        for nombre in ('src', 'href'):
            if a.get(nombre):
                self.urls.append(a[nombre])
        if etiqueta == 'link' and a.get('rel') == 'manifest' and a.get('href'):
            self.manifiestos.append(a['href'])


def local(url, desde):
    """The folder's file a relative URL names (from the file `desde`), or None
    for another site, a data: URL or an anchor."""
    partes = urlsplit(url)
    if partes.scheme or partes.netloc or not partes.path or partes.path.startswith('/'):
        return None
    ruta = PurePosixPath(desde).parent / unquote(partes.path)
    normal = []
    for p in ruta.parts:
        if p == '..':
            if not normal:
                return None
            normal.pop()
        elif p != '.':
            normal.append(p)
    return '/'.join(normal)


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: servicio.py CARPETA PAGINA PLANTILLA')
    carpeta, pagina, plantilla = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    enlaces = Enlaces()
    enlaces.feed((carpeta / pagina).read_text(encoding='utf-8'))
    archivos = [pagina]
    for url in enlaces.urls:
        nombre = local(url, pagina)
        if nombre and nombre not in archivos:
            archivos.append(nombre)
    # What emscripten's script loads by itself, named after it.
    for nombre in list(archivos):
        if nombre.endswith('.js'):
            for extra in ('.wasm', '.data'):
                otro = nombre[:-3] + extra
                if (carpeta / otro).is_file() and otro not in archivos:
                    archivos.append(otro)
    # The manifest's icons are published but not kept for offline play: the
    # browser takes the one it needs when the player installs the page.
    iconos = []
    for href in enlaces.manifiestos:
        manifiesto = local(href, pagina)
        if not manifiesto or not (carpeta / manifiesto).is_file():
            continue
        for icono in json.loads((carpeta / manifiesto).read_text(encoding='utf-8')).get('icons', []):
            nombre = local(icono.get('src', ''), manifiesto)
            if nombre and nombre not in archivos + iconos:
                iconos.append(nombre)
    faltan = [n for n in archivos + iconos if not (carpeta / n).is_file()]
    if faltan:
        sys.exit(f'servicio.py: {pagina} loads what is not in {carpeta}: {", ".join(faltan)}')

    resumenes = {n: hashlib.sha256((carpeta / n).read_bytes()).digest() for n in archivos}
    version = hashlib.sha256(b''.join(n.encode() + b'\0' + resumenes[n] for n in sorted(archivos))).hexdigest()[:16]
    integridad = {n: 'sha256-' + base64.b64encode(resumenes[n]).decode() for n in archivos}
    cabecera = ('// Written by the build (src/plataforma/web/servicio.py): this build\'s files and hash.\n'
                f'const VERSION = {json.dumps(version)};\n'
                f'const PAGINA = {json.dumps(pagina)};\n'
                f'const ARCHIVOS = {json.dumps(integridad, indent=1)};\n\n')
    (carpeta / 'servicio.js').write_text(cabecera + plantilla.read_text(encoding='utf-8'), encoding='utf-8')
    (carpeta / 'publicar.txt').write_text(''.join(n + '\n' for n in archivos + iconos + ['servicio.js']), encoding='utf-8')


if __name__ == '__main__':
    main()
