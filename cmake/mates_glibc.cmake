# The desktop C library's atan, sin, cos, sincos and cosf, compiled from its
# own sources (Debian's glibc-source), for the builds whose own maths give
# other last bits for some of the game's arguments: the web build
# (cmake/web.cmake) and the ARM cross-build (the top CMakeLists.txt). For ARM
# also the double addition and subtraction from the same library's soft-fp:
# the cross compiler's own soft-float ones (libgcc) round some differences to
# the wrong neighbour, and sin and cos are sums. The native builds use the
# machine's own library and arithmetic: their results are the reference.
#
# Only the files needed are taken from the archive, at build time, into
# glibc/; src/plataforma/libm/ holds what stands in for the library's
# internal headers. tumbleon_mates_glibc(objetivo) puts the objects on the
# link line of whatever links `objetivo` (PkgConfig::SDL, which the core
# links): ahead of a static C library (web), into the executable itself where
# the C library's maths is a shared one (ARM), so their definitions are the
# ones the game calls; on ARM the linker sends the compiler's calls to its
# soft-float addition and subtraction (__aeabi_dadd, __aeabi_dsub,
# __aeabi_drsub) to ours (--wrap).
#
# Also defines the target mates_escritorio, which writes TUMBLEON_MATES_TABLA:
# the desktop's answers over the game's arguments, by the machine's own
# compiler and C library (tests/mates/mates_escritorio.cpp), for
# tests/mates/test_mates.cpp.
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
  dbl-64/s_sin.c dbl-64/s_sincos.c dbl-64/usncs.h dbl-64/sincostab.c dbl-64/branred.c dbl-64/branred.h
  dbl-64/dla.h dbl-64/mydefs.h
  flt-32/s_cosf.c flt-32/s_sincosf.h flt-32/s_sincosf_data.c flt-32/sincosf_poly.h flt-32/math_config.h)
list(TRANSFORM glibc_miembros PREPEND ${glibc_version}/sysdeps/ieee754/ OUTPUT_VARIABLE glibc_en_archivo)
list(TRANSFORM glibc_miembros PREPEND ${glibc}/ OUTPUT_VARIABLE glibc_extraidos)
set(glibc_soft_fp adddf3.c subdf3.c soft-fp.h double.h op-1.h op-2.h op-4.h op-8.h op-common.h)
list(TRANSFORM glibc_soft_fp PREPEND ${glibc_version}/soft-fp/ OUTPUT_VARIABLE glibc_soft_fp_en_archivo)
list(TRANSFORM glibc_soft_fp PREPEND ${glibc}/soft-fp/ OUTPUT_VARIABLE glibc_soft_fp)
file(MAKE_DIRECTORY ${glibc})
add_custom_command(OUTPUT ${glibc_extraidos} ${glibc_soft_fp}
  COMMAND tar -xJf ${TUMBLEON_GLIBC_ARCHIVO} -C ${glibc} --strip-components=3 --touch ${glibc_en_archivo}
  COMMAND tar -xJf ${TUMBLEON_GLIBC_ARCHIVO} -C ${glibc} --strip-components=1 --touch ${glibc_soft_fp_en_archivo}
  DEPENDS ${TUMBLEON_GLIBC_ARCHIVO}
  COMMENT "Taking atan, sin, cos, sincos, cosf and the double sum from ${glibc_version}")
# One target takes them out, for every object library that needs them.
add_custom_target(glibc_fuentes DEPENDS ${glibc_extraidos} ${glibc_soft_fp})
foreach(cabecera math_private.h fenv_private.h math-underflow.h math-barriers.h
                 libm-alias-double.h libm-alias-float.h nan-high-order-bit.h)
  file(CONFIGURE OUTPUT ${glibc}/vacias/${cabecera}
       CONTENT "/* Empty: src/plataforma/libm/internos.h stands in for it. */\n")
