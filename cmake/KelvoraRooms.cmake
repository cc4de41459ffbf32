# One library target per room. Rooms are globbed so that adding a source file
# needs no edit here.

# kelvora_domain_room(name DEPS ...): a plain C++ room. It must never see Qt:
# it links no Qt target, and a check run before it compiles fails the build
# when one of its files includes a Qt header.
function(kelvora_domain_room name)
  cmake_parse_arguments(ROOM "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(dep IN LISTS ROOM_DEPS)
    if(dep MATCHES "^Qt")
      message(FATAL_ERROR "room ${name} must not link ${dep}")
    endif()
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ROOM_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ROOM_DEPS})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_no_qt.stamp)
  string(REPLACE ";" "|" file_list "${sources};${headers}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSTAMP=${stamp} -DROOM=${name} "-DFILES=${file_list}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoQt.cmake
    DEPENDS ${sources} ${headers} ${PROJECT_SOURCE_DIR}/cmake/CheckNoQt.cmake
    COMMENT "Checking that ${name} includes no Qt header"
    VERBATIM)
  add_custom_target(${name}_no_qt DEPENDS ${stamp})
  add_dependencies(${name} ${name}_no_qt)
endfunction()

# kelvora_qt_room(name DEPS ...): a room that may use Qt.
function(kelvora_qt_room name)
  cmake_parse_arguments(ROOM "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ROOM_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ROOM_DEPS})
endfunction()
