'use strict';
// Replays on the page: the last match's replay to download, a replay to open
// (the file picker, or a file dropped anywhere on the page) and watch with
// the same keys as on a desktop (Space pauses, Right held runs four times as
// fast, Escape quits) or the on-screen buttons that stand in for them.
// The game records every match into its data folder in the page's memory
// file system; a replay plays by writing its bytes there and starting the
// game with --repetir. A page runs one game: a replay opened after the game
// has started goes through a fresh page (its bytes carried in the session's
// storage). Uses window.pagina and the page's
// tumbleon-* events (pagina.html).
(function () {
  var $ = function (id) { return document.getElementById(id); };
  var palabras = idiomaTumbleon.texto;  // the page's words (idioma.js)
  // Where an opened replay is put for the game.
  var ABIERTAS = '/tmp/repeticiones';
  // The game refuses a file larger than this (bytes) with its own message;
  // of a larger one, only one byte more is handed to it.
  var TAMANO_MAXIMO = 16 * 1024 * 1024;
  // Session storage: the last match's replay, and a replay to watch once
  // the fresh page has loaded.
  var ULTIMA = 'tumbleon-ultima', ABRIR = 'tumbleon-abrir';
  // What the game prints on every run (loading, frame rate, the end) and
  // the browser's SDL's own notes: no part of what it says of a replay.
  var RUTINA = /^(\+ |Frames per segon|Terminado el programa|SDL_Quit called)/;
  // What the game prints when the recording of a match ends before the
  // match does (the two-player switch).
  var GRABACION_TERMINADA = /^La repeticion termina aqui/;
  // How long a note over a match in play stays, milliseconds.
  var NOTA_MS = 8000;
  // Bytes of a replay's header (LARGO_CABECERA_REPETICION): a recording no
  // longer holds no tick.
  var CABECERA = 36;

  var ultima = sacar(ULTIMA, false);  // { nombre, datos: Uint8Array } or null
  var pendiente = null;               // a replay to hand to the game once it has loaded
  var viendo = null;                  // the name of the replay this page's game plays back
  var mensajes = [];                  // what the game printed in this run

  // ---- the session's storage (it may be full or refused: then it is gone) --
  function bytesATexto(datos) {
    var partes = [];
    for (var i = 0; i < datos.length; i += 0x8000) {
      partes.push(String.fromCharCode.apply(null, datos.subarray(i, i + 0x8000)));
    }
    return btoa(partes.join(''));
  }
  // A file the game refuses for its size alone goes as its name: the fresh
  // page hands the game as many bytes again.
  function guardar(clave, repeticion) {
    var grande = repeticion.datos.length > TAMANO_MAXIMO;
    try {
      sessionStorage.setItem(clave, JSON.stringify({
        nombre: repeticion.nombre, grande: grande, datos: grande ? '' : bytesATexto(repeticion.datos)
      }));
      return true;
    } catch (e) {
      return false;
    }
  }
  function sacar(clave, borrar) {
    try {
      var texto = sessionStorage.getItem(clave);
      if (borrar) sessionStorage.removeItem(clave);
      if (!texto) return null;
      var r = JSON.parse(texto);
      if (r.grande) return { nombre: String(r.nombre), datos: new Uint8Array(TAMANO_MAXIMO + 1) };
      var binario = atob(r.datos);
      var datos = new Uint8Array(binario.length);
      for (var i = 0; i < binario.length; i++) datos[i] = binario.charCodeAt(i);
      return { nombre: String(r.nombre), datos: datos };
    } catch (e) {
      return null;
    }
  }

  // ---- the last match's replay ----------------------------------------------
  // The replay this page's game recorded (as much as is written), or null.
  // The game is asked directly, not through ccall: between frames the game
  // sleeps, and ccall would then answer with a promise.
  function recienGrabada() {
    var ruta = Module.UTF8ToString(Module._rutaDeRepeticion());
    try {
      return ruta ? { nombre: ruta.replace(/.*\//, ''), datos: Module.FS.readFile(ruta) } : null;
    } catch (e) {
      return null;
    }
  }
  // Takes the match this page recorded (finished, or cut off when the page
  // moves on during it) as the last one, kept for the next page too.
  function tomarUltima() {
    if (viendo || !window.pagina.empezado()) return;
    var r = recienGrabada();
    if (!r) return;
    // A run that played nothing (an online match that never began) leaves
    // the last match's replay in its place.
    if (r.datos.length <= CABECERA && ultima) return;
    ultima = r;
    guardar(ULTIMA, ultima);
    mostrarDescarga();
  }
  // The name a downloaded replay gets: the game's own (date and time, the
  // format's extension), named for the game rather than "partida".
  function nombreDeDescarga(nombre) {
    return 'tumbleon-' + nombre.replace(/^partida-/, '');
  }
  function mostrarDescarga() {
    var boton = $('descargarRepeticion');
    boton.classList.toggle('oculto', !ultima);
    if (ultima) boton.title = nombreDeDescarga(ultima.nombre);
  }
  $('descargarRepeticion').addEventListener('click', function () {
    if (!ultima) return;
    var enlace = document.createElement('a');
    enlace.href = URL.createObjectURL(new Blob([ultima.datos], { type: 'application/octet-stream' }));
    enlace.download = nombreDeDescarga(ultima.nombre);
    document.body.appendChild(enlace);
    enlace.click();
    enlace.remove();
    setTimeout(function () { URL.revokeObjectURL(enlace.href); }, 60000);
    Module.canvas.focus();
  });

  // ---- opening a replay ------------------------------------------------------
  var quitarNota = 0;
  function avisar(titulo, texto) {
    clearTimeout(quitarNota);
    var capa = $('mensajeRepeticion');
    capa.querySelector('strong').textContent = titulo;
    capa.querySelector('p').textContent = texto || '';
    capa.classList.toggle('oculto', !titulo);
  }
  // A name the memory file system takes as one file name.
  function nombreSeguro(nombre) {
    var limpio = String(nombre).replace(/[\/\\\0]/g, '_');
    return limpio === '' || limpio === '.' || limpio === '..' ? 'repeticion' : limpio;
  }
  function escribir(repeticion) {
    var ruta = ABIERTAS + '/' + repeticion.nombre;
    Module.FS.mkdirTree(ABIERTAS);
    Module.FS.writeFile(ruta, repeticion.datos);
    return ruta;
  }
  function ver(repeticion) {
    viendo = repeticion.nombre;
    mensajes = [];
    document.documentElement.classList.add('repeticion');
    // The replay says who played character 2; the switch would take it over.
    $('dosJugadores').disabled = true;
    window.pagina.argumentos = ['--repetir', ABIERTAS + '/' + repeticion.nombre];
    if (window.pagina.listo()) escribir(repeticion);
    else pendiente = repeticion;
    window.pagina.empezar();
  }
  function abrir(repeticion) {
    avisar('');
    if (!window.pagina.empezado()) {
      ver(repeticion);
      return;
    }
    // This page's game has run: a fresh page watches it.
    tomarUltima();
    if (!guardar(ABRIR, repeticion)) {
      avisar(palabras('WEB_NO_SE_ABRE'), palabras('WEB_MUY_GRANDE'));
      return;
    }
    // The player chose to leave the match: the page does not ask.
    window.Tumbleon.sinPreguntar = true;
    location.reload();
  }
  function abrirArchivo(archivo) {
    if (!archivo) return;
    avisar('');
    archivo.slice(0, TAMANO_MAXIMO + 1).arrayBuffer().then(function (bytes) {
      abrir({ nombre: nombreSeguro(archivo.name), datos: new Uint8Array(bytes) });
    }, function () {
      avisar(palabras('WEB_NO_SE_LEE'), archivo.name);
    });
  }
  // The keys go back to the game at once: Space or Enter on a focused
  // button would press it again.
  $('abrirRepeticion').addEventListener('click', function () {
    $('archivoRepeticion').value = '';
    $('archivoRepeticion').click();
    Module.canvas.focus();
  });
  $('otraRepeticion').addEventListener('click', function () { $('abrirRepeticion').click(); });
  $('archivoRepeticion').addEventListener('change', function () {
    abrirArchivo(this.files[0]);
    Module.canvas.focus();
  });

  // A file dragged over the page: it says where to drop it.
  var encima = 0;
  function conArchivos(e) {
    return e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0;
  }
  function soltando(si) {
    document.documentElement.classList.toggle('soltando', si);
  }
  document.addEventListener('dragenter', function (e) {
    if (!conArchivos(e)) return;
    e.preventDefault();
    encima++;
    soltando(true);
  });
  document.addEventListener('dragover', function (e) {
    if (!conArchivos(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('dragleave', function (e) {
    if (!conArchivos(e)) return;
    encima = Math.max(0, encima - 1);
    if (encima === 0) soltando(false);
  });
  document.addEventListener('drop', function (e) {
    if (!conArchivos(e)) return;
    e.preventDefault();
    encima = 0;
    soltando(false);
    abrirArchivo(e.dataTransfer.files[0]);
  });

  // ---- the game's progress ---------------------------------------------------
  document.addEventListener('tumbleon-listo', function () {
    if (pendiente) {
      escribir(pendiente);
      pendiente = null;
    }
  });
  document.addEventListener('tumbleon-mensaje', function (e) {
    if (viendo && !RUTINA.test(e.detail.texto)) mensajes.push(e.detail.texto);
    // A match whose recording has ended: its replay is ready to download,
    // and the page says so, for a while, over the match that goes on.
    if (!viendo && window.pagina.empezado() && GRABACION_TERMINADA.test(e.detail.texto)) {
      tomarUltima();
      avisar(palabras('WEB_ACABA_AQUI'), e.detail.texto);
      quitarNota = setTimeout(function () { avisar(''); }, NOTA_MS);
    }
  });
  document.addEventListener('tumbleon-fin', function (e) {
    if (!viendo) {
      tomarUltima();
      return;
    }
    document.documentElement.classList.remove('repeticion');
    $('dosJugadores').disabled = false;
    // "Play" starts a match in the same page: without the replay.
    window.pagina.argumentos = [];
    $('otra').textContent = palabras('WEB_JUGAR');
    $('otraRepeticion').classList.remove('oculto');
    // It could not read the file, or the match went otherwise: the game
    // has said why. Played to its end, it may still have something to say
    // (a replay cut off while it was recorded). The game names the file by
    // the path the page gave it: the player sees the file's own name.
    var dicho = mensajes.join('\n').split(ABIERTAS + '/' + viendo).join(viendo);
    if (e.detail !== 0) avisar(palabras('WEB_NO_SE_VE', viendo), dicho);
    else if (dicho) avisar(palabras('WEB_FIN_DE', viendo), dicho);
    viendo = null;
  });
  // A match started in the same page after a replay: the replay's message
  // goes. (A game that ends at once, as a replay the game refuses, has ended
  // before the page says it started: its message stays.)
  window.addEventListener('tumbleon-empieza', function () {
    if (!viendo && window.Tumbleon.estado() === 'jugando') avisar('');
  });
  // Leaving the page during a match keeps what was recorded of it.
  window.addEventListener('pagehide', tomarUltima);

  mostrarDescarga();
  var carreada = sacar(ABRIR, true);
  if (carreada) ver(carreada);
})();
