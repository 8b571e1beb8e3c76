# A Wine prefix of the build's own, made once (its first start is slow) and
# stamped, so that every program the build runs under Wine finds it ready.
set(CARDTAG_EMULATOR_READY ${CARDTAG_WINEPREFIX}.ready)
add_custom_command(
  OUTPUT ${CARDTAG_EMULATOR_READY}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
  COMMAND ${CMAKE_COMMAND} -E touch ${CARDTAG_EMULATOR_READY}
  COMMENT "Making the Wine prefix ${CARDTAG_WINEPREFIX}")
add_custom_target(wine_prefix DEPENDS ${CARDTAG_EMULATOR_READY})
