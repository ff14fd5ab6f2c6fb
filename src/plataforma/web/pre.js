// Runs before the game's code in the page, again for every new game the
// page loads; the page takes these listeners away with the rest of the
// game's when it ends (pagina.html). SDL listens on the document; these
// listen on the window, first; and the game is told the page's language.
//  - A held key repeats in the browser but not in SDL 1.2 on a desktop: the
//    repeats are stopped before SDL sees them. But a key still held when the
//    page comes back (SDL let go of every key when it went away) is pressed
//    again by its first repeat, as the desktop reads the held keys again.
//  - Chromium's numbers for the main keyboard's - and = (189, 187) and the
//    Pause key (19) are missing from the browser SDL's key table: they are
//    given by KeyboardEvent.code the numbers the table knows.
(function () {
  var abajo = new Set();
  // KeyboardEvent.code: the key number the browser SDL's table reads right.
  var POR_CODIGO = { Minus: 173, Equal: 61, Pause: 19 };
  var SDL_PAUSA = 72 | 1 << 10;  // the table's number for Pause (its scan code + 1024)
  function corregir(evento) {
    if (typeof SDL === 'undefined' || !SDL.keyCodes) return;
    if (SDL.keyCodes[19] === undefined) SDL.keyCodes[19] = SDL_PAUSA;
    var numero = POR_CODIGO[evento.code];
    if (numero !== undefined && evento.keyCode !== numero && !(evento.keyCode in SDL.keyCodes)) {
      Object.defineProperty(evento, 'keyCode', { value: numero });
      Object.defineProperty(evento, 'which', { value: numero });
    }
  }
  window.addEventListener('keydown', function (evento) {
    if (evento.repeat && abajo.has(evento.code)) {
      evento.preventDefault();
      evento.stopImmediatePropagation();
      return;
    }
    abajo.add(evento.code);
    corregir(evento);
  }, true);
  window.addEventListener('keyup', function (evento) {
    abajo.delete(evento.code);
    corregir(evento);
  }, true);
  window.addEventListener('blur', function () { abajo.clear(); }, true);
  document.addEventListener('visibilitychange', function () { abajo.clear(); }, true);
})();
// The game speaks the page's language (idioma.js): its LANGUAGE, which
// comes before the LANG the browser's runtime makes of the first of the
// browser's languages.
Module.preRun = [].concat(Module.preRun || [], function () {
  if (typeof window !== 'undefined' && window.idiomaTumbleon) ENV.LANGUAGE = window.idiomaTumbleon.codigo;
});
