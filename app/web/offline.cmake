# Writes the page's service worker (offline.js) once the page's files are built: the list of
# them, and a digest over their bytes that names what the worker keeps, so that any change
# to any file makes a new worker. Run with cmake -P, with FOLDER (the page's), FILES (a list,
# relative to it), PROJECT_VERSION, TEMPLATE and OUTPUT.
set(all "")
set(quoted "")
foreach(file ${FILES})
  file(SHA256 ${FOLDER}/${file} digest)
  string(APPEND all "${file} ${digest}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 PAGE_DIGEST "${all}")
string(SUBSTRING ${PAGE_DIGEST} 0 16 PAGE_DIGEST)
list(JOIN quoted ", " PAGE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
