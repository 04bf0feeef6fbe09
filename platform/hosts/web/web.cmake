# The web page (emscripten): the program compiled to WebAssembly with the web
# host, and the page around it, into BCV_WEB_OUTPUT. Natively, the tests of
# the page's keyboard and, once `make web` has built the page, of the page
# in headless Chromium.
set(BCV_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BCV_WEB_OUTPUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder of the built web page")
set(BCV_WEB_KEYBOARD ${BCV_WEB_DIR}/browser_keyboard.cpp ${BCV_WEB_DIR}/browser_key_codes.cpp)

if(NOT EMSCRIPTEN)
  if(BUILD_TESTING)
    add_executable(bcv_web_keyboard_tests ${BCV_WEB_DIR}/browser_keyboard_test.cpp ${BCV_WEB_KEYBOARD})
    target_link_libraries(bcv_web_keyboard_tests PRIVATE bcv_core GTest::gtest GTest::gtest_main)
    gtest_discover_tests(bcv_web_keyboard_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    # The page as `make web` built it; without emscripten it cannot be built.
    add_test(NAME web.built COMMAND sh -c
      "[ -f \"$1/bcv-app.wasm\" ] && exit 0
       command -v emcc >/dev/null || { echo 'SKIPPED: emscripten is not installed, so the web page is not built'; exit 77; }
       echo \"FAIL: no $1/bcv-app.wasm: make web builds it (make test does so first)\"; exit 1"
      web.built ${BCV_WEB_OUTPUT})
    set_tests_properties(web.built PROPERTIES FIXTURES_SETUP web_build SKIP_RETURN_CODE 77)
    # Debian's python3, whose websocket module the test drives Chromium with.
    find_program(BCV_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    foreach(web_test page files devices)
      add_test(NAME web.${web_test} COMMAND ${BCV_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/${web_test}_test.py
        ${BCV_WEB_OUTPUT} $<TARGET_FILE:show_screen>)
      set_tests_properties(web.${web_test} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE
        FIXTURES_REQUIRED web_build)
    endforeach()
  endif()
  return()
endif()

if(NOT TARGET bcv_picture)
  message(FATAL_ERROR "The web page needs the VGA font (console-data)")
endif()

# A standard library without <source_location> gets the fallback.
include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_FLAGS -std=c++20)
check_include_file_cxx(source_location BCV_HAVE_SOURCE_LOCATION)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT BCV_HAVE_SOURCE_LOCATION)
  target_include_directories(bcv_core SYSTEM PUBLIC ${BCV_WEB_DIR}/fallback)
endif()

add_executable(bcv-app-web ${CMAKE_SOURCE_DIR}/programs/bcv_app_web.cpp ${BCV_WEB_DIR}/web_host.cpp
  ${BCV_WEB_DIR}/kept_files.cpp ${BCV_WEB_KEYBOARD})
target_link_libraries(bcv-app-web PRIVATE bcv_picture)
set(BCV_WEB_LIBRARY ${BCV_WEB_DIR}/page/bcv_page_library.js)
# The machine waits in page_wait (asyncify unwinds to the page and back);
# the program's halt unwinds by an exception.
target_link_options(bcv-app-web PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[page_wait] -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[callMain,ccall,FS] -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  --js-library ${BCV_WEB_LIBRARY})
set_target_properties(bcv-app-web PROPERTIES OUTPUT_NAME bcv-app SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${BCV_WEB_OUTPUT} LINK_DEPENDS ${BCV_WEB_LIBRARY})
# The page's own files, copied whenever they change.
set(BCV_WEB_ASSETS)
foreach(asset index.html bcv_page.js zip_file.js)
  add_custom_command(OUTPUT ${BCV_WEB_OUTPUT}/${asset}
    COMMAND ${CMAKE_COMMAND} -E copy ${BCV_WEB_DIR}/page/${asset} ${BCV_WEB_OUTPUT}/${asset}
    DEPENDS ${BCV_WEB_DIR}/page/${asset})
  list(APPEND BCV_WEB_ASSETS ${BCV_WEB_OUTPUT}/${asset})
endforeach()
add_custom_target(bcv-web-page ALL DEPENDS ${BCV_WEB_ASSETS})
