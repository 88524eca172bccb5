# Writes the module's resource ids, one constant a row of the resource table
# (ResourceTable.cpp), so the code names a resource by the table's own name
# and number instead of declaring its own copy:
#   cmake -DINPUT=ResourceTable.cpp -DOUTPUT=ResourceIds.h -P ResourceIds.cmake
file(STRINGS "${INPUT}" rows REGEX "^[ \t]*\\{\\{L\"[A-Za-z0-9_]+\", [A-Z]\\}, \\{[0-9]+, [A-Z]\\}\\},")
set(text "#pragma once\n// Generated from src/res/ResourceTable.cpp by src/res/ResourceIds.cmake:\n// add or change a resource in the table, not here.\n\n")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^[ \t]*\\{\\{L\"([A-Za-z0-9_]+)\", [A-Z]\\}, \\{([0-9]+), [A-Z]\\}\\},.*$" "inline constexpr int \\1 = \\2;" line "${row}")
  string(APPEND text "${line}\n")
endforeach()
# Rewritten only when it changes, so a table edit that adds nothing
# rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
