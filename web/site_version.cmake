# The site's version: a digest of the program, its course and the page,
# written to fassung.txt beside them. The page asks for it past every cache
# and loads the program, the course and itself under it, so a browser that
# kept the files of an earlier site never runs them beside this one's.
# Run as: cmake -DSITE= -P site_version.cmake
set(digest "")
foreach(file drill.js drill.wasm drill.data drill-page.js)
  file(SHA256 ${SITE}/${file} part)
  string(APPEND digest ${part})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 version)
file(WRITE ${SITE}/fassung.txt "${version}\n")
