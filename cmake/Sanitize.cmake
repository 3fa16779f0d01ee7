# The sanitizer build: every program keeps the libraries it loads at run time until it ends
# (see keep_libraries_loaded.c), so leak reports from inside them stay named and suppressible,
# and starts with the runtime's defaults of sanitizer_options.c.
add_library(brg_keep_libraries_loaded OBJECT ${CMAKE_CURRENT_LIST_DIR}/keep_libraries_loaded.c
            ${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.c)

function(brg_keep_libraries_loaded dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE brg_keep_libraries_loaded)
      # Exported, so that the libraries' own dlclose calls bind to it.
      target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    brg_keep_libraries_loaded(${subdir})
  endforeach()
endfunction()

# Once every target of the tree is defined.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL brg_keep_libraries_loaded ${CMAKE_SOURCE_DIR})
