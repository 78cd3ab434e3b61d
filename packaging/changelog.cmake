# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian changelog and the AppStream release list from the
# changelog a person keeps, CHANGELOG.md:
#   ## 1.5.0 (2027-01-03)
#   - A change,
#     going on over an indented line.
# cmake -DCHANGELOG=CHANGELOG.md -DPACKAGE=moravel -DREVISION=1
#       -DMAINTAINER="Name <mail>" -DDEBIAN_OUT=changelog.Debian
#       -DMETAINFO_IN=x.metainfo.xml.in -DMETAINFO_OUT=x.metainfo.xml
#       [-DVERSION=1.5.0] -P changelog.cmake
# With VERSION the newest release must be that one.
foreach(variable CHANGELOG PACKAGE REVISION MAINTAINER DEBIAN_OUT METAINFO_IN METAINFO_OUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "changelog.cmake: -D${variable}=... is missing")
    endif()
endforeach()

# "Sun, 03 Jan 2027 12:00:00 +0000" for 2027-01-03 (noon: the day stays the
# same in every zone a reader converts it to).
function(rfc2822 out year month day)
    math(EXPR y "${year}")
    math(EXPR m "${month}")
    math(EXPR d "${day}")
    # Sakamoto's weekday, 0 = Sunday.
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR i "${m} - 1")
    list(GET offsets ${i} t)
    if(m LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR w "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${t} + ${d}) % 7")
    set(days Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET days ${w} dayName)
    list(GET months ${i} monthName)
    set(${out} "${dayName}, ${day} ${monthName} ${year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

function(xml_escaped out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(STRINGS "${CHANGELOG}" lines ENCODING UTF-8)
set(debian "")
set(releases "")
set(current "")    # the release being read
set(items "")      # its items, for the Debian entry, one line each
set(xmlItems "")
set(item "")
set(newest "")

macro(end_item)
    if(NOT item STREQUAL "")
        xml_escaped(escaped "${item}")
        string(APPEND xmlItems "          <li>${escaped}</li>\n")
        set(item "")
    endif()
endmacro()

macro(end_release)
    end_item()
    if(NOT current STREQUAL "")
        if(items STREQUAL "")
            message(FATAL_ERROR "${CHANGELOG}: release ${current} lists no change")
        endif()
        rfc2822(when ${year} ${month} ${day})
        string(APPEND debian "${PACKAGE} (${current}-${REVISION}) unstable; urgency=medium\n\n"
                             "${items}\n -- ${MAINTAINER}  ${when}\n\n")
        string(APPEND releases "    <release version=\"${current}\" date=\"${year}-${month}-${day}\">\n"
                               "      <description>\n        <ul>\n${xmlItems}        </ul>\n"
                               "      </description>\n    </release>\n")
    endif()
    set(items "")
    set(xmlItems "")
endmacro()

set(number 0)
foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^## ")
        end_release()
        if(NOT line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
            message(FATAL_ERROR "${CHANGELOG}:${number}: not \"## VERSION (YYYY-MM-DD)\": ${line}")
        endif()
        set(current ${CMAKE_MATCH_1})
        set(year ${CMAKE_MATCH_2})
        set(month ${CMAKE_MATCH_3})
        set(day ${CMAKE_MATCH_4})
        if(newest STREQUAL "")
            set(newest ${current})
        endif()
    elseif(current STREQUAL "")
        # The introduction above the first release.
    elseif(line MATCHES "^- (.+)$")
        end_item()
        set(item "${CMAKE_MATCH_1}")
        string(APPEND items "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +(.+)$" AND NOT item STREQUAL "")
        string(APPEND item " ${CMAKE_MATCH_1}")
        string(APPEND items "    ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^[ \t]*$")
        end_item()
    else()
        message(FATAL_ERROR "${CHANGELOG}:${number}: neither a \"- \" item nor its indented continuation: ${line}")
    endif()
endforeach()
end_release()

if(newest STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: no release")
endif()
if(DEFINED VERSION AND NOT newest STREQUAL VERSION)
    message(FATAL_ERROR "${CHANGELOG}: the newest release is ${newest}, the project's version ${VERSION}")
endif()

file(WRITE "${DEBIAN_OUT}" "${debian}")
file(READ "${METAINFO_IN}" metainfo)
string(REPLACE "@MORAVEL_RELEASES@" "${releases}" metainfo "${metainfo}")
file(WRITE "${METAINFO_OUT}" "${metainfo}")
