# Every tracked C++ file is as clang-format writes it with the repository's .clang-format.
#   cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake
# Fix a finding with: clang-format -i FILE
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format was not found when the build was configured; "
                      "scripts/install-deps installs it")
endif()
find_program(GIT git)
execute_process(COMMAND ${GIT} ls-files -- "*.cpp" "*.h" "*.hpp" "*.cc"
  WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT GIT OR NOT status EQUAL 0)
  message(FATAL_ERROR "the tracked files of ${SOURCE_DIR} could not be listed (git ls-files)")
endif()
string(REPLACE "\n" ";" files "${listed}")
list(FILTER files EXCLUDE REGEX "^$")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no tracked C++ files in ${SOURCE_DIR}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${files}
  WORKING_DIRECTORY ${SOURCE_DIR} ERROR_VARIABLE findings RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${findings}\nNot formatted as .clang-format asks; run clang-format -i "
                      "on the files named above.")
endif()
message(STATUS "${count} files formatted as .clang-format asks")
