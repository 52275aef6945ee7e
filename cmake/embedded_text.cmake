# embedded_text(VAR INPUT HEADER NAMESPACE FUNCTION COMMENT): a source, named
# in VAR, that defines `std::string_view NAMESPACE::FUNCTION()` holding the
# bytes of INPUT (a file of the calling folder), written at build time by
# cmake/embed_text.cmake, so that an edit of INPUT rebuilds its users.
function(embedded_text var input header namespace function comment)
  get_filename_component(stem ${input} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${stem}_script.cc)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${input}
            -DOUTPUT=${output} -DHEADER=${header}
            -DNAMESPACE=${namespace} -DFUNCTION=${function}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    COMMENT "${comment}")
  set(${var} ${output} PARENT_SCOPE)
endfunction()
