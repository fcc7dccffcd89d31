# The installer's dialogs, added to the package that wixl wrote (wixl writes no user
# interface): the tables in this folder, in Windows Installer's own text form (.idt), are
# imported with msibuild. The licence dialog shows LICENSE, made into RTF here, and the
# installer's user-interface sequence gets the dialogs' rows. The entry among the installed
# programs gets the size of the files (ARPSIZE, in KiB). And the folder property, which the
# registry search and the folder dialog set, is made secure (passed on to the installation
# that runs as the system), which wixl does not write either. Last, the upgrade rule also
# finds an installed release whose first three fields are this one's (its VersionMax taken
# as inclusive), so that a release raised in its fourth field replaces the one before; the
# package's launch condition refuses it where the installed release is the newer. And the
# registry values are written after the product is registered (WriteRegistryValues after
# RegisterProduct), so that the entry's size the package writes is the one that stays: Wine's
# RegisterProduct writes an EstimatedSize of 0 over it otherwise.
#
# cmake -DMSI= -DFILES= -DTABLES= -DLICENSE= -DWORK= -DMSIBUILD= -DMSIINFO= -P dialogs.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# LICENSE as RTF: its paragraphs kept, its lines within a paragraph joined.
file(READ ${LICENSE} text)
string(REPLACE [[\]] [[\\]] text "${text}")
string(REPLACE "{" [[\{]] text "${text}")
string(REPLACE "}" [[\}]] text "${text}")
string(STRIP "${text}" text)
string(REPLACE "\n\n" [[\par\par ]] text "${text}")
string(REPLACE "\n" " " text "${text}")
set(rtf [[{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Tahoma;}}\f0\fs16 ]])
string(APPEND rtf "${text}}")

file(GLOB tables ${TABLES}/*.idt)
foreach(table ${tables})
  get_filename_component(name ${table} NAME)
  file(READ ${table} rows)
  string(REPLACE "@LICENCE_RTF@" "${rtf}" rows "${rows}")
  file(WRITE ${WORK}/${name} "${rows}")
  list(APPEND imports -i ${name})
endforeach()

# The dialogs in the sequence wixl wrote: the welcome after the costing (the folder dialog
# shows a costed folder), the progress just before the execution, and the three endings at
# their fixed places (-1 finished, -2 cancelled, -3 an error). When this version is
# installed, the dialog that offers to remove it comes before the costing instead: its
# REMOVE=ALL is then costed as if it were given on the command line. (Wine's installer
# does not take a Remove event after the costing: it unregisters the product and keeps its
# components, files and all.)
execute_process(COMMAND ${MSIINFO} export ${MSI} InstallUISequence OUTPUT_VARIABLE sequence
                COMMAND_ERROR_IS_FATAL ANY)
foreach(row "WelcomeDlg\tNOT Installed\t1230" "MaintenanceDlg\tInstalled\t790"
            "ProgressDlg\t\t1280" "ExitDlg\t\t-1" "UserExit\t\t-2" "FatalError\t\t-3")
  string(APPEND sequence "${row}\r\n")
endforeach()
file(WRITE ${WORK}/InstallUISequence.idt "${sequence}")
list(APPEND imports -i InstallUISequence.idt)

file(GLOB_RECURSE files ${FILES}/*)
set(bytes 0)
foreach(file ${files})
  file(SIZE ${file} size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")

execute_process(COMMAND ${MSIINFO} export ${MSI} Property OUTPUT_VARIABLE properties
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\nSecureCustomProperties\t([^\r\n]*)" secure "${properties}")
set(secure "${CMAKE_MATCH_1}")
# The upgrade rule wixl wrote (the releases before this one: Attributes 1, migrate the
# features), which is rewritten with its VersionMax inclusive (512); the row's Attributes are
# part of its key, so it goes and comes back.
execute_process(COMMAND ${MSIINFO} export ${MSI} Upgrade OUTPUT_VARIABLE upgrades
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT upgrades MATCHES "\n([{][-0-9A-F]+[}])\t\t([0-9.]+)\t\t1\t\tWIX_UPGRADE_DETECTED")
  message(FATAL_ERROR "no upgrade rule for the releases before this one in ${MSI}")
endif()
set(upgrade_code ${CMAKE_MATCH_1})
set(upgrade_below ${CMAKE_MATCH_2})

execute_process(COMMAND ${MSIBUILD} ${MSI} ${imports}
                  -q "INSERT INTO `Property` (`Property`, `Value`) VALUES ('ARPSIZE', '${kib}')"
                  -q "UPDATE `Property` SET `Value` = '${secure};INSTALLDIR' WHERE `Property` = 'SecureCustomProperties'"
                  -q "UPDATE `InstallExecuteSequence` SET `Sequence` = 6150 WHERE `Action` = 'WriteRegistryValues'"
                  -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
                  -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('${upgrade_code}', '${upgrade_below}', 513, 'WIX_UPGRADE_DETECTED')"
                WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
