# Replays: a recorded run must replay to the same state, and a window run of a script keeps
# to the script's clock.
#   -DGAME=<hollowmere> -DWITH_DISPLAY=<hm_with_display> -DSOURCE_DIR=<source tree>
#   -DWORK=<scratch folder> -DCHECK=record|devices|playthrough [-DX_INPUT=<hm_x_input>]
# record: a window run of tests/fixtures/replay/walk_and_turn.txt, recorded with its
#   player's stored settings (prefs.json) and no seed, is replayed headless from a fresh
#   player folder: the player ends within 1 mm of the live run, turned the same way, with
#   the same log. A headless recording, made with an odd frame time, replays the same way
#   under another --frame-time.
# devices: a window run played by a person's keyboard and mouse through the X server
#   (hm_x_input, in step with the game's clock), stepped by the wall clock, is replayed
#   headless: within 1 mm again.
# playthrough: two window runs of the slice's playthrough give the same state dump and
#   log, and the log is the headless one.
set(data ${SOURCE_DIR}/data)
set(fixtures ${SOURCE_DIR}/tests/fixtures/replay)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Mesa's software driver keeps allocations to the end; they are not ours.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")

function(run_game label)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${label}: exit status ${status}\n${err}")
  endif()
endfunction()

# The player's world position and rotation from a state dump (one object per line).
function(player_pose dump out_position out_rotation)
  file(STRINGS ${dump} lines REGEX "\"path\":\"Player\",")
  if(NOT lines)
    message(FATAL_ERROR "${dump} holds no Player")
  endif()
  string(REGEX REPLACE ",[ \t]*$" "" line "${lines}")
  foreach(key worldPosition rotation)
    set(values "")
    foreach(i 0 1 2)
      string(JSON v GET "${line}" ${key} ${i})
      list(APPEND values ${v})
    endforeach()
    set(${key} ${values})
  endforeach()
  set(${out_position} ${worldPosition} PARENT_SCOPE)
  set(${out_rotation} ${rotation} PARENT_SCOPE)
endfunction()

# A decimal number as JSON writes it (exponents too) in units of 10^-scale, rounded towards
# zero: math() knows only integers.
function(fixed_point text scale out)
  if(NOT text MATCHES "^(-?)([0-9]+)(\\.([0-9]*))?([eE]([-+]?[0-9]+))?$")
    message(FATAL_ERROR "not a number: '${text}'")
  endif()
  set(sign "${CMAKE_MATCH_1}")
  set(digits "${CMAKE_MATCH_2}${CMAKE_MATCH_4}")
  string(LENGTH "${CMAKE_MATCH_2}" point)
  set(exponent 0)
  if(NOT "${CMAKE_MATCH_6}" STREQUAL "")
    math(EXPR exponent "${CMAKE_MATCH_6}")
  endif()
  math(EXPR keep "${point} + ${exponent} + ${scale}")
  if(keep LESS_EQUAL 0)
    set(${out} 0 PARENT_SCOPE)
    return()
  endif()
  string(APPEND digits "000000000000")
  string(SUBSTRING "${digits}" 0 ${keep} digits)
  string(REGEX REPLACE "^0+([0-9])" "\\1" digits "${digits}")
  set(${out} "${sign}${digits}" PARENT_SCOPE)
endfunction()

# Each of three values of `a` and `b` within `limit` units of 10^-scale; `turn` set: angles
# in degrees, compared around the circle.
function(within a b limit scale what)
  cmake_parse_arguments(W "TURN" "" "" ${ARGN})
  fixed_point(360 ${scale} circle)
  foreach(i 0 1 2)
    list(GET a ${i} x)
    list(GET b ${i} y)
    fixed_point("${x}" ${scale} fx)
    fixed_point("${y}" ${scale} fy)
    math(EXPR d "${fx} - (${fy})")
    if(d LESS 0)
      math(EXPR d "-(${d})")
    endif()
    if(W_TURN)
      math(EXPR d "${d} % ${circle}")
      math(EXPR other "${circle} - ${d}")
      if(other LESS d)
        set(d ${other})
      endif()
    endif()
    if(d GREATER limit)
      message(FATAL_ERROR "${what}: [${a}] and [${b}] differ by more than allowed on axis ${i}")
    endif()
  endforeach()
endfunction()

