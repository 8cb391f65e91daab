# Installs the build into PREFIX and checks what lands there: the component library in the
# plug-in folder of the library directory, and headers a host compiles against with nothing
# of the source tree (one translation unit that includes every installed header, as C++20).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(component "${PREFIX}/${LIBDIR}/ZOR/plugins/libZOR.KAM.Quorvel.so")
if(NOT EXISTS "${component}")
    message(FATAL_ERROR "the component is not in place: ${component}")
endif()

file(GLOB_RECURSE headers RELATIVE "${PREFIX}/${INCLUDEDIR}" "${PREFIX}/${INCLUDEDIR}/*.h")
foreach(published IN ITEMS ZOR/KAM/IKAMObjectServiceInterface.h
                           ZOR/KAM/IKAMAssembleProcessManagerInterface.h ZOR/ZORComponentEntry.h)
    if(NOT published IN_LIST headers)
        message(FATAL_ERROR "a header a host needs is not installed: ${published}")
    endif()
endforeach()
set(consumer "${PREFIX}/consumer.cpp")
file(WRITE "${consumer}" "")
foreach(header IN LISTS headers)
    file(APPEND "${consumer}" "#include <${header}>\n")
endforeach()
execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only -Wall -Wextra -Werror
                        "-I${PREFIX}/${INCLUDEDIR}" "${consumer}"
                RESULT_VARIABLE compiled ERROR_VARIABLE errors)
if(NOT compiled EQUAL 0)
    message(FATAL_ERROR "the installed headers do not compile on their own:\n${errors}")
endif()
