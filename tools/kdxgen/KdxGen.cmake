# kdx_generate(TARGET SCHEMA <file.xml> [NAME <base>] [NO_DEPTH_CHECK])
# Runs kdxgen on the schema at build time and adds the generated metalib source to TARGET;
# TARGET and its users include the generated header as "<base>.h" (base: the schema name
# without extension).
function(kdx_generate target)
  cmake_parse_arguments(A "NO_DEPTH_CHECK" "SCHEMA;NAME" "" ${ARGN})
  get_filename_component(schema ${A_SCHEMA} ABSOLUTE)
  if(NOT A_NAME)
    get_filename_component(A_NAME ${schema} NAME_WE)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/kdxgen)
  set(flags)
  if(A_NO_DEPTH_CHECK)
    set(flags --no-depth-check)
  endif()
  add_custom_command(
    OUTPUT ${dir}/${A_NAME}.h ${dir}/${A_NAME}.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND kdxgen ${flags} ${schema} ${dir}/${A_NAME}.h ${dir}/${A_NAME}.cpp ${A_NAME}.h
    DEPENDS kdxgen ${schema}
    COMMENT "kdxgen ${A_NAME}"
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/${A_NAME}.cpp)
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
