# cmake -DREPOSITORY=<git url> -DCOMMIT=<commit> -DDEST=<dir> -P FetchFsrLibrary.cmake
# Checks out the FSR 1.0 repository at one commit into DEST/src; fails when it cannot.
include(FetchContent)
FetchContent_Populate(fidelityfx_fsr QUIET
  GIT_REPOSITORY ${REPOSITORY}
  GIT_TAG ${COMMIT}
  GIT_SUBMODULES ""
  SOURCE_DIR ${DEST}/src
  SUBBUILD_DIR ${DEST}/subbuild
  BINARY_DIR ${DEST}/build)
