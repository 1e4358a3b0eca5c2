# Fails naming every library the program PROGRAM imports directly that belongs to a module: Qt's
# GUI modules and the libraries of the report engine, libpq, libzip. Reads the imports with OBJDUMP, as
# ELF's NEEDED entries or a Windows program's DLL names.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "(NEEDED|DLL Name:)[ \t]+[^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${OBJDUMP} found no imports in ${PROGRAM}")
endif()
set(offenders)
foreach(import IN LISTS imports)
  string(TOLOWER "${import}" lowered)
  if(lowered MATCHES "qt6(gui|widgets|printsupport)|libpq|libzip|harfbuzz|libdeflate|fontconfig|freetype")
    list(APPEND offenders "${import}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "${PROGRAM} links what its modules should bring:\n${text}")
endif()
