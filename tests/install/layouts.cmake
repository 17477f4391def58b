# Both install layouts, laid out into a staging folder (DESTDIR) as a package build does it:
#   - the program folder (`cmake --install build --prefix /opt/velmora`), whose install step
#     writes the initial password file: it must land in the staging folder, not in /opt;
#   - the system layout of the Debian package (component "debian", prefix /usr).
# cmake -DBUILD=<build folder> -DSTAGE=<empty folder to use> -P layouts.cmake

function(expect_files root)
  foreach(file ${ARGN})
    if(NOT EXISTS "${root}/${file}")
      message(FATAL_ERROR "missing after the install: ${root}/${file}")
    endif()
  endforeach()
endfunction()

function(staged_install stage)
  file(REMOVE_RECURSE "${stage}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install ${ARGN} with DESTDIR: ${result}\n${out}")
  endif()
endfunction()

set(had_opt_velmora FALSE)
if(EXISTS /opt/velmora)
  set(had_opt_velmora TRUE)
endif()

staged_install("${STAGE}/folder" --prefix /opt/velmora)
expect_files("${STAGE}/folder/opt/velmora" velmora velmora-cli Guida.pdf unins000.dll)
file(READ "${STAGE}/folder/opt/velmora/unins000.dll" password)
if(NOT password MATCHES "Impronta=")
  message(FATAL_ERROR "the staged password file holds no password:\n${password}")
endif()
if(NOT had_opt_velmora AND EXISTS /opt/velmora)
  message(FATAL_ERROR "a staged install wrote outside the staging folder: /opt/velmora")
endif()

staged_install("${STAGE}/system" --component debian --prefix /usr)
expect_files("${STAGE}/system/usr"
  bin/velmora bin/velmora-cli
  share/applications/velmora.desktop
  share/icons/hicolor/scalable/apps/velmora.svg
  share/icons/hicolor/48x48/apps/velmora.png
  share/icons/hicolor/128x128/apps/velmora.png
  share/icons/hicolor/256x256/apps/velmora.png
  share/man/man1/velmora.1.gz share/man/man1/velmora-cli.1.gz
  share/doc/velmora/Guida.pdf share/doc/velmora/copyright share/doc/velmora/changelog.gz)
file(GLOB metainfo "${STAGE}/system/usr/share/metainfo/*.velmora.metainfo.xml")
if(NOT metainfo)
  message(FATAL_ERROR "no AppStream metadata in ${STAGE}/system/usr/share/metainfo")
endif()
# A system program keeps no data beside itself: the data folder is the user's.
file(GLOB_RECURSE data "${STAGE}/system/*.dll" "${STAGE}/system/*.edb" "${STAGE}/system/*.ini")
if(data)
  message(FATAL_ERROR "the package would hold data files: ${data}")
endif()
