# Writes sw.js from sw.js.in: the files it keeps with the SHA-256 of each,
# and a build named by the version and their contents, so that a changed
# file makes a new worker.
#   cmake -DBUILD_DIR=... -DTEMPLATE=... -DVERSION=... -DFILES=a,b,... -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(quoted "'./'")
set(DIGESTS "")
foreach(file ${FILES})
  file(SHA256 "${BUILD_DIR}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND quoted ", '${file}'")
  string(APPEND DIGESTS "\n  '${file}': '${digest}',")
endforeach()
string(SHA256 BUILD "${digests}")
string(SUBSTRING "${BUILD}" 0 16 BUILD)
set(BUILD "${VERSION}-${BUILD}")
set(FILES "${quoted}")
configure_file("${TEMPLATE}" "${BUILD_DIR}/sw.js" @ONLY)
