# Third-party libraries, all from Debian packages (see scripts/install-deps).
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Concurrent Test Script Charts Svg PrintSupport)
find_package(Boost 1.74 REQUIRED)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(TBB REQUIRED CONFIG)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MATIO REQUIRED matio>=1.5.23)
# The MAT-file library is opened when a MAT file is first read or written
# (src/core/matiolibrary.cpp), not linked: its headers, and the name to open.
find_library(KX_MATIO_LIBRARY NAMES matio HINTS ${MATIO_LIBRARY_DIRS} REQUIRED)
file(REAL_PATH "${KX_MATIO_LIBRARY}" kx_matio_file)
get_filename_component(kx_matio_file "${kx_matio_file}" NAME)
if(NOT kx_matio_file MATCHES "^(libmatio\\.so\\.[0-9]+)")
  message(FATAL_ERROR "Cannot tell the MAT-file library's versioned name from ${KX_MATIO_LIBRARY}")
endif()
set(KX_MATIO_SONAME "${CMAKE_MATCH_1}")
add_library(kx_matio INTERFACE)
target_include_directories(kx_matio INTERFACE ${MATIO_INCLUDE_DIRS})
target_link_libraries(kx_matio INTERFACE ${CMAKE_DL_LIBS})
pkg_check_modules(DXFLIB REQUIRED IMPORTED_TARGET dxflib)
# zlib: the walk over compressed MAT variables before matio reads them.
find_package(ZLIB REQUIRED)

# CGAL is header-only and heavy: only the targets that need it link kx_cgal.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL 5.5 REQUIRED COMPONENTS Qt5)
add_library(kx_cgal INTERFACE)
target_link_libraries(kx_cgal INTERFACE CGAL::CGAL)
# The triangulation's Qt item (mesh drawing) and its moc library; only the
# mesh library links it, so that no other compile line gets CGAL's flags.
# CGAL runs uic on its own forms; the project-wide AUTOUIC must not look at them.
if(TARGET CGAL_Qt5_moc_and_resources)
  set_target_properties(CGAL_Qt5_moc_and_resources PROPERTIES AUTOUIC OFF AUTORCC OFF)
endif()
add_library(kx_cgal_qt INTERFACE)
target_link_libraries(kx_cgal_qt INTERFACE CGAL::CGAL_Qt5)

# QCustomPlot ships a CMake package on some distributions only.
find_package(QCustomPlot QUIET)
if(TARGET QCustomPlot::QCustomPlot)
  add_library(kx_qcustomplot INTERFACE)
  target_link_libraries(kx_qcustomplot INTERFACE QCustomPlot::QCustomPlot)
else()
  find_path(QCUSTOMPLOT_INCLUDE_DIR qcustomplot.h REQUIRED)
  find_library(QCUSTOMPLOT_LIBRARY NAMES qcustomplot-qt5 qcustomplot QCustomPlot REQUIRED)
  add_library(kx_qcustomplot INTERFACE)
  target_include_directories(kx_qcustomplot INTERFACE "${QCUSTOMPLOT_INCLUDE_DIR}")
  target_link_libraries(kx_qcustomplot INTERFACE "${QCUSTOMPLOT_LIBRARY}" Qt5::PrintSupport)
endif()

find_path(ALGLIB_INCLUDE_DIR libalglib/interpolation.h REQUIRED)
find_library(ALGLIB_LIBRARY NAMES alglib REQUIRED)
add_library(kx_alglib INTERFACE)
target_include_directories(kx_alglib INTERFACE "${ALGLIB_INCLUDE_DIR}")
target_link_libraries(kx_alglib INTERFACE "${ALGLIB_LIBRARY}")

find_package(Python3 COMPONENTS Interpreter)
set(KX_SYSTEM_PYTHON /usr/bin/python3)
