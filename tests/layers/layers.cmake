# Writes layers.txt for layers_check: where the layer table and the map that shows it are,
# and for every target of the build its sources, its links and its object files, taken from
# the targets themselves at generate time. Each header of a layer is also compiled on its
# own, with the layer's include path and flags and every inline function kept, so that what
# the header itself reads and calls is checked against the layer that owns it rather than
# against whatever reads it.
#
# KORMAIL_LAYER_TABLE (default: layers.table at the top of the project) and
# KORMAIL_LAYER_MAP (default: docs/ARCHITECTURE.md; none when empty) may be set before.

if(NOT DEFINED KORMAIL_LAYER_TABLE)
  set(KORMAIL_LAYER_TABLE ${PROJECT_SOURCE_DIR}/layers.table)
endif()
if(NOT DEFINED KORMAIL_LAYER_MAP)
  set(KORMAIL_LAYER_MAP ${PROJECT_SOURCE_DIR}/docs/ARCHITECTURE.md)
endif()

# GCC keeps every inline function with -fkeep-inline-functions, clang with -femit-all-decls.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fkeep-inline-functions KORMAIL_KEEP_INLINE)
if(NOT KORMAIL_KEEP_INLINE)
  check_cxx_compiler_flag(-femit-all-decls KORMAIL_EMIT_ALL_DECLS)
endif()

function(kormail_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kormail_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# One object per header of the folder a row of the table gives `target`, built as `target`'s
# own sources are.
function(kormail_headers_alone target folder)
  file(GLOB headers ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  if(NOT headers)
    return()
  endif()
  set(srcs "")
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    set(src ${CMAKE_BINARY_DIR}/layers-headers/${target}/${file}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${header}\"\n")
    list(APPEND srcs ${src})
  endforeach()
  set(alone ${target}.headers)
  add_library(${alone} OBJECT ${srcs})
  set_target_properties(${alone} PROPERTIES KORMAIL_HEADERS_OF ${target})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${alone} PROPERTY ${property} $<TARGET_PROPERTY:${target},${property}>)
  endforeach()
  if(KORMAIL_KEEP_INLINE)
    target_compile_options(${alone} PRIVATE -fkeep-inline-functions)
  elseif(KORMAIL_EMIT_ALL_DECLS)
    target_compile_options(${alone} PRIVATE -femit-all-decls)
  endif()
endfunction()

function(kormail_write_layers KORMAIL_LAYER_TABLE KORMAIL_LAYER_MAP)
  file(STRINGS ${KORMAIL_LAYER_TABLE} rows REGEX "^[a-z][a-z0-9_]*[ \t]")
  foreach(row ${rows})
    string(REGEX REPLACE "[ \t]+" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 folder)
    if(TARGET ${name} AND folder MATCHES "^src/" AND IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      kormail_headers_alone(${name} ${folder})
    endif()
  endforeach()

  set(table "set source-root ${PROJECT_SOURCE_DIR}\nset layer-root ${PROJECT_SOURCE_DIR}/src\n")
  string(APPEND table "set table ${KORMAIL_LAYER_TABLE}\nset map ${KORMAIL_LAYER_MAP}\n")
  string(APPEND table "set build-dir ${CMAKE_BINARY_DIR}\nset generator ${CMAKE_GENERATOR}\n")
  string(APPEND table "set ninja ${CMAKE_MAKE_PROGRAM}\nset nm ${CMAKE_NM}\n")
  string(APPEND table "set curses-libraries ${CURSES_LIBRARIES}\n")
  kormail_all_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(owner ${target} KORMAIL_HEADERS_OF)
    if(owner)
      string(APPEND table "headers ${owner} $<TARGET_OBJECTS:${target}>\n")
      continue()
    endif()
    get_target_property(srcs ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
    string(APPEND table "target ${target} ${base}\n"
      "sources ${target} ${srcs}\n"
      "links ${target} $<TARGET_PROPERTY:${target},LINK_LIBRARIES>\n"
      "interface ${target} $<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>\n"
      "objects ${target} $<TARGET_OBJECTS:${target}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${table}")
endfunction()

# At the end of the top folder, when every target and every link is known; the paths as they
# are here, since the call runs in the top folder's scope.
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL
  kormail_write_layers [[${KORMAIL_LAYER_TABLE}]] [[${KORMAIL_LAYER_MAP}]])")
