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

# Precompiled headers: only the test programs have one, the test library's
# header <QtTest> (which includes all of QtCore), built once for all of them.
# Elsewhere a source reads the headers it includes: a header of every module
# would cost each small source more to load than its own includes cost to read.
# System headers only, so that the generated header holds no path of the
# checkout and ccache can share it between clones.
add_library(kx_testpch STATIC "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
target_link_libraries(kx_testpch PUBLIC kx_common Qt5::Test)
target_precompile_headers(kx_testpch PRIVATE <QtTest>)
set_target_properties(kx_testpch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# CGAL's triangulation, mesher and drawing headers are about three quarters of
# the compile time of a source that reads them: the mesh library's sources and
# the mesh tests read them precompiled (kx_mesh's own header, and
# kx_meshtestpch's beside <QtTest>).
set(KX_CGAL_PCH_HEADERS
  <CGAL/Filtered_kernel.h>
  <CGAL/Simple_cartesian.h>
  <CGAL/Triangulation_structural_filtering_traits.h>
  <CGAL/Constrained_Delaunay_triangulation_2.h>
  <CGAL/Delaunay_mesh_face_base_2.h>
  <CGAL/Delaunay_mesh_vertex_base_2.h>
  <CGAL/Triangulation_data_structure_2.h>
  <CGAL/Delaunay_mesher_2.h>
  <CGAL/Delaunay_mesh_size_criteria_2.h>
  <CGAL/Constrained_voronoi_diagram_2.h>
  <CGAL/Qt/DelaunayMeshTriangulationGraphicsItem.h>)

# kx_autogen_as_needed(<target> [GLOBBED])
# Runs moc only when the target's sources declare a Q_OBJECT, Q_GADGET or
# Q_NAMESPACE, and uic only when they have or include a form, so that a
# target with neither gets no generation step and no moc compilation unit.
# What the sources declare is read when CMake runs.  A program left without
# moc or uic re-runs CMake when one of its sources changes, so a class or
# form added later is generated.  GLOBBED (a library, whose folder is
# globbed) skips that: a new file re-runs CMake anyway, and a library's
# sources change too often to re-run it on each edit; the first class added
# to an existing source of a library without one (base, geometry, mesh
# today) needs `cmake <build folder>` once.
function(kx_autogen_as_needed target)
  cmake_parse_arguments(ARG "GLOBBED" "" "" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(moc OFF)
  set(uic OFF)
  set(scanned)
  foreach(src ${sources})
    get_filename_component(src "${src}" ABSOLUTE BASE_DIR "${dir}")
    if(src MATCHES "\\.ui$")
      set(uic ON)
    elseif(src MATCHES "\\.(h|cpp)$" AND EXISTS "${src}")
      list(APPEND scanned "${src}")
      file(STRINGS "${src}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#[ \t]*include[ \t]*\"ui_")
      foreach(hit ${hits})
        if(hit MATCHES "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
          set(moc ON)
        else()
          set(uic ON)
        endif()
      endforeach()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${moc} AUTOUIC ${uic})
  if(NOT ARG_GLOBBED AND (NOT moc OR NOT uic))
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scanned})
  endif()
endfunction()

# kx_add_subsystem(<name> [NO_BATCHES] [DEPS ...])
# A static library kx_<name> from the sources under src/<name>.  DEPS are the
# libraries it uses (public: a program that links it links them too).
# NO_BATCHES keeps each source its own unit in a batched build (sources that
# each take minutes, which a batch would put one after the other).
function(kx_add_subsystem name)
  cmake_parse_arguments(ARG "NO_BATCHES" "" "DEPS" ${ARGN})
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
  if(KX_UNITY_BUILD AND NOT ARG_NO_BATCHES)
    # Sources compiled in batches read the Qt headers once per batch.  Which
    # sources share a batch changes as files are added, so a file-local name
    # (an anonymous namespace's) is unique within its library: every library
    # builds with -DKX_UNITY_BATCH=0, all its sources in one batch.
    set_target_properties(kx_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KX_UNITY_BATCH})
  endif()
  # The subsystems it links, for the layering test (tests/layering).
  get_property(subsystems GLOBAL PROPERTY KX_SUBSYSTEMS)
  set(links)
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^kx_(.+)$" AND CMAKE_MATCH_1 IN_LIST subsystems)
      list(APPEND links ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(JOIN links " " links)
  set_property(GLOBAL APPEND PROPERTY KX_SUBSYSTEMS ${name})
  set_property(GLOBAL APPEND_STRING PROPERTY KX_SUBSYSTEM_LINKS "${name}: ${links}\n")
  set_target_properties(kx_${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  # CMake 3.25 with Ninja reruns moc and uic only when a file its last run saw
  # changed: a source or form added since (a glob finds it when CMake re-runs)
  # would get no generated header.  Every configure therefore drops the stamp,
  # and the next build rescans; unchanged outputs are left as they are.
  file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/kx_${name}_autogen/timestamp")
  kx_autogen_as_needed(kx_${name} GLOBBED)
endfunction()

# kx_link_included(<target> <source>... [LIBRARIES <variable>])
# Links a program (a test, bench, tool or fuzz target) with the libraries whose
# headers its sources include ("core/document.h" or <core/document.h>), and,
# through them, with what those use.  Includes of a header beside the source or
# under tests/ are followed.  LIBRARIES names a variable that receives the
# libraries linked.
function(kx_link_included target)
  cmake_parse_arguments(ARG "" "LIBRARIES" "" ${ARGN})
  set(pending ${ARG_UNPARSED_ARGUMENTS})
  set(seen)
  set(libs)
  while(pending)
    list(POP_FRONT pending src)
    get_filename_component(src "${src}" ABSOLUTE)
    if(src IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${src}")
    get_filename_component(here "${src}" DIRECTORY)
    file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      if(NOT line MATCHES "[\"<](([a-z_0-9]+)/)?([A-Za-z_0-9]+)\\.h[\">]")
        continue()
      endif()
      set(folder "${CMAKE_MATCH_2}")
      set(file "${CMAKE_MATCH_3}")
      if(folder AND EXISTS "${CMAKE_SOURCE_DIR}/src/${folder}/${file}.h")
        if(TARGET kx_${folder})
          list(APPEND libs kx_${folder})
        endif()
      elseif(folder AND EXISTS "${CMAKE_SOURCE_DIR}/tests/${folder}/${file}.h")
        list(APPEND pending "${CMAKE_SOURCE_DIR}/tests/${folder}/${file}.h")
      elseif(NOT folder AND EXISTS "${here}/${file}.h")
        list(APPEND pending "${here}/${file}.h")
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES libs)
  target_link_libraries(${target} PRIVATE kx_common ${libs})
  if(ARG_LIBRARIES)
    set(${ARG_LIBRARIES} ${libs} PARENT_SCOPE)
  endif()
endfunction()

# kx_use_test_pch(<target> <area>): a test program reuses the tests'
# precompiled header (the mesh tests theirs, with CGAL's); its moc unit (its classes are moc'ed into the source's own .moc
# include) holds nothing to compile and does without.
function(kx_use_test_pch target area)
  if(area STREQUAL "mesh")
    target_precompile_headers(${target} REUSE_FROM kx_meshtestpch)
  else()
    target_precompile_headers(${target} REUSE_FROM kx_testpch)
  endif()
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
