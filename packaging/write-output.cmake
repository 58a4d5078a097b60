# Runs PROGRAM with ARGUMENT and writes its standard output into OUTPUT,
# compressed with gzip when COMPRESS is set: the build's manual page.
#   cmake -DPROGRAM=... -DARGUMENT=... -DOUTPUT=... [-DCOMPRESS=ON] -P write-output.cmake
execute_process(COMMAND ${PROGRAM} ${ARGUMENT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGUMENT} failed: ${status}")
endif()
if(COMPRESS)
    execute_process(COMMAND gzip -9nf ${OUTPUT} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${OUTPUT} failed: ${status}")
    endif()
endif()
