# Modules: the parts of the programs that only some commands need (the server engine with
# libpq, the reports with Qt's GUI module), each a Qt plugin of one interface that
# base/platform's LoadedModule finds. In the build they lie beside the tool, as they do in the
# Windows installation; the Linux package puts them in a folder of their own.
set(INVENTORY_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/inventory)

# A module `target` of the plugin class `CLASS_NAME` in `SOURCES`, over the static `LIBRARIES`.
function(inventory_add_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CLASS_NAME" "SOURCES;LIBRARIES")
  qt_add_plugin(${target} SHARED CLASS_NAME ${arg_CLASS_NAME})
  target_sources(${target} PRIVATE ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
                                             CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(NOT WIN32)
    # The static libraries' symbols stay inside the module: the plugin's entry points are all it
    # shows the program, and the loader binds no more than those.
    target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
    install(TARGETS ${target} LIBRARY DESTINATION ${INVENTORY_MODULE_INSTALL_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY INVENTORY_MODULES ${target})
endfunction()
