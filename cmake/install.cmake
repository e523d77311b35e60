# Installation (cmake --install) and the Debian package (cpack -G DEB).
#
#   <bin>/pelto, pelto-cut, peltorc
#   <libdir>/<multiarch>/pelto/pelto-sound.so     the sound module, loaded once sound effects are on
#   <libdir>/<multiarch>/pelto/pelto-pictures.so  the picture module, loaded at the first PNG, WebP, ... picture
#   <datadir>/pelto/                 the game data: data/, bkimg/, SOUND/, SKIN/, skin/, the guides
#                                    (<datadir>/games/pelto/ when the programs go to games/)
#   <datadir>/locale/<code>/LC_MESSAGES/pelto.mo   the message catalogues (cmake/i18n.cmake)
#   <datadir>/applications/          pelto.desktop, peltorc.desktop
#   <datadir>/icons/hicolor/NxN/apps pelto.png, peltorc.png (tools/gen_icons)
#   <datadir>/metainfo/              the AppStream description
#   <mandir>/man1/pelto-cut.1.gz, man6/pelto.6.gz, man6/peltorc.6.gz
#   <docdir>/                        README.md, copyright, changelog.gz
#
# An installed program finds its data relative to its own folder (PELTO_DATA_FROM_BIN), so an
# install under any prefix, or a staged one under DESTDIR, works where it lies. Each player's
# files go to a game folder of their own (base/game_folder.h).

set(PELTO_HOMEPAGE_URL "https://pelto.example.org" CACHE STRING
  "The project's web page, named in the AppStream description (its screenshot is <url>/screenshot.png)")
set(PELTO_APPSTREAM_ID "org.example.pelto" CACHE STRING "The AppStream component id (reverse domain name)")

# Debian keeps games in /usr/games and their data in /usr/share/games: a build whose programs go
# to games/ (-DCMAKE_INSTALL_BINDIR=games) puts the data beside the other games' data.
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(PELTO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/pelto)
else()
  set(PELTO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/pelto)
endif()
# The sound module is the game's private file, kept where Debian keeps private modules: in the
# architecture's own library folder (lib/<multiarch>/pelto), which is not on the linker's path,
# so the package asks nothing of the linker cache when it is installed or removed.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "${CMAKE_LIBRARY_ARCHITECTURE}$")
  set(PELTO_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/${CMAKE_LIBRARY_ARCHITECTURE}/pelto)
else()
  set(PELTO_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/pelto)
endif()
cmake_path(ABSOLUTE_PATH PELTO_DATA_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE PELTO_FULL_DATA_DIR)
cmake_path(ABSOLUTE_PATH PELTO_MODULE_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE PELTO_FULL_MODULE_DIR)
file(RELATIVE_PATH PELTO_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${PELTO_FULL_DATA_DIR})
foreach(program pelto peltorc)
  if(TARGET ${program})
    target_compile_definitions(${program} PRIVATE PELTO_DATA_FROM_BIN="${PELTO_DATA_FROM_BIN}/")
  endif()
endforeach()
foreach(program pelto peltorc pelto-cut)
  if(TARGET ${program})
    target_compile_definitions(${program} PRIVATE PELTO_VERSION="${PROJECT_VERSION}")
  endif()
endforeach()

