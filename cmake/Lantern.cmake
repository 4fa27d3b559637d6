# lantern_library(NAME DIR [EXCLUDE SUBDIR...] [DEPS ...] [LINK ...]): a static
# library of every .cpp below DIR, leaving out the folders under EXCLUDE
# (libraries of their own), tests (*_test.cpp), fuzz targets (*_fuzz.cpp) and
# the main files of programs (server/*_main.cpp, tools/*_main.cpp). DEPS that
# are our libraries are linked as whole archives (classes that only register
# themselves); LINK is linked plainly.
function(lantern_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;LINK;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${sub}/")
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz)\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "/(server|tools)/[^/]*_main\\.cpp$")
  if(NOT srcs)
    set(stub ${CMAKE_BINARY_DIR}/stub_${name}.cpp)
    file(WRITE ${stub} "// ${dir} has no sources yet.\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^lantern_")
      target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
endfunction()

# lantern_unit_tests(NAME DIR LIB [EXCLUDE SUBDIR...]): one GoogleTest program
# of every *_test.cpp below DIR but the folders under EXCLUDE, registered with
# CTest test by test.
function(lantern_unit_tests name dir lib)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  lantern_link_whole(${name} ${lib})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE LANTERN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# Links a program with whole archives of our libraries, so that classes that
# only register themselves (components, rules) are never dropped by the linker.
function(lantern_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()
