# The page (make web): the program as one script with its WebAssembly inside
# (blockwright_page_program), the page that loads it, its look, the icons, its web app
# manifest, the service worker that keeps it for offline visits and a short README.txt,
# all in the build tree's top folder as a person opens them (index.html), and the zip of
# them, blockwright-VERSION-web.zip.
set(web_out ${PROJECT_BINARY_DIR})
add_executable(blockwright web_main.cc)
target_link_libraries(blockwright PRIVATE app winsys_web)
blockwright_page_program(blockwright)
target_link_options(blockwright PRIVATE
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/offline-register.js")
set_property(TARGET blockwright APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/web/offline-register.js)
set_target_properties(blockwright PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_out})

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/web/index.html.in ${web_out}/index.html @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/web/README.txt.in ${web_out}/README.txt @ONLY)
configure_file(${BLOCKWRIGHT_WEB_CSS} ${web_out}/blockwright.css COPYONLY)
set(page_files index.html README.txt blockwright.css blockwright.js blockwright.webmanifest)
set(manifest_icons "")
foreach(size ${BLOCKWRIGHT_ICON_SIZES})
  configure_file(${PROJECT_SOURCE_DIR}/ui/icons/blockwright-${size}.png
                 ${web_out}/icons/blockwright-${size}.png COPYONLY)
  list(APPEND page_files icons/blockwright-${size}.png)
  list(APPEND manifest_icons "
    {\"src\": \"icons/blockwright-${size}.png\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\"}")
endforeach()
list(JOIN manifest_icons "," MANIFEST_ICONS)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/web/blockwright.webmanifest.in
               ${web_out}/blockwright.webmanifest @ONLY)
foreach(size 16 32)
  configure_file(${PROJECT_SOURCE_DIR}/ui/icons/about-${size}.png
                 ${web_out}/icons/about-${size}.png COPYONLY)
  list(APPEND page_files icons/about-${size}.png)
endforeach()

# The service worker, written once the files it keeps are built.
set(kept_files ${page_files})
add_custom_command(OUTPUT ${web_out}/offline.js VERBATIM
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${web_out} "-DFILES=${kept_files}"
          -DPROJECT_VERSION=${PROJECT_VERSION}
          -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/web/offline.js.in -DOUTPUT=${web_out}/offline.js
          -P ${CMAKE_CURRENT_SOURCE_DIR}/web/offline.cmake
  DEPENDS blockwright ${CMAKE_CURRENT_SOURCE_DIR}/web/offline.js.in
          ${CMAKE_CURRENT_SOURCE_DIR}/web/offline.cmake ${web_out}/index.html
          ${web_out}/README.txt ${web_out}/blockwright.css ${web_out}/blockwright.webmanifest
  COMMENT "Writing the page's service worker")
list(APPEND page_files offline.js)

# The zip, the same bytes from the same sources: its files in one order, each dated by the
# last commit (SOURCE_DATE_EPOCH where it is set, else the first date a zip can hold), with
# no extra fields (zip -X: no owner, no access or change time).
find_program(BLOCKWRIGHT_ZIP zip REQUIRED)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(web_date @$ENV{SOURCE_DATE_EPOCH})
else()
  set(web_date "1980-01-01 00:00:00 UTC")
endif()
set(web_folder blockwright-${PROJECT_VERSION}-web)
set(web_zip ${web_out}/${web_folder}.zip)
list(SORT page_files)
list(TRANSFORM page_files PREPEND ${web_folder}/ OUTPUT_VARIABLE zipped_files)
add_custom_command(OUTPUT ${web_zip} VERBATIM
  COMMAND ${CMAKE_COMMAND} -E rm -rf zip-stage ${web_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory zip-stage/${web_folder}/icons
  COMMAND ${CMAKE_COMMAND} -E copy_directory icons zip-stage/${web_folder}/icons
  COMMAND ${CMAKE_COMMAND} -E copy index.html README.txt blockwright.css blockwright.js
          blockwright.webmanifest offline.js zip-stage/${web_folder}/
  COMMAND find zip-stage -exec touch -d ${web_date} {} +
  COMMAND ${CMAKE_COMMAND} -E chdir zip-stage ${CMAKE_COMMAND} -E env TZ=UTC
          ${BLOCKWRIGHT_ZIP} -X -D -q ${web_zip} ${zipped_files}
  WORKING_DIRECTORY ${web_out}
  DEPENDS blockwright ${web_out}/index.html ${web_out}/README.txt ${web_out}/blockwright.css
          ${web_out}/blockwright.webmanifest ${web_out}/offline.js
  COMMENT "Zipping the page")
add_custom_target(web_zip ALL DEPENDS ${web_zip})
