# Plays the opening of the level from waking to the exit, headless, with a fixed seed and a
# fresh player folder:
# - the log must equal the expected file, and a second run must give the same bytes;
# - the state dump must show the exit reached and the cellar door open;
# - with a display (or Xvfb), a third run writes screenshots at three moments.
#   -DGAME=<hollowmere> -DSOURCE_DIR=<source tree> -DWORK=<scratch folder>
#   -DWITH_DISPLAY=<hm_with_display>
set(script ${SOURCE_DIR}/tests/fixtures/slice/playthrough.txt)
set(expected ${SOURCE_DIR}/tests/fixtures/expected/slice.log)
set(args --headless --seconds 34 --seed 7 --data ${SOURCE_DIR}/data --scene scenes/slice.json
         --script ${script})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

foreach(run first second)
  execute_process(COMMAND ${GAME} ${args} --data-dir ${WORK}/${run}-user --log ${WORK}/${run}.log
                          --dump-state ${WORK}/${run}.json
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${run} run: exit status ${status}\n${err}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.log ${expected} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  file(READ ${WORK}/first.log actual)
  file(READ ${expected} wanted)
  message(FATAL_ERROR "the log differs from ${expected}\n--- actual:\n${actual}--- expected:\n${wanted}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.log ${WORK}/second.log RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "two runs with the same seed and input gave different logs")
endif()

# The dump holds one object per line; find the lines of the objects that tell the story.
file(STRINGS ${WORK}/first.json lines)
set(exit_ok FALSE)
set(door_ok FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "\"path\":\"Progress/ExitReached\"" AND line MATCHES "\"activeInHierarchy\":true")
    set(exit_ok TRUE)
  endif()
  if(line MATCHES "\"path\":\"Door_Cellar\"" AND line MATCHES "\"IsOpen\":true" AND line MATCHES "\"m_Key\":null")
    set(door_ok TRUE)
  endif()
endforeach()
if(NOT exit_ok)
  message(FATAL_ERROR "the dump does not show Progress/ExitReached active: the exit was not reached")
endif()
if(NOT door_ok)
  message(FATAL_ERROR "the dump does not show the cellar door open and unlocked")
endif()

# Screenshots for people to look at: the waking room, the locked door with its hint, the
# task announcement. Written into the build tree, never committed.
find_program(XVFB Xvfb)
if(DEFINED ENV{DISPLAY} OR XVFB)
  set(shots --screenshot 1.6:${WORK}/slice-wake.png --screenshot 5.9:${WORK}/slice-locked-door.png
            --screenshot 21.0:${WORK}/slice-task.png)
  # Mesa's software driver keeps allocations to the end; they are not ours.
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
  execute_process(COMMAND ${WITH_DISPLAY} ${GAME} ${args} --seconds 22 --data-dir ${WORK}/shots-user ${shots}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "screenshot run: exit status ${status}\n${err}")
  endif()
  foreach(shot slice-wake slice-locked-door slice-task)
    file(SIZE ${WORK}/${shot}.png size)
    if(size LESS 20000)
      message(FATAL_ERROR "${shot}.png is missing or nearly empty (${size} bytes)")
    endif()
  endforeach()
  message(STATUS "screenshots in ${WORK}")
endif()