endforeach()
add_library(tumbleon_libm OBJECT
  ${glibc}/dbl-64/s_atan.c ${glibc}/dbl-64/s_sin.c ${glibc}/dbl-64/s_sincos.c ${glibc}/dbl-64/sincostab.c
  ${glibc}/dbl-64/branred.c ${glibc}/flt-32/s_cosf.c ${glibc}/flt-32/s_sincosf_data.c)
add_dependencies(tumbleon_libm glibc_fuentes)
target_include_directories(tumbleon_libm PRIVATE ${glibc}/vacias ${glibc}/dbl-64 ${glibc}/flt-32)
target_compile_options(tumbleon_libm PRIVATE
  "SHELL:-include \"${CMAKE_SOURCE_DIR}/src/plataforma/libm/internos.h\"" -ffp-contract=off -w)
# Their public names, in place of the library's aliases. The compiler turns
# a sin and a cos of the same argument into one sincos call (colision.cpp
# has one): sincos is taken too, or that call would reach the C library's.
set_source_files_properties(${glibc}/dbl-64/s_atan.c PROPERTIES COMPILE_DEFINITIONS __atan=atan)
set_source_files_properties(${glibc}/dbl-64/s_sin.c PROPERTIES COMPILE_DEFINITIONS "__sin=sin;__cos=cos")
set_source_files_properties(${glibc}/dbl-64/s_sincos.c PROPERTIES
  COMPILE_DEFINITIONS "__sincos=sincos;__sin=sin;__cos=cos")
set_source_files_properties(${glibc}/flt-32/s_cosf.c PROPERTIES COMPILE_DEFINITIONS COSF=cosf)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
  add_library(tumbleon_sumas OBJECT
    ${glibc}/soft-fp/adddf3.c ${glibc}/soft-fp/subdf3.c ${CMAKE_SOURCE_DIR}/src/plataforma/libm/resta_invertida.c)
  add_dependencies(tumbleon_sumas glibc_fuentes)
  target_include_directories(tumbleon_sumas PRIVATE ${CMAKE_SOURCE_DIR}/src/plataforma/libm ${glibc}/soft-fp)
  target_compile_options(tumbleon_sumas PRIVATE -w)
  set_source_files_properties(${glibc}/soft-fp/adddf3.c PROPERTIES COMPILE_DEFINITIONS __adddf3=__wrap___aeabi_dadd)
  set_source_files_properties(${glibc}/soft-fp/subdf3.c PROPERTIES COMPILE_DEFINITIONS __subdf3=__wrap___aeabi_dsub)
endif()

function(tumbleon_mates_glibc objetivo)
  target_link_libraries(${objetivo} INTERFACE $<TARGET_OBJECTS:tumbleon_libm>)
  if(TARGET tumbleon_sumas)
    target_link_libraries(${objetivo} INTERFACE $<TARGET_OBJECTS:tumbleon_sumas>)
    target_link_options(${objetivo} INTERFACE
      "LINKER:--wrap=__aeabi_dadd,--wrap=__aeabi_dsub,--wrap=__aeabi_drsub")
  endif()
endfunction()

# The desktop's answers, by the machine's own compiler and C library, under
# the tunable the desktop tests run with.
set(TUMBLEON_MATES_TABLA ${CMAKE_BINARY_DIR}/mates_escritorio.bin)
find_program(TUMBLEON_CXX_ESCRITORIO NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(OUTPUT ${TUMBLEON_MATES_TABLA}
  COMMAND ${TUMBLEON_CXX_ESCRITORIO} -std=c++20 -O2 -Wall -Wextra -ffp-contract=off
          -o ${CMAKE_BINARY_DIR}/mates_escritorio ${CMAKE_SOURCE_DIR}/tests/mates/mates_escritorio.cpp
  COMMAND ${CMAKE_COMMAND} -E env GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA
          ${CMAKE_BINARY_DIR}/mates_escritorio ${TUMBLEON_MATES_TABLA}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/mates/mates_escritorio.cpp
  COMMENT "The desktop C library's atan, sin, cos and cosf over the game's arguments")
add_custom_target(mates_escritorio DEPENDS ${TUMBLEON_MATES_TABLA})
