# Every IDS_ key used in the application sources and layouts has a text in an English table.
cmake_minimum_required(VERSION 3.25)
# cmake -DROOT=<source dir> -P check_english_texts.cmake
file(GLOB_RECURSE sources ${ROOT}/apps/*.cpp ${ROOT}/apps/*.h ${ROOT}/apps/*.ui ${ROOT}/ui/*.cpp ${ROOT}/ui/*.h
     ${ROOT}/viewer/*.cpp ${ROOT}/viewer/*.h ${ROOT}/viewer/*.ui
     ${ROOT}/launcher/*.cpp ${ROOT}/launcher/*.h ${ROOT}/launcher/*.ui
     ${ROOT}/driver/pde/*.cpp ${ROOT}/driver/pde/*.h ${ROOT}/driver/pde/*.ui)
file(GLOB_RECURSE tables ${ROOT}/apps/*.strings ${ROOT}/ui/*.strings ${ROOT}/viewer/*.strings ${ROOT}/launcher/*.strings
     ${ROOT}/driver/pde/*.strings)
list(FILTER tables INCLUDE REGEX "/en\\.lproj/Localizable\\.strings$")

# Tests, fuzzers and benchmarks use made-up keys.
set(kept)
foreach(s IN LISTS sources)
  file(RELATIVE_PATH rel ${ROOT} ${s})
  if(NOT rel MATCHES "(^|/)(tests|testing|fuzz|bench)/")
    list(APPEND kept ${s})
  endif()
endforeach()
set(sources ${kept})

set(known)
foreach(t IN LISTS tables)
  file(STRINGS ${t} lines REGEX "^[ \t]*\"IDS_[A-Za-z0-9_]+\"[ \t]*=")
  foreach(l IN LISTS lines)
    string(REGEX MATCH "IDS_[A-Za-z0-9_]+" key "${l}")
    list(APPEND known ${key})
  endforeach()
endforeach()

set(missing)
set(used 0)
foreach(s IN LISTS sources)
  file(READ ${s} text)
  string(REGEX MATCHALL "IDS_[A-Za-z0-9_]+" keys "${text}")
  foreach(k IN LISTS keys)
    math(EXPR used "${used} + 1")
    if(NOT k IN_LIST known)
      file(RELATIVE_PATH rel ${ROOT} ${s})
      list(APPEND missing "${k} (${rel})")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES missing)
if(missing)
  list(JOIN missing "\n  " lines)
  message(FATAL_ERROR "IDS_ keys without an English text:\n  ${lines}")
endif()
message(STATUS "${used} uses of IDS_ keys, all with an English text")
