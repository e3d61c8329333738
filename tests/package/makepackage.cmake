# The package_make test: makes the Debian package from the build with CPack
# and unpacks it, for the package_tests cases to look at.
#
#   cmake -DCPACK=... -DBUILD_DIR=... -DOUT_DIR=... -P makepackage.cmake
#
# OUT_DIR is emptied first; the package lands in OUT_DIR/deb, its files in
# OUT_DIR/root.

foreach(arg CPACK BUILD_DIR OUT_DIR)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "makepackage.cmake needs -D${arg}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}/deb" "${OUT_DIR}/root")

# CPack's install, like any, lists what it copied in the build directory's
# install_manifest.txt, where `xargs rm < install_manifest.txt` would later
# uninstall a real install: put back the list that was there.
set(manifest "${BUILD_DIR}/install_manifest.txt")
if(EXISTS "${manifest}")
  file(READ "${manifest}" manifestBefore)
endif()
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake"
                        -B "${OUT_DIR}/deb"
                RESULT_VARIABLE status)
if(DEFINED manifestBefore)
  file(WRITE "${manifest}" "${manifestBefore}")
else()
  file(REMOVE "${manifest}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${status}")
endif()
# CPack's staging tree has served its purpose.
file(REMOVE_RECURSE "${OUT_DIR}/deb/_CPack_Packages")

file(GLOB packages "${OUT_DIR}/deb/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${OUT_DIR}/deb, found: ${packages}")
endif()
execute_process(COMMAND dpkg-deb -x "${packages}" "${OUT_DIR}/root" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${packages}: ${status}")
endif()
message(STATUS "made and unpacked ${packages}")
