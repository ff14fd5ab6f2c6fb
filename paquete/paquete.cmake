# Installing the game like any desktop game, and its Debian package.
#
#   cmake --install build [--prefix DIR]     everything under DIR (default /usr/local)
#   cmake --build build --target package     build/tumbleon_VERSION_ARCH.deb (prefix /usr)
#
# Layout (relative to the prefix), the way Debian lays out games:
#   games/tumbleon                           launcher: changes to the data folder, starts the game
#   lib/games/tumbleon/tumbleon              the game, which reads ima/ from its working directory
#   share/games/tumbleon/ima/                pictures and sounds (not the icon)
#   share/applications/tumbleon.desktop      menu entry
#   share/icons/hicolor/NxN/apps/tumbleon.png
#   share/metainfo/io.github.tumbleon.Tumbleon.metainfo.xml
#   share/man/man6/tumbleon.6.gz
#   share/doc/tumbleon/copyright, changelog.gz
# Everything is in the install component "tumbleon", the game's package.
#
# The relay for online play (tools/sala) is the component "sala" and its own
# package, tumbleon-sala, built by the same cpack run:
#   bin/tumbleon-sala                        the relay
#   lib/systemd/system/tumbleon-sala.service its service (not started by the package)
#   share/man/man6/tumbleon-sala.6.gz
#   share/doc/tumbleon-sala/copyright, changelog.gz, nginx.conf (nginx with
#                                            TLS in front of a pool of relays)
# Desktop builds only: the handheld and the browser are packaged their own way.
if(CMAKE_CROSSCOMPILING OR EMSCRIPTEN OR TUMBLEON_GP2X)
  return()
endif()

include(GNUInstallDirs)
set(_paquete ${CMAKE_CURRENT_LIST_DIR})
set(_salida ${CMAKE_BINARY_DIR}/paquete)

# Version and date of this release: the first entry of paquete/changelog.
file(STRINGS ${_paquete}/changelog _entrada REGEX "^(tumbleon \\(| -- )")
list(GET _entrada 0 _cabecera)
list(GET _entrada 1 _firma)
string(REGEX REPLACE "^tumbleon \\(([^)]+)\\).*" "\\1" TUMBLEON_VERSION "${_cabecera}")
string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " _ "${_firma}")
math(EXPR _dia "${CMAKE_MATCH_1} + 0")
set(_anio ${CMAKE_MATCH_3})
set(_meses Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _meses ${CMAKE_MATCH_2} _mes)
math(EXPR _mes "${_mes} + 1")
foreach(_v _dia _mes)
  if(${${_v}} LESS 10)
    set(${_v} "0${${_v}}")
  endif()
endforeach()
set(TUMBLEON_FECHA "${_anio}-${_mes}-${_dia}")

set(TUMBLEON_DIR_LANZADOR games)
set(TUMBLEON_DIR_EJECUTABLE lib/games/tumbleon)
set(TUMBLEON_DIR_DATOS ${CMAKE_INSTALL_DATADIR}/games/tumbleon)
set(TUMBLEON_DIR_DOC ${CMAKE_INSTALL_DATADIR}/doc/tumbleon)

# The launcher finds the data and the game relative to itself, so the same
# file works under any prefix and when reached through a symbolic link.
file(RELATIVE_PATH TUMBLEON_DATOS_DESDE_LANZADOR /${TUMBLEON_DIR_LANZADOR} /${TUMBLEON_DIR_DATOS})
file(RELATIVE_PATH TUMBLEON_EJECUTABLE_DESDE_LANZADOR /${TUMBLEON_DIR_LANZADOR} /${TUMBLEON_DIR_EJECUTABLE}/tumbleon)
configure_file(${_paquete}/lanzador.sh.in ${_salida}/tumbleon @ONLY)
configure_file(${_paquete}/io.github.tumbleon.Tumbleon.metainfo.xml.in
               ${_salida}/io.github.tumbleon.Tumbleon.metainfo.xml @ONLY)

# Debian ships the changelog compressed, without name or time stamp.
add_custom_command(OUTPUT ${_salida}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${_paquete}/changelog ${_salida}/changelog
  COMMAND gzip -9nf ${_salida}/changelog
  DEPENDS ${_paquete}/changelog VERBATIM)
add_custom_target(tumbleon_paquete ALL DEPENDS ${_salida}/changelog.gz)

install(TARGETS tumbleon RUNTIME DESTINATION ${TUMBLEON_DIR_EJECUTABLE} COMPONENT tumbleon)
install(PROGRAMS ${_salida}/tumbleon DESTINATION ${TUMBLEON_DIR_LANZADOR} COMPONENT tumbleon)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/ima DESTINATION ${TUMBLEON_DIR_DATOS} COMPONENT tumbleon
        PATTERN icono EXCLUDE)
