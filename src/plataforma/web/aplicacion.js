'use strict';
// The page as an installed app: registers the service worker (servicio.js,
// which keeps this build's files for playing offline) and, when a newer build
// has been cached beside the one playing, shows "New version — reload"
// (#nuevaVersion in the page) rather than mixing the files of two builds.
// The page links the manifest (manifest.webmanifest) itself.
(function () {
  // No worker on a page served over plain HTTP from another machine: the
  // browser offers none outside a secure context (HTTPS, or localhost).
  if (!('serviceWorker' in navigator)) return;
  var aviso = document.getElementById('nuevaVersion');
  var elegida = false;

  // The waiting worker takes over when the player chooses it; the page then
  // loads again, all from the new build's files. The choice is the player's
  // one confirmation: the page does not ask again on the way out (the match
  // under way is kept as the last replay, as on any leaving).
  function ofrecer(trabajador) {
    aviso.classList.remove('oculto');
    aviso.onclick = function () {
      elegida = true;
      aviso.disabled = true;
      if (window.Tumbleon) window.Tumbleon.sinPreguntar = true;
      if (trabajador) trabajador.postMessage('activar');
      else location.reload();
    };
  }
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    // Chosen here: load again. Chosen in another tab of the game: this one
    // keeps playing what it has loaded, and offers the reload.
    if (elegida) location.reload();
    else ofrecer(null);
  });

  navigator.serviceWorker.register('servicio.js').then(function (registro) {
    function vigilar(trabajador) {
      trabajador.addEventListener('statechange', function () {
        if (trabajador.state === 'installed' && navigator.serviceWorker.controller) ofrecer(trabajador);
      });
    }
    // A new build found when the page loaded, or while it stayed open.
    if (registro.waiting && navigator.serviceWorker.controller) ofrecer(registro.waiting);
    if (registro.installing) vigilar(registro.installing);
    registro.addEventListener('updatefound', function () { vigilar(registro.installing); });
    // Coming back to the page is a good moment to look for one.
    document.addEventListener('visibilitychange', function () {
      if (!document.hidden) registro.update().catch(function () {});
    });
  }).catch(function (error) {
    console.warn('No offline play: ' + error.message);
  });
})();
