# The test programs on WebAssembly, in the web tree: GoogleTest programs that the Linux
# tree's tests run in headless Chromium with run_program.mjs (which also takes the
# pictures), each with a page beside it that loads it over the program's look and icons.
set(BLOCKWRIGHT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${BLOCKWRIGHT_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources: the page alone, without its test programs")
  return()
endif()
set(INSTALL_GTEST OFF)
set(gtest_disable_pthreads ON CACHE BOOL "A page's program has one thread")
add_subdirectory(${BLOCKWRIGHT_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(web_tests ${PROJECT_BINARY_DIR}/tests)
function(blockwright_web_test name)
  add_executable(${name} ${ARGN} web/test_main.cc)
  target_link_libraries(${name} PRIVATE GTest::gtest)
  blockwright_page_program(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_tests})
  target_link_options(${name} PRIVATE "SHELL:-s EXIT_RUNTIME=1")  # the runner waits for the end
  set(BLOCKWRIGHT_TEST_PROGRAM ${name})
  configure_file(web/program.html.in ${web_tests}/${name}.html @ONLY)
endfunction()

# The scenarios, the random use and the pictures, on the in-memory desktop and on the
# page's backend.
foreach(test dialog_test random_use_test picture_test)
  blockwright_web_test(${test} ${test}.cc screen.cc web_screen.cc)
  target_link_libraries(${test} PRIVATE app winsys_headless winsys_web)
  target_link_options(${test} PRIVATE "SHELL:-s FORCE_FILESYSTEM=1")  # the pictures' files
endforeach()
target_compile_definitions(picture_test PRIVATE BLOCKWRIGHT_PICTURE_DIR="/pictures/web")

# The engine's paths in the page (the portable one and, on WebAssembly's SIMD, ssse3) and
# the vbmi path's model: the published vectors, their files inside the program.
add_library(web_test_vectors STATIC kat_vectors.cc)
target_include_directories(web_test_vectors PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(web_test_vectors PUBLIC BLOCKWRIGHT_TEST_DATA_DIR="/data")
add_library(web_vbmi_model OBJECT ${PROJECT_SOURCE_DIR}/des/engine.cc)
target_compile_definitions(web_vbmi_model PRIVATE BLOCKWRIGHT_DES_PATH_VBMI_MODEL)
target_include_directories(web_vbmi_model PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(web_vbmi_model PRIVATE -include ${CMAKE_CURRENT_SOURCE_DIR}/avx512_model.h)
blockwright_web_test(cipher_test cipher_test.cc $<TARGET_OBJECTS:web_vbmi_model>)
target_link_libraries(cipher_test PRIVATE des web_test_vectors)
target_link_options(cipher_test PRIVATE "SHELL:--embed-file ${CMAKE_CURRENT_SOURCE_DIR}/data@/data")

# AES in the page: its portable path (WebAssembly has no AES-NI), FIPS 197's examples, NIST's
# known answers and SP 800-38B's CMAC.
blockwright_web_test(aes_test aes_test.cc)
target_link_libraries(aes_test PRIVATE modes web_test_vectors)
target_link_options(aes_test PRIVATE "SHELL:--embed-file ${CMAKE_CURRENT_SOURCE_DIR}/data@/data")
