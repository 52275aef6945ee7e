# The room graph: which folder of the project may use which.
#
#   project_room(ROOM [TARGETS target...] [DEPENDS room...]
#                [PUBLIC_HEADERS header...] [INTERNALS room...])
#
# ROOM is a folder of the source tree ("job", "tools/cli"). Each of TARGETS
# compiles against an include tree of its own, made here in build/rooms/: the
# room's own folder and the folders of the rooms it DEPENDS on, nothing else.
# An include of a room the declaration does not name is "No such file" at
# compile time. The targets also link the libraries of those rooms, so the
# declaration is the one place a room's uses are written.
#
# A room with PUBLIC_HEADERS shows only those headers to the rooms that use it;
# a room that names it under INTERNALS (its own tests and fuzz targets) sees
# the whole folder.
#
# Rooms are declared bottom-up: a room may name only rooms declared before it,
# so no arrow of the graph runs back up. The graph is written to
# build/rooms/graph.txt, one room a line with what it may use; a test holds
# docs/design.md's room table against it.

set(ROOM_TREES_DIR ${CMAKE_BINARY_DIR}/rooms)
file(REMOVE_RECURSE ${ROOM_TREES_DIR})
file(MAKE_DIRECTORY ${ROOM_TREES_DIR})
set_property(GLOBAL PROPERTY PROJECT_ROOMS "")

function(_room_slug room out)
  string(REPLACE "/" "_" slug "${room}")
  set(${out} ${slug} PARENT_SCOPE)
endfunction()

# Links FOLDER (a folder path relative to the tree) to SOURCE inside TREE,
# making the parent folders ("tools/") as real folders.
function(_room_link tree folder source)
  get_filename_component(parent "${tree}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${source} ${tree}/${folder} SYMBOLIC)
endfunction()

function(project_room room)
  cmake_parse_arguments(PARSE_ARGV 1 ROOM "" "" "TARGETS;DEPENDS;PUBLIC_HEADERS;INTERNALS")
  get_property(declared GLOBAL PROPERTY PROJECT_ROOMS)
  if(room IN_LIST declared)
    message(FATAL_ERROR "room ${room} is declared twice")
  endif()
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${room})
    message(FATAL_ERROR "room ${room} names no folder of the source tree")
  endif()
  foreach(used IN LISTS ROOM_DEPENDS ROOM_INTERNALS)
    if(NOT used IN_LIST declared)
      message(FATAL_ERROR "room ${room} uses ${used}, which is not declared before it: "
                          "rooms are declared bottom-up, and no arrow runs back up")
    endif()
  endforeach()
  foreach(internal IN LISTS ROOM_INTERNALS)
    if(NOT internal IN_LIST ROOM_DEPENDS)
      message(FATAL_ERROR "room ${room} names ${internal} under INTERNALS but not under DEPENDS")
    endif()
  endforeach()

  _room_slug(${room} slug)
  # What the rooms that use this one see of it.
  if(ROOM_PUBLIC_HEADERS)
    set(shown ${ROOM_TREES_DIR}/.public/${slug})
    file(MAKE_DIRECTORY ${shown})
    foreach(header IN LISTS ROOM_PUBLIC_HEADERS)
      if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${room}/${header})
        message(FATAL_ERROR "room ${room}: public header ${header} does not exist")
      endif()
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${room}/${header} ${shown}/${header} SYMBOLIC)
    endforeach()
  else()
    set(shown ${CMAKE_SOURCE_DIR}/${room})
  endif()
  set_property(GLOBAL PROPERTY ROOM_${slug}_SHOWN ${shown})
  set_property(GLOBAL APPEND PROPERTY PROJECT_ROOMS ${room})
  set_property(GLOBAL PROPERTY ROOM_${slug}_DEPENDS "${ROOM_DEPENDS}")

  # The room's own include tree.
  set(tree ${ROOM_TREES_DIR}/${slug})
  _room_link(${tree} ${room} ${CMAKE_SOURCE_DIR}/${room})
  set(libraries "")
  foreach(used IN LISTS ROOM_DEPENDS)
    _room_slug(${used} used_slug)
    string(FIND "${used}/" "${room}/" inside)
    if(inside EQUAL 0)
      # A room inside this one ("tests/support" in "tests") is already in view.
    elseif(used IN_LIST ROOM_INTERNALS)
      _room_link(${tree} ${used} ${CMAKE_SOURCE_DIR}/${used})
    else()
      get_property(used_shown GLOBAL PROPERTY ROOM_${used_slug}_SHOWN)
      _room_link(${tree} ${used} ${used_shown})
    endif()
    get_property(used_library GLOBAL PROPERTY ROOM_${used_slug}_LIBRARY)
    if(used_library)
      list(APPEND libraries ${used_library})
    endif()
  endforeach()

  foreach(target IN LISTS ROOM_TARGETS)
    target_include_directories(${target} PRIVATE ${tree})
    if(WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(libraries)
      target_link_libraries(${target} PUBLIC ${libraries})
    endif()
  endforeach()
  # The room's library is its first library target; the rooms that use it link it.
  foreach(target IN LISTS ROOM_TARGETS)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "LIBRARY$")
      set_property(GLOBAL PROPERTY ROOM_${slug}_LIBRARY ${target})
      break()
    endif()
  endforeach()
endfunction()

# The include tree of ROOM, for a check that compiles a probe as that room would.
function(room_include_tree room out)
  _room_slug(${room} slug)
  set(${out} ${ROOM_TREES_DIR}/${slug} PARENT_SCOPE)
endfunction()

# Writes build/rooms/graph.txt: "room: used used ...", in the order declared.
function(write_room_graph)
  get_property(rooms GLOBAL PROPERTY PROJECT_ROOMS)
  set(text "")
  foreach(room IN LISTS rooms)
    _room_slug(${room} slug)
    get_property(uses GLOBAL PROPERTY ROOM_${slug}_DEPENDS)
    list(JOIN uses " " joined)
    string(APPEND text "${room}: ${joined}\n")
  endforeach()
  file(WRITE ${ROOM_TREES_DIR}/graph.txt "${text}")
endfunction()
