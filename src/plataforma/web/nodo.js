// Runs before the test programs built for node: the few parts of a page that
// the browser's SDL touches, with canvases that really hold their pixels, so
// that the game's pictures load, draw and read back as in a page.
(function () {
  function nada() {}
  function Lienzo() {
    this.style = { setProperty: nada, removeProperty: nada };
    this._w = 300;
    this._h = 150;
    this.pixeles = new Uint8ClampedArray(this._w * this._h * 4);
  }
  Object.defineProperty(Lienzo.prototype, 'width', {
    get: function () { return this._w; },
    set: function (w) { this._w = w; this.pixeles = new Uint8ClampedArray(this._w * this._h * 4); }
  });
  Object.defineProperty(Lienzo.prototype, 'height', {
    get: function () { return this._h; },
    set: function (h) { this._h = h; this.pixeles = new Uint8ClampedArray(this._w * this._h * 4); }
  });
  // Listeners are kept, for a test to tell the canvas's events (avisar).
  Lienzo.prototype.addEventListener = function (tipo, f) {
    this.escuchas = this.escuchas || [];
    this.escuchas.push([tipo, f]);
  };
  Lienzo.prototype.removeEventListener = nada;
  Lienzo.prototype.avisar = function (tipo) {
    (this.escuchas || []).forEach(function (e) { if (e[0] === tipo) e[1]({ type: tipo }); });
  };
  Lienzo.prototype.getBoundingClientRect = function () {
    return { left: 0, top: 0, width: this._w, height: this._h };
  };
  Lienzo.prototype.getContext = function () {
    if (!this.contexto) this.contexto = new Contexto(this);
    return this.contexto;
  };

  // What SDL asks of a 2D context: fill, copy, read and write pixels.
  function Contexto(lienzo) {
    this.canvas = lienzo;
    this.globalAlpha = 1;
    this.globalCompositeOperation = 'source-over';
    this.fillStyle = 'rgba(0,0,0,1)';
  }
  Contexto.prototype.save = nada;
  Contexto.prototype.restore = nada;
  Contexto.prototype.scale = nada;
  Contexto.prototype.createImageData = function (w, h) {
    return { width: w, height: h, data: new Uint8ClampedArray(w * h * 4) };
  };
  // Copies a rectangle of `origen` (w x h, rows of ow pixels) onto this
  // canvas at (dx, dy); `mezclar` skips fully transparent pixels as
  // drawing does, where putting pixels copies them all. Clipped to both
  // first, then row by row in 32-bit pixels (red in the low byte).
  Contexto.prototype.copiar = function (origen, ow, oh, sx, sy, w, h, dx, dy, mezclar) {
    var c = this.canvas;
    var x0 = Math.max(0, -sx, -dx), y0 = Math.max(0, -sy, -dy);
    var x1 = Math.min(w, ow - sx, c._w - dx), y1 = Math.min(h, oh - sy, c._h - dy);
    if (x1 <= x0 || y1 <= y0) return;
    var o32 = new Uint32Array(origen.buffer, origen.byteOffset, ow * oh);
    var d32 = new Uint32Array(c.pixeles.buffer);
    for (var y = y0; y < y1; y++) {
      var o = (sy + y) * ow + sx, t = (dy + y) * c._w + dx;
      if (!mezclar) {
        d32.set(o32.subarray(o + x0, o + x1), t + x0);
        continue;
      }
      mezclarFila(d32, o32, o, t, x0, x1);
    }
  };
  // A row of pixels drawn: the transparent ones skipped, the rest opaque
  // (a function of its own, which node compiles as a tight loop).
  function mezclarFila(d32, o32, o, t, x0, x1) {
    for (var x = x0; x < x1; x++) {
      var p = o32[o + x];
      if (p >>> 24) d32[t + x] = p | 0xff000000;
    }
  }
  Contexto.prototype.getImageData = function (x, y, w, h) {
    var imagen = this.createImageData(w, h);
    var c = this.canvas;
    for (var f = 0; f < h; f++) {
      var inicio = ((y + f) * c._w + x) * 4;
      imagen.data.set(c.pixeles.subarray(inicio, inicio + w * 4), f * w * 4);
    }
    return imagen;
  };
  // The whole picture at (x, y), or only its part (sx, sy, sw, sh), put at
  // (x + sx, y + sy), as a browser does.
  Contexto.prototype.putImageData = function (imagen, x, y, sx, sy, sw, sh) {
    if (sx === undefined) {
      sx = 0; sy = 0; sw = imagen.width; sh = imagen.height;
    }
    this.copiar(imagen.data, imagen.width, imagen.height, sx, sy, sw, sh, x + sx, y + sy, false);
  };
  Contexto.prototype.drawImage = function (o, a, b, c, d, e, f) {
    if (arguments.length < 9) {
      this.copiar(o.pixeles, o._w, o._h, 0, 0, o._w, o._h, a, b, this.globalCompositeOperation !== 'copy');
    } else {
      this.copiar(o.pixeles, o._w, o._h, a, b, c, d, e, f, this.globalCompositeOperation !== 'copy');
    }
  };
  Contexto.prototype.fillRect = function (x, y, w, h) {
    var v = /rgba?\(([^)]*)\)/.exec(this.fillStyle)[1].split(',').map(Number);
    var alfa = v.length > 3 ? Math.round(v[3] * 255) : 255;
    var fila = new Uint8ClampedArray(w * 4);
    for (var i = 0; i < w; i++) fila.set([v[0], v[1], v[2], alfa], i * 4);
    var c = this.canvas;
    for (var f = Math.max(0, y); f < Math.min(c._h, y + h); f++) {
      for (var i = Math.max(0, x); i < Math.min(c._w, x + w); i++) {
        c.pixeles.set(fila.subarray(0, 4), (f * c._w + i) * 4);
      }
    }
  };

  // Animation frames come when the test calls Module.animar (the frame
  // comparison lets several of the game's frames pass between two).
  var animaciones = [];
  globalThis.requestAnimationFrame = function (f) { animaciones.push(f); };
  Module.animar = function () {
    var ahora = animaciones;
    animaciones = [];
    ahora.forEach(function (f) { f(0); });
  };

  // The game's sounds become <audio> elements when no Web Audio is there:
  // silent ones (the match runner loads them).
  globalThis.Audio = function () {
    this.play = nada;
    this.pause = nada;
  };

  // Node's own fetch takes no file names: the program is read from disk.
  globalThis.fetch = undefined;

  var objetivo = { addEventListener: nada, removeEventListener: nada };
  globalThis.document = Object.assign({
    createElement: function () { return new Lienzo(); },
    getElementById: function () { return null; },
    querySelector: function () { return null; }
  }, objetivo);
  globalThis.window = globalThis;
  // No pads (the main loop asks for them every pass).
  globalThis.navigator = { getGamepads: function () { return []; } };
  globalThis.addEventListener = nada;
  globalThis.removeEventListener = nada;
  Module.canvas = new Lienzo();

  // The project's folder (Module.fuentes, set by the build) is the real one
  // on disk; the rest, /tmp included, lives in memory, where duplicating and
  // restoring standard output (as the tests do) stays inside the program.
  // Mounted from its real path: a folder reached through a symbolic link
  // would be the link itself to the memory file system, not a folder.
  // A test may name another real folder for its own files
  // (TUMBLEON_CARPETA_REAL), at the same path.
  Module.preRun = [].concat(Module.preRun || [], function () {
    [Module.fuentes, process.env.TUMBLEON_CARPETA_REAL].forEach(function (carpeta) {
      if (!carpeta) return;
      FS.mkdirTree(carpeta);
      FS.mount(NODEFS, { root: require('fs').realpathSync(carpeta) }, carpeta);
    });
  });
})();