install(TARGETS pelto-cut RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The picture module, like the sound module, is a private file found relative to the program.
install(TARGETS pelto-pictures LIBRARY DESTINATION ${PELTO_MODULE_DIR})
file(RELATIVE_PATH PELTO_PICTURES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${PELTO_FULL_MODULE_DIR})
target_compile_definitions(pelto_graphics PRIVATE PELTO_PICTURES_FROM_BIN="${PELTO_PICTURES_FROM_BIN}/")
if(PELTO_QT)
  install(TARGETS pelto peltorc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The game finds its sound module relative to its own folder.
  install(TARGETS pelto-sound LIBRARY DESTINATION ${PELTO_MODULE_DIR})
  file(RELATIVE_PATH PELTO_SOUND_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${PELTO_FULL_MODULE_DIR})
  target_compile_definitions(pelto_shell_qt PRIVATE PELTO_SOUND_FROM_BIN="${PELTO_SOUND_FROM_BIN}/")
endif()

# The game data, as the build lays it out in the game folder (a player's own files left there by
# a run from the build folder are not data and stay out).
install(DIRECTORY ${PELTO_GAME_DIR}/data ${PELTO_GAME_DIR}/bkimg ${PELTO_GAME_DIR}/SOUND
                  ${PELTO_GAME_DIR}/SKIN ${PELTO_GAME_DIR}/skin
        DESTINATION ${PELTO_DATA_DIR})
install(FILES ${PELTO_GAME_DIR}/お読みください.txt ${PELTO_GAME_DIR}/ReadMe.txt DESTINATION ${PELTO_DATA_DIR})

# Desktop integration. The icons are drawn at build time by tools/gen_icons.
if(PELTO_QT)
  add_executable(gen_icons tools/gen_icons.cpp)
  target_link_libraries(gen_icons PRIVATE Qt6::Gui)
  set(PELTO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  set(PELTO_ICON_STAMP ${PELTO_ICON_DIR}/hicolor/256x256/apps/pelto.png)
  # The game folder gets them too: the programs take their window icons from there (or from the
  # installed icon folder) rather than asking the desktop's icon theme.
  set(PELTO_GAME_ICON_STAMP ${PELTO_GAME_DIR}/icons/hicolor/256x256/apps/pelto.png)
  add_custom_command(
    OUTPUT ${PELTO_ICON_STAMP} ${PELTO_GAME_ICON_STAMP}
    COMMAND gen_icons ${PELTO_ICON_DIR}
    COMMAND gen_icons ${PELTO_GAME_DIR}/icons
    DEPENDS gen_icons
    COMMENT "Drawing the programs' icons"
    VERBATIM)
  add_custom_target(pelto_icons ALL DEPENDS ${PELTO_ICON_STAMP} ${PELTO_GAME_ICON_STAMP})
  add_dependencies(pelto pelto_icons)
  add_dependencies(peltorc pelto_icons)
  # What a player needs to play, and nothing else (no tests, no benchmarks): the programs, the
  # sound module and the game folder's pictures, sounds, skin and icons. run.sh builds this.
  add_custom_target(pelto_game)
  add_dependencies(pelto_game pelto peltorc pelto-cut pelto-sound pelto_assets pelto_skin_assets pelto_icons)
endif()
set(PELTO_DIST ${PROJECT_SOURCE_DIR}/dist)
set(PELTO_METAINFO ${CMAKE_BINARY_DIR}/dist/${PELTO_APPSTREAM_ID}.metainfo.xml)
configure_file(${PELTO_DIST}/pelto.metainfo.xml.in ${PELTO_METAINFO} @ONLY)
if(PELTO_QT)
  install(FILES ${PELTO_DIST}/pelto.desktop ${PELTO_DIST}/peltorc.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PELTO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${PELTO_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# The manual pages and the package's change log, compressed as Debian keeps them.
set(CPACK_PACKAGE_CONTACT "pelto maintainers <maintainers@users.noreply.c-seed-148397f2.example>")
configure_file(${PELTO_DIST}/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
set(PELTO_COMPRESSED)
foreach(doc ${PROJECT_SOURCE_DIR}/docs/pelto-cut.1 ${PROJECT_SOURCE_DIR}/docs/pelto.6
            ${PROJECT_SOURCE_DIR}/docs/peltorc.6 ${CMAKE_BINARY_DIR}/dist/changelog)
  get_filename_component(name ${doc} NAME)
  set(out ${CMAKE_BINARY_DIR}/dist/${name}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${doc} ${out}
    DEPENDS ${doc}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND PELTO_COMPRESSED ${out})
endforeach()
add_custom_target(pelto_docs ALL DEPENDS ${PELTO_COMPRESSED})
install(FILES ${CMAKE_BINARY_DIR}/dist/pelto-cut.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(PELTO_QT)
  install(FILES ${CMAKE_BINARY_DIR}/dist/pelto.6.gz ${CMAKE_BINARY_DIR}/dist/peltorc.6.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz ${PROJECT_SOURCE_DIR}/README.md ${PELTO_DIST}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. The shared libraries' packages are found by dpkg-shlibdeps; the rest is
# what the game needs at run time besides them.
set(CPACK_PACKAGE_NAME pelto)
set(CPACK_PACKAGE_VENDOR "pelto")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw-puzzle game made from your own photos")
set(CPACK_PACKAGE_DESCRIPTION "pelto cuts a photo (BMP, JPEG, PNG, WebP, GIF, TIFF, HEIF or AVIF) into up
to 1000 interlocking pieces with curved edges, scatters them over a
scrolling desk, and lets you drag, turn and flip them until neighbours snap
together. The game speaks Japanese or English.
The package also holds peltorc, an editor of the pieces' edge shapes, and
pelto-cut, which cuts a picture from the command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PELTO_HOMEPAGE_URL})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps games in /usr/games: a build whose programs go there (-DCMAKE_INSTALL_BINDIR=games)
# makes a package of the games section, any other one of the graphical programs' section.
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop opener (xdg-open) shows the player's guide and the web links; the Japanese texts
# need a font that has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic, xdg-utils")
include(CPack)
