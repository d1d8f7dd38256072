# Plays the opening of the level from the start menu through waking to the exit, the end card
# and back to the start menu, headless, with a fixed seed and a fresh player folder:
# - the log must equal the expected file, and a second run must give the same bytes;
# - the state dump must show the level loaded again into its start menu;
# - with a display (or Xvfb), a third run writes screenshots at ten moments and probes them.
#   -DGAME=<hollowmere> -DSOURCE_DIR=<source tree> -DWORK=<scratch folder>
#   -DWITH_DISPLAY=<hm_with_display> -DPROBE=<hm_png_probe>
include(${SOURCE_DIR}/tests/e2e/DumpChecks.cmake)
set(script ${SOURCE_DIR}/tests/fixtures/slice/playthrough.txt)
set(expected ${SOURCE_DIR}/tests/fixtures/expected/slice.log)
set(args --headless --seconds 45.85 --seed 7 --data ${SOURCE_DIR}/data --scene scenes/slice.json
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

expect_log_and_its_repeat(${WORK} ${expected})

# The log above tells the story to its end (the exit line, then GameManager.GameEnd();).
# The dump holds one object per line: the level has loaded again and stands in its start
# menu, with the focus on a new game.
file(STRINGS ${WORK}/first.json lines)
set(menu_ok FALSE)
set(entry_ok FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "\"path\":\"GameHUD/MenuPanel\"" AND line MATCHES "\"activeInHierarchy\":true")
    set(menu_ok TRUE)
  endif()
  if(line MATCHES "\"path\":\"GameHUD/MenuPanel/NewResume\"" AND line MATCHES "\"activeInHierarchy\":true")
    set(entry_ok TRUE)
  endif()
endforeach()
if(NOT menu_ok OR NOT entry_ok)
  message(FATAL_ERROR "the dump does not show the level back in its start menu after the end card")
endif()

# Screenshots at the moments of the story, for people to look at and probed pixel by pixel
# (hm_png_probe: brightness of rectangles given in fractions of the picture from the top
# left), written into the build tree, never committed:
# - the start menu: the focused "New game" in full colour inside its light outline, "Quit"
#   at the foot of the column dimmed;
# - waking: the black fade lies over the controls (the health bar does not show through);
# - the waking volume's first line; the knock turning the camera to the door, then the
#   zoom on it, with control taken;
# - going through the opened cellar door: the corridor ahead, not a screen of door;
# - the note read under the "Locked." hint: the dialog text bright on dark in its band, the
#   hint's band above it and the task line's at the top free of the dialog;
# - arriving in the chapel: lit by its candles;
# - the end card: black with its bright title; then the start menu again.
find_program(XVFB Xvfb)
if(DEFINED ENV{DISPLAY} OR XVFB)
  set(moments start-menu:0.15 wake:0.5 waking-line:1.8 knock-turn:3.6 knock-door:5.6
              through-door:20.75 hint-over-note:12.05 chapel:30.75 end:41.05 back-to-menu:45.65)
  set(shots)
  foreach(m IN LISTS moments)
    string(REPLACE ":" ";" moment ${m})
    list(GET moment 0 name)
    list(GET moment 1 time)
    list(APPEND shots --screenshot ${time}:${WORK}/slice-${name}.png)
  endforeach()
  # Mesa's software driver keeps allocations to the end; they are not ours.
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
  execute_process(COMMAND ${WITH_DISPLAY} ${GAME} ${args} --data-dir ${WORK}/shots-user ${shots}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "screenshot run: exit status ${status}\n${err}")
  endif()
  set(menu_checks "mean 0.36 0.41 0.43 0.47 >= 55" "mean 0.36 0.72 0.43 0.79 <= 45"
                  "bright:200 0.36 0.385 0.62 0.393 >= 0.3")
  set(checks_start-menu ${menu_checks})
  set(checks_back-to-menu ${menu_checks})
  set(checks_wake "mean 0.03 0.035 0.24 0.05 <= 30")
  # The waking volume's first line in its band, the crosshair still up; during the turn to
  # the knock and the zoom on the door the player has no control: no crosshair, no line.
  set(checks_waking-line "bright:200 0.1 0.69 0.9 0.93 >= 0.01" "bright:120 0.49 0.48 0.51 0.52 >= 0.003")
  set(checks_knock-turn "bright:120 0.49 0.48 0.51 0.52 <= 0.001" "bright:200 0.1 0.69 0.9 0.93 <= 0.001")
  set(checks_knock-door ${checks_knock-turn})
  set(checks_through-door "mean 0.4 0.25 0.6 0.55 <= 30" "bright:40 0.3 0.2 0.7 0.6 <= 0.3")
  set(checks_hint-over-note "bright:200 0.1 0.69 0.9 0.93 >= 0.01" "mean 0.1 0.69 0.9 0.93 <= 90"
                            "bright:200 0.1 0.53 0.9 0.66 <= 0.001" "bright:200 0.2 0.13 0.8 0.22 <= 0.001")
  set(checks_chapel "mean 0 0 1 1 >= 12")
  set(checks_end "mean 0 0 1 1 <= 20" "bright:150 0.3 0.35 0.7 0.47 >= 0.05")
  foreach(m IN LISTS moments)
    string(REPLACE ":" ";" moment ${m})
    list(GET moment 0 name)
    execute_process(COMMAND ${PROBE} ${WORK}/slice-${name}.png ${checks_${name}}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "slice-${name}.png:\n${out}${err}")
    endif()
    message(STATUS "${out}")
  endforeach()
  message(STATUS "screenshots in ${WORK}")
endif()
