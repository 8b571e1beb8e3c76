# The manual pages as installed: the sources with @CARDTAG_EXAMPLES@
# replaced by the folder that holds the example table, names and deck, so
# that FILES and EXAMPLES name the place the examples really are.

# One page: SOURCE configured into OUTPUT.
function(cardtag_manual_page source output examples)
  set(CARDTAG_EXAMPLES "${examples}")
  configure_file("${source}" "${output}" @ONLY)
endfunction()

# Both pages of SOURCE_DIR into OUTPUT_DIR, compressed as Debian wants them
# (gzip -9n, so that their bytes depend on their content alone).
function(cardtag_gzipped_manual_pages source_dir output_dir examples)
  foreach(page cardtag.1 cardtag-table.1)
    cardtag_manual_page("${source_dir}/${page}" "${output_dir}/${page}" "${examples}")
    execute_process(COMMAND gzip -9nf "${output_dir}/${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip failed on ${output_dir}/${page}")
    endif()
  endforeach()
endfunction()
