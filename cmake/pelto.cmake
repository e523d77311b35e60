# Helpers that turn the folder layout into targets. Sources are picked up by folder, so adding a
# file to a folder needs no edit here (CONFIGURE_DEPENDS re-globs on every build).
#
# The folders are floors (README "Layout"): a folder includes only its own floor and the floors
# below it; on floor 3 play/ may include presentation/, never the reverse. The build enforces
# it. Each library compiles against an include root of its own, ${CMAKE_BINARY_DIR}/floors/<lib>/,
# that holds links to the headers of its own folder and of the folders of the libraries it
# stands on, and nothing more; `#include "play/game.h"` from any other folder then fails with
# "No such file or directory". The headers are linked one by one, so a folder's root shows
# neither its qt/ port nor any other subfolder. The link lines themselves are checked against
# the floors here, when the build is configured, so a root can only grow downwards.
# A qt/ subfolder (the window system's port of its folder) stands on its own folder and on the
# floors below it, their qt/ folders included; core code never stands on a qt/ folder.

set(PELTO_FLOOR_base 0)
set(PELTO_FLOOR_settings 1)
set(PELTO_FLOOR_graphics 1)
set(PELTO_FLOOR_construction 2)
set(PELTO_FLOOR_presentation 3)
set(PELTO_FLOOR_play 3)
set(PELTO_FLOOR_browser 4)
set(PELTO_FLOOR_skin 4)
set(PELTO_FLOOR_editor 4)
set(PELTO_FLOOR_shell 5)

# Sets OUT to TRUE when folder FROM (a folder, "play/qt", or the folder of a header) may include
# the headers of folder TO, else to the reason it may not.
function(_pelto_may_see from to out)
  string(REGEX MATCH "^[^/]+" ftop "${from}")
  string(REGEX MATCH "^[^/]+" ttop "${to}")
  set(fport FALSE)
  set(tport FALSE)
  # A port: a folder's window code (qt/) or its decoders on an outside library loaded as a
  # module (graphics/vips/).
  if(from MATCHES "(^|/)(qt|vips)(/|$)")
    set(fport TRUE)
  endif()
  if(to MATCHES "(^|/)qt(/|$)")
    set(tport TRUE)
  endif()
  if(NOT DEFINED PELTO_FLOOR_${ftop} OR NOT DEFINED PELTO_FLOOR_${ttop})
    set(${out} "${ftop}/ or ${ttop}/ is not one of the floors (cmake/pelto.cmake)" PARENT_SCOPE)
  elseif(tport AND NOT fport)
    set(${out} "${to}/ is window code, and ${from}/ is core code" PARENT_SCOPE)
  elseif(from STREQUAL to)
    set(${out} TRUE PARENT_SCOPE)
  elseif(ftop STREQUAL ttop)
    # A port stands on the core of its own folder, never the reverse.
    if(fport AND NOT tport)
      set(${out} TRUE PARENT_SCOPE)
    else()
      set(${out} "${to}/ is not below ${from}/" PARENT_SCOPE)
    endif()
  elseif(PELTO_FLOOR_${ttop} LESS PELTO_FLOOR_${ftop})
    set(${out} TRUE PARENT_SCOPE)
  elseif(ftop STREQUAL "play" AND ttop STREQUAL "presentation")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} "${ttop}/ is on floor ${PELTO_FLOOR_${ttop}}, not below ${ftop}/ (floor ${PELTO_FLOOR_${ftop}})"
        PARENT_SCOPE)
  endif()
endfunction()

# pelto_floor(TARGET "DIR[;DIR...]" [ENTRY...]): gives TARGET its include root: the headers of
# its folders DIR and what each ENTRY stands for: a library of these helpers (its folders and
# everything below them), a folder, or one header ("shell/sound/module.h"). Fails the
# configuration on an entry above the target's floor. Links nothing; keywords such as PRIVATE
# and libraries from outside (Qt6::Widgets, dl) among the entries are passed over.
function(pelto_floor target dirs)
  set(root ${CMAKE_BINARY_DIR}/floors/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  set_target_properties(${target} PROPERTIES PELTO_DIRS "${dirs}" PELTO_SEES "")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  pelto_see(${target} ${dirs} ${ARGN})
endfunction()

# pelto_see(TARGET ENTRY...): adds entries, as in pelto_floor, to TARGET's include root.
function(pelto_see target)
  set(root ${CMAKE_BINARY_DIR}/floors/${target})
  get_target_property(dirs ${target} PELTO_DIRS)
  get_target_property(sees ${target} PELTO_SEES)
  foreach(entry IN LISTS ARGN)
    if(TARGET ${entry})
      get_target_property(more ${entry} PELTO_SEES)
      if(NOT more)
        continue()  # not one of the program's libraries (Qt, a system library)
      endif()
    else()
      string(REGEX MATCH "^[^/]+" top "${entry}")
      if(NOT DEFINED PELTO_FLOOR_${top})
        continue()  # a keyword (PRIVATE) or a system library (dl)
      endif()
      set(more ${entry})
    endif()
    foreach(item IN LISTS more)
      if(item IN_LIST sees)
        continue()
      endif()
      set(folder ${item})
      if(item MATCHES "\\.h$")
        get_filename_component(folder ${item} DIRECTORY)
      endif()
      foreach(d IN LISTS dirs)
        _pelto_may_see(${d} ${folder} ok)
        if(NOT ok STREQUAL "TRUE")
          message(FATAL_ERROR "${target} (${d}/) may not include ${item}: ${ok}")
        endif()
      endforeach()
      if(item MATCHES "\\.h$")
        set(headers ${PROJECT_SOURCE_DIR}/${item})
      else()
        file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${item}/*.h)
      endif()
      file(MAKE_DIRECTORY ${root}/${folder})
      foreach(h IN LISTS headers)
        get_filename_component(name ${h} NAME)
        file(CREATE_LINK ${h} ${root}/${folder}/${name} SYMBOLIC)
      endforeach()
      list(APPEND sees ${item})
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES PELTO_SEES "${sees}")
endfunction()

# pelto_core_library(NAME "DIR[;DIR...]" [DEPS...]): a static library of every .cpp directly in
# the folders (subfolders such as qt/ are not included). A folder with no sources yet gives an
# interface library, so later folders can already depend on it. DEPS are linked PUBLIC unless a
# PRIVATE keyword comes before them (a library whose headers stay in the .cpp files).
function(pelto_core_library name dirs)
  set(srcs "")
  foreach(d IN LISTS dirs)
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  pelto_floor(${name} "${dirs}" ${ARGN})
endfunction()

# pelto_qt_library(NAME DIR DEPS...): the window system's port of one folder (DIR is a qt/
# folder), with automoc. DEPS as for pelto_core_library.
function(pelto_qt_library name dirs)
  set(srcs "")
  foreach(d IN LISTS dirs)
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp ${PROJECT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${s})
  endforeach()
  add_library(${name} STATIC ${srcs})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PUBLIC Qt6::Widgets ${ARGN})
  pelto_floor(${name} "${dirs}" ${ARGN})
endfunction()

# pelto_beside(TARGET FOLDER): lets TARGET, a program beside the floors (a test, a benchmark, a
# fuzz target), include the files of the whole top-level FOLDER ("tests", "bench") as
# "FOLDER/...", besides the floors it links.
function(pelto_beside target folder)
  set(root ${CMAKE_BINARY_DIR}/floors/beside-${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
