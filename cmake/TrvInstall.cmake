# The program laid out as Debian lays out a program: trv2004 in bin/, its own libraries in
# lib/trv2004/, the files it ships in share/trv2004/ (ProgramFolders finds them there), a desktop
# entry and the icon; `cpack -G DEB` packs the same tree, the system libraries named as dependencies.
include(GNUInstallDirs)
set(TRV_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/trv2004)
set(TRV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/trv2004)
set(program_folder ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

set_target_properties(trv2004 PROPERTIES INSTALL_RPATH "$ORIGIN/../${TRV_INSTALL_LIBDIR}")
install(TARGETS trv2004 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The project's libraries, which find each other through $ORIGIN; those that only tests load stay out.
get_property(trv_libraries GLOBAL PROPERTY TRV_LIBRARIES)
list(REMOVE_ITEM trv_libraries platformdbfaults)
set_target_properties(${trv_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${trv_libraries} LIBRARY DESTINATION ${TRV_INSTALL_LIBDIR})

install(DIRECTORY ${program_folder}/UO ${program_folder}/Clf ${program_folder}/Templates
  DESTINATION ${TRV_INSTALL_DATADIR}
  PATTERN "*.lock" EXCLUDE)
install(FILES ${program_folder}/DisplayBundles.ini ${program_folder}/PrintBundles.ini ${program_folder}/lnshapes.shp
  DESTINATION ${TRV_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/trv2004.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/trv2004.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trv2004)
set(CPACK_PACKAGE_VENDOR "Trv2004")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "GIS editor of the digital cadastral map and its registers")
set(CPACK_PACKAGE_INSTALL_DIRECTORY trv2004)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Trv2004 maintainers <maintainers@trv2004.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${program_folder})
# Qt's dialogs in Bulgarian; the word processor that converts an office's old Word templates.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer")
include(CPack)
