# cmake -DCPACK=... -DDPKG_DEB=... -DBUILD_DIR=... -DWORK_DIR=... -P package_lab.cmake
# Builds the .deb, unpacks it with dpkg-deb -x and runs the unpacked program once
# (offscreen, leaving after the first window) with an empty home, so that only the lab
# inside the package can be found.
if(NOT CPACK OR NOT DPKG_DEB OR NOT EXISTS "${CPACK}" OR NOT EXISTS "${DPKG_DEB}")
  message("cpack or dpkg-deb is missing: skipped")
  cmake_language(EXIT 77)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/deb" "${WORK_DIR}/root" "${WORK_DIR}/home/config" "${WORK_DIR}/home/data"
     "${WORK_DIR}/home/cache" "${WORK_DIR}/home/runtime")
file(CHMOD "${WORK_DIR}/home/runtime" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${WORK_DIR}/deb"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs "${WORK_DIR}/deb/*.deb")
if(NOT rc EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
list(GET debs 0 deb)
execute_process(COMMAND "${DPKG_DEB}" -x "${deb}" "${WORK_DIR}/root" RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${deb} failed: ${out}")
endif()

set(program "${WORK_DIR}/root/usr/bin/zvk")
set(lab "${WORK_DIR}/root/usr/share/zelvan-kinetics/lab/")
foreach(file "${program}" "${lab}zvkindex.htm" "${lab}ball.avi" "${lab}ball.htm" "${lab}ball.bmp")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the package lacks ${file}")
  endif()
endforeach()
if(EXISTS "${lab}ball.avi.csv")
  message(FATAL_ERROR "the package carries the generator's ground truth (ball.avi.csv)")
endif()

set(h "${WORK_DIR}/home")
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ZVK_QUIT_AFTER_SHOW=1 HOME=${h}
                        XDG_CONFIG_HOME=${h}/config XDG_DATA_HOME=${h}/data XDG_CACHE_HOME=${h}/cache
                        XDG_RUNTIME_DIR=${h}/runtime "${program}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the unpacked program failed (${rc}):\n${out}\n${err}")
endif()
file(REAL_PATH "${lab}" lab_real)
if(NOT out MATCHES "browser_mode=1" OR NOT out MATCHES "lab_directory=(${lab}|${lab_real}/)")
  message(FATAL_ERROR "the unpacked program did not start on its lab ${lab}:\n${out}\n${err}")
endif()
message("the unpacked program found ${lab}")
