# make install: the build installed under PREFIX (DESTDIR, from the
# environment, in front), binaries stripped, and the list make uninstall
# reads: every file put in place, then every directory the install made
# (a line ending in /), so that uninstall leaves no empty folder of its own
# and none that was there before is taken away.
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

# Directories an earlier install made stay on the list until uninstall.
set(made "")
if(EXISTS "${INSTALLED}")
  file(STRINGS "${INSTALLED}" earlier REGEX "/$")
  list(APPEND made ${earlier})
endif()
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
set(list "")
foreach(path IN LISTS files)
  string(APPEND list "${destdir}${path}\n")
endforeach()
list(REMOVE_DUPLICATES made)
foreach(dir IN LISTS made)
  string(APPEND list "${dir}\n")
endforeach()
file(WRITE "${INSTALLED}" "${list}")
