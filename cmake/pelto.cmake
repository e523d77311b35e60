# Helpers that turn the folder layout into targets. Sources are picked up by folder, so adding a
# file to a folder needs no edit here (CONFIGURE_DEPENDS re-globs on every build).

# pelto_core_library(NAME "DIR[;DIR...]" [DEPS...]): a static library of every .cpp directly in
# the folders (subfolders such as qt/ are not included). A folder with no sources yet gives an
# interface library, so later folders can already depend on it.
function(pelto_core_library name dirs)
  set(srcs "")
  foreach(d IN LISTS dirs)
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# pelto_qt_library(NAME "DIR[;DIR...]" DEPS...): the Qt windows, with automoc.
function(pelto_qt_library name dirs)
  set(srcs "")
  foreach(d IN LISTS dirs)
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp ${PROJECT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${s})
  endforeach()
  add_library(${name} STATIC ${srcs})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Widgets ${ARGN})
endfunction()
