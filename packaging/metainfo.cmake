# Writes the AppStream metadata from its template and the releases of
# CHANGELOG.md ("## [0.5.2] - 2027-01-04" and the items under it).
#   cmake -DTEMPLATE=... -DCHANGELOG=... -DOUTPUT=... -P metainfo.cmake
# Read whole, its XML characters escaped, and cut into lines here: a ";"
# in an item would otherwise cut it as CMake cuts lists (it stands for a
# placeholder meanwhile).
file(READ ${CHANGELOG} text)
string(REPLACE "&" "&amp;" text "${text}")
string(REPLACE "<" "&lt;" text "${text}")
string(REPLACE ">" "&gt;" text "${text}")
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(releases "")
set(open FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^## \\[([0-9][0-9.]*)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
        if(open)
            string(APPEND releases "        </ul>\n      </description>\n    </release>\n")
        endif()
        string(APPEND releases "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
                               "      <description>\n        <ul>\n")
        set(open TRUE)
    elseif(open AND line MATCHES "^- (.+)$")
        set(item "${CMAKE_MATCH_1}")
        string(REPLACE "`" "" item "${item}")
        string(APPEND releases "          <li>${item}</li>\n")
    endif()
endforeach()
if(open)
    string(APPEND releases "        </ul>\n      </description>\n    </release>\n")
endif()
if(releases STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG} names no release")
endif()
string(REGEX REPLACE "\n$" "" releases "${releases}")
string(REPLACE "@SEMICOLON@" ";" releases "${releases}")
file(READ ${TEMPLATE} text)
string(REPLACE "@RELEASES@" "${releases}" text "${text}")
file(WRITE ${OUTPUT} "${text}")
