# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless the test runs in the home ctest made for the tests.
foreach(variable HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR)
    string(FIND "$ENV{${variable}}" "${EXPECTED}/" at)
    if(NOT at EQUAL 0 OR NOT IS_DIRECTORY "$ENV{${variable}}")
        message(FATAL_ERROR "${variable} is '$ENV{${variable}}', not a folder in ${EXPECTED}")
    endif()
endforeach()
