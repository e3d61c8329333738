# Run by `cmake --install` of the Windows build: installs the DLLs that
# CORVANE_DEPLOY_BINARIES (the programs and plugins) import, and those that
# these import in turn, found in CORVANE_DEPLOY_DIRS (Qt's bin folder and
# the compiler's runtime folders). Only Qt's and the runtime's DLLs
# ("qt6*", "lib*") are looked for: every other import is the system's.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${CORVANE_DEPLOY_OBJDUMP})

# The path of the DLL `name` in the folders. CMake gives Windows names in
# lower case, and this file system tells cases apart: Qt6Core.dll is
# looked for as qt6core.dll.
function(find_dll name result)
  foreach(dir IN LISTS CORVANE_DEPLOY_DIRS)
    file(GLOB candidates ${dir}/*.dll ${dir}/*.DLL)
    foreach(candidate IN LISTS candidates)
      get_filename_component(candidateName ${candidate} NAME)
      string(TOLOWER ${candidateName} candidateName)
      if(candidateName STREQUAL name)
        set(${result} ${candidate} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  message(FATAL_ERROR "${name}, which the windows need, is in none of: ${CORVANE_DEPLOY_DIRS}")
endfunction()

set(shipped)
set(todo ${CORVANE_DEPLOY_BINARIES})
while(todo)
  file(GET_RUNTIME_DEPENDENCIES
    MODULES ${todo}
    DIRECTORIES ${CORVANE_DEPLOY_DIRS}
    PRE_INCLUDE_REGEXES "^qt6" "^lib"
    PRE_EXCLUDE_REGEXES ".*"
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR missing)
  foreach(name IN LISTS missing)
    find_dll(${name} path)
    list(APPEND found ${path})
  endforeach()
  set(todo)
  foreach(dll IN LISTS found)
    list(FIND shipped ${dll} at)
    if(at EQUAL -1)
      list(APPEND shipped ${dll})
      list(APPEND todo ${dll})
    endif()
  endforeach()
endwhile()
file(INSTALL ${shipped} DESTINATION ${CMAKE_INSTALL_PREFIX})
# --strip: the runtime's DLLs come with their symbols.
if(CMAKE_INSTALL_DO_STRIP)
  foreach(dll IN LISTS shipped)
    get_filename_component(name ${dll} NAME)
    execute_process(COMMAND ${CORVANE_DEPLOY_STRIP} --strip-unneeded
                            ${CMAKE_INSTALL_PREFIX}/${name})
  endforeach()
endif()
