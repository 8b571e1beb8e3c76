# Where make install keeps its record beside the install, relative to PREFIX,
# and how it is read back (install.cmake, uninstall.cmake).
set(CARDTAG_RECORD "share/cardtag/installed-files.txt")

# The paths of the record at `file`, each with `destdir` in front, into
# `out`.
function(cardtag_read_record file destdir out)
  file(STRINGS "${file}" bare)
  set(paths "")
  foreach(path IN LISTS bare)
    list(APPEND paths "${destdir}${path}")
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

# The record after an install, into `out`: the files of the `earlier` record
# that are still there and the directories it made, then the files this
# install `placed` and the directories it `made`; the record itself (`self`)
# is never on it.  Files first, directories after them.
function(cardtag_merged_record earlier placed made self out)
  set(files "")
  set(dirs "")
  foreach(path IN LISTS earlier)
    if(path MATCHES "/$")
      list(APPEND dirs "${path}")
    elseif(NOT path STREQUAL self AND (EXISTS "${path}" OR IS_SYMLINK "${path}"))
      list(APPEND files "${path}")
    endif()
  endforeach()
  list(APPEND files ${placed})
  list(APPEND dirs ${made})
  list(REMOVE_DUPLICATES files)
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${files} ${dirs} PARENT_SCOPE)
endfunction()