# The player left the spot where it wakes and turned: the input reached it.
function(walked_and_turned position rotation)
  if(NOT EXISTS ${WORK}/standing.json)
    run_game("standing run" ${GAME} --headless --seconds 2 --data ${data}
             --scene scenes/slice.json --data-dir ${WORK}/standing-user
             --dump-state ${WORK}/standing.json)
  endif()
  player_pose(${WORK}/standing.json start_position start_rotation)
  list(GET start_position 0 x0)
  list(GET position 0 x1)
  list(GET start_position 2 z0)
  list(GET position 2 z1)
  list(GET start_rotation 1 yaw0)
  list(GET rotation 1 yaw1)
  if("${x0},${z0}" STREQUAL "${x1},${z1}" OR yaw0 STREQUAL yaw1)
    message(FATAL_ERROR "the live player did not walk and turn: the test shows nothing")
  endif()
endfunction()

# The log without the lines that tell of the machine (no vertical sync, no sound device).
function(game_lines log out)
  file(READ ${log} text)
  string(REGEX REPLACE "(Vertical sync is not available|Audio: )[^\n]*\n" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "record")
  set(script ${fixtures}/walk_and_turn.txt)
  set(common --data ${data} --scene scenes/slice.json --seconds 8.8)
  # The live run reads stored settings (a faster mouse) and draws its own seed.
  file(MAKE_DIRECTORY ${WORK}/live-user)
  file(COPY_FILE ${fixtures}/prefs.json ${WORK}/live-user/prefs.json)
  run_game("window run" ${WITH_DISPLAY} ${GAME} ${common} --script ${script}
           --record ${WORK}/window.rec --data-dir ${WORK}/live-user --log ${WORK}/live.log
           --dump-state ${WORK}/live.json)
  run_game("headless replay" ${GAME} --headless --seconds 8.8 --data ${data}
           --script ${WORK}/window.rec --data-dir ${WORK}/replay-user --log ${WORK}/replay.log
           --dump-state ${WORK}/replay.json)
  player_pose(${WORK}/live.json live_position live_rotation)
  player_pose(${WORK}/replay.json replay_position replay_rotation)
  message(STATUS "live:   ${live_position} / ${live_rotation}")
  message(STATUS "replay: ${replay_position} / ${replay_rotation}")
  walked_and_turned("${live_position}" "${live_rotation}")
  within("${live_position}" "${replay_position}" 1000 6 "player position (1 mm)")
  within("${live_rotation}" "${replay_rotation}" 10 3 "player rotation (0.01 degrees)" TURN)
  game_lines(${WORK}/live.log live_lines)
  game_lines(${WORK}/replay.log replay_lines)
  if(NOT live_lines STREQUAL replay_lines)
    message(FATAL_ERROR "the replay's log differs from the live run's")
  endif()
  # The replay played the recorded settings without touching the player's folder.
  file(STRINGS ${WORK}/replay.json replay_prefs REGEX "\"prefs\"")
  file(STRINGS ${WORK}/live.json live_prefs REGEX "\"prefs\"")
  if(NOT replay_prefs STREQUAL live_prefs OR NOT replay_prefs MATCHES "replayNote")
    message(FATAL_ERROR "the replay's preferences differ:\n${replay_prefs}\n${live_prefs}")
  endif()
  if(EXISTS ${WORK}/replay-user/prefs.json)
    message(FATAL_ERROR "the replay wrote the player's preference file")
  endif()

  # A headless recording with an odd frame time replays under another.
  run_game("headless recorded run" ${GAME} --headless ${common} --frame-time 0.021
           --script ${script} --record ${WORK}/headless.rec --data-dir ${WORK}/live-user
           --dump-state ${WORK}/headless-live.json)
  run_game("replay of the headless run" ${GAME} --headless --seconds 8.8 --frame-time 0.05
           --data ${data} --script ${WORK}/headless.rec --data-dir ${WORK}/replay2-user
           --dump-state ${WORK}/headless-replay.json)
  player_pose(${WORK}/headless-live.json live_position live_rotation)
  player_pose(${WORK}/headless-replay.json replay_position replay_rotation)
  within("${live_position}" "${replay_position}" 1000 6 "headless: player position (1 mm)")
  within("${live_rotation}" "${replay_rotation}" 10 3 "headless: player rotation (0.01 degrees)"
         TURN)

  # A stall longer than the world's longest step (1/3 s) is recorded at the world's time, so
  # that the recording's times never go backwards and it can be read again.
  file(WRITE ${WORK}/stall.rec "0 frame 1.5\n1.5 frame 0.01\n1.51 frame 0.01\n")
  run_game("recorded replay of a stall" ${GAME} --headless --seconds 2 --data ${data}
           --scene scenes/slice.json --script ${WORK}/stall.rec --record ${WORK}/stall-again.rec
           --data-dir ${WORK}/stall-user)
  run_game("replay of the stall's recording" ${GAME} --headless --seconds 2 --data ${data}
           --script ${WORK}/stall-again.rec --data-dir ${WORK}/stall-user)
