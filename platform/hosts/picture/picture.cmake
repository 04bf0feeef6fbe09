# The VGA picture dot by dot, shared by the window and the web page: built
# when the VGA console font is found, whose glyphs it embeds.
find_file(BCV_VGA_FONT default8x16.psf.gz PATHS /usr/share/consolefonts /usr/share/kbd/consolefonts
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT BCV_VGA_FONT)
  message(STATUS "VGA picture not built (needs console-data)")
  return()
endif()

set(BCV_PICTURE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BCV_FONT_HEADER ${CMAKE_CURRENT_BINARY_DIR}/generated/vga_font_glyphs.h)
add_custom_command(OUTPUT ${BCV_FONT_HEADER}
  COMMAND ${CMAKE_COMMAND} -DFONT=${BCV_VGA_FONT} -DOUTPUT=${BCV_FONT_HEADER} -P ${BCV_PICTURE_DIR}/embed_font.cmake
  DEPENDS ${BCV_VGA_FONT} ${BCV_PICTURE_DIR}/embed_font.cmake
  COMMENT "Embedding the VGA font")

add_library(bcv_picture STATIC ${BCV_PICTURE_DIR}/vga_picture.cpp ${BCV_PICTURE_DIR}/sharp_scale.cpp
  ${BCV_PICTURE_DIR}/picture_screen.cpp ${BCV_FONT_HEADER})
target_include_directories(bcv_picture PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(bcv_picture PUBLIC bcv_core)

if(BUILD_TESTING)
  add_executable(bcv_picture_tests ${BCV_PICTURE_DIR}/vga_picture_test.cpp ${BCV_PICTURE_DIR}/sharp_scale_test.cpp
    ${BCV_PICTURE_DIR}/picture_screen_test.cpp)
  target_link_libraries(bcv_picture_tests PRIVATE bcv_picture GTest::gtest GTest::gtest_main)
  gtest_discover_tests(bcv_picture_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()
