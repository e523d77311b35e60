# Debian's hardening flags (fortified functions, stack protector, format checks, read-only
# relocations bound at start), taken from dpkg-buildflags as Debian's own packages take them.
# The build type keeps its optimisation and debug levels: only the hardening part is added. The
# sanitizer and fuzzing builds are left alone (the sanitizers do not go with a fortified libc).
option(PELTO_HARDEN "Build with Debian's hardening flags (from dpkg-buildflags)" ON)

function(pelto_take_buildflags)
  find_program(PELTO_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT PELTO_DPKG_BUILDFLAGS)
    return()
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${PELTO_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      return()
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation, debug information and the folder map belong to the build type and to ccache.
    # The compile date is shown on purpose (the menu's build-date box and the fault report);
    # a reproducible build sets SOURCE_DATE_EPOCH, which the compiler takes for it.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*|Wdate-time)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endfunction()

if(PELTO_HARDEN AND NOT PELTO_SANITIZE AND NOT PELTO_TSAN AND NOT PELTO_FUZZ)
  pelto_take_buildflags()
endif()
