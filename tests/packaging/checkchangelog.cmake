# SPDX-License-Identifier: GPL-3.0-or-later
# Runs packaging/changelog.cmake on a CHANGELOG.md fixture: with EXPECTED
# the Debian changelog and the release list must be those files; without it
# the conversion must fail and say why.
set(out "${WORK}/${NAME}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${DATA}/${NAME}.md -DPACKAGE=moravel -DREVISION=3
            "-DMAINTAINER=A Person <person@example.org>" -DDEBIAN_OUT=${out}.changelog
            -DMETAINFO_IN=${DATA}/releases.xml.in -DMETAINFO_OUT=${out}.xml ${EXTRA}
            -P ${SCRIPT}
    RESULT_VARIABLE failed
    ERROR_VARIABLE said)
if(NOT EXPECTED)
    if(NOT failed)
        message(FATAL_ERROR "${NAME}.md was converted, though it is wrong")
    endif()
    if(NOT said MATCHES "${NAME}.md")
        message(FATAL_ERROR "the failure does not name the file: ${said}")
    endif()
    return()
endif()
if(failed)
    message(FATAL_ERROR "${NAME}.md failed: ${said}")
endif()
foreach(kind changelog xml)
    file(READ "${out}.${kind}" got)
    file(READ "${DATA}/${NAME}.${kind}" expected)
    if(NOT got STREQUAL expected)
        message(FATAL_ERROR "${NAME}.${kind} differs:\n${got}")
    endif()
endforeach()
