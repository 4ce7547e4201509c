# Helpers shared by the subsystem libraries, the application, the tests and the benches.

# Common settings every subsystem sees: include root, Qt, warnings, locations.
add_library(kx_common INTERFACE)
target_include_directories(kx_common INTERFACE "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(kx_common INTERFACE
  Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Concurrent Qt5::Script Qt5::Svg)
# Absolute paths of the checkout never go on compile lines (they would keep
# ccache from sharing results between clones); code asks base/buildpaths.h.
configure_file("${CMAKE_SOURCE_DIR}/cmake/buildpaths.cpp.in" "${CMAKE_BINARY_DIR}/generated/buildpaths.cpp" @ONLY)
target_compile_options(kx_common INTERFACE -Wall -Wextra -Wno-unused-parameter)

set(KX_SUBSYSTEMS base platform core views materials geometry scripting winding mesh exchange editors app
    CACHE INTERNAL "")

# The precompiled header: system headers only, so that the generated header
# holds no path of the checkout and ccache can share it between clones.
set(KX_PCH_HEADERS <QtCore> <QtGui> <QtWidgets> <QtScript/QScriptEngine> <QtScript/QScriptValue>
    <algorithm> <cmath> <functional> <memory>)
# One precompiled header, built once and reused by every target with the
# common compile flags.
add_library(kx_pch STATIC "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
target_link_libraries(kx_pch PUBLIC kx_common)
target_precompile_headers(kx_pch PRIVATE ${KX_PCH_HEADERS})

# kx_add_subsystem(<name> [DEPS ...] [OWN_PCH])
# A static library kx_<name> from every source under src/<name>.  OWN_PCH is for
# libraries whose dependencies change the compile flags (CGAL adds
# -frounding-math), so they cannot share the common precompiled header.
function(kx_add_subsystem name)
  cmake_parse_arguments(ARG "OWN_PCH" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.ui"
    "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.qrc")
  if(NOT sources)
    set(sources "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(kx_${name} STATIC ${sources})
  target_link_libraries(kx_${name} PUBLIC kx_common ${ARG_DEPS})
  set_target_properties(kx_${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  # CMake 3.25 with Ninja reruns moc and uic only when a file its last run saw
  # changed: a source or form added since (a glob finds it when CMake re-runs)
  # would get no generated header.  Every configure therefore drops the stamp,
  # and the next build rescans; unchanged outputs are left as they are.
  file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/kx_${name}_autogen/timestamp")
  if(ARG_OWN_PCH)
    target_precompile_headers(kx_${name} PRIVATE ${KX_PCH_HEADERS})
  else()
    target_precompile_headers(kx_${name} REUSE_FROM kx_pch)
  endif()
endfunction()

# Links every subsystem library; the libraries refer to each other, so they are
# linked as one group.
function(kx_link_all target)
  set(libs)
  foreach(s ${KX_SUBSYSTEMS})
    list(APPEND libs kx_${s})
  endforeach()
  list(JOIN libs "," joined)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>" kx_common)
endfunction()

# kx_use_pch(<target>): reuse the common precompiled header.
function(kx_use_pch target)
  target_precompile_headers(${target} REUSE_FROM kx_pch)
endfunction()
