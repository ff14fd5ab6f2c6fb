'use strict';
// Online play on the page. "Play online" in the bar opens a panel: host a
// room, or join or watch one by its code. An online match is one run of the
// game (callMain with --anfitrion URL, --unirse URL CODE or --mirar URL
// CODE); the game tells the page the room's code (Module.alSala: the event
// tumbleon-sala), each line it shows the player about the match
// (Module.alAvisoRed: tumbleon-red) and its end (tumbleon-termina). The host
// is shown the code and a link to this page with ?sala=CODE, with Copy and,
// where the browser has one, its share sheet; opening such a link joins
// that room (the first key or tap starts the game, as always).
//
// The relay: the page's own origin (wss:// on HTTPS) when the relay itself
// served the page (tumbleon-sala --pagina, told by its Server header:
// Tumbleon.deLaSala); otherwise the address in the settings (ajustes.js),
// by default the page's own host: wss://HOST on HTTPS (the shipped nginx
// site serves the page and the rooms under one name), ws://HOST:7681 on
// HTTP (the relay's own port). A link made on a page whose relay is
// neither carries the relay too (&servidor=), for that one match.
//
// During an online match the page's own pauses do nothing (the other
// player plays on): a lost focus or a hidden page only lets go of the held
// keys, and the on-screen Pause is gone; "2 players", Settings and "Open
// replay" (a dropped file too) wait for the match's end; End and Escape
// leave it; a watcher has no on-screen play buttons. The match's replay is
// offered as any match's (repeticiones.js). Uses window.Tumbleon,
// window.pagina and ajustesTumbleon (pagina.html, ajustes.js).
window.redTumbleon = (function () {
  var $ = function (id) { return document.getElementById(id); };
  // Every word the page says about online play, in the page's language
  // (the game's catalogue: textos.js, idioma.js).
  var palabra = idiomaTumbleon.texto;
  var PALABRAS = {
    boton: palabra('WEB_RED_BOTON'),
    titulo: palabra('WEB_RED_TITULO'),
    servidor: palabra('WEB_RED_SERVIDOR'),
    servidorPropio: palabra('WEB_RED_SERVIDOR_PROPIO'),
    servidorAjustes: palabra('WEB_RED_SERVIDOR_AJUSTES'),
    anfitrion: palabra('WEB_RED_ANFITRION'),
    codigo: palabra('WEB_RED_CODIGO'),
    unirse: palabra('WEB_RED_UNIRSE'),
    mirar: palabra('WEB_RED_MIRAR'),
    cerrar: palabra('WEB_RED_CERRAR'),
    ayuda: palabra('WEB_RED_AYUDA'),
    codigoMalo: palabra('WEB_RED_CODIGO_MALO'),
    enlaceMalo: palabra('WEB_RED_ENLACE_MALO'),
    https: palabra('WEB_RED_HTTPS'),
    noGuardado: palabra('WEB_RED_NO_GUARDADO'),
    sala: palabra('WEB_RED_SALA'),
    enlace: palabra('WEB_RED_ENLACE'),
    copiar: palabra('WEB_RED_COPIAR'),
    copiado: palabra('WEB_RED_COPIADO'),
    noCopiado: palabra('WEB_RED_NO_COPIADO'),
    compartir: palabra('WEB_RED_COMPARTIR'),
    textoCompartir: palabra('WEB_RED_TEXTO_COMPARTIR'),
    ocultar: palabra('WEB_RED_OCULTAR'),
    empezarAnfitrion: palabra('WEB_RED_EMPEZAR_ANFITRION'),
    empezarUnirse: palabra('WEB_RED_EMPEZAR_UNIRSE'),
    empezarMirar: palabra('WEB_RED_EMPEZAR_MIRAR'),
    repeticionFuera: palabra('WEB_RED_REPETICION_FUERA')
  };

  var ALFABETO = /^[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{9}$/;
  var PUERTO_SALA = 7681;  // tumbleon-sala's own port
  // Session storage: an online match chosen during another game, for the
  // fresh page that plays it.
  var LLEVAR = 'tumbleon-red';

  var modo = null;       // { como: 'anfitrion'|'unirse'|'mirar', codigo, servidor } chosen or running
  var enPartida = false; // the game running is an online match
  var codigoSala = '';   // the room this page hosts
  var ultimaLinea = '';  // the game's last line about the match
  var extra = [];        // more of the game's command line for a hosted match (the tests' --tics)

  // ---- the relay -----------------------------------------------------------
  function hostEntero() {
    var h = location.hostname || 'localhost';
    return h.indexOf(':') >= 0 ? '[' + h + ']' : h;
  }
  function propio() { return (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host; }
  function porDefecto() {
    return location.protocol === 'https:' ? 'wss://' + location.host : 'ws://' + hostEntero() + ':' + PUERTO_SALA;
  }
  function servidor() {
    if (window.Tumbleon.deLaSala) return propio();
    var s = window.ajustesTumbleon && ajustesTumbleon.servidor ? ajustesTumbleon.servidor() : '';
    return s || porDefecto();
  }
  // Why the page cannot reach `url`, or ''.
  function problemaDe(url) {
    return location.protocol === 'https:' && /^ws:/i.test(url) ? PALABRAS.https : '';
  }
  function normalizar(t) { return String(t || '').toUpperCase().replace(/[\s-]/g, ''); }

  // ---- the panel -----------------------------------------------------------
  var estilo = document.createElement('style');
  estilo.textContent =
    '#red { position: absolute; top: 1em; left: 50%; transform: translateX(-50%); z-index: 5;' +
    ' max-width: calc(100vw - 1em); max-height: calc(100vh - 2em); overflow: auto; box-sizing: border-box;' +
    ' background: #1b2230; border: 1px solid #4a5872; border-radius: .6em; padding: .8em 1.2em; }' +
    '#red h2 { font-size: 1.1em; margin: 0 0 .5em; } #red p { margin: .3em 0; max-width: 30em; }' +
    '#red .fila { margin-top: .6em; display: flex; gap: .8em; align-items: center; flex-wrap: wrap; }' +
    '#red input { font: inherit; width: 7.5em; text-transform: uppercase; letter-spacing: .1em;' +
    ' background: #10141c; color: inherit; border: 1px solid #4a5872; border-radius: .3em; padding: .3em; }' +
    '#red .servidor { color: #9fb0c8; overflow-wrap: anywhere; } #red .nota { color: #ffd37a; min-height: 1.4em; }' +
    '#salaRed { justify-content: flex-start; padding-top: .6em; }' +
    '#salaRed div { background: rgba(0, 0, 0, .8); padding: .6em 1em; border-radius: .5em; max-width: 90%;' +
    ' box-sizing: border-box; display: flex; flex-direction: column; gap: .4em; align-items: center; }' +
    '#salaRed strong { font-size: 1.6em; letter-spacing: .15em; font-family: monospace; }' +
    '#salaRed a { color: #9fd0ff; overflow-wrap: anywhere; font-family: monospace; }' +
    '#salaRed .botones { flex-direction: row; padding: 0; background: none; flex-wrap: wrap; justify-content: center; }' +
    '#lineaRed { justify-content: flex-end; padding-bottom: 1em; pointer-events: none; }' +
    '#lineaRed span { max-width: 90%; text-align: center; }' +
    '#final .lineaRed { max-width: 80%; text-align: center; }' +
    '.en-linea #tactil button[data-tecla="pausa"], .mirando #tactil > div:not(.partida) { visibility: hidden; }' +
    '@media (max-height: 400px) { #salaRed { font-size: 11px; } }';
  document.head.appendChild(estilo);

  var panel = document.createElement('div');
  panel.id = 'red';
  panel.className = 'oculto';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', PALABRAS.titulo);
  function nota(t) { panel.querySelector('.nota').textContent = t || ''; }
  function texto(etiqueta, t, clase) {
    var e = document.createElement(etiqueta);
    e.textContent = t;
    if (clase) e.className = clase;
    return e;
  }
  function boton(id, t) {
    var b = texto('button', t);
    b.id = id;
    return b;
  }
  function pintar() {
    panel.textContent = '';
    panel.appendChild(texto('h2', PALABRAS.titulo));
    panel.appendChild(texto('p', PALABRAS.ayuda));
    var url = servidor();
    panel.appendChild(texto('p', PALABRAS.servidor + ' ' + url + ' ' +
      (window.Tumbleon.deLaSala ? PALABRAS.servidorPropio : PALABRAS.servidorAjustes), 'servidor'));
    var fila = texto('div', '', 'fila');
    fila.appendChild(boton('redAnfitrion', PALABRAS.anfitrion));
    panel.appendChild(fila);
    fila = texto('div', '', 'fila');
    var etiqueta = texto('label', PALABRAS.codigo + ' ');
    var campo = document.createElement('input');
    campo.id = 'redCodigo';
    campo.maxLength = 12;
    campo.autocomplete = 'off';
    campo.spellcheck = false;
    campo.setAttribute('autocapitalize', 'characters');
    campo.value = modo && modo.codigo ? modo.codigo : '';
    etiqueta.appendChild(campo);
    fila.appendChild(etiqueta);
    fila.appendChild(boton('redUnirse', PALABRAS.unirse));
    fila.appendChild(boton('redMirar', PALABRAS.mirar));
    panel.appendChild(fila);
    fila = texto('div', '', 'fila');
    fila.appendChild(boton('cerrarRed', PALABRAS.cerrar));
    panel.appendChild(fila);
    var n = texto('p', '', 'nota');
    n.setAttribute('aria-live', 'polite');
    panel.appendChild(n);
    nota(problemaDe(url));

    $('redAnfitrion').addEventListener('click', function () { elegir('anfitrion', ''); });
    var conCodigo = function (como) {
      var c = normalizar(campo.value);
      if (!ALFABETO.test(c)) { nota(PALABRAS.codigoMalo); campo.focus(); return; }
      elegir(como, c);
    };
    $('redUnirse').addEventListener('click', function () { conCodigo('unirse'); });
    $('redMirar').addEventListener('click', function () { conCodigo('mirar'); });
    campo.addEventListener('keydown', function (e) { if (e.key === 'Enter') { e.preventDefault(); conCodigo('unirse'); } });
    $('cerrarRed').addEventListener('click', function () { cerrar(true); });
  }
  function abierto() { return !panel.classList.contains('oculto'); }
  function abrir() {
    if (window.ajustesTumbleon && ajustesTumbleon.abierto()) $('botonAjustes').click();
    pintar();
    panel.classList.remove('oculto');
    panel.querySelector('button').focus();
    window.dispatchEvent(new CustomEvent('tumbleon-panel'));
  }
  function cerrar(porJugador) {
    if (!abierto()) return;
    panel.classList.add('oculto');
    if (porJugador) $('canvas').focus();
    window.dispatchEvent(new CustomEvent('tumbleon-panel'));
  }
  // While the panel is open every key is its own: on its fields a key does
  // what it does there and goes no further (not to the game, not to the
  // page's start key); elsewhere it goes nowhere. Escape closes it.
  ['keydown', 'keyup', 'keypress'].forEach(function (tipo) {
    window.addEventListener(tipo, function (e) {
      if (!abierto()) return;
      if (e.type === 'keydown' && e.key === 'Escape') {
        e.preventDefault();
        e.stopImmediatePropagation();
        cerrar(true);
      } else if (!panel.contains(e.target)) {
        e.preventDefault();
        e.stopImmediatePropagation();
      }
    }, true);
    panel.addEventListener(tipo, function (e) { e.stopPropagation(); });
  });

  // ---- choosing and starting -------------------------------------------------
  // The start overlay says what the first key or tap will do.
  function mostrarInicio() {
    var aviso = $('aviso').querySelector('span');
    if (!aviso || !modo) return;
    aviso.textContent = modo.como === 'anfitrion' ? PALABRAS.empezarAnfitrion
      : (modo.como === 'unirse' ? PALABRAS.empezarUnirse : PALABRAS.empezarMirar) + modo.codigo;
  }
  function elegir(como, codigo) {
    var url = servidor();
    var problema = problemaDe(url);
    if (problema) { nota(problema); return; }
    var estado = window.Tumbleon.estado();
    if (estado === 'fallo') return;
    if (estado === 'jugando') {
      // A game runs: a fresh page plays the online match (the match under
      // way is kept as the last replay, as on any leaving).
      try {
        sessionStorage.setItem(LLEVAR, JSON.stringify({ como: como, codigo: codigo }));
      } catch (e) {
        nota(PALABRAS.noGuardado);
        return;
      }
      window.Tumbleon.sinPreguntar = true;
      location.reload();
      return;
    }
    modo = { como: como, codigo: codigo, servidor: null };
    cerrar(false);
    mostrarInicio();
    if (estado === 'terminado') $('otra').click();  // a fresh game from the files already here
    else window.pagina.empezar();
  }
  var BLOQUEADOS = ['dosJugadores', 'botonAjustes', 'abrirRepeticion'];
  function marcarPartida(si) {
    var raiz = document.documentElement;
    raiz.classList.toggle('en-linea', si);
    raiz.classList.toggle('mirando', si && modo !== null && modo.como === 'mirar');
    BLOQUEADOS.forEach(function (id) { if ($(id)) $(id).disabled = si; });
    botonBarra.disabled = si;
  }

  // ---- the host's room: code, link, Copy, Share ------------------------------
  var caja = document.createElement('div');
  caja.id = 'salaRed';
  caja.className = 'capa oculto';
  function enlace(codigo) {
    var url = servidor();
    var base = location.href.replace(/[?#].*$/, '');
    var e = base + '?sala=' + codigo;
    // Another page's relay is not the one the link's page would choose.
    if (!window.Tumbleon.deLaSala && url !== porDefecto()) e += '&servidor=' + encodeURIComponent(url);
    return e;
  }
  function mostrarSala(codigo) {
    codigoSala = codigo;
    var link = enlace(codigo);
    caja.textContent = '';
    var d = texto('div', '');
    d.appendChild(texto('span', PALABRAS.sala));
    d.appendChild(texto('strong', codigo));
    d.appendChild(texto('span', PALABRAS.enlace));
    var a = texto('a', link);
    a.href = link;
    a.target = '_blank';
    a.rel = 'noopener';
    a.id = 'enlaceSala';
    d.appendChild(a);
    var botones = texto('div', '', 'botones');
    var copiar = boton('copiarSala', PALABRAS.copiar);
    var dicho = texto('span', '', 'copiado');
    copiar.addEventListener('click', function () {
      var hecho = function () { dicho.textContent = PALABRAS.copiado; };
      var fallo = function () {
        var rango = document.createRange();
        rango.selectNodeContents(a);
        window.getSelection().removeAllRanges();
        window.getSelection().addRange(rango);
        var bien = false;
        try { bien = document.execCommand('copy'); } catch (e) { bien = false; }
        dicho.textContent = bien ? PALABRAS.copiado : PALABRAS.noCopiado;
      };
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(link).then(hecho, fallo);
      else fallo();
      $('canvas').focus();
    });
    botones.appendChild(copiar);
    if (navigator.share) {
      var compartir = boton('compartirSala', PALABRAS.compartir);
      compartir.addEventListener('click', function () {
        navigator.share({ title: 'Tumbleon', text: PALABRAS.textoCompartir + codigo, url: link }).catch(function () {});
        $('canvas').focus();
      });
      botones.appendChild(compartir);
    }
    var ocultar = boton('ocultarSala', PALABRAS.ocultar);
    ocultar.addEventListener('click', function () { caja.classList.add('oculto'); $('canvas').focus(); });
    botones.appendChild(ocultar);
    botones.appendChild(dicho);
    d.appendChild(botones);
    caja.appendChild(d);
    caja.classList.remove('oculto');
    botonBarra.disabled = false;  // it shows the room again
  }

  // ---- the game's lines --------------------------------------------------------
  var linea = document.createElement('div');
  linea.id = 'lineaRed';
  linea.className = 'capa oculto';
  linea.setAttribute('role', 'status');
  linea.appendChild(document.createElement('span'));
  var lineaFinal = texto('p', '', 'lineaRed oculto');
  lineaFinal.id = 'finRed';
  function decir(t) {
    ultimaLinea = t;
    linea.firstChild.textContent = t;
    linea.classList.toggle('oculto', !t);
  }

  // An online match the game's own menu started (the page chose none): its
  // room (until Hide or the run's end) and lines show all the same, each
  // line for a while: the page is not told when that match ends and the
  // menu comes back.
  var quitarLinea = 0;
  var LINEA_MENU_MS = 8000;
  window.addEventListener('tumbleon-sala', function (e) {
    if (!enPartida || (modo && modo.como === 'anfitrion')) mostrarSala(e.detail.codigo);
  });
  window.addEventListener('tumbleon-red', function (e) {
    clearTimeout(quitarLinea);
    decir(e.detail.linea);
    if (!enPartida) quitarLinea = setTimeout(function () { decir(''); }, LINEA_MENU_MS);
  });
  window.addEventListener('tumbleon-termina', function () {
    if (!enPartida) {
      clearTimeout(quitarLinea);
      decir('');
      caja.classList.add('oculto');
      codigoSala = '';
      return;
    }
    enPartida = false;
    var t = ultimaLinea;
    marcarPartida(false);
    modo = null;
    codigoSala = '';
    window.Tumbleon.enLinea = null;
    caja.classList.add('oculto');
    decir('');
    // The match's last line stays with the end's offers.
    lineaFinal.textContent = t;
    lineaFinal.classList.toggle('oculto', !t);
  });
  window.addEventListener('tumbleon-empieza', function () {
    if (!enPartida) lineaFinal.classList.add('oculto');
  });
  // A replay dropped during an online match waits (the button is off).
  ['dragenter', 'dragover', 'drop'].forEach(function (tipo) {
    document.addEventListener(tipo, function (e) {
      if (!enPartida) return;
      e.stopImmediatePropagation();
      e.preventDefault();
      if (tipo === 'drop') decir(PALABRAS.repeticionFuera);
    }, true);
  });

  // ---- the bar's button, the link, a choice carried over -----------------------
  var botonBarra = boton('botonRed', PALABRAS.boton);
  botonBarra.addEventListener('click', function () {
    if (enPartida) {
      if (codigoSala) caja.classList.toggle('oculto');
      return;
    }
    if (abierto()) cerrar(true); else abrir();
  });
  function colocar() {
    var barra = $('barra');
    barra.insertBefore(botonBarra, barra.firstChild);
    $('escena').appendChild(panel);
    $('marco').appendChild(caja);
    $('marco').appendChild(linea);
    $('final').insertBefore(lineaFinal, $('final').firstChild);
  }
  colocar();

  var llevado = null;
  try {
    llevado = JSON.parse(sessionStorage.getItem(LLEVAR) || 'null');
    sessionStorage.removeItem(LLEVAR);
  } catch (e) {
    llevado = null;
  }
  var parametros = new URLSearchParams(location.search);
  if (llevado && /^(anfitrion|unirse|mirar)$/.test(llevado.como) &&
      (llevado.como === 'anfitrion' || ALFABETO.test(String(llevado.codigo)))) {
    modo = { como: llevado.como, codigo: String(llevado.codigo || ''), servidor: null };
  } else if (parametros.has('sala')) {
    var delEnlace = normalizar(parametros.get('sala'));
    if (ALFABETO.test(delEnlace)) {
      var otro = parametros.get('servidor');
      modo = { como: 'unirse', codigo: delEnlace, servidor: otro && ajustesTumbleon.esServidor(otro) ? otro : null };
    } else {
      var p = texto('p', PALABRAS.enlaceMalo + parametros.get('sala'));
      p.id = 'enlaceMalo';
      $('aviso').appendChild(p);
    }
  }
  mostrarInicio();

  return {
    // The game's command line for the online match chosen, [] for none:
    // called by the page just before the game starts (its other arguments,
    // a replay's, mean no online match).
    antesDeJugar: function () {
      if (!modo || window.Tumbleon.argumentos.length > 0) {
        modo = null;
        // The game's own menu plays online too: through the page's relay.
        var url = servidor();
        return window.Tumbleon.argumentos.length === 0 && !problemaDe(url) ? ['--servidor', url] : [];
      }
      var url = modo.servidor || servidor();
      enPartida = true;
      window.Tumbleon.enLinea = modo.como;
      marcarPartida(true);
      decir('');
      // The link has done its work: a reload is not another join.
      if (location.search && window.history && history.replaceState) {
        history.replaceState(history.state, '', location.href.replace(/\?[^#]*/, ''));
      }
      return modo.como === 'anfitrion' ? ['--anfitrion', url].concat(extra) : ['--' + modo.como, url, modo.codigo];
    },
    abierto: abierto,
    enPartida: function () { return enPartida; },
    servidor: servidor,
    porDefecto: porDefecto,
    palabras: PALABRAS,
    // More of the game's command line when this page hosts (the tests' match length).
    ponerExtra: function (a) { extra = a.slice(); }
  };
})();
