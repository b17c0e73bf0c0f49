# The platform the build is for: the platform layer's sources are chosen by
# KELVO_PLATFORM ("win" or "posix"), one file per concern and platform. On
# Windows, the system libraries and the programs' window subsystem are added
# once every target exists.
if(WIN32)
  set(KELVO_PLATFORM win)
else()
  set(KELVO_PLATFORM posix)
endif()

if(NOT WIN32)
  return()
endif()

# The cross build is built in every test run on a small machine: sources are
# compiled a batch at a time, and the test programs share precompiled Qt
# headers.
set(CMAKE_UNITY_BUILD ON)

function(kelvo_windows_targets)
  # The static libcrypto calls into the socket and certificate libraries.
  target_link_libraries(kelvo_common PRIVATE ws2_32 crypt32)
  # The shell's "open" and the registry's file associations.
  target_link_libraries(kelvodesk_core PRIVATE shell32 shlwapi)
  # The programs start without a console window; the test programs and the
  # sample-data extractor keep theirs, so what they print is seen.
  set_target_properties(kelvodesk dayglass PROPERTIES WIN32_EXECUTABLE ON)
  # The screens' files each keep helpers of the same names to themselves, so
  # they are compiled one by one, on a precompiled Qt header instead.
  set_target_properties(kelvodesk_core PROPERTIES UNITY_BUILD OFF)
  target_precompile_headers(kelvodesk_core PRIVATE <QtWidgets>)

  if(TARGET kelvo_testsupport)
    # Its helpers also keep names of their own in several files.
    set_target_properties(kelvo_testsupport PROPERTIES UNITY_BUILD OFF)
    # Qt's test header names each test folder, so each folder's programs
    # share a precompiled header of their own.
    foreach(dir common widgets kelvodesk dayglass installation)
      get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${dir} PROPERTY BUILDSYSTEM_TARGETS)
      set(owner "")
      foreach(target IN LISTS targets)
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT "kelvo_testsupport" IN_LIST links)
          continue()
        endif()
        if(owner)
          target_precompile_headers(${target} REUSE_FROM ${owner})
        else()
          set(owner ${target})
          target_precompile_headers(${target} PRIVATE <QtWidgets> <QtTest>)
        endif()
      endforeach()
    endforeach()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kelvo_windows_targets)
