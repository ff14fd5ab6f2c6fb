// Runs before the game's code in the page. A held key repeats in the browser
// but not in SDL 1.2 on a desktop: the repeats are stopped before SDL sees
// them (SDL listens on the document; this listens on the window, first).
window.addEventListener('keydown', function (evento) {
  if (evento.repeat) {
    evento.preventDefault();
    evento.stopImmediatePropagation();
  }
}, true);
