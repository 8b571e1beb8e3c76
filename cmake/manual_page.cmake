# The manual pages as installed: the sources with the examples' folder of
# make install's default prefix, which they name so as to read well as they
# stand, replaced by the folder that holds the example table, names and
# deck, so that FILES and EXAMPLES name the place the examples really are.
# The folder stands only in the POSIX form's branches, so the Windows form
# (formatted with the register W set) is made from the source as it is.
set(CARDTAG_DEFAULT_EXAMPLES /usr/local/share/cardtag/examples)

# One page: SOURCE with the examples' folder EXAMPLES, into OUTPUT.
function(cardtag_manual_page source output examples)
  file(READ "${source}" page)
  string(REPLACE "${CARDTAG_DEFAULT_EXAMPLES}" "${examples}" page "${page}")
  file(WRITE "${output}" "${page}")
endfunction()

# At install time: both pages of SOURCE_DIR, compressed as Debian wants them
# (gzip -9n, so that their bytes depend on their content alone), installed
# into DESTINATION under the install prefix. Made in a scratch folder of
# their own, so that an install as root leaves nothing of root's in the
# build. A macro: file(INSTALL) lists what it installs in the caller's
# install manifest.
macro(cardtag_install_manual_pages source_dir destination examples)
  string(RANDOM LENGTH 12 cardtag_random)
  set(cardtag_scratch "$ENV{TMPDIR}")
  if(NOT cardtag_scratch)
    set(cardtag_scratch /tmp)
  endif()
  set(cardtag_scratch "${cardtag_scratch}/cardtag-manuals-${cardtag_random}")
  set(cardtag_pages "")
  foreach(cardtag_page cardtag.1 cardtag-table.1)
    cardtag_manual_page("${source_dir}/${cardtag_page}" "${cardtag_scratch}/${cardtag_page}" "${examples}")
    execute_process(COMMAND gzip -9nf "${cardtag_scratch}/${cardtag_page}" RESULT_VARIABLE cardtag_status)
    if(NOT cardtag_status EQUAL 0)
      file(REMOVE_RECURSE "${cardtag_scratch}")
      message(FATAL_ERROR "gzip failed on ${cardtag_page}")
    endif()
    list(APPEND cardtag_pages "${cardtag_scratch}/${cardtag_page}.gz")
  endforeach()
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" TYPE FILE FILES ${cardtag_pages})
  file(REMOVE_RECURSE "${cardtag_scratch}")
endmacro()
