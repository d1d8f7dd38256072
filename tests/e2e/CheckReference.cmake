# docs/components.md and the generated records of docs/formats.md must be what
# hollowmere-reference writes from the reflection table.
#   -DREFERENCE=<hollowmere-reference> -DDOC=<docs/components.md> -DWORK=<scratch file>
#   -DFORMATS=<docs/formats.md> -DFORMATS_WORK=<scratch file>
file(COPY_FILE ${FORMATS} ${FORMATS_WORK})
execute_process(COMMAND ${REFERENCE} ${WORK} ${FORMATS_WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "hollowmere-reference failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK} ${DOC} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "docs/components.md is out of date with the registered fields and operations;"
                      " write it again with: build/app/hollowmere-reference docs/components.md docs/formats.md")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FORMATS_WORK} ${FORMATS}
                RESULT_VARIABLE formatsDiff)
if(NOT formatsDiff EQUAL 0)
  message(FATAL_ERROR "docs/formats.md's file records are out of date with the registered records;"
                      " write them again with: build/app/hollowmere-reference docs/components.md docs/formats.md")
endif()
