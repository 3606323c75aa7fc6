# The build's stamp on a page served (cmake -P, run by radial_add_page after each link of the
# served program): the program's two files are given names of their build, radial.<build>.js
# and radial.<build>.wasm, where <build> comes from the contents of both, and index.html and
# service-worker.js are written from their templates with the build and the WebAssembly's
# SHA-256 filled in. A page of one build so only ever names files of that build, a server holds
# one build's files under names no other build has, and the service worker keeps them in a
# cache of the build's own name. The older build's files go.
#
#   cmake -DFOLDER=<page folder> -DTEMPLATES=<window/web> -P StampPage.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable FOLDER TEMPLATES)
  if(NOT ${variable})
    message(FATAL_ERROR "StampPage.cmake needs -D${variable}=...")
  endif()
endforeach()

file(SHA256 "${FOLDER}/radial.js" script_sha256)
file(SHA256 "${FOLDER}/radial.wasm" RADIAL_WASM_SHA256)
string(SHA256 build_sha256 "${script_sha256}${RADIAL_WASM_SHA256}")
string(SUBSTRING "${build_sha256}" 0 12 RADIAL_BUILD)

file(GLOB older "${FOLDER}/radial.*.js" "${FOLDER}/radial.*.wasm")
list(FILTER older EXCLUDE REGEX "/radial\\.${RADIAL_BUILD}\\.(js|wasm)$")
if(older)
  file(REMOVE ${older})
endif()
file(COPY_FILE "${FOLDER}/radial.js" "${FOLDER}/radial.${RADIAL_BUILD}.js" ONLY_IF_DIFFERENT)
file(COPY_FILE "${FOLDER}/radial.wasm" "${FOLDER}/radial.${RADIAL_BUILD}.wasm" ONLY_IF_DIFFERENT)
foreach(file index.html service-worker.js)
  configure_file("${TEMPLATES}/${file}" "${FOLDER}/${file}" @ONLY)
endforeach()
