# The Windows build's Qt, SQLite and libpq are installed into one prefix, so their headers share
# one include folder, and Qt's targets hand that folder to every target that uses Qt: libpq's and
# SQLite's headers would be seen past the layers' seams, where on Linux they are seen only by the
# targets that link the library. Where the folder is shared, each library's targets get a folder
# of their own instead, of links to the headers that are that library's.

# Links `entries` of the folder `from` into a new folder for `name`; its path in `out`.
function(inventory_stage_headers out name from)
  set(folder ${CMAKE_BINARY_DIR}/library-headers/${name})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  foreach(entry IN LISTS ARGN)
    file(CREATE_LINK ${from}/${entry} ${folder}/${entry} SYMBOLIC)
  endforeach()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# In each of `targets`, the include folder `shared` becomes `staged`.
function(inventory_replace_include_folder shared staged)
  foreach(target IN LISTS ARGN)
    get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT folders)
      continue()
    endif()
    set(replaced)
    foreach(folder IN LISTS folders)
      if(folder STREQUAL shared)
        set(folder ${staged})
      endif()
      list(APPEND replaced ${folder})
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${replaced}")
  endforeach()
endfunction()

function(inventory_separate_library_headers)
  get_target_property(qt_include_folders Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  if(PostgreSQL_INCLUDE_DIR IN_LIST qt_include_folders)
    set(shared ${PostgreSQL_INCLUDE_DIR})
    file(GLOB qt_modules LIST_DIRECTORIES true RELATIVE ${shared} ${shared}/Qt*)
    inventory_stage_headers(qt_headers qt ${shared} ${qt_modules})
    get_directory_property(imported IMPORTED_TARGETS)
    list(FILTER imported INCLUDE REGEX "^Qt6?::")
    inventory_replace_include_folder(${shared} ${qt_headers} ${imported})
    # libpq-fe.h and the two headers it includes.
    inventory_stage_headers(libpq_headers libpq ${shared} libpq-fe.h postgres_ext.h pg_config_ext.h)
    inventory_replace_include_folder(${shared} ${libpq_headers} PostgreSQL::PostgreSQL)
    if(SQLite3_INCLUDE_DIR STREQUAL shared)
      inventory_stage_headers(sqlite_headers sqlite ${shared} sqlite3.h)
      inventory_replace_include_folder(${shared} ${sqlite_headers} SQLite::SQLite3)
    endif()
  endif()
endfunction()
inventory_separate_library_headers()
