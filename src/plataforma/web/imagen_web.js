// Emscripten's IMG_Load_RW (SDL_LoadBMP_RW there), for the way the game
// calls it: over bytes in memory (SDL_RWFromConstMem in recursos.cpp),
// decoded by stbi_load_from_memory (imagen_web.cpp: BMP only), put into a
// new surface's canvas and read into its pixels, as the browser's SDL does
// with -sSTB_IMAGE=1. A picture named by its file, which the game never
// asks for, is refused. Given to emcc with --js-library (cmake/web.cmake),
// after the browser's SDL, so this one is linked.
mergeInto(LibraryManager.library, {
  IMG_Load_RW__deps: ['$SDL', 'SDL_LockSurface', 'SDL_FreeRW', 'malloc', 'free'],
  IMG_Load_RW__sig: 'iii',
  IMG_Load_RW: function (rwopsID, freeSrc) {
    var rwops = SDL.rwops[rwopsID];
    if (rwops === undefined) return 0;
    var medidas = _malloc(12), datos = 0;
    try {
      if (rwops.filename !== undefined) {
        err('IMG_Load_RW: only pictures in memory are read here (' + rwops.filename + ')');
        return 0;
      }
      datos = Module['_stbi_load_from_memory'](rwops.bytes, rwops.count, medidas, medidas + 4, medidas + 8, 0);
      if (!datos) return 0;
      var ancho = HEAP32[medidas >> 2], alto = HEAP32[(medidas + 4) >> 2], canales = HEAP32[(medidas + 8) >> 2];
      var surf = SDL.makeSurface(ancho, alto, 0, false, 'load:undefined');
      var surfData = SDL.surfaces[surf];
      surfData.ctx.globalCompositeOperation = 'copy';
      var imageData = surfData.ctx.getImageData(0, 0, surfData.width, surfData.height);
      var destino = imageData.data;
      if (canales == 4) {
        destino.set(HEAPU8.subarray(datos, datos + ancho * alto * 4));
      } else if (canales == 3) {
        for (var i = 0, o = datos, d = 0, n = ancho * alto; i < n; i++) {
          destino[d++] = HEAPU8[o++];
          destino[d++] = HEAPU8[o++];
          destino[d++] = HEAPU8[o++];
          destino[d++] = 255;
        }
      } else {
        err('cannot handle bpp ' + canales);
        return 0;
      }
      surfData.ctx.putImageData(imageData, 0, 0);
      surfData.ctx.globalCompositeOperation = 'source-over';
      // As the browser's SDL: the pixels read into memory now, the surface
      // left unlocked.
      _SDL_LockSurface(surf);
      surfData.locked--;
      if (SDL.GL) surfData.canvas = surfData.ctx = null;
      return surf;
    } finally {
      _free(medidas);
      if (datos) Module['_stbi_image_free'](datos);
      if (freeSrc) _SDL_FreeRW(rwopsID);
    }
  }
});
