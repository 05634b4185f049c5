# Run at install time (cmake --install, cpack): writes the desktop entry with the absolute path of
# the installed program. KORVEL_DESKTOP_SOURCE, KORVEL_DESKTOP_STAGE, korvel_prefix and
# korvel_game_dir come from the install code before it (cmake/Packaging.cmake).
set(korvel_program "${korvel_prefix}/${korvel_game_dir}/korvel")
# The desktop entry rules: a path in Exec that holds blanks, quotes or backslashes is quoted, with
# quotes and backslashes escaped; TryExec takes the plain path.
set(korvel_quoted "${korvel_program}")
if(korvel_program MATCHES "[ \t\"'\\\\$`]")
  string(REPLACE "\\" "\\\\" korvel_quoted "${korvel_quoted}")
  string(REPLACE "\"" "\\\"" korvel_quoted "${korvel_quoted}")
  string(REPLACE "$" "\\$" korvel_quoted "${korvel_quoted}")
  string(REPLACE "`" "\\`" korvel_quoted "${korvel_quoted}")
  set(korvel_quoted "\"${korvel_quoted}\"")
endif()
file(READ "${KORVEL_DESKTOP_SOURCE}" korvel_entry)
string(REPLACE "@KORVEL_PROGRAM_QUOTED@" "${korvel_quoted}" korvel_entry "${korvel_entry}")
string(REPLACE "@KORVEL_PROGRAM@" "${korvel_program}" korvel_entry "${korvel_entry}")
get_filename_component(korvel_entry_name "${KORVEL_DESKTOP_SOURCE}" NAME)
file(WRITE "${KORVEL_DESKTOP_STAGE}/${korvel_entry_name}" "${korvel_entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${KORVEL_DESKTOP_STAGE}/${korvel_entry_name}")
