# Debian packages: cpack -G DEB in the build tree makes two packages of the
# install components (CMakeLists.txt, cmake/Library.cmake):
#   wellsuite      the programs, their help files and manual pages, the
#                  example files, the Python module and the run-time part
#                  of the shared library (libwellsuite.so.<major>)
#   wellsuite-dev  the headers, libwellsuite.so and libwellsuite.a, the
#                  CMake package and wellsuite.pc, the example program's
#                  source; it depends on wellsuite of the same version.
# The packages install under the same prefix as cmake --install, so that the
# folder of the help files compiled into the programs is the one the package
# fills.
set(CPACK_PACKAGE_NAME wellsuite)
set(CPACK_PACKAGE_VENDOR "The wellsuite authors")
set(CPACK_PACKAGE_CONTACT "The wellsuite authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs dev)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME wellsuite)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME wellsuite-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# wellsuite-dev depends on wellsuite (= version): the shared library's
# run-time file is there.
set(CPACK_COMPONENT_DEV_DEPENDS programs)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The first line of each is the package's synopsis.
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
"burial history, porosity fits, thermal history and maturity of wells
sedhis backstrips the stratigraphy of a well into burial depths, tectonic
subsidence and rates; phidz fits depth-porosity functions to measured
porosities; newform converts run files of the older layout; sedplot draws
the burial and subsidence figures and tables of a well; wellsuite runs the
backstripping, the fits, the thermal and maturity history, uncertainty
ensembles and the importers on many wells at once without a dialogue.
With the help files, manual pages, the example files of a North Sea well
and the Python module wellsuite.")
set(CPACK_DEBIAN_DEV_DESCRIPTION
"C++ library of wellsuite: headers, static and shared library
The core of the programs sedhis, phidz, newform, sedplot and wellsuite as a
C++20 library (libwellsuite): parameter, run and lithology files,
decompaction and backstripping, depth-porosity fits, thermal history and
maturity. With a CMake package (find_package(wellsuite CONFIG) gives
wellsuite::core and wellsuite::core_static), a pkg-config file
(wellsuite.pc) and an example program.")

find_program(WELL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WELL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
# rsvg-convert draws the PNG maps of wellsuite map --png.
if(WELL_WITH_MAPS)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SUGGESTS "librsvg2-bin")
endif()
# A shlibs file for libwellsuite.so.<major>, so that packages built against
# it depend on wellsuite.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
include(CPack)
