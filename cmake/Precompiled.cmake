# Precompiled headers, per target. Nearly all of what a unit's compiler reads is the
# standard library, glm and the JSON library (about 150,000 lines for a 50-line component),
# so a clean build spends most of its time reading them again. HM_PCH reads them once per
# target; CI's clean builds turn it on (scripts/test). It stays off by default, so that a
# unit missing an include of its own still fails to compile in everyday builds.
option(HM_PCH "Precompile the common standard and library headers per target" OFF)

set(HM_PCH_HEADERS <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <limits> <map> <memory> <optional> <set> <sstream>
    <string> <string_view> <unordered_map> <utility> <vector>
    ${PROJECT_SOURCE_DIR}/cmake/PrecompiledLibraries.h)

# hm_precompile(TARGET [HEADERS...]): the common headers and HEADERS (e.g. <gtest/gtest.h>)
# precompiled for TARGET's C++ units, when HM_PCH is on.
function(hm_precompile target)
  if(HM_PCH)
    set(headers)
    foreach(h IN LISTS HM_PCH_HEADERS ARGN)
      list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12 reports its own false bounds warnings from inside the standard library's
      # inlined string code when those headers come precompiled (it keeps quiet about
      # them otherwise, as they are in a system header). Everyday builds, without
      # precompiled headers, still check our code for both.
      target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
    endif()
  endif()
endfunction()
