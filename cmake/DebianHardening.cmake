# Hardened as Debian builds its packages: the preprocessor, compiler and linker flags of
# dpkg-buildflags with every hardening feature on (bind now among them). Its -O and -g stay the
# build type's. The sanitizer and fuzz builds keep their own instrumentation instead. The flags
# are an ELF toolchain's: a Windows build's linker takes none of them (its binutils makes
# programs relocatable and their data non-executable by default).
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND NOT INVENTORY_SANITIZE AND NOT INVENTORY_FUZZ AND NOT WIN32)
  set(hardening_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
    set(hardening_${kind} ${flags})
  endforeach()
  add_compile_options(${hardening_CPPFLAGS} ${hardening_CXXFLAGS})
  add_link_options(${hardening_LDFLAGS})
endif()
