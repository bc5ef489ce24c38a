# Writes layers.txt for layers_check: for every target built from src/, the folders it owns,
# its links and its object files, taken from the targets themselves at generate time, so the
# target_link_libraries calls stay the one statement of the layering.

function(kormail_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kormail_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The folders a target owns: KORMAIL_LAYER_DIR where kormail_library set it, else the folders
# of its sources.
function(kormail_target_dirs target out)
  get_target_property(dirs ${target} KORMAIL_LAYER_DIR)
  if(NOT dirs)
    set(dirs "")
    get_target_property(srcs ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
    foreach(src ${srcs})
      if(NOT src MATCHES "^\\$<")
        get_filename_component(src ${src} ABSOLUTE BASE_DIR ${base})
        get_filename_component(dir ${src} DIRECTORY)
        list(APPEND dirs ${dir})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES dirs)
  endif()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

function(kormail_write_layers)
  set(root ${PROJECT_SOURCE_DIR}/src)
  set(table "set source-root ${PROJECT_SOURCE_DIR}\nset layer-root ${root}\n")
  string(APPEND table "set build-dir ${CMAKE_BINARY_DIR}\nset generator ${CMAKE_GENERATOR}\n")
  string(APPEND table "set ninja ${CMAKE_MAKE_PROGRAM}\nset nm ${CMAKE_NM}\n")
  string(APPEND table "set curses-libraries ${CURSES_LIBRARIES}\n")
  kormail_all_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    kormail_target_dirs(${target} dirs)
    set(inside ${dirs})
    foreach(dir ${dirs})
      if(NOT dir STREQUAL root AND NOT dir MATCHES "^${root}/")
        set(inside "")
      endif()
    endforeach()
    if(inside)
      string(APPEND table "dirs ${target} ${dirs}\n"
        "links ${target} $<TARGET_PROPERTY:${target},LINK_LIBRARIES>\n"
        "interface ${target} $<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>\n"
        "objects ${target} $<TARGET_OBJECTS:${target}>\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${table}")
endfunction()

# At the end of the top folder, when every target and every link is known.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kormail_write_layers)
