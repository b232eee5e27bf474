# Installs the build into a fresh prefix and checks what lands there.
# Called with -DBUILD_DIR=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path bin/ravelto share/applications/ravelto.desktop
             share/icons/hicolor/32x32/apps/ravelto.png share/icons/hicolor/64x64/apps/ravelto.png)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PREFIX}/bin" OR IS_DIRECTORY "${PREFIX}/bin/ravelto")
  message(FATAL_ERROR "bin/ravelto is not a program")
endif()

execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/ravelto.desktop"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()

file(STRINGS "${PREFIX}/share/applications/ravelto.desktop" entry)
foreach(line "Exec=ravelto" "Icon=ravelto" "Categories=Education;Math;")
  list(FIND entry "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()

# The icons are the sizes their folders say.
file(READ "${PREFIX}/share/icons/hicolor/64x64/apps/ravelto.png" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 16 size)
if(NOT size STREQUAL "0000004000000040")
  message(FATAL_ERROR "the 64x64 icon is ${size}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
