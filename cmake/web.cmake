# The web build (emcmake cmake ...): the same library, built to WebAssembly
# against the browser's own SDL 1.2 and SDL_mixer, a page around it, and the
# recorded minute of play run in node. Included from the top CMakeLists.txt
# in place of the desktop's pkg-config look-up; the top file stops after the
# library in this build. The glue lives in src/plataforma/web;
# scripts/web.sh drives it all.

set(TUMBLEON_WEB ${CMAKE_SOURCE_DIR}/src/plataforma/web)

# Paths inside "SHELL:" options are quoted: the checkout's folder may have
# spaces in its name.

# The code built for size: the page downloads it (docs/web.md, "A first
# visit"). What runs in every frame keeps -O3: the browser glue's blits and
# fills (sdl_web.cpp, below), and the game's loop, its rules, its drawing
# and its events; the menus, settings, replays, online play and the
# picture decoder, which run seldom or at the start, are built for size.
add_compile_options(-Oz)
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/src/plataforma/plataforma.cpp ${CMAKE_SOURCE_DIR}/src/plataforma/entrada.cpp
  ${CMAKE_SOURCE_DIR}/src/plataforma/entrada_escritorio.cpp ${CMAKE_SOURCE_DIR}/src/grafica/dirty.cpp
  ${CMAKE_SOURCE_DIR}/src/grafica/puntaje.cpp ${CMAKE_SOURCE_DIR}/src/grafica/nube.cpp
  ${CMAKE_SOURCE_DIR}/src/personaje/personaje.cpp ${CMAKE_SOURCE_DIR}/src/personaje/bang.cpp
  ${CMAKE_SOURCE_DIR}/src/personaje/controles.cpp ${CMAKE_SOURCE_DIR}/src/pelota/pelota.cpp
  ${CMAKE_SOURCE_DIR}/src/pelota/colision.cpp ${CMAKE_SOURCE_DIR}/src/juego/azar.cpp
  ${CMAKE_SOURCE_DIR}/src/juego/juego.cpp ${CMAKE_SOURCE_DIR}/src/juego/mundo.cpp
  ${CMAKE_SOURCE_DIR}/src/juego/bucle.cpp ${CMAKE_SOURCE_DIR}/src/juego/bucle_escritorio.cpp
  ${CMAKE_SOURCE_DIR}/src/juego/repeticion.cpp
  PROPERTIES COMPILE_OPTIONS -O3)

# What the desktop build gets from pkg-config: here the headers come with the
# compiler, and SDL, SDL_mixer and the picture decoder are linked in by emcc.
add_library(PkgConfig::SDL INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL INTERFACE ${EMSCRIPTEN_SYSROOT}/include/SDL)
target_compile_options(PkgConfig::SDL INTERFACE "SHELL:-include \"${TUMBLEON_WEB}/sdl_web.h\"")
target_link_options(PkgConfig::SDL INTERFACE
  -sASYNCIFY                 # the game's blocking loop and waits run as they are
  -sASYNCIFY_STACK_SIZE=65536
  # Pictures are decoded from memory, as the game reads them, by a BMP
  # decoder alone (imagen_web.cpp, imagen_web.js) instead of the browser
  # SDL's whole stb_image (-sSTB_IMAGE=1).
  "SHELL:--js-library \"${TUMBLEON_WEB}/imagen_web.js\""
  # The page's scripts call the pause, the two-player switch, the path of
  # the replay being recorded and the settings' rules by these C names.
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_stbi_load_from_memory','_stbi_image_free','_ponerPausaDeFuera','_ponerDosJugadores','_dosJugadores','_enPausa','_rutaDeRepeticion','_alternarPausaDeRepeticion','_ponerRepeticionRapida','_terminarRepeticion','_teclaParaAccion','_problemasDeAjustes']"
  -sALLOW_MEMORY_GROWTH=1)

# The browser's stand-ins for what its SDL lacks, and the settings' rules for
# the page (reglas_web.cpp); linked into every web program with the library.
add_library(tumbleon_web OBJECT ${TUMBLEON_WEB}/sdl_web.cpp ${TUMBLEON_WEB}/reglas_web.cpp ${TUMBLEON_WEB}/imagen_web.cpp)
target_include_directories(tumbleon_web PRIVATE ${EMSCRIPTEN_SYSROOT}/include/SDL ${CMAKE_SOURCE_DIR}/src)
set_source_files_properties(${TUMBLEON_WEB}/sdl_web.cpp PROPERTIES COMPILE_OPTIONS -O3)
# Emscripten's copy of stb_image, as it is (its warnings are not ours).
target_include_directories(tumbleon_web SYSTEM PRIVATE ${EMSCRIPTEN_ROOT_PATH}/third_party)
set_property(TARGET PkgConfig::SDL APPEND PROPERTY INTERFACE_LINK_DEPENDS ${TUMBLEON_WEB}/imagen_web.js)
target_link_libraries(PkgConfig::SDL INTERFACE $<TARGET_OBJECTS:tumbleon_web>)

