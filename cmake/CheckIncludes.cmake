# Run by kelvora_check_includes (cmake/KelvoraRooms.cmake) with -P. Fails, naming
# the file, the include and the rule, when one of FILES includes
#  - a header of a room not in ALLOWED ("poll/..." from device),
#  - a header of a tool not in ALLOWED ("report/...", "loadsim/..."): nothing in
#    src/ uses a tool, and a tool uses no other tool,
#  - with QT OFF, a Qt header in any form: <QObject>, <QtCore>, <QtCore/QTimer>,
#    <qglobal.h>.
# A header is judged by the file it leads to, found as the compiler finds it: a
# quoted include in the including file's folder first, then in src/ and tools/;
# one spelled "./" or "../" always from the including file's folder. So
# "../ui/twips.h" from src/files is ui's header. A header found nowhere is
# judged by its first folder as spelled.
# Lists come separated by "|". Touches STAMP when every file passes.
cmake_minimum_required(VERSION 3.25)

foreach(list FILES ALLOWED ROOMS TOOLS)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

# The room or tool whose header an include leads to: kind "room", "tool" or ""
# (none, such as a system header or one of the tests), and its name.
function(include_owner file spelled header kind_out name_out)
  cmake_path(GET file PARENT_PATH folder)
  set(found "")
  if(spelled MATCHES "^\"")
    if(header MATCHES "^\\.\\.?/" OR EXISTS "${folder}/${header}")
      set(found "${folder}/${header}")
    endif()
  endif()
  foreach(base IN ITEMS src tools)
    if(found STREQUAL "" AND EXISTS "${TOP}/${base}/${header}")
      set(found "${TOP}/${base}/${header}")
    endif()
  endforeach()
  set(kind "")
  set(name "")
  if(NOT found STREQUAL "")
    cmake_path(NORMAL_PATH found)
    cmake_path(IS_PREFIX TOP "${found}" NORMALIZE inside)
    if(inside)
      file(RELATIVE_PATH relative "${TOP}" "${found}")
      if(relative MATCHES "^src/([^/]+)/" AND CMAKE_MATCH_1 IN_LIST ROOMS)
        set(kind room)
        set(name "${CMAKE_MATCH_1}")
      elseif(relative MATCHES "^tools/([^/]+)/" AND CMAKE_MATCH_1 IN_LIST TOOLS)
        set(kind tool)
        set(name "${CMAKE_MATCH_1}")
      endif()
    endif()
  elseif(header MATCHES "^([^/]+)/")
    if(CMAKE_MATCH_1 IN_LIST ROOMS)
      set(kind room)
    elseif(CMAKE_MATCH_1 IN_LIST TOOLS)
      set(kind tool)
    endif()
    set(name "${CMAKE_MATCH_1}")
  endif()
  set(${kind_out} "${kind}" PARENT_SCOPE)
  set(${name_out} "${name}" PARENT_SCOPE)
endfunction()

set(problems "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  file(RELATIVE_PATH shown "${TOP}" "${file}")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" spelled "${line}")
    set(header "${CMAKE_MATCH_1}")
    string(STRIP "${line}" line)
    if(NOT QT AND header MATCHES "^(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/.*|q[a-z0-9_]+\\.h)$")
      list(APPEND problems "${shown}: ${line}: ${ROOM} is a plain C++ room and may not include Qt")
      continue()
    endif()
    include_owner("${file}" "${spelled}" "${header}" kind first)
    if(kind STREQUAL "room" AND NOT first IN_LIST ALLOWED)
      list(REMOVE_ITEM ALLOWED "${ROOM}")
      string(REPLACE ";" ", " uses "${ALLOWED}")
      if(uses STREQUAL "")
        set(uses "no other room")
      endif()
      list(APPEND problems "${shown}: ${line}: ${ROOM} may not use ${first}, it uses only ${uses} (cmake/KelvoraRooms.cmake)")
      list(APPEND ALLOWED "${ROOM}")
    elseif(kind STREQUAL "tool" AND NOT first IN_LIST ALLOWED)
      list(APPEND problems "${shown}: ${line}: ${ROOM} may not use the tool ${first}: no room and no other tool uses a tool")
    endif()
  endforeach()
endforeach()

if(problems)
  string(REPLACE ";" "\n  " text "${problems}")
  message(FATAL_ERROR "include rules broken:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
