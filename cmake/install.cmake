# make install: the build installed under PREFIX (DESTDIR, from the
# environment, in front), binaries stripped, and the record make uninstall
# reads: every file put in place, then every directory the install made
# (a line ending in /), so that uninstall leaves no empty folder of its own
# and none that was there before is taken away.  The record is written twice:
# to INSTALLED, in the build, with DESTDIR in front; and beside the install,
# as PREFIX/share/cardtag/installed-files.txt without it, so that an
# uninstall from another build, or after make clean, finds it by PREFIX.  It
# is make install's alone: the package is made without it.
#   cmake -DBUILD=dir -DPREFIX=/usr/local -DINSTALLED=file -P install.cmake
set(destdir "$ENV{DESTDIR}")
# Absolute: the scratch install and the walk of its tree need it.
get_filename_component(BUILD "${BUILD}" ABSOLUTE)

# The install's directories, learnt from an install into a scratch root.
set(probe "${BUILD}/install-probe")
file(REMOVE_RECURSE "${probe}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${probe}"
                        ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${probe}" "${probe}/*")
set(dirs "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${probe}/${entry}")
    list(APPEND dirs "${entry}")
  endif()
endforeach()
file(REMOVE_RECURSE "${probe}")

include("${CMAKE_CURRENT_LIST_DIR}/install_record.cmake")
set(record "${destdir}${PREFIX}/${CARDTAG_RECORD}")
set(made "")
foreach(dir IN LISTS dirs)
  if(NOT EXISTS "${destdir}/${dir}")
    list(APPEND made "${destdir}/${dir}/")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" --strip
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
file(STRINGS "${BUILD}/install_manifest.txt" files)
set(placed "")
foreach(path IN LISTS files)
  list(APPEND placed "${destdir}${path}")
endforeach()

# What an earlier install put in place and made stays on each record until
# uninstall: the build's earlier record, and the one beside the install.
set(earlier "")
if(EXISTS "${INSTALLED}")
  file(STRINGS "${INSTALLED}" earlier)
endif()
# The build's record names the one beside the install, which goes with it.
cardtag_merged_record("${earlier}" "${placed};${record}" "${made}" "" build)
set(earlier "")
if(EXISTS "${record}")
  cardtag_read_record("${record}" "${destdir}" earlier)
endif()
cardtag_merged_record("${earlier}" "${placed}" "${made}" "${record}" here)

string(LENGTH "${destdir}" skip)
set(text "")
foreach(path IN LISTS build)
  string(APPEND text "${path}\n")
endforeach()
file(WRITE "${INSTALLED}" "${text}")
set(text "")
foreach(path IN LISTS here)
  string(SUBSTRING "${path}" ${skip} -1 bare)
  string(APPEND text "${bare}\n")
endforeach()
file(WRITE "${record}" "${text}")
message(STATUS "Recorded: ${record}")
