# The scenario programs on the page's backend, in the web tree: each is GoogleTest on
# WebAssembly with the screens of the in-memory desktop and of the page, run in headless
# Chromium by run_program.mjs from the Linux tree's tests (which also take the pictures). A
# page for each beside it, which loads it over the program's look and icons.
set(BLOCKWRIGHT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${BLOCKWRIGHT_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources: the page alone, without its test programs")
  return()
endif()
set(INSTALL_GTEST OFF)
set(gtest_disable_pthreads ON CACHE BOOL "A page's program has one thread")
add_subdirectory(${BLOCKWRIGHT_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(web_tests ${PROJECT_BINARY_DIR}/tests)
foreach(test dialog_test random_use_test picture_test)
  add_executable(${test} ${test}.cc screen.cc web_screen.cc web/test_main.cc)
  target_link_libraries(${test} PRIVATE GTest::gtest app winsys_headless winsys_web)
  set_target_properties(${test} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${web_tests})
  target_link_options(${test} PRIVATE "SHELL:-s ENVIRONMENT=web" "SHELL:-s EXIT_RUNTIME=1"
                      "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s FORCE_FILESYSTEM=1"
                      "SHELL:-s WASM_ASYNC_COMPILATION=0" "SHELL:-s SINGLE_FILE=1"
                      "SHELL:-s EXPORTED_FUNCTIONS=['_main','_bw_dialog_key']")
  set(BLOCKWRIGHT_TEST_PROGRAM ${test})
  configure_file(web/program.html.in ${web_tests}/${test}.html @ONLY)
endforeach()
target_compile_definitions(picture_test PRIVATE BLOCKWRIGHT_PICTURE_DIR="/pictures/web")
