# make install's record beside the install, PREFIX/share/cardtag/installed-files.txt,
# read by make uninstall (cmake/uninstall.sh). CMake's install manifest
# lists the files an install put in place, but only in the build, which make
# clean removes, and not the folders the install made. The record lists
# both, without DESTDIR: the files, itself among them, then the folders the
# install made, each ending in /. An install over an earlier one keeps what
# that one made, and its files that are still there. Included at install
# time: cardtag_record_begin runs before anything is installed,
# cardtag_record_end after it all, in the same scope as the manifest.
set(CARDTAG_RECORD share/cardtag/installed-files.txt)

# DIRS: the folders the install puts files in, relative to the prefix.
macro(cardtag_record_begin dirs)
  set(cardtag_destdir "$ENV{DESTDIR}")
  cmake_path(SET cardtag_prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "(.)/$" "\\1" cardtag_prefix "${cardtag_prefix}")
  set(cardtag_record "${cardtag_prefix}/${CARDTAG_RECORD}")
  set(cardtag_made "")
  foreach(cardtag_dir ${dirs})
    set(cardtag_dir "${cardtag_prefix}/${cardtag_dir}")
    # The folder and those above it that are not there yet, up to DESTDIR.
    while(NOT cardtag_dir MATCHES "^/?$" AND NOT EXISTS "${cardtag_destdir}${cardtag_dir}")
      list(APPEND cardtag_made "${cardtag_dir}/")
      get_filename_component(cardtag_dir "${cardtag_dir}" DIRECTORY)
    endwhile()
  endforeach()
  set(cardtag_earlier "")
  if(EXISTS "${cardtag_destdir}${cardtag_record}")
    file(STRINGS "${cardtag_destdir}${cardtag_record}" cardtag_earlier)
  endif()
endmacro()

macro(cardtag_record_end)
  # The manifest's paths are without DESTDIR.
  set(cardtag_files ${CMAKE_INSTALL_MANIFEST_FILES})
  foreach(cardtag_path IN LISTS cardtag_earlier)
    if(cardtag_path MATCHES "/$")
      list(APPEND cardtag_made "${cardtag_path}")
    elseif(EXISTS "${cardtag_destdir}${cardtag_path}" OR IS_SYMLINK "${cardtag_destdir}${cardtag_path}")
      list(APPEND cardtag_files "${cardtag_path}")
    endif()
  endforeach()
  list(APPEND cardtag_files "${cardtag_record}")
  list(REMOVE_DUPLICATES cardtag_files)
  list(REMOVE_DUPLICATES cardtag_made)
  set(cardtag_text "")
  foreach(cardtag_path IN LISTS cardtag_files cardtag_made)
    string(APPEND cardtag_text "${cardtag_path}\n")
  endforeach()
  file(WRITE "${cardtag_destdir}${cardtag_record}" "${cardtag_text}")
  message(STATUS "Recorded for make uninstall: ${cardtag_destdir}${cardtag_record}")
  # In the build's install manifest too, where make uninstall finds it.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${cardtag_record}")
endmacro()
