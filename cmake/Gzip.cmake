# Compresses SOURCE into OUTPUT as Debian wants it: gzip -9n, so that the
# bytes depend on the content alone.
function(cardtag_gzip source output)
  get_filename_component(dir ${output} DIRECTORY)
  string(REGEX REPLACE "[.]gz$" "" plain ${output})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND gzip -9nf ${plain}
    DEPENDS ${source}
    VERBATIM)
endfunction()
