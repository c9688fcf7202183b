# Finds the two shader headers of FSR 1.0.2 (ffx_a.h, ffx_fsr1.h) with their licence, which the
# program carries as text: from LUMENVIK_FSR_DIR when given, else from the shared third-party
# folder beside the source tree, else from a download of the pinned upstream commit. Every copy is
# checked against the release's SHA-256 sums, and taken only with its licence. Sets LUMENVIK_FSR_A,
# LUMENVIK_FSR_FSR1 and LUMENVIK_FSR_LICENSE to the files, or leaves all three empty (one line says
# why) so that the program is built without FSR and draws bilinear instead.
set(LUMENVIK_FSR_DIR "" CACHE PATH
  "Folder with the FSR 1.0.2 headers (flat, or an upstream checkout with ffx-fsr/)")

set(LUMENVIK_FSR_REPOSITORY https://github.com/GPUOpen-Effects/FidelityFX-FSR.git)
set(LUMENVIK_FSR_COMMIT a21ffb8)  # tag v1.0.2
set(LUMENVIK_FSR_A_SHA256 f60e2722fcd13989523b9164d776ab382b3692791767f3bf8bb19967f763f3fb)
set(LUMENVIK_FSR_FSR1_SHA256 93c3922362ea7fc99cbcc698ca30c98de4f8c246d1fbb0b09e015ddef38ce3a5)

# Sets <result> to the folder under <dir> that holds both headers with the expected sums, or to
# nothing; <why> says what was wrong.
function(lumenvik_fsr_check dir result why)
  set(${result} "" PARENT_SCOPE)
  foreach(candidate ${dir} ${dir}/ffx-fsr)
    if(EXISTS ${candidate}/ffx_a.h AND EXISTS ${candidate}/ffx_fsr1.h)
      file(SHA256 ${candidate}/ffx_a.h sumA)
      file(SHA256 ${candidate}/ffx_fsr1.h sumFsr1)
      if(sumA STREQUAL LUMENVIK_FSR_A_SHA256 AND sumFsr1 STREQUAL LUMENVIK_FSR_FSR1_SHA256)
        set(${result} ${candidate} PARENT_SCOPE)
      else()
        set(${why} "the headers in ${candidate} are not those of FSR 1.0.2 (SHA-256 differs)" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
  set(${why} "no ffx_a.h and ffx_fsr1.h in ${dir}" PARENT_SCOPE)
endfunction()

set(fsrHeaders "")
set(fsrWhy "")
if(LUMENVIK_FSR_DIR)
  lumenvik_fsr_check(${LUMENVIK_FSR_DIR} fsrHeaders fsrWhy)
elseif(EXISTS ${CMAKE_SOURCE_DIR}/../shared/third_party/fidelityfx-fsr-1.0.2)
  get_filename_component(sharedFsr ${CMAKE_SOURCE_DIR}/../shared/third_party/fidelityfx-fsr-1.0.2 ABSOLUTE)
  lumenvik_fsr_check(${sharedFsr} fsrHeaders fsrWhy)
else()
  # A child CMake does the download, so that being offline ends in a line here, not a failed
  # configure.
  set(fetched ${CMAKE_BINARY_DIR}/_deps/fidelityfx-fsr)
  if(NOT EXISTS ${fetched}/src/ffx-fsr/ffx_fsr1.h)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -DREPOSITORY=${LUMENVIK_FSR_REPOSITORY} -DCOMMIT=${LUMENVIK_FSR_COMMIT}
        -DDEST=${fetched} -P ${CMAKE_CURRENT_LIST_DIR}/FetchFsrLibrary.cmake
      RESULT_VARIABLE fetchResult OUTPUT_QUIET ERROR_QUIET)
  endif()
  lumenvik_fsr_check(${fetched}/src fsrHeaders fsrWhy)
  if(NOT fsrHeaders AND NOT EXISTS ${fetched}/src/ffx-fsr/ffx_fsr1.h)
    set(fsrWhy "no local copy and the download of ${LUMENVIK_FSR_REPOSITORY} at ${LUMENVIK_FSR_COMMIT} failed")
  endif()
endif()

# The library goes into the program only with its licence, which travels with it.
set(fsrLicense "")
if(fsrHeaders)
  foreach(candidate ${fsrHeaders}/license.txt ${fsrHeaders}/../license.txt)
    if(EXISTS ${candidate} AND NOT fsrLicense)
      get_filename_component(fsrLicense ${candidate} ABSOLUTE)
    endif()
  endforeach()
  if(NOT fsrLicense)
    set(fsrWhy "no license.txt beside the headers in ${fsrHeaders} or above them")
    set(fsrHeaders "")
  endif()
endif()

if(fsrHeaders)
  set(LUMENVIK_FSR_A ${fsrHeaders}/ffx_a.h)
  set(LUMENVIK_FSR_FSR1 ${fsrHeaders}/ffx_fsr1.h)
  set(LUMENVIK_FSR_LICENSE ${fsrLicense})
  message(STATUS "FSR 1.0.2 headers: ${fsrHeaders}")
else()
  set(LUMENVIK_FSR_A "")
  set(LUMENVIK_FSR_FSR1 "")
  set(LUMENVIK_FSR_LICENSE "")
  message(NOTICE "Building without FSR 1.0 (its scaler draws bilinear, no sharpening): ${fsrWhy}")
endif()
