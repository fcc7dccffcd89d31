# The Windows installer: blockwright_msi(OUTPUT VERSION FILES PRODUCT_CODE STAGE...
# DEPENDS...) builds OUTPUT, an MSI of the program at VERSION from the files in the build
# tree's folder FILES, which the commands after STAGE put there, and sets the variable named
# by PRODUCT_CODE to the package's product code. wixl writes the package; dialogs.cmake then adds
# the dialogs and the size that wixl cannot write.
#
# Windows Installer compares versions by their first three fields alone, major.minor.build,
# the first two at most 255 and the third at most 65535. A release's fourth field would be
# ignored (1.0.0.2 would not replace 1.0.0.1), so the MSI's version folds the last two
# fields into its third: major.minor.(patch * 1000 + tweak). Any raised field raises it,
# and an older release stays older.
set(BLOCKWRIGHT_INSTALLER_DIR ${CMAKE_CURRENT_LIST_DIR}/../app/installer)
find_program(BLOCKWRIGHT_WIXL wixl)
find_program(BLOCKWRIGHT_MSIBUILD msibuild)
find_program(BLOCKWRIGHT_MSIINFO msiinfo)

function(blockwright_msi_version version out)
  string(REPLACE "." ";" fields "${version}.0.0.0")
  list(GET fields 0 major)
  list(GET fields 1 minor)
  list(GET fields 2 patch)
  list(GET fields 3 tweak)
  if(major GREATER 255 OR minor GREATER 255 OR patch GREATER 64 OR tweak GREATER 999)
    message(FATAL_ERROR "version ${version} has no MSI form: at most 255.255.64.999")
  endif()
  math(EXPR build "${patch} * 1000 + ${tweak}")
  set(${out} ${major}.${minor}.${build} PARENT_SCOPE)
endfunction()

function(blockwright_msi)
  cmake_parse_arguments(PARSE_ARGV 0 MSI "" "OUTPUT;VERSION;FILES;PRODUCT_CODE" "STAGE;DEPENDS")
  set(BLOCKWRIGHT_MSI_DISPLAY_VERSION ${MSI_VERSION})
  blockwright_msi_version(${MSI_VERSION} BLOCKWRIGHT_MSI_VERSION)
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
