# lantern_library(NAME DIR [EXCLUDE SUBDIR...] [LINK ...]): a static library of
# every .cpp below DIR, leaving out the folders under EXCLUDE (libraries of
# their own), tests (*_test.cpp), fuzz targets (*_fuzz.cpp) and the main files
# of programs (server/*_main.cpp, tools/*_main.cpp), linking LINK.
function(lantern_library name dir)
  cmake_parse_arguments(ARG "" "" "LINK;EXCLUDE" ${ARGN})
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
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
endfunction()

# lantern_module(NAME DIR [FILES f.cpp...] [SKIP f.cpp...] [PUBLIC deps...]
# [PRIVATE deps...]): a static library of one engine module, the .cpp files of
# DIR (not below it; tests and fuzz targets left out), or only FILES, less
# SKIP. PUBLIC are the libraries its headers include; PRIVATE those only its
# sources use.
function(lantern_module name dir)
  cmake_parse_arguments(ARG "" "" "FILES;SKIP;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_SOURCE_DIR}/${dir}/ OUTPUT_VARIABLE srcs)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz)\\.cpp$")
  endif()
  foreach(f ${ARG_SKIP})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${dir}/${f})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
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
  target_link_libraries(${name} PRIVATE ${lib})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE LANTERN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()
