# Debian's hardening flags for every build (the program, its tool, the tests and the package):
# what dpkg-buildflags gives with every hardening feature on (stack protector, fortified
# functions, format-string checks, read-only relocations bound at start), and stack clash and
# control-flow protection, added to the compiler's and linker's flags. The build type keeps
# choosing the optimisation and the debug information.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(varnholt_buildflags variable kind)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation and debug information come from the build type; the map of source paths
    # would differ from clone to clone.
    list(FILTER flags EXCLUDE REGEX "^-(O[0-9s]?|g|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    list(JOIN flags " " flags)
    set(${variable} "${flags}" PARENT_SCOPE)
endfunction()

# Protection against stack clashes and of the control flow, which newer Debian releases add to
# these flags by themselves.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
        string(APPEND CMAKE_CXX_FLAGS " ${flag}")
    endif()
endforeach()

varnholt_buildflags(VARNHOLT_CPPFLAGS CPPFLAGS)
varnholt_buildflags(VARNHOLT_CXXFLAGS CXXFLAGS)
varnholt_buildflags(VARNHOLT_LDFLAGS LDFLAGS)
string(APPEND CMAKE_CXX_FLAGS " ${VARNHOLT_CPPFLAGS} ${VARNHOLT_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${VARNHOLT_LDFLAGS}")
