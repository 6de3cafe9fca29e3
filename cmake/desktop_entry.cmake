# Writes one menu entry at install time, from inside the install script: its template with
# @VRN7_EXEC@ (the program) and @VRN7_ICON@ (the icon) filled with the paths below the prefix
# this install goes to, installed into VRN7_ENTRY_DIR. Set by the caller: VRN7_TEMPLATE,
# VRN7_PROGRAM, VRN7_ICON, VRN7_ENTRY_DIR (relative to the prefix), VRN7_WORK_DIR.
set(exec "${CMAKE_INSTALL_PREFIX}/${VRN7_PROGRAM}")
# An Exec argument with a reserved character is quoted; the few that would need escapes inside
# the quotes are refused rather than written into an entry that starts nothing.
if(exec MATCHES "[\"`$\\\\%\n]")
  message(FATAL_ERROR "the prefix ${CMAKE_INSTALL_PREFIX} cannot be written into a desktop entry's Exec")
elseif(exec MATCHES "[ \t'<>~|&;*?#()]")
  set(exec "\"${exec}\"")
endif()
file(READ "${VRN7_TEMPLATE}" entry)
# The markers spelt out of pieces: an install script may still expand @NAME@ in its arguments.
set(at "@")
string(REPLACE "${at}VRN7_EXEC${at}" "${exec}" entry "${entry}")
string(REPLACE "${at}VRN7_ICON${at}" "${CMAKE_INSTALL_PREFIX}/${VRN7_ICON}" entry "${entry}")
get_filename_component(name "${VRN7_TEMPLATE}" NAME_WLE)
file(WRITE "${VRN7_WORK_DIR}/${name}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${VRN7_ENTRY_DIR}" TYPE FILE FILES "${VRN7_WORK_DIR}/${name}")
