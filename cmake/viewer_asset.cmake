# The HTML report's 3-D viewer, 3Dmol.js, pinned in third_party/3dmol (package.json and its
# lock): `npm ci` installs it into the build tree at configure time, and the report layer embeds
# its minified script and licence (report/viewer_asset.hpp). Without npm, or when the install
# fails (no registry), the program is built without it and `--html` says how to get it.
set(ZELVANOR_VIEWER_DIR ${CMAKE_BINARY_DIR}/viewer_asset)
set(ZELVANOR_VIEWER_SCRIPT ${ZELVANOR_VIEWER_DIR}/node_modules/3dmol/build/3Dmol-min.js)
set(ZELVANOR_VIEWER_LICENCE ${ZELVANOR_VIEWER_DIR}/node_modules/3dmol/LICENSE)
set(lock ${CMAKE_SOURCE_DIR}/third_party/3dmol/package-lock.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lock} ${CMAKE_SOURCE_DIR}/third_party/3dmol/package.json)
find_program(ZELVANOR_NPM npm)
file(MAKE_DIRECTORY ${ZELVANOR_VIEWER_DIR})
# A lock that is the one installed needs no new install.
set(installed_lock ${ZELVANOR_VIEWER_DIR}/package-lock.json)
if(ZELVANOR_NPM AND (NOT EXISTS ${ZELVANOR_VIEWER_SCRIPT} OR ${lock} IS_NEWER_THAN ${installed_lock}))
  configure_file(${CMAKE_SOURCE_DIR}/third_party/3dmol/package.json ${ZELVANOR_VIEWER_DIR}/package.json COPYONLY)
  configure_file(${lock} ${installed_lock} COPYONLY)
  message(STATUS "Installing 3Dmol.js for the HTML report (npm ci)")
  execute_process(COMMAND ${ZELVANOR_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${ZELVANOR_VIEWER_DIR} RESULT_VARIABLE npm_status OUTPUT_QUIET ERROR_VARIABLE npm_errors)
  if(NOT npm_status EQUAL 0)
    message(WARNING "npm ci of third_party/3dmol failed; zelvanor is built without the HTML report's viewer "
      "(--html will say so):\n${npm_errors}")
    file(REMOVE ${ZELVANOR_VIEWER_SCRIPT} ${installed_lock})
  endif()
endif()

set(ZELVANOR_VIEWER_SOURCE ${CMAKE_BINARY_DIR}/generated/viewer_asset.cpp)
if(EXISTS ${ZELVANOR_VIEWER_SCRIPT} AND EXISTS ${ZELVANOR_VIEWER_LICENCE})
  message(STATUS "HTML report viewer: ${ZELVANOR_VIEWER_SCRIPT}")
  set(ZELVANOR_HAS_VIEWER ON)
  # The compiler cache sees the generated source, not the files it includes as data: their hash
  # in the source makes another content another object.
  file(SHA256 ${ZELVANOR_VIEWER_SCRIPT} ZELVANOR_VIEWER_HASH)
  file(SHA256 ${ZELVANOR_VIEWER_LICENCE} ZELVANOR_VIEWER_LICENCE_HASH)
  configure_file(${CMAKE_SOURCE_DIR}/src/report/viewer_asset.cpp.in ${ZELVANOR_VIEWER_SOURCE} @ONLY)
else()
  message(STATUS "HTML report viewer: not installed (needs npm; see scripts/bootstrap)")
  set(ZELVANOR_HAS_VIEWER OFF)
  configure_file(${CMAKE_SOURCE_DIR}/src/report/viewer_asset_absent.cpp.in ${ZELVANOR_VIEWER_SOURCE} COPYONLY)
endif()
