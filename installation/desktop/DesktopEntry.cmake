# Writes one desktop entry for the folder Kelvo is installed in. Run at install
# time (included with KELVO_DIR, KELVO_ENTRY_TEMPLATE and KELVO_ENTRY_OUTPUT
# set), or alone: cmake -DKELVO_DIR=... -DKELVO_ENTRY_TEMPLATE=... -DKELVO_ENTRY_OUTPUT=... -P DesktopEntry.cmake
#
# The folder may hold any character, so each key gets it escaped as the
# freedesktop.org rules for desktop entries ask:
# - a string value (Path, Icon): a backslash is written as "\\";
# - Exec: the program is a quoted argument, in which '"', '`', '$' and '\' take
#   a backslash before them; that is then escaped as a string value, which
#   doubles every backslash; and '%' is written as "%%", since a lone '%'
#   starts a field code.

foreach(required KELVO_DIR KELVO_ENTRY_TEMPLATE KELVO_ENTRY_OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "DesktopEntry.cmake needs ${required}")
  endif()
endforeach()

set(KELVO_DIR_VALUE "${KELVO_DIR}")
string(REPLACE "\\" "\\\\" KELVO_DIR_VALUE "${KELVO_DIR_VALUE}")

set(KELVO_DIR_EXEC "${KELVO_DIR}")
string(REPLACE "\\" "\\\\\\\\" KELVO_DIR_EXEC "${KELVO_DIR_EXEC}")
string(REPLACE "\"" "\\\\\"" KELVO_DIR_EXEC "${KELVO_DIR_EXEC}")
string(REPLACE "`" "\\\\`" KELVO_DIR_EXEC "${KELVO_DIR_EXEC}")
string(REPLACE "$" "\\\\$" KELVO_DIR_EXEC "${KELVO_DIR_EXEC}")
string(REPLACE "%" "%%" KELVO_DIR_EXEC "${KELVO_DIR_EXEC}")

configure_file("${KELVO_ENTRY_TEMPLATE}" "${KELVO_ENTRY_OUTPUT}" @ONLY)
