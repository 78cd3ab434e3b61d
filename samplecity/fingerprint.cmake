# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=file -DOUTPUT=file [-DOBJCOPY=objcopy] [-DARGUMENTS=text] -P fingerprint.cmake
#
# Writes a hash of what PROGRAM does into OUTPUT, and touches OUTPUT only when
# the hash changed. Debug information and the build id are left out: they
# move with line numbers and paths, while the program's output does not.
cmake_minimum_required(VERSION 3.21)

set(hashed "${PROGRAM}")
if(OBJCOPY)
    set(stripped "${OUTPUT}.program")
    execute_process(
        COMMAND "${OBJCOPY}" --strip-debug --remove-section=.note.gnu.build-id "${PROGRAM}" "${stripped}"
        RESULT_VARIABLE failed)
    if(NOT failed)
        set(hashed "${stripped}")
    endif()
endif()
file(SHA256 "${hashed}" hash)
if(DEFINED stripped)
    file(REMOVE "${stripped}")
endif()
string(SHA256 arguments "${ARGUMENTS}")

set(fingerprint "${hash} program\n${arguments} arguments\n")
set(previous "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL fingerprint)
    file(WRITE "${OUTPUT}" "${fingerprint}")
endif()