# The desktop C library's maths in place of the browser's, and the table of
# the desktop's answers for the test (cmake/mates_glibc.cmake).
include(${CMAKE_SOURCE_DIR}/cmake/mates_glibc.cmake)
tumbleon_mates_glibc(PkgConfig::SDL)

# GoogleTest for the node test, built from Debian's sources (googletest).
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

enable_testing()

# The page and the node test, once the library is defined.
function(tumbleon_web_programas)
  # The page (index.html, .js, .wasm, .data): the game with its pictures and
  # sounds, in our own page.
  add_executable(tumbleon_pagina ${TUMBLEON_WEB}/main_web.cpp)
  target_link_libraries(tumbleon_pagina PRIVATE tumbleon_core)
  set_target_properties(tumbleon_pagina PROPERTIES OUTPUT_NAME index SUFFIX .html)
  target_link_options(tumbleon_pagina PRIVATE
    "SHELL:--preload-file \"${CMAKE_SOURCE_DIR}/ima@ima\""
    # The desktop's icons are not the game's data; the page's are files of their own.
    "SHELL:--exclude-file \"${CMAKE_SOURCE_DIR}/ima/icono\""
    # Nor is the key set-up screen's picture: the page sets keys in its own
    # panel (ajustes.js) and its game opens no menu, so never that screen.
    "SHELL:--exclude-file \"${CMAKE_SOURCE_DIR}/ima/teclas.bmp\""
    "SHELL:--exclude-file \"${CMAKE_SOURCE_DIR}/ima/en/teclas.bmp\""
    "SHELL:--shell-file \"${TUMBLEON_WEB}/pagina.html\""
    "SHELL:--pre-js \"${TUMBLEON_WEB}/pre.js\""
    -sMINIFY_HTML=0
    # emcc's own passes over the whole code (wasm-opt) for speed: at -Oz
    # they undo what the per-frame files' -O3 gave, and the page took 8 %
    # more CPU (docs/rendimiento.md).
    -O3
    -sMALLOC=emmalloc         # the smaller allocator (8 KB less of index.wasm)
    -sTEXTDECODER=2           # the browser's own UTF-8 decoder, none written out in JS
    -sWASM_BIGINT             # 64-bit numbers to JS as BigInt: no glue to split them
    # Only the calls the game waits through keep the stack across a wait;
    # none of them is through a function pointer (plataforma.cpp calls the
    # real clock by name): a third of the page's code less, and less to do.
    -sASYNCIFY_IGNORE_INDIRECT
    -sENVIRONMENT=web         # a page only: none of the runtime's node or worker code
    -sINVOKE_RUN=0            # the page starts the game on the first key or tap
    -sEXIT_RUNTIME=0
    # The page calls the game's functions directly (not through ccall, which
    # answers with a promise while the game sleeps), with its strings.
    "-sEXPORTED_RUNTIME_METHODS=['callMain','cwrap','FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']")
  set_property(TARGET tumbleon_pagina APPEND PROPERTY LINK_DEPENDS
    ${TUMBLEON_WEB}/pagina.html ${TUMBLEON_WEB}/pre.js ${TUMBLEON_WEB}/compactar.mjs)
  # The game's script and the page's inline scripts made smaller for the
  # download, each time they are linked (compactar.mjs).
  add_custom_command(TARGET tumbleon_pagina POST_BUILD
    COMMAND node ${TUMBLEON_WEB}/compactar.mjs --juego ${CMAKE_BINARY_DIR}/index.js
    COMMAND node ${TUMBLEON_WEB}/compactar.mjs ${CMAKE_BINARY_DIR}/index.html
    VERBATIM)

  # The page's words, from the game's catalogue (src/juego/textos.def),
  # and the game's default settings: textos.js beside the page, written in
  # node by a program of the game's library. Its catalogue is compiled
  # again with every word (the page's game leaves out the page's own); a
  # static library's member is linked only for what is still missing, so
  # this one stands in for the library's.
  add_executable(tumbleon_textos ${TUMBLEON_WEB}/textos_web.cpp ${CMAKE_SOURCE_DIR}/src/juego/textos.cpp)
  target_link_libraries(tumbleon_textos PRIVATE tumbleon_core)
  target_compile_definitions(tumbleon_textos PRIVATE TUMBLEON_TEXTOS_WEB)
  # Read from disk at once (node's own fetch takes no file names).
  target_link_options(tumbleon_textos PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/textos.js
    COMMAND node $<TARGET_FILE:tumbleon_textos> ${CMAKE_BINARY_DIR}/textos.js
    COMMAND node ${TUMBLEON_WEB}/compactar.mjs ${CMAKE_BINARY_DIR}/textos.js
    DEPENDS tumbleon_textos ${TUMBLEON_WEB}/compactar.mjs
    COMMENT "The page's words: textos.js"
    VERBATIM)

  # The page as an app that installs and plays offline. Beside the page: its
  # own scripts (every src/plataforma/web/*.js but emscripten's pre-js files
  # and the worker's template), the manifest and the icons. Then servicio.py
  # writes the service worker for this build and publicar.txt from what the
  # built page loads (scripts/web.sh --publicar copies those files).
  file(GLOB guiones CONFIGURE_DEPENDS ${TUMBLEON_WEB}/*.js)
  list(REMOVE_ITEM guiones ${TUMBLEON_WEB}/pre.js ${TUMBLEON_WEB}/nodo.js ${TUMBLEON_WEB}/servicio.js
    ${TUMBLEON_WEB}/imagen_web.js)
  list(TRANSFORM guiones REPLACE "^.*/" "${CMAKE_BINARY_DIR}/" OUTPUT_VARIABLE guiones_construidos)
  file(GLOB iconos CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ima/icono/*.png)
  list(TRANSFORM iconos REPLACE "^.*/" "${CMAKE_BINARY_DIR}/icono/" OUTPUT_VARIABLE iconos_construidos)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/servicio.js ${CMAKE_BINARY_DIR}/publicar.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${guiones} ${TUMBLEON_WEB}/manifest.webmanifest ${CMAKE_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${TUMBLEON_WEB}/servicio.js ${CMAKE_BINARY_DIR}/servicio.plantilla.js
    COMMAND node ${TUMBLEON_WEB}/compactar.mjs ${guiones_construidos} ${CMAKE_BINARY_DIR}/servicio.plantilla.js
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/ima/icono ${CMAKE_BINARY_DIR}/icono
    # The same pixels (and sRGB chunk) in fewer bytes: a fifth less.
    COMMAND optipng -quiet -o2 ${iconos_construidos}
    COMMAND python3 ${TUMBLEON_WEB}/servicio.py ${CMAKE_BINARY_DIR} index.html ${CMAKE_BINARY_DIR}/servicio.plantilla.js
    DEPENDS tumbleon_pagina ${CMAKE_BINARY_DIR}/textos.js ${guiones} ${iconos} ${TUMBLEON_WEB}/manifest.webmanifest
      ${TUMBLEON_WEB}/servicio.js ${TUMBLEON_WEB}/servicio.py ${TUMBLEON_WEB}/compactar.mjs
    COMMENT "Service worker and the files to publish"
    VERBATIM)
  add_custom_target(tumbleon_aplicacion ALL DEPENDS ${CMAKE_BINARY_DIR}/servicio.js)

  # The recorded minute of play, replayed in node: the rules must come out
  # the same bit for bit as on the desktop.
  file(WRITE ${CMAKE_BINARY_DIR}/fuentes.js "Module.fuentes = '${CMAKE_SOURCE_DIR}';\n")
  # Beside it, the maths functions against the desktop's answers, which the
  # machine's own compiler and C library write into mates_escritorio.bin.
  add_executable(tumbleon_tests_web
    ${CMAKE_SOURCE_DIR}/tests/test_grabacion.cpp ${CMAKE_SOURCE_DIR}/tests/test_repeticion.cpp
    ${CMAKE_SOURCE_DIR}/tests/test_cuadro.cpp ${CMAKE_SOURCE_DIR}/tests/test_azar.cpp
    ${CMAKE_SOURCE_DIR}/tests/test_mundo.cpp
    ${CMAKE_SOURCE_DIR}/tests/ayuda.cpp ${TUMBLEON_WEB}/nodo.cpp
    ${CMAKE_SOURCE_DIR}/tests/mates/test_mates.cpp)
  target_link_libraries(tumbleon_tests_web PRIVATE tumbleon_core gtest gtest_main)
  target_compile_definitions(tumbleon_tests_web PRIVATE
    TUMBLEON_FUENTES="${CMAKE_SOURCE_DIR}" TUMBLEON_EJECUTABLE="" TUMBLEON_EMULADOR=""
    TUMBLEON_MATES="${TUMBLEON_MATES_TABLA}")
  add_dependencies(tumbleon_tests_web mates_escritorio)
  target_link_options(tumbleon_tests_web PRIVATE
    -sENVIRONMENT=node
    -sEXIT_RUNTIME=1
    -lnodefs.js
    "SHELL:--pre-js \"${CMAKE_BINARY_DIR}/fuentes.js\""
    "SHELL:--pre-js \"${TUMBLEON_WEB}/nodo.js\"")
  set_property(TARGET tumbleon_tests_web APPEND PROPERTY LINK_DEPENDS ${TUMBLEON_WEB}/nodo.js)
  add_test(NAME grabacion_web COMMAND node $<TARGET_FILE:tumbleon_tests_web> --gtest_filter=Grabacion.*)
  set_tests_properties(grabacion_web PROPERTIES TIMEOUT 300)
  # The replay the desktop game recorded (tests/datos/partida.rep) plays
  # back with every fingerprint equal, and the reader's checks hold here too.
  add_test(NAME repeticion_web COMMAND node $<TARGET_FILE:tumbleon_tests_web> --gtest_filter=Repeticion*)
  set_tests_properties(repeticion_web PROPERTIES TIMEOUT 300)
  add_test(NAME mates_web COMMAND node $<TARGET_FILE:tumbleon_tests_web> --gtest_filter=MatesComoEnElEscritorio.*)
  set_tests_properties(mates_web PROPERTIES TIMEOUT 300)
  # The game's random sequence as the desktop C library draws it, and the
  # world saved, played ahead, restored and played again tick for tick as
  # on the desktop.
  add_test(NAME mundo_web COMMAND node $<TARGET_FILE:tumbleon_tests_web> --gtest_filter=Azar.*:Mundo*:Partidas/*)
  set_tests_properties(mundo_web PROPERTIES TIMEOUT 300)
  # The page draws only what changed: every frame of the recorded minute
  # drawn so by the browser's SDL holds the pixels of a whole repaint.
  add_test(NAME cuadro_web COMMAND node $<TARGET_FILE:tumbleon_tests_web> --gtest_filter=Profundidades/CuadroParcial.*)
  set_tests_properties(cuadro_web PROPERTIES TIMEOUT 300)

  # The match runner (tools/partida) for node, and a long match played by it
  # and by the desktop's runner (TUMBLEON_PARTIDA_ESCRITORIO, which
  # scripts/web.sh builds in build/): same seed, same report, same
  # fingerprint of the world to the last bit.
  # With the online client on node's WebSocket (node 20: --experimental-websocket);
  # its loop waits with emscripten_sleep, the only wait, reached by direct calls.
  add_executable(tumbleon_partida_web
    ${CMAKE_SOURCE_DIR}/tools/partida/main.cpp ${CMAKE_SOURCE_DIR}/tools/partida/partida.cpp
    ${CMAKE_SOURCE_DIR}/tools/partida/en_red.cpp)
  target_link_libraries(tumbleon_partida_web PRIVATE tumbleon_core)
  target_compile_definitions(tumbleon_partida_web PRIVATE TUMBLEON_EN_RED)
  target_link_options(tumbleon_partida_web PRIVATE
    -sENVIRONMENT=node
    -sASYNCIFY
    -sASYNCIFY_IGNORE_INDIRECT
    -sEXIT_RUNTIME=1
    -lnodefs.js
    "SHELL:--pre-js \"${CMAKE_BINARY_DIR}/fuentes.js\""
    "SHELL:--pre-js \"${TUMBLEON_WEB}/nodo.js\"")
  set_property(TARGET tumbleon_partida_web APPEND PROPERTY LINK_DEPENDS ${TUMBLEON_WEB}/nodo.js)
  if(TUMBLEON_PARTIDA_ESCRITORIO)
    # Three matches of about nine hours of play at 60 ticks a second, and a
    # shorter one that ends on a ball turning by a cosf that the browser's
    # own maths library gave one bit off; then a match at each of the other
    # levels of the opponent.
    add_test(NAME partida_web COMMAND ${CMAKE_SOURCE_DIR}/tests/mates/partida.sh ${CMAKE_SOURCE_DIR}
      "1:2000000 7:2000000 2024:2000000 1:200000 3:500000:facil 4:500000:dificil"
      ${TUMBLEON_PARTIDA_ESCRITORIO} node $<TARGET_FILE:tumbleon_partida_web>)
    set_tests_properties(partida_web PROPERTIES TIMEOUT 900)
  endif()
  # Online, the web build against the desktop's, through the desktop's relay
  # (TUMBLEON_SALA_ESCRITORIO, built by scripts/web.sh beside the runner).
  if(TUMBLEON_PARTIDA_ESCRITORIO AND TUMBLEON_SALA_ESCRITORIO)
    add_test(NAME sala_web COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/sala.sh web ${TUMBLEON_SALA_ESCRITORIO}
      ${TUMBLEON_PARTIDA_ESCRITORIO} ${CMAKE_SOURCE_DIR} node --experimental-websocket
      $<TARGET_FILE:tumbleon_partida_web>)
    set_tests_properties(sala_web PROPERTIES TIMEOUT 150)
  endif()
endfunction()
cmake_language(DEFER CALL tumbleon_web_programas)
