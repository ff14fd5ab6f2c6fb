'use strict';
// The page's settings panel: the keys of both players, the opponent's level
// and the music volume, kept in the browser's storage. Before the game
// starts, antesDeJugar writes them as the game's own settings file into the
// game's file system (where the desktop game keeps it) and gives the
// command-line arguments for the level. The browser's SDL reads game pads
// through the Gamepad API; the game looks for them during play.
window.ajustesTumbleon = (function () {
  var CLAVE = 'tumbleon-ajustes';
  var ARCHIVO_DIR = '/home/web_user/.config/tumbleon';
  var ACCIONES = [['izquierda', 'Left'], ['derecha', 'Right'], ['salto', 'Jump'], ['golpe', 'Strike']];
  var NIVELES = [['facil', 'Easy'], ['normal', 'Normal'], ['dificil', 'Hard']];
  var VOLUMEN_MAXIMO = 128;
  // Today's keys, as the game's settings file names them; on the page player
  // 1 strikes with X alone (Ctrl belongs to the browser and never reaches
  // the game there).
  var DEFECTO = {
    nivel: 'normal', volumen: 32,
    teclas: [
      { izquierda: ['left'], derecha: ['right'], salto: ['up', 'space'], golpe: ['x'] },
      { izquierda: ['a'], derecha: ['d'], salto: ['w'], golpe: ['s'] }
    ]
  };
  // The browser's standard pad mapping: the d-pad is buttons 14 and 15
  // besides the stick; A jumps, B strikes.
  var MANDO = { izquierda: 'eje0- boton14', derecha: 'eje0+ boton15', salto: 'boton0', golpe: 'boton1' };

  // Keys the page can give, by KeyboardEvent.code, with the game's names.
  var NOMBRES = {
    ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Space: 'space', Tab: 'tab',
    Backspace: 'backspace', Insert: 'insert', Delete: 'delete', Home: 'home', End: 'end', PageUp: 'page_up',
    PageDown: 'page_down', ShiftLeft: 'left_shift', ShiftRight: 'right_shift', Comma: 'comma', Period: 'period',
    Slash: 'slash', Semicolon: 'semicolon', Quote: 'quote', Backslash: 'backslash', BracketLeft: 'left_bracket',
    BracketRight: 'right_bracket', Backquote: 'backquote'
  };
  for (var i = 0; i < 26; i++) NOMBRES['Key' + String.fromCharCode(65 + i)] = String.fromCharCode(97 + i);
  for (i = 0; i < 10; i++) NOMBRES['Digit' + i] = String(i);
  for (i = 1; i <= 12; i++) if (i !== 11) NOMBRES['F' + i] = 'f' + i;
  var VALIDAS = {};
  Object.keys(NOMBRES).forEach(function (c) { VALIDAS[NOMBRES[c]] = c; });
  // The game's own keys (quit, pause, volume, full screen).
  var DEL_JUEGO = { Escape: 1, Enter: 1, NumpadEnter: 1, KeyP: 1, Pause: 1, Equal: 1, Minus: 1, NumpadAdd: 1,
                    NumpadSubtract: 1, F11: 1 };

  var aviso = '';
  var almacen = null;
  try {
    almacen = window.localStorage;
    almacen.getItem(CLAVE);
  } catch (e) {
    almacen = null;
    aviso = 'Settings cannot be kept in this browser (its storage is blocked); the defaults are used.';
  }

  function copia(x) { return JSON.parse(JSON.stringify(x)); }
  // Stored settings if whole and sound; otherwise null.
  function validar(s) {
    if (!s || typeof s !== 'object') return null;
    if (!NIVELES.some(function (n) { return n[0] === s.nivel; })) return null;
    if (typeof s.volumen !== 'number' || !(s.volumen >= 0 && s.volumen <= VOLUMEN_MAXIMO) ||
        Math.floor(s.volumen) !== s.volumen) return null;
    if (!Array.isArray(s.teclas) || s.teclas.length !== 2) return null;
    var vistas = {};
    for (var j = 0; j < 2; j++) {
      for (var a = 0; a < ACCIONES.length; a++) {
        var lista = s.teclas[j] && s.teclas[j][ACCIONES[a][0]];
        if (!Array.isArray(lista) || lista.length < 1 || lista.length > 4) return null;
        for (var k = 0; k < lista.length; k++) {
          if (typeof lista[k] !== 'string' || !VALIDAS.hasOwnProperty(lista[k]) || vistas[lista[k]]) return null;
          vistas[lista[k]] = 1;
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
      else aviso = 'The saved settings were damaged; the defaults are used.';
    }
  }
  function guardar() {
    if (!almacen) return;
    try { almacen.setItem(CLAVE, JSON.stringify(ajustes)); } catch (e) {
      aviso = 'Settings cannot be kept in this browser (its storage is full or blocked).';
    }
  }

  // Who has a key: [player, action] or null.
  function dueno(nombre) {
    for (var j = 0; j < 2; j++) {
      for (var a = 0; a < ACCIONES.length; a++) {
        if (ajustes.teclas[j][ACCIONES[a][0]].indexOf(nombre) >= 0) return [j, a];
      }
    }
    return null;
  }
  function texto(lista) {
    return lista.map(function (n) {
      return n.length === 1 ? n.toUpperCase() : n.replace('_', ' ');
    }).join(' or ');
  }

  // The panel, built here; the page has a Settings button in its bar.
  var panel = document.createElement('div');
  panel.id = 'ajustes';
  panel.className = 'oculto';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', 'Settings');
  var estilo = document.createElement('style');
  estilo.textContent =
    '#ajustes { position: absolute; top: 1em; left: 50%; transform: translateX(-50%); z-index: 5;' +
    ' background: #1b2230; border: 1px solid #4a5872; border-radius: .6em; padding: .8em 1.2em; }' +
    '#ajustes h2 { font-size: 1.1em; margin: 0 0 .5em; } #ajustes table { border-collapse: collapse; }' +
    '#ajustes td, #ajustes th { padding: .2em .5em; } #ajustes th { font-weight: normal; color: #9fb0c8; }' +
    '#ajustes button.tecla { min-width: 7em; } #ajustes button.esperando { background: #5a6f96; }' +
    '#ajustes button.rechazada { background: #8a2a2a; border-color: #e05a5a; }' +
    '#ajustes .nota { color: #ffd37a; max-width: 30em; margin: .5em 0 0; min-height: 1.4em; }' +
    '#ajustes .fila { margin-top: .6em; display: flex; gap: .8em; align-items: center; flex-wrap: wrap; }';
  document.head.appendChild(estilo);

  var esperando = null;  // [player, action, button] while a key is asked for
  var empezado = false;
  function nota(t) { panel.querySelector('.nota').textContent = t; }

  function pintar() {
    var h = '<h2>Settings</h2><table><tr><th></th><th>Player 1</th><th>Player 2</th></tr>';
    ACCIONES.forEach(function (a, n) {
      h += '<tr><th>' + a[1] + '</th>';
      for (var j = 0; j < 2; j++) {
        h += '<td><button class="tecla" data-jugador="' + j + '" data-accion="' + n + '">' +
             texto(ajustes.teclas[j][a[0]]) + '</button></td>';
      }
      h += '</tr>';
    });
    h += '</table><div class="fila"><label>Computer <select id="nivel">';
    NIVELES.forEach(function (n) {
      h += '<option value="' + n[0] + '"' + (n[0] === ajustes.nivel ? ' selected' : '') + '>' + n[1] + '</option>';
    });
    h += '</select></label><label>Music <input id="volumen" type="range" min="0" max="' + VOLUMEN_MAXIMO +
         '" value="' + ajustes.volumen + '"></label></div>' +
         '<div class="fila"><button id="porDefecto">Defaults</button><button id="cerrarAjustes">Close</button></div>' +
         '<p class="nota" aria-live="polite"></p>';
    panel.innerHTML = h;
    nota(aviso || (empezado ? 'Changes apply from the next game.' : 'Click a key to change it; Escape keeps it.'));
    Array.prototype.forEach.call(panel.querySelectorAll('button.tecla'), function (b) {
      b.addEventListener('click', function () {
        if (esperando) esperando[2].classList.remove('esperando');
        esperando = [Number(b.dataset.jugador), Number(b.dataset.accion), b];
        b.classList.remove('rechazada');
        b.classList.add('esperando');
        b.textContent = 'Press a key';
        nota('Press a key for player ' + (esperando[0] + 1) + ' ' + ACCIONES[esperando[1]][1].toLowerCase() +
             '; Escape keeps it.');
      });
    });
    panel.querySelector('#nivel').addEventListener('change', function () { ajustes.nivel = this.value; guardar(); });
    panel.querySelector('#volumen').addEventListener('change', function () {
      ajustes.volumen = Number(this.value); guardar();
    });
    panel.querySelector('#porDefecto').addEventListener('click', function () {
      ajustes = copia(DEFECTO); guardar(); pintar();
    });
    panel.querySelector('#cerrarAjustes').addEventListener('click', cerrar);
  }

  // The key asked for: first on the page, before the game and the page's
  // start key see it.
  window.addEventListener('keydown', function (e) {
    if (!esperando) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    var j = esperando[0], a = esperando[1], boton = esperando[2];
    var nombre = NOMBRES[e.code];
    var refusal = '';
    if (e.code === 'Escape') {
      esperando = null;
      pintar();
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey || /^(Control|Alt|Meta|OS)/.test(e.code)) {
      refusal = 'Ctrl, Alt and Meta keys belong to the browser; choose another key.';
    } else if (DEL_JUEGO[e.code]) {
      refusal = 'That key is the game\'s own (quit, pause, volume or full screen).';
    } else if (!nombre) {
      refusal = 'That key cannot be used; choose another.';
    } else {
      var d = dueno(nombre);
      if (d && !(d[0] === j && d[1] === a)) {
        refusal = 'That key is taken: player ' + (d[0] + 1) + ' ' + ACCIONES[d[1]][1].toLowerCase() + '.';
      }
    }
    if (refusal) {
      boton.classList.add('rechazada');
      nota(refusal);
      return;
    }
    ajustes.teclas[j][ACCIONES[a][0]] = [nombre];
    esperando = null;
    guardar();
    pintar();
  }, true);
  window.addEventListener('keyup', function (e) {
    if (esperando) { e.stopImmediatePropagation(); }
  }, true);

  function abrir() {
    pintar();
    panel.classList.remove('oculto');
  }
  function cerrar() {
    esperando = null;
    panel.classList.add('oculto');
    var lienzo = document.getElementById('canvas');
    if (lienzo) lienzo.focus();
  }

  // The game's settings file, from the panel's settings.
  function archivo() {
    var t = '# Tumbleon: ajustes del jugador (nombre = valor).\n' +
            'volumen_musica = ' + ajustes.volumen + '\nnivel = ' + ajustes.nivel + '\n';
    for (var j = 0; j < 2; j++) {
      ACCIONES.forEach(function (a) {
        t += 'jugador' + (j + 1) + '.' + a[0] + ' = ' + ajustes.teclas[j][a[0]].join(' ') + '\n';
        t += 'jugador' + (j + 1) + '.mando.' + a[0] + ' = ' + MANDO[a[0]] + '\n';
      });
    }
    return t;
  }

  function colocar() {
    var barra = document.getElementById('barra');
    var boton = document.createElement('button');
    boton.id = 'botonAjustes';
    boton.textContent = 'Settings';
    boton.addEventListener('click', function () {
      if (panel.classList.contains('oculto')) abrir(); else cerrar();
    });
    if (barra) barra.appendChild(boton);
    (document.getElementById('escena') || document.body).appendChild(panel);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', colocar);
  else colocar();

  return {
    // Writes the settings file for the game and gives its command line.
    antesDeJugar: function (Module) {
      empezado = true;
      cerrar();
      try {
        Module.FS.mkdirTree(ARCHIVO_DIR);
        Module.FS.writeFile(ARCHIVO_DIR + '/tumbleon.conf', archivo());
      } catch (e) {
        console.warn('The settings could not be given to the game: ' + e);
      }
      return ['--nivel', ajustes.nivel];
    },
    ajustes: function () { return copia(ajustes); },
    abierto: function () { return !panel.classList.contains('oculto'); }
  };
})();
