# Refuses a quoted include that climbs folders ("../machine/game.h"): the compiler finds such a file
# beside the including one, past the layer include roots, so it would reach a layer above unseen.
# Every include in the tree is written from the top of src/ instead.
#   cmake -DSOURCE_ROOT=<folder> [-DSTAMP=<file>] -P check_includes.cmake
file(GLOB_RECURSE sources ${SOURCE_ROOT}/*.cpp ${SOURCE_ROOT}/*.c ${SOURCE_ROOT}/*.h)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
  foreach(line ${lines})
    file(RELATIVE_PATH shown ${SOURCE_ROOT} ${source})
    string(STRIP "${line}" line)
    string(APPEND found "  ${shown}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that climb out of their folder (write them from the top of src/):\n${found}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
