# Fails when a source outside a gui/ folder includes a Qt header: the core and
# the headless tools must build without Qt.
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/world/* ${ROOT}/dna/* ${ROOT}/app/* ${ROOT}/storage/* ${ROOT}/settings/*
  ${ROOT}/net/* ${ROOT}/tools/* ${ROOT}/bench/* ${ROOT}/fuzz/*)
set(offenders "")
foreach(src IN LISTS sources)
  if(src MATCHES "(^|/)gui/" OR NOT src MATCHES "\\.(cpp|h)$")
    continue()
  endif()
  file(STRINGS ${ROOT}/${src} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
  if(qt_includes)
    list(APPEND offenders ${src})
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listing)
  message(FATAL_ERROR "Qt is included outside a gui/ folder:\n  ${listing}")
endif()
message(STATUS "No Qt include outside gui/ folders (${ROOT})")
