# The web build (emcmake cmake ...): the same library, built to WebAssembly
# against the browser's own SDL 1.2 and SDL_mixer, a page around it, and the
# recorded minute of play run in node. Included from the top CMakeLists.txt
# in place of the desktop's pkg-config look-up; the top file stops after the
# library in this build. The glue lives in src/plataforma/web;
# scripts/web.sh drives it all.

set(TUMBLEON_WEB ${CMAKE_SOURCE_DIR}/src/plataforma/web)

# What the desktop build gets from pkg-config: here the headers come with the
# compiler, and SDL, SDL_mixer and the picture decoder are linked in by emcc.
add_library(PkgConfig::SDL INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL INTERFACE ${EMSCRIPTEN_SYSROOT}/include/SDL)
target_compile_options(PkgConfig::SDL INTERFACE "SHELL:-include ${TUMBLEON_WEB}/sdl_web.h")
target_link_options(PkgConfig::SDL INTERFACE
  -sASYNCIFY                 # the game's blocking loop and waits run as they are
  -sASYNCIFY_STACK_SIZE=65536
  -sSTB_IMAGE=1              # pictures are decoded from memory, as the game reads them
  # The page's script calls the pause and the two-player switch by these C names.
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_stbi_load_from_memory','_stbi_load','_stbi_image_free','_ponerPausa','_enPausa','_ponerDosJugadores','_dosJugadores']"
  -sALLOW_MEMORY_GROWTH=1)

# The browser's stand-ins for what its SDL lacks; linked into every web
# program with the library.
add_library(tumbleon_web OBJECT ${TUMBLEON_WEB}/sdl_web.cpp ${TUMBLEON_WEB}/azar.cpp)
target_include_directories(tumbleon_web PRIVATE ${EMSCRIPTEN_SYSROOT}/include/SDL)
target_link_libraries(PkgConfig::SDL INTERFACE $<TARGET_OBJECTS:tumbleon_web>)

# The desktop C library's atan, sin, cos and cosf, compiled from its own
# sources (Debian's glibc-source) into every web program: the browser's C
# library gives other last bits for some of the game's arguments. Only the
# files they need are taken from the archive, at build time, into glibc/;
# libm/internos.h stands in for the library's internal headers. These
# objects come before the C library on the link line, so their definitions
# are the ones used.
enable_language(C)
file(GLOB TUMBLEON_GLIBC_ARCHIVO /usr/src/glibc/glibc-*.tar.xz)
if(NOT TUMBLEON_GLIBC_ARCHIVO)
  message(FATAL_ERROR "/usr/src/glibc/glibc-*.tar.xz is missing: apt-get install glibc-source")
endif()
list(GET TUMBLEON_GLIBC_ARCHIVO 0 TUMBLEON_GLIBC_ARCHIVO)
get_filename_component(glibc_version ${TUMBLEON_GLIBC_ARCHIVO} NAME)
string(REGEX REPLACE "\\.tar\\.xz$" "" glibc_version ${glibc_version})
set(glibc ${CMAKE_BINARY_DIR}/glibc)
set(glibc_miembros
  dbl-64/s_atan.c dbl-64/atnat.h dbl-64/uatan.tbl
  dbl-64/s_sin.c dbl-64/usncs.h dbl-64/sincostab.c dbl-64/branred.c dbl-64/branred.h
  dbl-64/dla.h dbl-64/mydefs.h
  flt-32/s_cosf.c flt-32/s_sincosf.h flt-32/s_sincosf_data.c flt-32/sincosf_poly.h flt-32/math_config.h)
list(TRANSFORM glibc_miembros PREPEND ${glibc_version}/sysdeps/ieee754/ OUTPUT_VARIABLE glibc_en_archivo)
list(TRANSFORM glibc_miembros PREPEND ${glibc}/ OUTPUT_VARIABLE glibc_extraidos)
file(MAKE_DIRECTORY ${glibc})
add_custom_command(OUTPUT ${glibc_extraidos}
  COMMAND tar -xJf ${TUMBLEON_GLIBC_ARCHIVO} -C ${glibc} --strip-components=3 --touch ${glibc_en_archivo}
  DEPENDS ${TUMBLEON_GLIBC_ARCHIVO}
  COMMENT "Taking atan, sin, cos and cosf from ${glibc_version}")
foreach(cabecera math_private.h fenv_private.h math-underflow.h math-barriers.h
                 libm-alias-double.h libm-alias-float.h nan-high-order-bit.h)
  file(CONFIGURE OUTPUT ${glibc}/vacias/${cabecera}
       CONTENT "/* Empty: src/plataforma/web/libm/internos.h stands in for it. */\n")
endforeach()
add_library(tumbleon_libm OBJECT
  ${glibc}/dbl-64/s_atan.c ${glibc}/dbl-64/s_sin.c ${glibc}/dbl-64/sincostab.c ${glibc}/dbl-64/branred.c
  ${glibc}/flt-32/s_cosf.c ${glibc}/flt-32/s_sincosf_data.c)
target_include_directories(tumbleon_libm PRIVATE ${glibc}/vacias ${glibc}/dbl-64 ${glibc}/flt-32)
target_compile_options(tumbleon_libm PRIVATE
  "SHELL:-include ${TUMBLEON_WEB}/libm/internos.h" -ffp-contract=off -w)
