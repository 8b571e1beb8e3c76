# make uninstall: removes what make install recorded (install.cmake): the
# files, then the directories the install made (lines ending in /) and the
# project's own directories, named relative to the install prefix, when they
# are left empty.  Directories that were there before the install stay.
# The record read is the build's (MANIFEST, DESTDIR in front of its paths),
# or the one beside the install under DESTDIR and PREFIX; with PREFIX given
# on the command line (PREFIX_GIVEN), the one beside that install first.
# A file that cannot be removed is named with the system's reason, and the
# uninstall fails with its record kept, so that it can be run again.
#   DESTDIR=... cmake -DMANIFEST=FILE -DPREFIX=/usr/local [-DPREFIX_GIVEN=1]
#     -DOWN_DIRS="share/cardtag/examples;..." -P uninstall.cmake
include("${CMAKE_CURRENT_LIST_DIR}/install_record.cmake")
set(destdir "$ENV{DESTDIR}")
set(beside "${destdir}${PREFIX}/${CARDTAG_RECORD}")

set(paths "")
set(used "")
if(PREFIX_GIVEN AND EXISTS "${beside}")
  cardtag_read_record("${beside}" "${destdir}" paths)
  set(used "${beside}")
elseif(EXISTS "${MANIFEST}")
  file(STRINGS "${MANIFEST}" paths)
  set(used "${MANIFEST}")
elseif(EXISTS "${beside}")
  cardtag_read_record("${beside}" "${destdir}" paths)
  set(used "${beside}")
else()
  message(FATAL_ERROR "Nothing to uninstall: neither ${MANIFEST} nor ${beside} is there "
                      "(run make install first, or give the PREFIX and DESTDIR it was given)")
endif()

# Runs `command` on `path`; a refusal is added to `refused` with the
# system's words.
macro(cardtag_remove command path)
  execute_process(COMMAND ${command} "${path}" RESULT_VARIABLE status
                  ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    list(APPEND refused "${why}")
  endif()
endmacro()

set(refused "")
set(records "")
set(dirs "")
foreach(path IN LISTS paths)
  if(path MATCHES "^(.*[^/])/+$")
    list(APPEND dirs "${CMAKE_MATCH_1}")
    continue()
  endif()
  foreach(own IN LISTS OWN_DIRS)
    string(FIND "${path}" "/${own}/" at REVERSE)
    if(at GREATER_EQUAL 0)
      string(LENGTH "/${own}" length)
      math(EXPR length "${at} + ${length}")
      string(SUBSTRING "${path}" 0 ${length} dir)
      list(APPEND dirs "${dir}")
    endif()
  endforeach()
  # The records go last, once everything else is gone.
  if(path MATCHES "/${CARDTAG_RECORD}$")
    list(APPEND records "${path}")
    continue()
  endif()
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing ${path}")
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  # Tried whatever the look above said: a file in a folder that may not be
  # read looks gone, and only the removal says otherwise.
  cardtag_remove("rm;-f;--" "${path}")
endforeach()

# The record used, and the other record of the same install: the one beside
# it that the build's names, or the build's that names the one beside it.
if(NOT refused)
  if(used STREQUAL MANIFEST)
    list(APPEND records "${MANIFEST}")
  else()
    list(APPEND records "${beside}")
    if(EXISTS "${MANIFEST}")
      file(STRINGS "${MANIFEST}" built)
      if(beside IN_LIST built)
        list(APPEND records "${MANIFEST}")
      endif()
    endif()
  endif()
  foreach(record IN LISTS records)
    cardtag_remove("rm;-f;--" "${record}")
  endforeach()
endif()

# Deepest first, so that a parent is empty by the time it is tried.
list(REMOVE_DUPLICATES dirs)
list(SORT dirs ORDER DESCENDING)
foreach(dir IN LISTS dirs)
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
    file(GLOB left LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
    if(NOT left)
      message(STATUS "Removing ${dir}")
      cardtag_remove("rmdir;--" "${dir}")
    endif()
  endif()
endforeach()

if(refused)
  list(JOIN refused "\n  " lines)
  message(FATAL_ERROR "uninstall incomplete, the record stays in ${used}:\n  ${lines}")
endif()
