# Writes a shader source as a C++ string constant: cmake -DIN=file -DOUT=header -DVAR=name -P this.
# A line '#include "name"' is replaced by that file (from IN's folder); the include extension's own
# line is dropped, since the source is compiled without it.
get_filename_component(dir ${IN} DIRECTORY)
file(STRINGS ${IN} lines)
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#include \"([^\"]+)\"$")
    file(READ ${dir}/${CMAKE_MATCH_1} included)
    string(APPEND text "${included}")
  elseif(NOT line MATCHES "^#extension GL_GOOGLE_include_directive")
    string(APPEND text "${line}\n")
  endif()
endforeach()
get_filename_component(name ${IN} NAME)
file(WRITE ${OUT} "// Generated from ${name} when the core is built.\n#pragma once\n"
                  "inline constexpr char ${VAR}[] = R\"glsl(${text})glsl\";\n")
