# Debian's hardening flags (fortify, stack protector, relro, bindnow, PIE)
# for the release build, taken from dpkg-buildflags so that they follow the
# host's policy. They go in front of the build type's own flags, so that the
# release build keeps its optimization level. Included only for a native
# build; a host without dpkg-buildflags builds without them.
option(CARDTAG_HARDENING "Use dpkg-buildflags' hardening flags in the release build" ON)
find_program(CARDTAG_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(CARDTAG_DPKG_BUILDFLAGS)

if(CARDTAG_HARDENING AND CARDTAG_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${CARDTAG_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE CARDTAG_DEB_${kind}
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${status}")
    endif()
  endforeach()
  # dpkg-buildflags leaves PIE to compilers that make it by default; said
  # here as well, as -fPIE: the -fPIC that CMake would give the static
  # libraries lets their functions be interposed, which no executable needs.
  # A flag the environment gave already (the package's build gives them all
  # through CXXFLAGS and LDFLAGS) is not given twice.
  separate_arguments(given UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
  separate_arguments(wanted UNIX_COMMAND "${CARDTAG_DEB_CPPFLAGS} ${CARDTAG_DEB_CXXFLAGS} -fPIE")
  foreach(flag IN LISTS wanted)
    if(NOT flag IN_LIST given)
      string(APPEND CMAKE_CXX_FLAGS " ${flag}")
    endif()
  endforeach()
  separate_arguments(wanted UNIX_COMMAND "${CARDTAG_DEB_LDFLAGS} -pie")
  foreach(flag IN LISTS wanted)
    if(NOT flag IN_LIST given)
      string(APPEND CMAKE_EXE_LINKER_FLAGS " ${flag}")
    endif()
  endforeach()
  message(STATUS "Hardening: ${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
endif()
