# Run by kelvora_check_includes (cmake/KelvoraRooms.cmake) with -P. Fails, naming
# the file, the include and the rule, when one of FILES includes
#  - a header of a room not in ALLOWED ("poll/..." from device),
#  - a header of a tool ("report/...", "loadsim/..."): nothing in src/ uses a tool,
#  - with QT OFF, a Qt header in any form: <QObject>, <QtCore>, <QtCore/QTimer>,
#    <qglobal.h>.
# Lists come separated by "|". Touches STAMP when every file passes.
cmake_minimum_required(VERSION 3.25)

foreach(list FILES ALLOWED ROOMS TOOLS)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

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
    if(NOT header MATCHES "/")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" first "${header}")
    if(first IN_LIST ROOMS AND NOT first IN_LIST ALLOWED)
      list(REMOVE_ITEM ALLOWED "${ROOM}")
      string(REPLACE ";" ", " uses "${ALLOWED}")
      if(uses STREQUAL "")
        set(uses "no other room")
      endif()
      list(APPEND problems "${shown}: ${line}: ${ROOM} may not use ${first}, it uses only ${uses} (cmake/KelvoraRooms.cmake)")
      list(APPEND ALLOWED "${ROOM}")
    elseif(first IN_LIST TOOLS AND NOT first IN_LIST ALLOWED)
      list(APPEND problems "${shown}: ${line}: ${ROOM} may not use the tool ${first}, nothing uses a tool")
    endif()
  endforeach()
endforeach()

if(problems)
  string(REPLACE ";" "\n  " text "${problems}")
  message(FATAL_ERROR "include rules broken:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
