'use strict';
// The page's language and its words, from the game's catalogue
// (textos.js, which the build makes from src/juego/textos.def): the first
// of the browser's languages (navigator.languages) that the catalogue has,
// English otherwise. The game itself is told the same (pre.js puts it in
// its LANGUAGE).
//   idiomaTumbleon.codigo           'en' or 'es'
//   idiomaTumbleon.texto(clave, a, b)  the words of WEB_... (textos.js has
//                                   only those), {1} and {2} as a and b
//   idiomaTumbleon.poner(raiz)      fills the elements under raiz (the
//                                   document) marked data-texto (their
//                                   text) and data-texto-aria (aria-label)
//   idiomaTumbleon.elegir(lista)    the index of the language that a list
//                                   of language tags chooses
window.idiomaTumbleon = (function () {
  var catalogo = window.textosTumbleon;
  function elegir(lista) {
    for (var i = 0; i < lista.length; i++) {
      var n = catalogo.idiomas.indexOf(String(lista[i]).split(/[-_.@]/)[0].toLowerCase());
      if (n >= 0) return n;
    }
    return 0;
  }
  var idiomas = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
  var idioma = elegir(idiomas);
  function texto(clave, a, b) {
    var t = catalogo.textos[clave];
    return (t ? t[idioma] : clave).replace('{1}', a === undefined ? '' : a).replace('{2}', b === undefined ? '' : b);
  }
  function poner(raiz) {
    Array.prototype.forEach.call(raiz.querySelectorAll('[data-texto]'), function (e) {
      e.textContent = texto(e.dataset.texto);
    });
    Array.prototype.forEach.call(raiz.querySelectorAll('[data-texto-aria]'), function (e) {
      e.setAttribute('aria-label', texto(e.dataset.textoAria));
    });
  }
  document.documentElement.lang = catalogo.idiomas[idioma];
  return { codigo: catalogo.idiomas[idioma], texto: texto, poner: poner, elegir: elegir };
})();
