# The window host (SDL2) and its program, bcv-app-window, which bcv-app runs for the window:
# built when SDL2, Xlib and the VGA picture are.
find_package(SDL2 QUIET)
find_package(X11 QUIET)
if(NOT SDL2_FOUND OR NOT X11_FOUND OR NOT TARGET bcv_picture)
  message(STATUS "Window host not built (needs libsdl2-dev, libx11-dev and console-data)")
  return()
endif()

set(BCV_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB BCV_WINDOW_SOURCES CONFIGURE_DEPENDS ${BCV_WINDOW_DIR}/*.cpp)
list(FILTER BCV_WINDOW_SOURCES EXCLUDE REGEX "_test\\.cpp$")
add_library(bcv_window STATIC ${BCV_WINDOW_SOURCES})
target_link_libraries(bcv_window PUBLIC bcv_picture SDL2::SDL2 PRIVATE X11::X11)

add_executable(bcv-app-window ${CMAKE_SOURCE_DIR}/programs/bcv_app_window.cpp)
target_link_libraries(bcv-app-window PRIVATE bcv_window)

if(BUILD_TESTING)
  file(GLOB BCV_WINDOW_TESTS CONFIGURE_DEPENDS ${BCV_WINDOW_DIR}/*_test.cpp)
  add_executable(bcv_window_tests ${BCV_WINDOW_TESTS} ${CMAKE_SOURCE_DIR}/tests/support/close_window.cpp)
  target_link_libraries(bcv_window_tests PRIVATE bcv_window GTest::gtest GTest::gtest_main X11::X11)
  target_compile_definitions(bcv_window_tests PRIVATE BCV_APP_BINARY="$<TARGET_FILE:bcv-app>")
  add_dependencies(bcv_window_tests bcv-app bcv-app-window)
  gtest_discover_tests(bcv_window_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
