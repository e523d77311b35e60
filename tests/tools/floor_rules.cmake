# The floors' rule of cmake/pelto.cmake on pairs of folders: which folder's library may stand on
# (link, and so include) which. Run with `cmake -P`; fails on the first pair judged wrongly.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/pelto.cmake)

# folder | folder it stands on | may it?
set(cases
  "construction|settings|yes"
  "construction|construction|yes"
  "graphics|settings|no"
  "settings|graphics|no"
  "base|shell|no"
  "play|presentation|yes"
  "presentation|play|no"
  "editor|browser|no"
  "skin|play|yes"
  "shell|browser|yes"
  "play|play/qt|no"
  "shell|base/qt|no"
  "play/qt|play|yes"
  "play/qt|presentation/qt|yes"
  "presentation/qt|play/qt|no"
  "browser/qt|play/qt|yes"
  "base/qt|graphics/qt|no"
  "skin/qt|shell/qt|no"
  "shell/qt|shell/sound|yes"
  "shell/sound|play|yes"
  "graphics|tests|no"
)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  list(GET parts 2 expect)
  _pelto_may_see(${from} ${to} ok)
  if(ok STREQUAL "TRUE")
    set(got yes)
  else()
    set(got no)
  endif()
  if(NOT got STREQUAL expect)
    message(FATAL_ERROR "${from}/ standing on ${to}/: expected ${expect}, got ${got} (${ok})")
  endif()
endforeach()
message(STATUS "floors: every pair judged as expected")
