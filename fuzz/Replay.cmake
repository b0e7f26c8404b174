# Runs one fuzz target over fixed inputs, each once (-runs=0), so every run of the test command
# checks exactly the same bytes. libFuzzer writes inputs it thinks new into its first folder: that
# is SCRATCH, emptied first, so the kept folders never change.
#   cmake -DFUZZER=path -DSCRATCH=dir -DARTIFACTS=prefix -DINPUTS="dir|dir..." -P Replay.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
string(REPLACE "|" ";" inputs "${INPUTS}")
set(existing)
foreach(dir IN LISTS inputs)
    if(IS_DIRECTORY ${dir})
        list(APPEND existing ${dir})
    endif()
endforeach()

execute_process(
    COMMAND ${FUZZER} -runs=0 -seed=1 -timeout=1 -rss_limit_mb=512
            -artifact_prefix=${ARTIFACTS} ${SCRATCH} ${existing}
    RESULT_VARIABLE result)
file(REMOVE_RECURSE ${SCRATCH})
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}) on an input above")
endif()
