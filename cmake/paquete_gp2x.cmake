# The handheld's package, in a cross-build of the handheld configuration
# (scripts/arm.sh): build/gp2x/tumbleon/ for the SD card and
# build/gp2x/tumbleon-gp2x.zip (scripts/paquete_gp2x.sh says what they hold).
# Part of the default build there, so that its test finds it.
add_custom_target(paquete_gp2x ALL
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/paquete_gp2x.sh $<TARGET_FILE:tumbleon> ${TUMBLEON_SYSROOT}
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/gp2x
  DEPENDS tumbleon ${CMAKE_SOURCE_DIR}/scripts/paquete_gp2x.sh
  COMMENT "Handheld package in ${CMAKE_BINARY_DIR}/gp2x"
  VERBATIM)

if(BUILD_TESTING)
  # The packaged game started by its launcher from an unzipped copy, on the
  # emulated CPU with only the package's own libraries.
  add_test(NAME paquete_gp2x
    COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/paquete_gp2x.sh ${CMAKE_BINARY_DIR}/gp2x/tumbleon-gp2x.zip
            ${CMAKE_SOURCE_DIR})
  set_tests_properties(paquete_gp2x PROPERTIES TIMEOUT 300)
endif()
