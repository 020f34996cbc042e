# The core's layers, each a static library of its folders' sources (new files land in it by the
# glob). A layer sees the headers of its own folders and of the layers it uses, nothing else: its
# include root in the build tree holds links to exactly those folders, so an include that runs up
# the layers is "file not found" instead of a habit to discourage. Each layer is also linked alone
# over the layers it uses, so a call that runs up the layers fails to link.
set(LORVEK_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)
file(REMOVE_RECURSE ${LORVEK_INCLUDE_ROOTS})
set_property(GLOBAL PROPERTY LORVEK_LAYER_ARCHIVES)
set(LORVEK_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/layer_check.cpp)
# What most of the core's files read, the standard library's commonest headers and SDL's (every layer
# sees the platform folder), compiled once for each layer rather than once for each file: a quarter
# of the core's compile time.
set(LORVEK_LAYER_PRECOMPILED)
foreach(header algorithm array atomic cstdint cstdio cstring functional memory mutex string vector)
  list(APPEND LORVEK_LAYER_PRECOMPILED "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
endforeach()
list(APPEND LORVEK_LAYER_PRECOMPILED "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/src/platform/sdl3.h>")

# The layer include roots stop an include written from the top of src/; this check stops the other
# form, a relative include that climbs out of its folder. Every layer waits for it.
file(GLOB_RECURSE LORVEK_ALL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.c
     ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/include_check.stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}/src -DSTAMP=${CMAKE_BINARY_DIR}/include_check.stamp
          -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
  DEPENDS ${LORVEK_ALL_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
  COMMENT "Checking that no include climbs out of its folder" VERBATIM)
add_custom_target(lorvek_include_check DEPENDS ${CMAKE_BINARY_DIR}/include_check.stamp)
file(WRITE ${LORVEK_EMPTY_SOURCE} "")

# lorvek_layer(<name> FOLDERS <folders under src> [EXCLUDE <folders>] [USES <lower layers>])
# makes lorvek_<name>. A layer whose folders hold no source yet is an interface library, so that
# the layers above can already name it.
function(lorvek_layer name)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;EXCLUDE;USES" ${ARGN})
  set(sources)
  foreach(folder ${LAYER_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp
         ${CMAKE_SOURCE_DIR}/src/${folder}/*.c ${CMAKE_SOURCE_DIR}/src/${folder}/*.S)
    list(APPEND sources ${found})
  endforeach()
  foreach(folder ${LAYER_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${folder}/")
  endforeach()

  # The folders this layer sees: its own and every folder the used layers see.
  set(visible ${LAYER_FOLDERS})
  foreach(lower ${LAYER_USES})
    get_property(lower_visible GLOBAL PROPERTY LORVEK_VISIBLE_${lower})
    list(APPEND visible ${lower_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY LORVEK_VISIBLE_${name} ${visible})

  # One link per visible folder; a folder inside another visible folder is reached through it.
  set(root ${LORVEK_INCLUDE_ROOTS}/${name})
  foreach(folder ${visible})
    set(nested FALSE)
    foreach(other ${visible})
      string(FIND "${folder}" "${other}/" at)
      if(at EQUAL 0)
        set(nested TRUE)
      endif()
    endforeach()
    if(NOT nested)
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()

  set(target lorvek_${name})
  list(TRANSFORM LAYER_USES PREPEND lorvek_ OUTPUT_VARIABLE used_targets)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_precompile_headers(${target} PRIVATE ${LORVEK_LAYER_PRECOMPILED})
    add_dependencies(${target} lorvek_include_check)
    target_include_directories(${target} PRIVATE ${root})
    target_link_libraries(${target} PUBLIC ${used_targets} lorvek_deps)
    set_property(GLOBAL APPEND PROPERTY LORVEK_LAYER_ARCHIVES ${target})
    # The layer whole over the layers it uses alone: a call up the layers (a function declared
    # below and defined above) leaves an undefined symbol and fails this link.
    add_library(${target}_alone SHARED ${LORVEK_EMPTY_SOURCE})
    set_target_properties(${target}_alone PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_checks)
    target_link_libraries(${target}_alone PRIVATE -Wl,--whole-archive $<TARGET_FILE:${target}> -Wl,--no-whole-archive
                          ${used_targets} lorvek_deps -Wl,--no-undefined)
    add_dependencies(${target}_alone ${target})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${used_targets} lorvek_deps)
  endif()
endfunction()

# Bottom to top. The laserdisc player may use the machine framework; the player interpreters drive
# the laserdisc player; the drivers drive the interpreters; the script engine is a game class of its
# own beside the drivers.
lorvek_layer(ground FOLDERS ground platform)
lorvek_layer(cpu FOLDERS cpu USES ground)
lorvek_layer(video FOLDERS video USES ground)
lorvek_layer(gpu FOLDERS gpu USES video)
lorvek_layer(scoreboard FOLDERS scoreboard USES video)
lorvek_layer(sound FOLDERS sound USES ground)
lorvek_layer(machine FOLDERS machine USES cpu video sound)
lorvek_layer(ldp FOLDERS ldp USES machine)
lorvek_layer(players FOLDERS players USES ldp)
lorvek_layer(game FOLDERS game USES players scoreboard)
lorvek_layer(script FOLDERS script USES players scoreboard)
lorvek_layer(startup FOLDERS startup USES game script gpu)
lorvek_layer(frontend FOLDERS frontend USES startup)

# Everything at once, for the shared core, the tests, the benchmarks and the tools, which see every
# folder.
add_library(lorvek_core INTERFACE)
target_include_directories(lorvek_core INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(lorvek_core INTERFACE lorvek_frontend)
get_property(LORVEK_LAYER_ARCHIVES GLOBAL PROPERTY LORVEK_LAYER_ARCHIVES)
# Top first, the order a single-pass linker needs.
list(REVERSE LORVEK_LAYER_ARCHIVES)
