# cmake -DMODE=record|compare -DSTATE=<file> -P RealHomeCheck.cmake
# Lists, with their modification times, the entries of the real home where the programs and the test programs
# would write (data, configuration, cache and state folders named after them, and Qt's own settings); "record"
# keeps the list in STATE, "compare" fails when the list differs from the one kept.
cmake_policy(SET CMP0009 NEW) # a symbolic link (the engine's UDF folder) is listed, not followed
if(DEFINED ENV{QUINTARIS_TEST_REAL_HOME})
    set(home "$ENV{QUINTARIS_TEST_REAL_HOME}")
else()
    set(home "$ENV{HOME}")
endif()

set(entries)
foreach(base .local/share .config .cache .local/state)
    file(GLOB tops LIST_DIRECTORIES true "${home}/${base}/Quintaris" "${home}/${base}/quintaris*"
         "${home}/${base}/tst_*" "${home}/${base}/QtProject*")
    foreach(top IN LISTS tops)
        list(APPEND entries "${top}")
        if(IS_DIRECTORY "${top}" AND NOT IS_SYMLINK "${top}")
            file(GLOB_RECURSE inner LIST_DIRECTORIES true "${top}/*")
            list(APPEND entries ${inner})
        endif()
    endforeach()
endforeach()
list(SORT entries)
set(listing "")
foreach(entry IN LISTS entries)
    file(TIMESTAMP "${entry}" stamp "%s" UTC)
    string(APPEND listing "${stamp} ${entry}\n")
endforeach()

if(MODE STREQUAL "record")
    file(WRITE "${STATE}" "${listing}")
elseif(MODE STREQUAL "compare")
    if(NOT EXISTS "${STATE}")
        message(FATAL_ERROR "No record of the real home before the tests: ${STATE}")
    endif()
    file(READ "${STATE}" before)
    if(NOT before STREQUAL listing)
        message(FATAL_ERROR "The tests wrote into the real home ${home}.\nBefore:\n${before}\nAfter:\n${listing}")
    endif()
else()
    message(FATAL_ERROR "MODE must be record or compare")
endif()
