'use strict';
// The page's settings panel: the keys of both players, the opponent's level,
// the music volume and the relay for online play (red.js), kept in the
// browser's storage. Before the game
// starts, antesDeJugar writes them as the game's own settings file into the
// game's file system (where the desktop game keeps it) and gives the
// command-line arguments for the level. The browser's SDL reads game pads
// through the Gamepad API; the game looks for them during play.
//
// Which keys an action may have is the game's own rule (its key names, its
// own keys, no key twice: reglas_web.cpp asks the game's settings reader),
// once the game's code has loaded; the page adds only what is the browser's.
// While the panel is open the game is paused (the page hears
// 'tumbleon-panel' on window) and every key belongs to the panel.
window.ajustesTumbleon = (function () {
  var CLAVE = 'tumbleon-ajustes';
  var ARCHIVO_DIR = '/home/web_user/.config/tumbleon';
  // Where the stored settings are written for the game's reader to judge.
  var ARCHIVO_PRUEBA = '/tmp/ajustes-guardados.conf';
  var texto = idiomaTumbleon.texto;  // the page's words (idioma.js)
  var ACCIONES = [['izquierda', texto('WEB_IZQUIERDA')], ['derecha', texto('WEB_DERECHA')], ['salto', texto('WEB_SALTO')],
                  ['golpe', texto('WEB_GOLPE')]];
  var NIVELES = [['facil', texto('WEB_FACIL')], ['normal', texto('WEB_NORMAL')], ['dificil', texto('WEB_DIFICIL')]];
  var VOLUMEN_MAXIMO = 128;
  // The game's own defaults, as its settings file would hold them
  // (textos.js, made by the build from the game's table): the volume, the
  // level and each player's keys, which the panel changes, and each
  // player's pad controls, which it passes on (on the page the d-pad is the
  // standard mapping's buttons 14 and 15 and player 1 strikes with X alone,
  // Ctrl belonging to the browser). servidor: the relay's address, '' for
  // the page's own choice (red.js).
  function leerDefecto(texto) {
    var ajustes = { nivel: 'normal', volumen: 0, servidor: '', teclas: [{}, {}] };
    var mando = [{}, {}];
    texto.split('\n').forEach(function (linea) {
      var m = /^\s*([a-z0-9_.]+)\s*=\s*(.*?)\s*$/.exec(linea);
      if (!m) return;
      var nombre = m[1].split('.'), j = /^jugador[12]$/.test(nombre[0]) ? Number(nombre[0].slice(7)) - 1 : -1;
      if (m[1] === 'volumen_musica') ajustes.volumen = Number(m[2]);
      else if (m[1] === 'nivel') ajustes.nivel = m[2];
      else if (j >= 0 && nombre.length === 2) ajustes.teclas[j][nombre[1]] = m[2].split(' ');
      else if (j >= 0 && nombre[1] === 'mando' && nombre[2] !== 'zona_muerta') mando[j][nombre[2]] = m[2];
    });
    return { ajustes: ajustes, mando: mando };
  }
  var defecto = leerDefecto(window.textosTumbleon.ajustesPorDefecto);
  var DEFECTO = defecto.ajustes;
  var MANDO = defecto.mando;  // [player][action]: the pad's controls, as the file names them

  // Keys the page can give, by KeyboardEvent.code: the game's name for the
  // key and the legacy number the browser's SDL reads (keyCode; both Enter
  // keys are the one Return there).
  var TECLADO = {
    ArrowLeft: ['left', 37], ArrowRight: ['right', 39], ArrowUp: ['up', 38], ArrowDown: ['down', 40],
    Space: ['space', 32], Tab: ['tab', 9], Backspace: ['backspace', 8], Insert: ['insert', 45],
    Delete: ['delete', 46], Home: ['home', 36], End: ['end', 35], PageUp: ['page_up', 33],
    PageDown: ['page_down', 34], ShiftLeft: ['left_shift', 16], ShiftRight: ['right_shift', 16],
    Comma: ['comma', 188], Period: ['period', 190], Slash: ['slash', 191], Semicolon: ['semicolon', 186],
    Quote: ['quote', 222], Backslash: ['backslash', 220], BracketLeft: ['left_bracket', 219],
    BracketRight: ['right_bracket', 221], Backquote: ['backquote', 192],
    Enter: ['return', 13], NumpadEnter: ['return', 13], Pause: ['pause', 19], Equal: ['equals', 187],
    Minus: ['minus', 189], NumpadAdd: ['kp_plus', 107], NumpadSubtract: ['kp_minus', 109]
  };
  for (var i = 0; i < 26; i++) TECLADO['Key' + String.fromCharCode(65 + i)] = [String.fromCharCode(97 + i), 65 + i];
  for (i = 0; i < 10; i++) TECLADO['Digit' + i] = [String(i), 48 + i];
  for (i = 1; i <= 12; i++) TECLADO['F' + i] = ['f' + i, 111 + i];
  var CODIGO = {};  // the game's name -> KeyboardEvent.code (the first)
  Object.keys(TECLADO).forEach(function (c) { if (!CODIGO[TECLADO[c][0]]) CODIGO[TECLADO[c][0]] = c; });
  // Keys the browser keeps for itself: pressed for the game, they would do
  // this instead (F11 is also the game's own, its full screen).
  var DEL_NAVEGADOR = {
    f1: texto('WEB_F1'), f3: texto('WEB_F3'), f5: texto('WEB_F5'), f6: texto('WEB_F6'), f7: texto('WEB_F7'),
    f10: texto('WEB_F10'), f12: texto('WEB_F12')
  };

  var aviso = '';
  var almacen = null;
  try {
    almacen = window.localStorage;
    almacen.getItem(CLAVE);
  } catch (e) {
    almacen = null;
    aviso = texto('WEB_SIN_ALMACEN');
  }

  function copia(x) { return JSON.parse(JSON.stringify(x)); }
  // A relay's address as the game takes it: ws://HOST[:PORT][/PATH] or wss://...
  function esServidor(t) { return /^wss?:\/\/[^\s\/?#@]+(\/[^\s?#]*)?$/i.test(String(t)); }
  // Stored settings if whole and of keys the page can give; otherwise null.
  // (The game's own rules are applied once its code has loaded: juzgar.)
  function validar(s) {
    if (!s || typeof s !== 'object') return null;
    if (!NIVELES.some(function (n) { return n[0] === s.nivel; })) return null;
    if (typeof s.volumen !== 'number' || !(s.volumen >= 0 && s.volumen <= VOLUMEN_MAXIMO) ||
        Math.floor(s.volumen) !== s.volumen) return null;
    // Settings kept before the relay was one of them have none.
    if (s.servidor === undefined) s.servidor = '';
    if (typeof s.servidor !== 'string' || (s.servidor !== '' && !esServidor(s.servidor))) return null;
    if (!Array.isArray(s.teclas) || s.teclas.length !== 2) return null;
    for (var j = 0; j < 2; j++) {
      for (var a = 0; a < ACCIONES.length; a++) {
        var lista = s.teclas[j] && s.teclas[j][ACCIONES[a][0]];
        if (!Array.isArray(lista) || lista.length < 1) return null;
        for (var k = 0; k < lista.length; k++) {
          if (typeof lista[k] !== 'string' || !CODIGO.hasOwnProperty(lista[k]) ||
              DEL_NAVEGADOR.hasOwnProperty(lista[k])) return null;
        }
      }
    }
    return s;
  }
  var ajustes = copia(DEFECTO);
  if (almacen) {
    var guardado = null;
    try { guardado = almacen.getItem(CLAVE); } catch (e) { guardado = null; }
    if (guardado !== null) {
      var leido = null;
      try { leido = validar(JSON.parse(guardado)); } catch (e) { leido = null; }
      if (leido) ajustes = leido;
      else aviso = texto('WEB_AJUSTES_DANADOS');
    }
  }
  function guardar() {
    if (!almacen) return;
    try { almacen.setItem(CLAVE, JSON.stringify(ajustes)); } catch (e) {
      aviso = texto('WEB_ALMACEN_LLENO');
    }
  }
  // The settings the game now running was given (null before the first).
  var enJuego = null;

  // --- The game's own rules, through its exported functions (reglas_web.cpp),
  // called directly: they do not wait, so they answer also while the game
  // sleeps between frames. Only once its code has loaded.
  function juegoListo() {
    return window.pagina !== undefined && window.pagina.listo() && window.Module && Module._teclaParaAccion;
  }
  function conTexto(texto, funcion) {
    var n = Module.lengthBytesUTF8(texto) + 1, p = Module._malloc(n);
    Module.stringToUTF8(texto, p, n);
    try { return funcion(p); } finally { Module._free(p); }
  }
  // The game's verdict on the stored settings, once per page: a file it
  // would refuse (a key of its own, say) gives one note and the defaults,
  // as a damaged one does; what is stored stays until the player changes it.
  var juzgado = false;
  function juzgar() {
    if (juzgado || !juegoListo()) return;
    juzgado = true;
    var dichas = [];
    var oir = function (e) { dichas.push(e.detail.texto); };
    document.addEventListener('tumbleon-mensaje', oir);
    var problemas = 0;
    try {
      Module.FS.writeFile(ARCHIVO_PRUEBA, archivo(ajustes));
      problemas = conTexto(ARCHIVO_PRUEBA, Module._problemasDeAjustes);
      Module.FS.unlink(ARCHIVO_PRUEBA);
    } catch (e) {
      console.warn('The settings could not be checked: ' + e);
    }
    document.removeEventListener('tumbleon-mensaje', oir);
    if (problemas > 0) {
      ajustes = copia(DEFECTO);
      aviso = texto('WEB_AJUSTES_RECHAZADOS', dichas.join(' ').split(ARCHIVO_PRUEBA).join(texto('WEB_AJUSTES_GUARDADOS')));
      pintarLeyenda();
      if (!panel.classList.contains('oculto')) pintar();
    }
  }
  document.addEventListener('tumbleon-listo', juzgar);

  // Who has a key: [player, action] or null.
  function dueno(nombre) {
    for (var j = 0; j < 2; j++) {
      for (var a = 0; a < ACCIONES.length; a++) {
        if (ajustes.teclas[j][ACCIONES[a][0]].indexOf(nombre) >= 0) return [j, a];
      }
    }
    return null;
  }
  // Why a key cannot be player j's action a, or '' when it can.
  function rechazo(evento, j, a) {
    var nombre = TECLADO[evento.code] && TECLADO[evento.code][0];
    if (evento.ctrlKey || evento.altKey || evento.metaKey || /^(Control|Alt|Meta|OS)/.test(evento.code)) {
      return texto('WEB_TECLA_NAVEGADOR');
    }
    if (nombre && DEL_NAVEGADOR[nombre]) {
      return texto('WEB_TECLA_DEL_NAVEGADOR', nombre.toUpperCase(), DEL_NAVEGADOR[nombre]);
    }
    if (!juegoListo()) return texto('WEB_ESPERA');
    var regla = nombre ? conTexto(nombre, Module._teclaParaAccion) : 1;
    if (regla === 2) return texto('WEB_TECLA_DEL_JUEGO');
    if (regla !== 0) return texto('WEB_TECLA_NO_VALE');
    var d = dueno(nombre);
    if (d && !(d[0] === j && d[1] === a)) {
      return texto('WEB_TECLA_OCUPADA', d[0] + 1, ACCIONES[d[1]][1].toLowerCase());
    }
    return '';
  }
  function nombres(lista) {
    return lista.map(function (n) {
      return n.length === 1 ? n.toUpperCase() : n.replace('_', ' ');
    }).join(' ' + texto('WEB_O') + ' ');
  }

  // --- The legend under the picture: the keys of the settings in force.
  var FLECHAS = { left: '\u2190', right: '\u2192', up: '\u2191', down: '\u2193', space: texto('WEB_ESPACIO') };
  function kbd(nombre) {
    var t = FLECHAS[nombre] || (nombre.length <= 3 ? nombre.toUpperCase() : nombre.replace('_', ' '));
    var k = document.createElement('kbd');
    k.textContent = t;
    return k;
  }
  function pintarLeyenda() {
    var fuente = enJuego || ajustes;
    Array.prototype.forEach.call(document.querySelectorAll('#leyenda [data-teclas]'), function (celda) {
      var partes = celda.dataset.teclas.split(' '), j = Number(partes[0]);
      celda.textContent = '';
      partes.slice(1).forEach(function (accion, n) {
        if (n > 0) celda.appendChild(document.createTextNode(' '));
        fuente.teclas[j][accion].forEach(function (nombre, m) {
          if (m > 0) celda.appendChild(document.createTextNode(partes.length > 2 ? '/' : ' ' + texto('WEB_O') + ' '));
          celda.appendChild(kbd(nombre));
        });
      });
    });
  }

  // --- Touch-only devices have no keys to press: the panel shows the level,
  // the volume and what plays (the on-screen buttons, a pad once one shows).
  function soloTactil() {
    var m = function (q) { return window.matchMedia(q).matches; };
    return !m('(any-pointer: fine)') && (navigator.maxTouchPoints > 0 || m('(pointer: coarse)'));
  }
  function hayMando() {
    try {
      return Array.prototype.some.call(navigator.getGamepads ? navigator.getGamepads() : [],
        function (p) { return p && p.connected; });
    } catch (e) {
      return false;
    }
  }

  // The panel, built here; the page has a Settings button in its bar.
  var panel = document.createElement('div');
  panel.id = 'ajustes';
  panel.className = 'oculto';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', texto('WEB_AJUSTES'));
  var estilo = document.createElement('style');
  estilo.textContent =
    '#ajustes { position: absolute; top: 1em; left: 50%; transform: translateX(-50%); z-index: 5;' +
    ' max-width: calc(100vw - 1em); max-height: calc(100vh - 2em); overflow: auto; box-sizing: border-box;' +
    ' background: #1b2230; border: 1px solid #4a5872; border-radius: .6em; padding: .8em 1.2em; }' +
    '#ajustes h2 { font-size: 1.1em; margin: 0 0 .5em; } #ajustes table { border-collapse: collapse; }' +
    '#ajustes td, #ajustes th { padding: .2em .5em; } #ajustes th { font-weight: normal; color: #9fb0c8; }' +
    '#ajustes button.tecla { min-width: 7em; } #ajustes button.esperando { background: #5a6f96; }' +
    '#ajustes button.rechazada { background: #8a2a2a; border-color: #e05a5a; }' +
    '#ajustes .nota { color: #ffd37a; max-width: 30em; margin: .5em 0 0; min-height: 1.4em; }' +
    '#ajustes .tactil-nota { max-width: 30em; margin: 0 0 .3em; }' +
    '#ajustes .fila { margin-top: .6em; display: flex; gap: .8em; align-items: center; flex-wrap: wrap; }';
  document.head.appendChild(estilo);

  var esperando = null;  // [player, action, button] while a key is asked for
  var empezado = false;
  var conTeclas = false;  // the key rows shown on a touch-only device
  function nota(t) { panel.querySelector('.nota').textContent = t; }

  function pintar() {
    var tactil = soloTactil() && !conTeclas;
    var h = '<h2>' + texto('WEB_AJUSTES') + '</h2>';
    if (tactil) {
      h += '<p class="tactil-nota">' + texto('WEB_TACTIL') + '</p>';
      if (hayMando()) {
        h += '<p class="tactil-nota mando-nota">' + texto('WEB_MANDO') + '</p>';
      }
    } else {
      h += '<table><tr><th></th><th>' + texto('WEB_JUGADOR_1') + '</th><th>' + texto('WEB_JUGADOR_2') + '</th></tr>';
      ACCIONES.forEach(function (a, n) {
        h += '<tr><th>' + a[1] + '</th>';
        for (var j = 0; j < 2; j++) {
          h += '<td><button class="tecla" data-jugador="' + j + '" data-accion="' + n + '">' +
               nombres(ajustes.teclas[j][a[0]]) + '</button></td>';
        }
        h += '</tr>';
      });
      h += '</table>';
    }
    h += '<div class="fila"><label>' + texto('WEB_ORDENADOR') + ' <select id="nivel">';
    NIVELES.forEach(function (n) {
      h += '<option value="' + n[0] + '"' + (n[0] === ajustes.nivel ? ' selected' : '') + '>' + n[1] + '</option>';
    });
    h += '</select></label><label>' + texto('WEB_MUSICA') + ' <input id="volumen" type="range" min="0" max="' + VOLUMEN_MAXIMO +
         '" value="' + ajustes.volumen + '"></label></div>' +
         '<div class="fila"><label>' + texto('WEB_RELEVO') + ' <input id="servidor" type="text" spellcheck="false"' +
         ' autocomplete="off"></label></div>' +
         '<div class="fila"><button id="porDefecto">' + texto('WEB_POR_DEFECTO') + '</button>' +
         (tactil ? '<button id="conTeclas">' + texto('WEB_TECLAS_TECLADO') + '</button>' : '') +
         '<button id="cerrarAjustes">' + texto('WEB_CERRAR') + '</button></div>' +
         '<p class="nota" aria-live="polite"></p>';
    panel.innerHTML = h;
    nota(aviso || (empezado ? texto('WEB_SIGUIENTE_PARTIDA') : tactil ? '' : texto('WEB_PULSA_PARA_CAMBIAR')));
    Array.prototype.forEach.call(panel.querySelectorAll('button.tecla'), function (b) {
      b.addEventListener('click', function () {
        if (esperando) esperando[2].classList.remove('esperando');
        esperando = [Number(b.dataset.jugador), Number(b.dataset.accion), b];
        b.classList.remove('rechazada');
        b.classList.add('esperando');
        b.textContent = texto('WEB_PULSA_TECLA');
        nota(texto('WEB_PULSA_TECLA_PARA', esperando[0] + 1, ACCIONES[esperando[1]][1].toLowerCase()));
      });
    });
    panel.querySelector('#nivel').addEventListener('change', function () { ajustes.nivel = this.value; guardar(); });
    panel.querySelector('#volumen').addEventListener('change', function () {
      ajustes.volumen = Number(this.value); guardar();
    });
    // The relay: '' is the page's own choice, shown as the placeholder; a
    // relay that served the page is always the one used.
    var campo = panel.querySelector('#servidor');
    var propio = window.Tumbleon && window.Tumbleon.deLaSala;
    campo.value = propio ? '' : ajustes.servidor;
    campo.placeholder = window.redTumbleon ? redTumbleon.servidor() : '';
    campo.disabled = !!propio;
    if (propio) campo.title = texto('WEB_RELEVO_PROPIO');
    campo.addEventListener('change', function () {
      var t = this.value.trim();
      if (t !== '' && !esServidor(t)) {
        nota('A relay\'s address is ws://HOST[:PORT] or wss://HOST[:PORT]; this one is not kept.');
        return;
      }
      ajustes.servidor = t;
      guardar();
      nota('');
    });
    panel.querySelector('#porDefecto').addEventListener('click', function () {
      ajustes = copia(DEFECTO); guardar(); pintar(); pintarLeyenda();
    });
    if (tactil) {
      panel.querySelector('#conTeclas').addEventListener('click', function () {
        conTeclas = true; pintar(); panel.querySelector('button').focus();
      });
    }
    panel.querySelector('#cerrarAjustes').addEventListener('click', function () { cerrar(true); });
  }
  window.addEventListener('gamepadconnected', function () {
    if (!panel.classList.contains('oculto') && soloTactil() && !conTeclas) pintar();
  });

  // The key asked for: first on the page, before the game and the page's
  // start key see it.
  window.addEventListener('keydown', function (e) {
    if (!esperando) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    var j = esperando[0], a = esperando[1], boton = esperando[2];
    if (e.code === 'Escape') {
      esperando = null;
      pintar();
      boton = panel.querySelector('button.tecla[data-jugador="' + j + '"][data-accion="' + a + '"]');
      if (boton) boton.focus();
      return;
    }
    var motivo = rechazo(e, j, a);
    if (motivo) {
      boton.classList.add('rechazada');
      nota(motivo);
      return;
    }
    ajustes.teclas[j][ACCIONES[a][0]] = [TECLADO[e.code][0]];
    esperando = null;
    guardar();
    pintar();
    pintarLeyenda();
  }, true);
  // Every other key while the panel is open is the panel's: one on its
  // fields does what it does there and goes no further (not to the game,
  // nor to the page's start key); one elsewhere goes nowhere. Escape closes.
  function delPanel(e) {
    if (panel.classList.contains('oculto')) return;
    var dentro = panel.contains(e.target);
    if (e.type === 'keydown' && e.key === 'Escape') {
      e.preventDefault();
      e.stopImmediatePropagation();
      cerrar(true);
      return;
    }
    if (!dentro) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }
  ['keydown', 'keyup', 'keypress'].forEach(function (tipo) {
    window.addEventListener(tipo, function (e) {
      if (esperando) { e.stopImmediatePropagation(); return; }
      delPanel(e);
    }, true);
    panel.addEventListener(tipo, function (e) { e.stopPropagation(); });
  });

  function abrir() {
    pintar();
    panel.classList.remove('oculto');
    var primero = panel.querySelector('button, select, input');
    if (primero) primero.focus();
    window.dispatchEvent(new CustomEvent('tumbleon-panel'));
  }
  // Closed by the player (the focus goes back to the game) or by the page.
  function cerrar(porJugador) {
    esperando = null;
    if (panel.classList.contains('oculto')) return;
    panel.classList.add('oculto');
    if (porJugador) {
      var lienzo = document.getElementById('canvas');
      if (lienzo) lienzo.focus();
    }
    window.dispatchEvent(new CustomEvent('tumbleon-panel'));
  }
  // The game has ended: the end picture and "Play again" are not covered.
  window.addEventListener('tumbleon-termina', function () { cerrar(false); });

  // The game's settings file, from the panel's settings.
  function archivo(s) {
    var t = '# Tumbleon: ajustes del jugador (nombre = valor).\n' +
            'volumen_musica = ' + s.volumen + '\nnivel = ' + s.nivel + '\n';
    for (var j = 0; j < 2; j++) {
      ACCIONES.forEach(function (a) {
        t += 'jugador' + (j + 1) + '.' + a[0] + ' = ' + s.teclas[j][a[0]].join(' ') + '\n';
        t += 'jugador' + (j + 1) + '.mando.' + a[0] + ' = ' + MANDO[j][a[0]] + '\n';
      });
    }
    return t;
  }

  function colocar() {
    var barra = document.getElementById('barra');
    var boton = document.createElement('button');
    boton.id = 'botonAjustes';
    boton.textContent = texto('WEB_AJUSTES');
    boton.addEventListener('click', function () {
      if (panel.classList.contains('oculto')) abrir(); else cerrar(true);
    });
    if (barra) barra.appendChild(boton);
    (document.getElementById('escena') || document.body).appendChild(panel);
    pintarLeyenda();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', colocar);
  else colocar();

  return {
    // Writes the settings file for the game and gives its command line.
    antesDeJugar: function (Module) {
      empezado = true;
      cerrar(false);
      enJuego = copia(ajustes);
      pintarLeyenda();
      try {
        Module.FS.mkdirTree(ARCHIVO_DIR);
        Module.FS.writeFile(ARCHIVO_DIR + '/tumbleon.conf', archivo(enJuego));
      } catch (e) {
        console.warn('The settings could not be given to the game: ' + e);
      }
      return ['--nivel', enJuego.nivel];
    },
    // What player 1's first key for an action sends (the on-screen
    // buttons'), as the page's keys are made: { key, code, keyCode, location }.
    teclaDeBoton: function (accion) {
      var nombre = (enJuego || ajustes).teclas[0][accion][0];
      var codigo = CODIGO[nombre];
      if (!codigo) return null;
      var clave = nombre === 'space' ? ' ' : nombre.length === 1 ? nombre : codigo;
      return { key: clave, code: codigo, keyCode: TECLADO[codigo][1], location: codigo === 'ShiftRight' ? 2 : 0 };
    },
    ajustes: function () { return copia(ajustes); },
    // The relay chosen in the panel, '' for the page's own choice (red.js).
    servidor: function () { return ajustes.servidor; },
    esServidor: esServidor,
    abierto: function () { return !panel.classList.contains('oculto'); }
  };
})();
