# docs/components.md must be what hollowmere-reference writes from the reflection table.
#   -DREFERENCE=<hollowmere-reference> -DDOC=<docs/components.md> -DWORK=<scratch file>
execute_process(COMMAND ${REFERENCE} ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "hollowmere-reference failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK} ${DOC} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "docs/components.md is out of date with the registered fields and operations;"
                      " write it again with: build/app/hollowmere-reference docs/components.md")
endif()
