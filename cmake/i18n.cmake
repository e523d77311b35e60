# The message catalogues (GNU gettext). The Japanese texts in the sources are the message ids;
# po/<code>.po holds a language's texts, and msgfmt builds it into the game folder as
# locale/<code>/LC_MESSAGES/pelto.mo, installed under <datadir>/locale (base/i18n.h).
#
# po/pelto.pot, the template for a new language, is made from the sources by
#   cmake --build build --target pelto_pot        (tools/update_pot.sh po/pelto.pot)
# and a language's file brought up to date with it by
#   msgmerge --update po/en.po po/pelto.pot
# The test po_catalogues (tools/check_po.sh) fails while a text of the sources has no English.

find_program(PELTO_MSGFMT msgfmt)
if(NOT PELTO_MSGFMT)
  message(FATAL_ERROR "msgfmt not found: install Debian's gettext package (tools/setup-deps.sh)")
endif()
set(PELTO_LANGUAGES en)
set(PELTO_CATALOGUES)
foreach(lang IN LISTS PELTO_LANGUAGES)
  set(po ${PROJECT_SOURCE_DIR}/po/${lang}.po)
  set(mo ${PELTO_GAME_DIR}/locale/${lang}/LC_MESSAGES/pelto.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PELTO_GAME_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${PELTO_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${lang} message catalogue"
    VERBATIM)
  list(APPEND PELTO_CATALOGUES ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(pelto_catalogues ALL DEPENDS ${PELTO_CATALOGUES})
add_dependencies(pelto_assets pelto_catalogues)
add_dependencies(pelto-cut pelto_catalogues)

add_custom_target(pelto_pot
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/update_pot.sh ${PROJECT_SOURCE_DIR}/po/pelto.pot
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Extracting the message ids into po/pelto.pot"
  VERBATIM)

# Where the programs find the catalogues when installed, relative to their own folder.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_LOCALEDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE PELTO_FULL_LOCALE_DIR)
file(RELATIVE_PATH PELTO_LOCALE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${PELTO_FULL_LOCALE_DIR})
foreach(program pelto peltorc pelto-cut)
  if(TARGET ${program})
    target_compile_definitions(${program} PRIVATE PELTO_LOCALE_FROM_BIN="${PELTO_LOCALE_FROM_BIN}/")
  endif()
endforeach()
