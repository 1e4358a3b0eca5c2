# Writes the help2man include of inventory-cli(1): each command's own help, as
# `inventory-cli help COMMAND` prints it, in a section of its own, then the hand-written
# sections. Run with cmake -P; TOOL, INCLUDE and OUTPUT name the tool and the two files.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE overview COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "\n  [a-z]+ " commands "${overview}")
set(page "[COMMAND OPTIONS]\n")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  execute_process(COMMAND ${TOOL} help ${command} OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
  # Backslashes and lines opening with a roff control character would be read as roff.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND page ".SS ${command}\n.nf\n${help}.fi\n")
endforeach()
file(READ ${INCLUDE} sections)
file(WRITE ${OUTPUT} "${page}${sections}")
