# Turns a library's resource file into a C++ source holding its text.
file(READ "${INPUT}" content)
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; edit that file instead.\nextern const char ${SYMBOL}[];\nconst char ${SYMBOL}[] = R\"RESOURCE_TEXTS(${content})RESOURCE_TEXTS\";\n")
