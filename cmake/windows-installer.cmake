# The Windows installer: blockwright_msi(OUTPUT VERSION FILES PRODUCT_CODE STAGE...
# DEPENDS...) builds OUTPUT, an MSI of the program at VERSION from the files in the build
# tree's folder FILES, which the commands after STAGE put there, and sets the variable named
# by PRODUCT_CODE to the package's product code. wixl writes the package; dialogs.cmake then adds
# what wixl cannot write: the dialogs, the size, the upgrade rule's inclusive bound and the
# registry's place in the sequence.
#
# The package's ProductVersion is the release's own, all four fields, so that the entry among
# the installed programs (DisplayVersion, which Windows Installer writes from it) shows what
# --version and the file versions say. Windows Installer compares versions by their first
# three fields alone (the first two at most 255, the third at most 65535), so the upgrade
# rules take the fourth into account themselves (dialogs.cmake, blockwright.wxs.in): an
# installed release with the same first three fields is replaced, and one newer in its fourth
# refuses the older package, by the release order the package records in the registry.
set(BLOCKWRIGHT_INSTALLER_DIR ${CMAKE_CURRENT_LIST_DIR}/../app/installer)
find_program(BLOCKWRIGHT_WIXL wixl)
find_program(BLOCKWRIGHT_MSIBUILD msibuild)
find_program(BLOCKWRIGHT_MSIINFO msiinfo)

# The release order of a version: its four fields, each written in five digits, so that
# comparing two as strings (all an installer's condition can do) compares the releases.
function(blockwright_msi_release_order version out)
  string(REPLACE "." ";" fields "${version}.0.0.0")
  list(SUBLIST fields 0 4 fields)
  list(GET fields 0 major)
  list(GET fields 1 minor)
  list(GET fields 2 build)
  if(major GREATER 255 OR minor GREATER 255 OR build GREATER 65535)
    message(FATAL_ERROR "version ${version} has no MSI form: at most 255.255.65535.N")
  endif()
  set(order "")
  foreach(field ${fields})
    string(LENGTH "${field}" length)
    math(EXPR zeros "5 - ${length}")
    string(REPEAT 0 ${zeros} padding)
    list(APPEND order ${padding}${field})
  endforeach()
  list(JOIN order . order)
  set(${out} ${order} PARENT_SCOPE)
endfunction()

function(blockwright_msi)
  cmake_parse_arguments(PARSE_ARGV 0 MSI "" "OUTPUT;VERSION;FILES;PRODUCT_CODE" "STAGE;DEPENDS")
  set(BLOCKWRIGHT_MSI_VERSION ${MSI_VERSION})
  blockwright_msi_release_order(${MSI_VERSION} BLOCKWRIGHT_MSI_RELEASE_ORDER)
  # The upgrade code is the product's for good; the product code and the components' codes
  # are derived from it.
  set(BLOCKWRIGHT_MSI_UPGRADE_CODE D48D5A69-AB34-4049-B324-274B0BF0C22A)
  string(UUID BLOCKWRIGHT_MSI_PRODUCT_CODE NAMESPACE ${BLOCKWRIGHT_MSI_UPGRADE_CODE}
         NAME "product ${MSI_VERSION}" TYPE SHA1 UPPER)
  foreach(component WINDOW CLI DOCUMENTS START_MENU REMEMBERED)
    string(UUID BLOCKWRIGHT_MSI_GUID_${component} NAMESPACE ${BLOCKWRIGHT_MSI_UPGRADE_CODE}
           NAME "component ${component}" TYPE SHA1 UPPER)
  endforeach()
  # wixl finds the files from the script's own folder, by relative paths alone.
  set(BLOCKWRIGHT_MAIN_ICO ui/blockwright.ico)
  set(BLOCKWRIGHT_MSI_FILES ${MSI_FILES})
  set(wxs ${PROJECT_BINARY_DIR}/${MSI_FILES}.wxs)
  configure_file(${BLOCKWRIGHT_INSTALLER_DIR}/blockwright.wxs.in ${wxs} @ONLY)
  file(GLOB tables ${BLOCKWRIGHT_INSTALLER_DIR}/*.idt)
  add_custom_command(OUTPUT ${MSI_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/${MSI_FILES}
    ${MSI_STAGE}
    COMMAND ${BLOCKWRIGHT_WIXL} -a x64 -o ${MSI_OUTPUT} ${wxs}
    COMMAND ${CMAKE_COMMAND} -DMSI=${MSI_OUTPUT} -DFILES=${PROJECT_BINARY_DIR}/${MSI_FILES}
            -DTABLES=${BLOCKWRIGHT_INSTALLER_DIR} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            -DWORK=${PROJECT_BINARY_DIR}/${MSI_FILES}-tables -DMSIBUILD=${BLOCKWRIGHT_MSIBUILD}
            -DMSIINFO=${BLOCKWRIGHT_MSIINFO} -P ${BLOCKWRIGHT_INSTALLER_DIR}/dialogs.cmake
    DEPENDS ${wxs} ${tables} ${BLOCKWRIGHT_INSTALLER_DIR}/dialogs.cmake ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_BINARY_DIR}/ui/blockwright.ico ${MSI_DEPENDS}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} COMMENT "Building ${MSI_OUTPUT}" VERBATIM)
  set(${MSI_PRODUCT_CODE} {${BLOCKWRIGHT_MSI_PRODUCT_CODE}} PARENT_SCOPE)
endfunction()
