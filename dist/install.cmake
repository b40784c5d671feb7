# What `cmake --install` puts under the prefix, where a desktop looks:
#   bin/                               roomedit and its tools
#   share/man/man1/                    a man page for each
#   share/applications/                roomedit.desktop
#   share/icons/hicolor/*/apps/        the icon, as PNGs and as SVG
#   share/roomedit/sample/             the sample data, made by the build
# The desktop entry starts the editor on the installed sample data, and it
# and the man pages name that folder, so they are written at install time,
# when the prefix given to `cmake --install --prefix` is known.
include(GNUInstallDirs)

set(ROOMEDIT_PROGRAMS roomedit make-sample-data worldtool)
if(TARGET artpack)
  list(APPEND ROOMEDIT_PROGRAMS artpack)
endif()
install(TARGETS ${ROOMEDIT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The sample data, written by the build's own sample tool.
set(SAMPLE_DATA_BUILD ${CMAKE_BINARY_DIR}/sample-data)
set(SAMPLE_DATA_FILES qordata.dat monsters.dat rope.dat empty.rom)
list(TRANSFORM SAMPLE_DATA_FILES PREPEND ${SAMPLE_DATA_BUILD}/ OUTPUT_VARIABLE SAMPLE_DATA_OUTPUTS)
add_custom_command(OUTPUT ${SAMPLE_DATA_OUTPUTS}
  COMMAND make-sample-data ${SAMPLE_DATA_BUILD}
  DEPENDS make-sample-data
  COMMENT "Writing the sample data to install")
add_custom_target(sample-data ALL DEPENDS ${SAMPLE_DATA_OUTPUTS})
install(FILES ${SAMPLE_DATA_OUTPUTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/roomedit/sample)

foreach(size IN ITEMS 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/roomedit-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME roomedit.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/roomedit.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Templates filled in at install time: (source, folder under the prefix).
set(ROOMEDIT_TEMPLATES
  "dist/roomedit.desktop.in|${CMAKE_INSTALL_DATADIR}/applications|roomedit.desktop")
foreach(program IN LISTS ROOMEDIT_PROGRAMS)
  if(EXISTS ${CMAKE_SOURCE_DIR}/dist/man/${program}.1)
    list(APPEND ROOMEDIT_TEMPLATES "dist/man/${program}.1|${CMAKE_INSTALL_MANDIR}/man1|${program}.1")
  else()
    message(WARNING "dist/man/${program}.1 is missing: ${program} is installed without a man page")
  endif()
endforeach()
foreach(template IN LISTS ROOMEDIT_TEMPLATES)
  string(REPLACE "|" ";" parts "${template}")
  list(GET parts 0 source)
  list(GET parts 1 folder)
  list(GET parts 2 name)
  install(CODE "
    set(VERSION \"${PROJECT_VERSION}\")
    set(SAMPLE_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/roomedit/sample\")
    set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/${name}\")
    message(STATUS \"Installing: \${target}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/${source}\" \"\${target}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${target}\")")
endforeach()
