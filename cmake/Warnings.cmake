# Our own code builds clean with these; library headers come in as SYSTEM includes.
set(HM_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
    -Wno-missing-field-initializers)

# Warnings as errors where the tree is checked (scripts/test, CI): a new warning stops the
# run there, while a newcomer's build with another compiler only warns.
option(HM_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(HM_WARNINGS_AS_ERRORS)
  list(APPEND HM_WARNINGS -Werror)
endif()
