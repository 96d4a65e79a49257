# How the executables are linked.
#
# The C++ runtime linked into the executables (-static-libstdc++
# -static-libgcc): a program then starts without loading and relocating
# libstdc++ and libgcc_s, about a third of the instructions of a whole run of
# a small well. The C library stays shared; the Debian package then depends
# on libc6 alone (dpkg-shlibdeps). Off for sanitizer builds, whose runtimes
# expect the shared C++ runtime, and for a program whose target property
# WELL_SHARED_RUNTIME is set (one linking C++ libraries that bring the
# shared runtime anyway: two copies of it in one process are trouble).
#
# The three interactive programs (target property WELL_STATIC_LINK: sedhis,
# phidz, newform) are linked wholly statically, the C library included, as
# static position-independent executables (-static-pie): a run of one well is
# short, and a program with no shared object to load starts without the
# dynamic loader's work (finding, mapping and relocating libc and libm). Of
# the two static forms, -static-pie is the one whose unwinder finds the
# frames of a thrown exception through the executable's frame index, as a
# dynamically linked program does: in a plain -static executable the first
# exception of a run (the stop of a run that ends on an error) sorts every
# frame description first, some 15 million instructions. Where the tool
# chain cannot link -static-pie they are linked -static. They use nothing of
# the C library that needs a shared object at run time (no name service, no
# dlopen, no iconv). WELL_STATIC_PROGRAMS=OFF links them like the others.
# Sanitizer builds keep the shared link: their runtimes cannot be linked
# statically.
option(WELL_STATIC_RUNTIME "Link libstdc++ and libgcc statically into the programs" ON)
option(WELL_STATIC_PROGRAMS "Link sedhis, phidz and newform wholly statically" ON)
if(WELL_STATIC_RUNTIME AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize"
   AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fsanitize")
  set(_exe "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
  set(_shared "$<BOOL:$<TARGET_PROPERTY:WELL_SHARED_RUNTIME>>")
  set(_whole_flag -static)
  if(WELL_STATIC_PROGRAMS)
    set(_whole "$<AND:${_exe},$<BOOL:$<TARGET_PROPERTY:WELL_STATIC_LINK>>,$<NOT:${_shared}>>")
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_compiles("#include <cstdio>\nint main() { std::puts(\"\"); }" WELL_HAVE_STATIC_PIE)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(WELL_HAVE_STATIC_PIE)
      set(_whole_flag -static-pie)
    endif()
  else()
    set(_whole "0")
  endif()
  set(_static "$<AND:${_exe},$<NOT:${_shared}>,$<NOT:${_whole}>>")
  add_link_options($<${_whole}:${_whole_flag}>)
  add_link_options($<${_static}:-static-libstdc++> $<${_static}:-static-libgcc>)
endif()