elseif(CHECK STREQUAL "devices")
  run_game("window run played through X" ${WITH_DISPLAY} ${X_INPUT}
           ${fixtures}/x_walk_and_turn.txt ${WORK}/window.rec ${GAME} --data ${data}
           --scene scenes/slice.json
           --seconds 10.8 --width 480 --height 270 --record ${WORK}/window.rec
           --data-dir ${WORK}/live-user --log ${WORK}/live.log --dump-state ${WORK}/live.json)
  # The wall clock stepped the live run: its frames were not all alike.
  file(STRINGS ${WORK}/window.rec steps REGEX " frame ")
  list(TRANSFORM steps REPLACE "^.* frame " "")
  list(REMOVE_DUPLICATES steps)
  list(LENGTH steps distinct)
  if(distinct LESS 2)
    message(FATAL_ERROR "the window run's frames were all alike (${steps}): not the wall clock")
  endif()
  run_game("headless replay" ${GAME} --headless --seconds 10.8 --data ${data}
           --script ${WORK}/window.rec --data-dir ${WORK}/replay-user --log ${WORK}/replay.log
           --dump-state ${WORK}/replay.json)
  player_pose(${WORK}/live.json live_position live_rotation)
  player_pose(${WORK}/replay.json replay_position replay_rotation)
  message(STATUS "live:   ${live_position} / ${live_rotation}")
  message(STATUS "replay: ${replay_position} / ${replay_rotation}")
  walked_and_turned("${live_position}" "${live_rotation}")
  within("${live_position}" "${replay_position}" 1000 6 "player position (1 mm)")
  within("${live_rotation}" "${replay_rotation}" 10 3 "player rotation (0.01 degrees)" TURN)
  game_lines(${WORK}/live.log live_lines)
  game_lines(${WORK}/replay.log replay_lines)
  if(NOT live_lines STREQUAL replay_lines)
    message(FATAL_ERROR "the replay's log differs from the live run's")
  endif()
elseif(CHECK STREQUAL "playthrough")
  # A small window draws quickly in software; the game plays the same at any size.
  # As long as the headless playthrough of RunSlice.cmake runs.
  file(STRINGS ${SOURCE_DIR}/tests/e2e/RunSlice.cmake slice_args REGEX "--seconds [0-9.]+")
  string(REGEX MATCH "--seconds [0-9.]+" seconds "${slice_args}")
  separate_arguments(seconds)
  set(args ${seconds} --seed 7 --data ${data} --scene scenes/slice.json --width 320
           --height 180
           --script ${SOURCE_DIR}/tests/fixtures/slice/playthrough.txt)
  # Both window runs at once, each on its own display (the first one's few lines of
  # standard output go to the second's standard input, which it never reads).
  execute_process(
    COMMAND ${WITH_DISPLAY} ${GAME} ${args} --data-dir ${WORK}/first-user
            --log ${WORK}/first.log --dump-state ${WORK}/first.json
    COMMAND ${WITH_DISPLAY} ${GAME} ${args} --data-dir ${WORK}/second-user
            --log ${WORK}/second.log --dump-state ${WORK}/second.json
    RESULTS_VARIABLE statuses OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT statuses STREQUAL "0;0")
    message(FATAL_ERROR "window runs: exit statuses ${statuses}\n${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.json ${WORK}/second.json
                  RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    player_pose(${WORK}/first.json p1 r1)
    player_pose(${WORK}/second.json p2 r2)
    message(FATAL_ERROR "two window runs of the playthrough ended in different states "
                        "(player at ${p1} and ${p2})")
  endif()
  game_lines(${WORK}/first.log first_lines)
  game_lines(${WORK}/second.log second_lines)
  # The headless log tells the whole story: the crate carried, the exit, the end card.
  file(READ ${SOURCE_DIR}/tests/fixtures/expected/slice.log expected_lines)
  if(NOT first_lines STREQUAL second_lines OR NOT first_lines STREQUAL expected_lines)
    message(FATAL_ERROR "the window run's log is not the headless playthrough's:\n${first_lines}")
  endif()
else()
  message(FATAL_ERROR "CHECK must be record, devices or playthrough, not '${CHECK}'")
endif()
