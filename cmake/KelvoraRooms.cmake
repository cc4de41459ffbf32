# The rooms of src/ and the arrows between them, in one table. A room may include
# and link only the rooms it uses; the domain rooms may not include Qt at all.
# Each room is one library target, kelvora_<room>, made by kelvora_room() from
# the sources of its folder (globbed, so a new file needs no edit here). A room
# of the table whose folder does not exist yet is left out until it appears.

set(KELVORA_ROOMS core device poll files program discharge results history history_sql chart platform ui status_page app)
set(KELVORA_QT_ROOMS history_sql chart platform ui status_page app)

set(KELVORA_USES_core "")
set(KELVORA_USES_device core)
set(KELVORA_USES_poll device core)
set(KELVORA_USES_files core)
set(KELVORA_USES_program files core)
set(KELVORA_USES_discharge program files core)
set(KELVORA_USES_results files core)
set(KELVORA_USES_history results files core)
set(KELVORA_USES_history_sql history core)
set(KELVORA_USES_chart results core)
set(KELVORA_USES_platform device core)
set(KELVORA_USES_ui chart program results core)
set(KELVORA_USES_status_page results files core)
set(KELVORA_USES_app status_page ui chart history_sql history platform poll discharge program results files device core)

# The tools, one for each folder of tools/, and the rooms each may use. Nothing
# in src/ uses a tool, and a tool uses no other tool.
set(KELVORA_TOOLS loadsim report soak_driver window_grab)
set(KELVORA_USES_loadsim core)
set(KELVORA_USES_report chart history_sql history program results files core)
set(KELVORA_USES_soak_driver app ui core)
set(KELVORA_USES_window_grab app ui core)
set(KELVORA_QT_TOOLS loadsim report soak_driver window_grab)

file(GLOB _tool_dirs LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/tools ${PROJECT_SOURCE_DIR}/tools/*)
foreach(_dir IN LISTS _tool_dirs)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tools/${_dir} AND NOT _dir IN_LIST KELVORA_TOOLS)
    message(FATAL_ERROR "tools/${_dir} has no row in cmake/KelvoraRooms.cmake: add it to KELVORA_TOOLS with the rooms it uses")
  endif()
endforeach()

# kelvora_include_check_command(out ROOM room ALLOWED rooms... [QT] STAMP file
# FILES files...): the command that checks the includes of FILES for `room`. It
# fails, naming the file, the include and the rule, when one of them includes a
# room outside ALLOWED (its own room counts as allowed), a tool's header, or,
# without QT, any Qt header; else it touches STAMP.
function(kelvora_include_check_command out)
  cmake_parse_arguments(CHECK "QT" "ROOM;STAMP" "ALLOWED;FILES" ${ARGN})
  string(REPLACE ";" "|" files "${CHECK_FILES}")
  string(REPLACE ";" "|" allowed "${CHECK_ROOM};${CHECK_ALLOWED}")
  string(REPLACE ";" "|" rooms "${KELVORA_ROOMS}")
  string(REPLACE ";" "|" tools "${KELVORA_TOOLS}")
  if(CHECK_QT)
    set(qt ON)
  else()
    set(qt OFF)
  endif()
  set(${out} ${CMAKE_COMMAND} -DSTAMP=${CHECK_STAMP} -DROOM=${CHECK_ROOM} -DQT=${qt} "-DALLOWED=${allowed}"
      "-DROOMS=${rooms}" "-DTOOLS=${tools}" "-DFILES=${files}" -DTOP=${PROJECT_SOURCE_DIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake PARENT_SCOPE)
endfunction()

# kelvora_check_includes(target ROOM room ALLOWED rooms... [QT] FILES files...):
# runs that check before `target` builds, and again on every build after one of
# FILES changed, so a wrong include fails the next build.
function(kelvora_check_includes target)
  cmake_parse_arguments(CHECK "QT" "ROOM" "ALLOWED;FILES" ${ARGN})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp)
  set(qt "")
  if(CHECK_QT)
    set(qt QT)
  endif()
  kelvora_include_check_command(command ROOM ${CHECK_ROOM} ALLOWED ${CHECK_ALLOWED} ${qt} STAMP ${stamp}
                                FILES ${CHECK_FILES})
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${command}
    DEPENDS ${CHECK_FILES} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake ${PROJECT_SOURCE_DIR}/cmake/KelvoraRooms.cmake
    COMMENT "Checking the includes of ${CHECK_ROOM}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# kelvora_room(room [EXCLUDE file...] [LINK qt-target...]): the library
# kelvora_<room> of the folder it is called in, linked with the rooms it uses
# that exist. LINK adds Qt modules, for the rooms that may use Qt. EXCLUDE leaves
# files out (main.cpp of the program).
function(kelvora_room room)
  cmake_parse_arguments(ROOM "" "" "EXCLUDE;LINK" ${ARGN})
  if(NOT room IN_LIST KELVORA_ROOMS)
    message(FATAL_ERROR "${room} is not a room of cmake/KelvoraRooms.cmake")
  endif()
  set(qt "")
  if(room IN_LIST KELVORA_QT_ROOMS)
    set(qt QT)
  elseif(ROOM_LINK)
    message(FATAL_ERROR "${room} is a plain C++ room and may not link ${ROOM_LINK}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(file IN LISTS ROOM_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set(uses "")
  foreach(use IN LISTS KELVORA_USES_${room})
    if(EXISTS ${PROJECT_SOURCE_DIR}/src/${use}/CMakeLists.txt)
      list(APPEND uses kelvora_${use})
    endif()
  endforeach()
  set(target kelvora_${room})
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${uses} ${ROOM_LINK})
    if(qt)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${uses} ${ROOM_LINK})
  endif()
  kelvora_check_includes(${target} ROOM ${room} ALLOWED ${KELVORA_USES_${room}} ${qt} FILES ${sources})
endfunction()

# kelvora_tool_includes(target TOOL tool [PLAIN] FILES files...): the include
# check of kelvora_check_includes for a tool's target, by the tool's row. PLAIN
# keeps a part of a Qt tool free of Qt (the report's command line and text).
function(kelvora_tool_includes target)
  cmake_parse_arguments(CHECK "PLAIN" "TOOL" "FILES" ${ARGN})
  if(NOT CHECK_TOOL IN_LIST KELVORA_TOOLS)
    message(FATAL_ERROR "${CHECK_TOOL} is not a tool of cmake/KelvoraRooms.cmake")
  endif()
  set(qt "")
  if(CHECK_TOOL IN_LIST KELVORA_QT_TOOLS AND NOT CHECK_PLAIN)
    set(qt QT)
  endif()
  kelvora_check_includes(${target} ROOM ${CHECK_TOOL} ALLOWED ${KELVORA_USES_${CHECK_TOOL}} ${qt} FILES ${CHECK_FILES})
endfunction()
