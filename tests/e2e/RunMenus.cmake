# The menus played in a real window under Xvfb, by keyboard and then by gamepad
# (tests/fixtures/menus/menus.txt): the start menu, the settings screen (the sensitivity
# and the music volume changed, each of the seven languages chosen in turn and seen on the
# screen, German last), the help screen, the pause menu and its question before a new
# game, then Quit.
# - the window run must end by Quit, store the settings by the menu's deferred save, and
#   write a screenshot of each screen, each probed pixel by pixel: the light focus outline
#   where the focus is, and nothing bright at the screen's edges outside the menu's boxes;
# - a second start with the same player folder must find the settings kept: its log shows
#   the stored record with German, sensitivity 2.08 and music -24.5 dB, the German table
#   loads, and the dumped menu reads "Einstellungen".
#   -DGAME=<hollowmere> -DSOURCE_DIR=<source tree> -DWORK=<scratch folder>
#   -DWITH_DISPLAY=<hm_with_display> -DPROBE=<hm_png_probe>
set(script ${SOURCE_DIR}/tests/fixtures/menus/menus.txt)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{ASAN_OPTIONS} "detect_leaks=0")  # Mesa and X keep allocations to the end

# name:time of each screenshot, and the probes of each picture (fractions from the top left).
set(moments start-menu:0.30 settings:1.00 settings-en:3.88 settings-fr:4.20 settings-de:4.55
            settings-pt:5.10 settings-ru:5.45 settings-es:5.87 settings-tr:6.15
            settings-final:7.20 help-keyboard:8.70 help-gamepad:9.50 settings-gamepad:10.40
            pause-menu:12.30 confirm:13.00 pause-quit:14.00)
# Each language chosen reaches the screen: the settings screen's title and its column of
# toggle labels (a region holding text only) read differently in each of the seven, and the
# same again when German is chosen a second time.
set(languages en fr de pt ru es tr final)
set(focus_start-menu "bright:200 0.36 0.385 0.62 0.393 >= 0.3")      # New game
set(focus_settings "bright:200 0.1 0.231 0.42 0.237 >= 0.3")         # the brightness slider
set(focus_settings-de "bright:200 0.34 0.731 0.44 0.737 >= 0.3")     # Deutsch
set(focus_settings-ru "bright:200 0.56 0.731 0.66 0.737 >= 0.3")     # Русский
set(focus_settings-final ${focus_settings-de})
set(focus_help-keyboard "bright:200 0.39 0.834 0.61 0.839 >= 0.3")   # Back
set(focus_help-gamepad ${focus_help-keyboard})
set(focus_settings-gamepad ${focus_settings})
set(focus_pause-menu "bright:200 0.36 0.281 0.62 0.286 >= 0.3")      # Resume
set(focus_confirm "bright:200 0.36 0.567 0.62 0.572 >= 0.3")         # Back
set(focus_pause-quit "bright:200 0.36 0.70 0.62 0.71 >= 0.3")        # Quit
set(edges "bright:150 0 0 0.07 1 <= 0.0005" "bright:150 0.93 0 1 0.95 <= 0.0005")
set(text_help-keyboard "bright:150 0.25 0.38 0.75 0.55 >= 0.01")
set(text_help-gamepad ${text_help-keyboard})

set(shots)
foreach(m IN LISTS moments)
  string(REPLACE ":" ";" moment ${m})
  list(GET moment 0 name)
  list(GET moment 1 time)
  list(APPEND shots --screenshot ${time}:${WORK}/menus-${name}.png)
endforeach()
execute_process(COMMAND ${WITH_DISPLAY} ${GAME} --data ${SOURCE_DIR}/data --scene scenes/slice.json
                        --seconds 20 --seed 7 --width 1280 --height 720 --script ${script}
                        --data-dir ${WORK}/user --log ${WORK}/window.log ${shots}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "window run: exit status ${status}\n${err}")
endif()
file(READ ${WORK}/window.log log)
foreach(line "GameManager.EventQuit();" "MenuManager.GameManager.SaveSettings();"
             "Data loaded, file: Resources/Localization/ru")
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the window run's log lacks \"${line}\"\n${log}")
  endif()
endforeach()
foreach(m IN LISTS moments)
  string(REPLACE ":" ";" moment ${m})
  list(GET moment 0 name)
  execute_process(COMMAND ${PROBE} ${WORK}/menus-${name}.png ${focus_${name}} ${text_${name}} ${edges}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "menus-${name}.png:\n${out}${err}")
  endif()
  message(STATUS "${out}")
endforeach()
set(seen)
foreach(lang IN LISTS languages)
  execute_process(COMMAND ${PROBE} ${WORK}/menus-settings-${lang}.png
                          "bright:150 0.25 0.07 0.75 0.17 >= 0.01" "mean 0.25 0.07 0.75 0.17 >= 0"
                          "mean 0.52 0.18 0.86 0.68 >= 0"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "menus-settings-${lang}.png: no title\n${out}${err}")
  endif()
  string(REGEX MATCHALL "mean [^\n]* is [0-9.]+" means "${out}")
  string(REGEX REPLACE "mean [^;]* is " "" means "${means}")
  string(REPLACE ";" "/" text "${means}")
  if(lang STREQUAL "final")
    list(GET seen 2 german)  # the order of the languages: en fr de ...
    if(NOT text STREQUAL german)
      message(FATAL_ERROR "German chosen again reads ${text}, the first time ${german}")
    endif()
  else()
    list(FIND seen "${text}" same)
    if(NOT same EQUAL -1)
      list(GET languages ${same} other)
      message(FATAL_ERROR "menus-settings-${lang}.png reads as ${other} does (${text}): "
                          "the language did not reach the screen")
    endif()
    list(APPEND seen "${text}")
  endif()
  message(STATUS "settings in ${lang}: ${text}")
endforeach()

# Start again with the same player folder.
execute_process(COMMAND ${GAME} --headless --seconds 0.5 --seed 7 --data ${SOURCE_DIR}/data
                        --scene scenes/slice.json --data-dir ${WORK}/user --log ${WORK}/again.log
                        --dump-state ${WORK}/again.json
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "second start: exit status ${status}\n${err}")
endif()
file(STRINGS ${WORK}/again.log again REGEX "^{\"lang\"")
list(GET again 0 first)  # the stored record, as read
foreach(member "\"lang\":\"de\"" "\"music\":-24.5" "\"mouse\":2.08")
  string(FIND "${first}" "${member}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the second start read \"${first}\", without ${member}")
  endif()
endforeach()
file(READ ${WORK}/again.log againText)
string(FIND "${againText}" "Data loaded, file: Resources/Localization/de" at)
file(READ ${WORK}/again.json dump)
string(FIND "${dump}" "Einstellungen" german)
if(at EQUAL -1 OR german EQUAL -1)
  message(FATAL_ERROR "the second start is not in German")
endif()
message(STATUS "screenshots in ${WORK}")
