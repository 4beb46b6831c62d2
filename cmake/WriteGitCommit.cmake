# Writes the commit of the source checkout as a header, at every build, touching the file only
# when the commit changed ("unknown" outside a checkout). -DSOURCE_DIR=... -DOUTPUT=...
execute_process(COMMAND git rev-parse HEAD
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT commit MATCHES "^[0-9a-f]+$")
  set(commit unknown)
endif()
file(WRITE ${OUTPUT}.new "#define KORVANE_GIT_COMMIT \"${commit}\"\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