# Their public names, in place of the library's aliases.
set_source_files_properties(${glibc}/dbl-64/s_atan.c PROPERTIES COMPILE_DEFINITIONS __atan=atan)
set_source_files_properties(${glibc}/dbl-64/s_sin.c PROPERTIES COMPILE_DEFINITIONS "__sin=sin;__cos=cos")
set_source_files_properties(${glibc}/flt-32/s_cosf.c PROPERTIES COMPILE_DEFINITIONS COSF=cosf)
target_link_libraries(PkgConfig::SDL INTERFACE $<TARGET_OBJECTS:tumbleon_libm>)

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
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/ima@ima"
    "SHELL:--shell-file ${TUMBLEON_WEB}/pagina.html"
    "SHELL:--pre-js ${TUMBLEON_WEB}/pre.js"
    -sMINIFY_HTML=0
    -sINVOKE_RUN=0            # the page starts the game on the first key or tap
    -sEXIT_RUNTIME=0
    "-sEXPORTED_RUNTIME_METHODS=['callMain','cwrap']")
  set_property(TARGET tumbleon_pagina APPEND PROPERTY LINK_DEPENDS
    ${TUMBLEON_WEB}/pagina.html ${TUMBLEON_WEB}/pre.js)

  # The recorded minute of play, replayed in node: the rules must come out
  # the same bit for bit as on the desktop.
  file(WRITE ${CMAKE_BINARY_DIR}/fuentes.js "Module.fuentes = '${CMAKE_SOURCE_DIR}';\n")
  # Beside it, the maths functions against the desktop's answers, which the
  # machine's own compiler and C library write into mates_escritorio.bin.
  add_executable(tumbleon_tests_web
    ${CMAKE_SOURCE_DIR}/tests/test_grabacion.cpp ${CMAKE_SOURCE_DIR}/tests/ayuda.cpp ${TUMBLEON_WEB}/nodo.cpp
    ${CMAKE_SOURCE_DIR}/tests/web/test_mates.cpp)
  target_link_libraries(tumbleon_tests_web PRIVATE tumbleon_core gtest gtest_main)
  target_compile_definitions(tumbleon_tests_web PRIVATE
    TUMBLEON_FUENTES="${CMAKE_SOURCE_DIR}" TUMBLEON_EJECUTABLE="" TUMBLEON_EMULADOR=""
    TUMBLEON_MATES="${CMAKE_BINARY_DIR}/mates_escritorio.bin")
  find_program(TUMBLEON_CXX_ESCRITORIO NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/mates_escritorio.bin
    COMMAND ${TUMBLEON_CXX_ESCRITORIO} -std=c++20 -O2 -Wall -Wextra -ffp-contract=off
            -o ${CMAKE_BINARY_DIR}/mates_escritorio ${CMAKE_SOURCE_DIR}/tests/web/mates_escritorio.cpp
    COMMAND ${CMAKE_COMMAND} -E env GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA
            ${CMAKE_BINARY_DIR}/mates_escritorio ${CMAKE_BINARY_DIR}/mates_escritorio.bin
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/mates_escritorio.cpp
    COMMENT "The desktop C library's atan, sin, cos and cosf over the game's arguments")
  add_custom_target(mates_escritorio DEPENDS ${CMAKE_BINARY_DIR}/mates_escritorio.bin)
  add_dependencies(tumbleon_tests_web mates_escritorio)
  target_link_options(tumbleon_tests_web PRIVATE
    -sENVIRONMENT=node
    -sEXIT_RUNTIME=1
    -lnodefs.js
    "SHELL:--pre-js ${CMAKE_BINARY_DIR}/fuentes.js"
    "SHELL:--pre-js ${TUMBLEON_WEB}/nodo.js")
  set_property(TARGET tumbleon_tests_web APPEND PROPERTY LINK_DEPENDS ${TUMBLEON_WEB}/nodo.js)
  add_test(NAME grabacion_web COMMAND node $<TARGET_FILE:tumbleon_tests_web> --gtest_filter=Grabacion.*)
  set_tests_properties(grabacion_web PROPERTIES TIMEOUT 300)
  add_test(NAME mates_web COMMAND node $<TARGET_FILE:tumbleon_tests_web> --gtest_filter=MatesComoEnElEscritorio.*)
  set_tests_properties(mates_web PROPERTIES TIMEOUT 300)

  # The match runner (tools/partida) for node, and a long match played by it
  # and by the desktop's runner (TUMBLEON_PARTIDA_ESCRITORIO, which
  # scripts/web.sh builds in build/): same seed, same report, same
  # fingerprint of the world to the last bit.
  add_executable(tumbleon_partida_web
    ${CMAKE_SOURCE_DIR}/tools/partida/main.cpp ${CMAKE_SOURCE_DIR}/tools/partida/partida.cpp)
  target_link_libraries(tumbleon_partida_web PRIVATE tumbleon_core)
  target_link_options(tumbleon_partida_web PRIVATE
    -sENVIRONMENT=node
    -sEXIT_RUNTIME=1
    -lnodefs.js
    "SHELL:--pre-js ${CMAKE_BINARY_DIR}/fuentes.js"
    "SHELL:--pre-js ${TUMBLEON_WEB}/nodo.js")
  set_property(TARGET tumbleon_partida_web APPEND PROPERTY LINK_DEPENDS ${TUMBLEON_WEB}/nodo.js)
  if(TUMBLEON_PARTIDA_ESCRITORIO)
    add_test(NAME partida_web COMMAND ${CMAKE_SOURCE_DIR}/tests/web/partida.sh
      ${TUMBLEON_PARTIDA_ESCRITORIO} $<TARGET_FILE:tumbleon_partida_web> ${CMAKE_SOURCE_DIR})
    set_tests_properties(partida_web PROPERTIES TIMEOUT 900)
  endif()
endfunction()
cmake_language(DEFER CALL tumbleon_web_programas)
