# One library a folder. bcv_library(NAME [LINKS targets...] [SOURCES files...] [TEST_LINKS targets...]
# [TEST_SOURCES files...] [RUNS_PROGRAM]) builds the folder's .cpp files but its tests (or SOURCES,
# where only some of them build here) into the static library NAME, linked with LINKS. Where tests
# are built, the folder's *_test.cpp are one test program of their own, NAME_tests, linked with the
# library and TEST_LINKS; RUNS_PROGRAM gives them the path of the built bcv-app as BCV_APP_BINARY.
function(bcv_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "RUNS_PROGRAM" "" "LINKS;SOURCES;TEST_LINKS;TEST_SOURCES")
  set(sources ${ARG_SOURCES})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT BUILD_TESTING OR NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests} ${ARG_TEST_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_RUNS_PROGRAM)
    target_compile_definitions(${name}_tests PRIVATE BCV_APP_BINARY="$<TARGET_FILE:bcv-app>")
    add_dependencies(${name}_tests bcv-app)
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