foreach(lado 32 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/ima/icono/tumbleon_${lado}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps
          RENAME tumbleon.png COMPONENT tumbleon)
endforeach()
install(FILES ${_paquete}/tumbleon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT tumbleon)
install(FILES ${_salida}/io.github.tumbleon.Tumbleon.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT tumbleon)
install(FILES ${_paquete}/copyright ${_salida}/changelog.gz DESTINATION ${TUMBLEON_DIR_DOC} COMPONENT tumbleon)
# The manual names the real paths, so it is written at install time, when
# the prefix is known (the package installs with prefix /usr).
install(CODE "
  set(TUMBLEON_VERSION \"${TUMBLEON_VERSION}\")
  set(TUMBLEON_FECHA \"${TUMBLEON_FECHA}\")
  set(TUMBLEON_DIR_DATOS \"${TUMBLEON_DIR_DATOS}\")
  set(TUMBLEON_DIR_EJECUTABLE \"${TUMBLEON_DIR_EJECUTABLE}\")
  set(TUMBLEON_PREFIJO \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${_paquete}/tumbleon.6.in\" \"${_salida}/tumbleon.6\" @ONLY)
  execute_process(COMMAND gzip -9nf \"${_salida}/tumbleon.6\" COMMAND_ERROR_IS_FATAL ANY)
  " COMPONENT tumbleon)
install(FILES ${_salida}/tumbleon.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT tumbleon)

# The installed game started every way a player starts it (no root needed);
# the package itself is tried by tests/e2e/paquete.sh, which installs it.
if(BUILD_TESTING)
  add_test(NAME instalacion
    COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/instalacion.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(instalacion PROPERTIES TIMEOUT 180)
endif()

# The relay's files, beside its program (tools/sala/CMakeLists.txt).
if(TARGET tumbleon-sala)
  set(TUMBLEON_DIR_DOC_SALA ${CMAKE_INSTALL_DATADIR}/doc/tumbleon-sala)
  install(FILES ${_paquete}/tumbleon-sala.service DESTINATION lib/systemd/system COMPONENT sala EXCLUDE_FROM_ALL)
  install(FILES ${_paquete}/copyright ${_salida}/changelog.gz ${_paquete}/nginx.conf
          DESTINATION ${TUMBLEON_DIR_DOC_SALA} COMPONENT sala EXCLUDE_FROM_ALL)
  install(CODE "
    set(TUMBLEON_VERSION \"${TUMBLEON_VERSION}\")
    set(TUMBLEON_FECHA \"${TUMBLEON_FECHA}\")
    configure_file(\"${_paquete}/tumbleon-sala.6.in\" \"${_salida}/tumbleon-sala.6\" @ONLY)
    execute_process(COMMAND gzip -9nf \"${_salida}/tumbleon-sala.6\" COMMAND_ERROR_IS_FATAL ANY)
    " COMPONENT sala EXCLUDE_FROM_ALL)
  install(FILES ${_salida}/tumbleon-sala.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT sala EXCLUDE_FROM_ALL)
endif()

# The Debian packages: `cpack -G DEB` in the build folder, or the package
# target. One package per component, the game's named and made as before.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tumbleon)
if(TARGET tumbleon-sala)
  list(APPEND CPACK_COMPONENTS_ALL sala)
endif()
set(CPACK_DEBIAN_TUMBLEON_PACKAGE_NAME tumbleon)
set(CPACK_DEBIAN_SALA_PACKAGE_NAME tumbleon-sala)
set(CPACK_DEBIAN_SALA_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SALA_DESCRIPTION "relay for Tumbleon's online play
Two Tumbleon games, from the desktop or the web page, meet in a room of
the relay named by a short code and play each other; others may watch.
The relay only passes the players' inputs on, checking every message;
with --pagina it also serves the game's web page from the same port.
.
The package installs a systemd service, tumbleon-sala, which is not
started until enabled. TLS belongs to a web server in front of it: the
package's documentation has an nginx site that terminates TLS and routes
each room to one relay of a pool.")
set(CPACK_PACKAGE_NAME tumbleon)
set(CPACK_PACKAGE_VERSION ${TUMBLEON_VERSION})
set(CPACK_PACKAGE_VENDOR "Tumbleon developers")
set(CPACK_PACKAGE_CONTACT "Tumbleon developers <tumbleon@users.noreply.github.com>")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Tumbleon;ALL;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/tumbleon/tumbleon)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "arcade beach volleyball against the computer
Two round creatures stand on either side of a net and keep a ball in
the air: you play the one on the left, the computer plays the one on the
right. The ball falls under gravity and bounces off the walls, the
ceiling and the net; when it reaches the floor, the other side scores.
A set goes to the first side with exactly 15 points.
.
Jump, and strike while in the air: the ball flies off three times as
fast, and near the net it is smashed straight down. Play with the
keyboard or a game pad.")
include(CPack)
