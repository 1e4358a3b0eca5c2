# Fails naming every product source that includes a header another folder owns: an engine's
# client library header outside that engine, an operating system header outside base/platform.
# Tests, benchmarks and fuzzers read the stores and set files up directly and may.
set(owners
  "sqlite3\\.h=store/sqlite"
  "libpq-fe\\.h=store/postgres"
  "(fcntl|unistd|pwd|grp|dirent|poll|termios|dlfcn)\\.h=base/platform"
  "sys/[a-z_]+\\.h=base/platform"
  "(windows|winbase|fileapi|aclapi|sddl|winsock2|winspool)\\.h=base/platform"
  "cups/[a-z]+\\.h=base/platform")
file(GLOB_RECURSE sources RELATIVE ${TOP} ${TOP}/base/*.[ch]* ${TOP}/store/*.[ch]* ${TOP}/posting/*.[ch]*
     ${TOP}/reports/*.[ch]* ${TOP}/app/*.[ch]* ${TOP}/tools/*.[ch]*)
set(offenders)
foreach(source IN LISTS sources)
  file(STRINGS ${TOP}/${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(owner IN LISTS owners)
    string(FIND "${owner}" "=" split REVERSE)
    string(SUBSTRING "${owner}" 0 ${split} pattern)
    math(EXPR split "${split} + 1")
    string(SUBSTRING "${owner}" ${split} -1 folder)
    if(NOT source MATCHES "^${folder}/" AND includes MATCHES "<${pattern}>")
      list(APPEND offenders "${source} includes ${CMAKE_MATCH_0}, which only ${folder}/ may")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "${text}")
endif()
